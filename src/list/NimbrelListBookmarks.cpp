// The log list's bookmarks: toggling them, moving between them, and the memo editor.
#include <QHeaderView>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "list/RowCentering.h"
#include "log/LogStore.h"
#include "platform/qt/QtText.h"

// The marker bars are redrawn even when nothing is selected; the rows only when bookmarks may have
// changed.
void NimbrelList::ToggleBookmarks() {
    if (m_pMainDlg && m_pDisplayedLogs && GetSelectedCount() > 0) {
        m_pMainDlg->ToggleBookmarks(*m_pDisplayedLogs, GetSelection().GetRanges());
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
    // The search starts from the first selected row, not the focused one; with nothing selected
    // the call does nothing.
    const int cur = GetNextItem(-1, LVNI_SELECTED);
    if (cur < 0 || cur >= m_pDisplayedLogs->GetSize()) return;
    // The maps know every bookmarked row, so the search costs a lookup, not a walk.
    const int j = m_pMainDlg->GetLogStore().FindBookmarkRow(*m_pDisplayedLogs, cur, forward);
    if (j < 0 || j >= GetItemCount()) return;
    // Every row is cleared first, so j ends as the only selected and focused row and the next
    // search starts from it.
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
    // GetItemRect counts from the top of the client area; with the header taken off, 0 is the
    // viewport's top edge, which fits the comparison with the viewport's height.
    const int64_t top = int64_t(rect.top()) - HeaderHeight();
    const int32_t target = CenterTargetRow(j, top, top + rect.height(), viewport()->height(),
                                           visibleRows, GetItemCount());
    // EnsureVisible scrolls as little as it can, so the target stops at the edge of the view and j
    // half a page inside it.
    if (target >= 0) EnsureVisible(target, false);
}

bool NimbrelList::OnBeginLabelEdit(int nItem) {
    // An earlier edit is ended first, even if the new one is then refused.
    m_memoEditor.Close(true);
    QRect cell;
    if (!GetSubItemRect(nItem, kColumnBookmark, LVIR_LABEL, cell)) return false;
    WStr memo;
    OnGetDispInfo(nItem, kColumnBookmark, memo);
    // The editor is given the line's index, which OnEndLabelEdit takes, rather than a row number.
    m_memoEditor.Open(LineIndex(m_pDisplayedLogs->LineIndexAt(nItem)),
                      cell.translated(0, -HeaderHeight()), ToQString(memo));
    return true;
}

void NimbrelList::OnEndLabelEdit(LineIndex line, const QString& text) {
    if (!m_pMainDlg) return;
    m_pMainDlg->SetBookmarkMemo(
        line, WStr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       size_t(text.size()))));
    m_pMainDlg->RedrawMarkerBars();
    viewport()->update();
}
