// The log list's bookmarks: toggling them, moving between them, and the memo editor.
#include <QHeaderView>

#include "list/CLVEdit.h"
#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "list/RowCentering.h"
#include "log/LogStore.h"
#include "platform/qt/QtText.h"

void NimbrelList::ToggleBookmarks() {
    if (m_pMainDlg && m_pDisplayedLogs && m_selection.GetCount() > 0) {
        m_pMainDlg->ToggleBookmarks(*m_pDisplayedLogs, m_selection.GetRanges());
        viewport()->update();
    }
    if (m_pMainDlg) m_pMainDlg->RedrawMarkerBars();
}

void NimbrelList::GotoPrevBookmark() {
    GotoBookmark(false);
}

void NimbrelList::GotoNextBookmark() {
    GotoBookmark(true);
}

void NimbrelList::GotoBookmark(bool forward) {
    if (!m_pMainDlg || !m_pDisplayedLogs) return;
    const int cur = GetNextItem(-1, LVNI_SELECTED);
    if (cur < 0 || cur >= m_pDisplayedLogs->GetSize()) return;
    // The maps know every bookmarked row, so the search costs a lookup, not a walk.
    const int j = m_pMainDlg->GetLogStore().FindBookmarkRow(*m_pDisplayedLogs, cur, forward);
    if (j < 0 || j >= m_nItemCount) return;
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(j, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CenterRowInView(j);
}

void NimbrelList::CenterRowInView(int j) {
    QRect rect;
    if (!GetItemRect(j, rect, LVIR_BOUNDS)) return;
    // The list's height counts the header, and the view ends three pixels short of the
    // list's bottom edge.
    const int visibleRows = (height() - m_header->height() - 3) / std::max(m_nRowHeight, 1);
    const int64_t top = int64_t(rect.top()) - HeaderHeight();
    const int32_t target = CenterTargetRow(j, top, top + rect.height(), viewport()->height(),
                                           visibleRows, m_nItemCount);
    if (target >= 0) EnsureVisible(target, false);
}

bool NimbrelList::OnBeginLabelEdit(int nItem) {
    CloseMemoEditor(true);
    QRect cell;
    if (!GetSubItemRect(nItem, kColumnBookmark, LVIR_LABEL, cell)) return false;
    WStr memo;
    OnGetDispInfo(nItem, kColumnBookmark, memo);
    m_nEditLine = m_pDisplayedLogs->LineIndexAt(nItem);
    m_memoEdit = new CLVEdit(viewport());
    m_memoEdit->HoldAt(cell.left(), cell.top() - HeaderHeight(), cell.width(), cell.height());
    m_memoEdit->setText(ToQString(memo));
    connect(m_memoEdit, &CLVEdit::editEnded, this, [this] { OnEndLabelEdit(); });
    m_bEditing = true;
    m_memoEdit->show();
    m_memoEdit->setFocus(Qt::MouseFocusReason);
    return true;
}

void NimbrelList::OnEndLabelEdit() {
    CloseMemoEditor(true);
}

void NimbrelList::EndLabelEdit() {
    CloseMemoEditor(true);
}

void NimbrelList::CloseMemoEditor(bool keep) {
    if (!m_memoEdit) return;
    CLVEdit* edit = std::exchange(m_memoEdit, nullptr);
    m_bEditing = false;
    // Hiding the editor hands its focus on; the list takes it back below.
    const bool hadFocus = edit->hasFocus();
    // The editor may be ending from inside one of its own handlers.
    edit->disconnect(this);
    edit->hide();
    edit->deleteLater();
    if (keep && m_pMainDlg) {
        const QString text = edit->text();
        m_pMainDlg->SetBookmarkMemo(
            LineIndex(m_nEditLine),
            WStr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     size_t(text.size()))));
        m_pMainDlg->RedrawMarkerBars();
        viewport()->update();
    }
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}
