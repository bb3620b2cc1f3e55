#include "app/PostedLogView.h"

#include <QApplication>
#include <QLabel>
#include <QScopedValueRollback>
#include <QWidget>

#include "app/MarkerBars.h"
#include "app/WindowMessages.h"
#include "filter/CaptionNote.h"
#include "list/NimbrelList.h"
#include "platform/qt/QtText.h"

namespace {

// The capture's rows come on while the view stays where the user put it.
constexpr std::u16string_view kFollowPausedNote = u"following paused \u2014 End to follow";

}  // namespace

template <typename Call>
void PostedLogView::Post(Call&& call) {
    // Calls queued to one receiver run in the order they were queued. Calls still queued
    // when the window is destroyed are dropped with it.
    QMetaObject::invokeMethod(&m_window, std::forward<Call>(call), Qt::QueuedConnection);
}

void PostedLogView::Attach(NimbrelList& list, QLabel& status, MarkerBars& bars) {
    m_list = &list;
    m_status = &status;
    m_bars = &bars;
    // The store takes its row lock to empty an array, after the deletion was counted: under
    // that lock, no deletion pending means the rows the list shows are still the store's.
    list.SetRowsGoing([this] { return m_nDeletionsPending.load() > 0; });
    // The note goes as soon as the user is back at the end; it comes only with a batch of
    // rows, for without a capture there is nothing to follow.
    QObject::connect(&list, &NimbrelList::userMoved, &m_window, [this] {
        if (m_list->FollowsEnd()) ShowFollowPaused(false);
    });
}

void PostedLogView::DeleteAllItems() {
    PostDeletion(false);
}

void PostedLogView::DeleteAllItemsKeepingPlace() {
    PostDeletion(true);
}

void PostedLogView::PostDeletion(bool bKeepPlace) {
    // Counted before the caller empties the store, which it does next.
    m_nDeletionsPending.fetch_add(1);
    // The store is being emptied: a load, Clear, a capture's start or a pass. The marks of
    // what it held go with it, even when no pass follows to draw the bars again.
    Post([this, bKeepPlace] {
        if (bKeepPlace)
            m_list->DeleteAllItemsKeepingPlace();
        else
            m_list->DeleteAllItems();
        m_bars->ForgetMarks();
        m_nDeletionsPending.fetch_sub(1);
    });
}

void PostedLogView::RestorePlace() {
    Post([this] { m_list->RestorePlace(); });
}

void PostedLogView::SetItemCountEx(int32_t count, int flags) {
    Post([this, count, flags] { m_list->SetItemCountEx(count, flags); });
}

void PostedLogView::SetDisplayedLogs(const LogRows* rows) {
    Post([this, rows] { m_list->SetDisplayedLogs(rows); });
}

void PostedLogView::SelectLastRow() {
    Post([this] {
        NimbrelList& list = *m_list;
        // The pass was asked for while the capture ran; a user who scrolled away from the
        // end stays where the pass keeps the place.
        if (list.IsScrolledAwayFromEnd()) {
            list.RestorePlace();
            return;
        }
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        const int nLast = list.GetItemCount() - 1;
        if (nLast < 0) return;
        list.SetItemState(nLast, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(nLast, false);
    });
}

void PostedLogView::SetItemCountFollow(int32_t count) {
    Post([this, count] {
        NimbrelList& list = *m_list;
        const int nOld = list.GetItemCount();
        if (count == nOld) return;
        const bool bFollow = list.FollowsEnd();
        list.SetItemCountEx(count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        if (bFollow && count > 0) {
            list.SelectFollowedRow(count - 1);
            const QScopedValueRollback following(m_bFollowingEnd, true);
            list.EnsureVisible(count - 1, false);
        }
        ShowFollowPaused(!bFollow);
        // The whole bar area, viewport strips included, is repainted for every batch.
        PostMessage(m_window, WM_REDRAW_MARKERS);
    });
}

void PostedLogView::SetStatusText(const WStr& text) {
    Post([this, text] { m_status->setText(ToQString(text)); });
}

void PostedLogView::SetCaption(const WStr& text) {
    Post([this, text] {
        m_strCaption = text;
        m_bFollowPausedShown = false;
        m_window.setWindowTitle(ToQString(text));
    });
}

void PostedLogView::ShowCaptionNote(std::u16string_view note) {
    // Before any caption was set the window shows its own title, which the note follows.
    if (m_strCaption.empty()) m_strCaption = WStr(m_window.windowTitle().toStdU16String());
    m_window.setWindowTitle(
        ToQString(note.empty() ? m_strCaption : CaptionWithNote(m_strCaption, note)));
}

void PostedLogView::ShowFollowPaused(bool bPaused) {
    if (bPaused == m_bFollowPausedShown) return;
    m_bFollowPausedShown = bPaused;
    ShowCaptionNote(bPaused ? kFollowPausedNote : u"");
}

void PostedLogView::SetWaitCursor(bool show) {
    Post([this, show] {
        if (show == m_bWaitCursor) return;
        m_bWaitCursor = show;
        if (show)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void PostedLogView::PostRedrawMarkers() {
    PostMessage(m_window, WM_REDRAW_MARKERS);
}

void PostedLogView::PassFinished() {
    Post([this] {
        ++m_nPassesFinished;
        if (m_passFinished) m_passFinished();
    });
}

void PostedLogView::UpdateHeights(int rowHeight, int listHeight) {
    m_nRowHeight.store(rowHeight, std::memory_order_relaxed);
    m_nListHeight.store(listHeight, std::memory_order_relaxed);
}
