#include "app/PostedLogView.h"

#include <QApplication>
#include <QLabel>

#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"
#include "platform/qt/QtText.h"

template <typename Call>
void CPostedLogView::Post(Call&& call) {
    // Calls queued to one receiver run in the order they were queued. Calls still queued
    // when the window is destroyed are dropped with it.
    QMetaObject::invokeMethod(&m_dlg, std::forward<Call>(call), Qt::QueuedConnection);
}

void CPostedLogView::DeleteAllItems() {
    Post([this] { m_dlg.m_list->DeleteAllItems(); });
}

void CPostedLogView::SetItemCountEx(int32_t count, int flags) {
    Post([this, count, flags] { m_dlg.m_list->SetItemCountEx(count, flags); });
}

void CPostedLogView::SetDisplayedLogs(const LogRows* rows) {
    Post([this, rows] {
        m_dlg.m_list->m_pDisplayedLogs = rows;
        m_dlg.m_list->m_pMainDlg = &m_dlg;
    });
}

void CPostedLogView::SelectLastRow() {
    Post([this] {
        NimbrelList& list = *m_dlg.m_list;
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        const int nLast = list.GetItemCount() - 1;
        if (nLast < 0) return;
        list.SetItemState(nLast, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(nLast, false);
    });
}

void CPostedLogView::SetStatusText(const WStr& text) {
    Post([this, text] { m_dlg.m_staticStatus->setText(ToQString(text)); });
}

void CPostedLogView::SetCaption(const WStr& text) {
    Post([this, text] { m_dlg.setWindowTitle(ToQString(text)); });
}

void CPostedLogView::SetWaitCursor(bool show) {
    Post([this, show] {
        if (show == m_bWaitCursor) return;
        m_bWaitCursor = show;
        if (show)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void CPostedLogView::PostRedrawMarkers() {
    PostMessage(m_dlg, WM_REDRAW_MARKERS);
}

void CPostedLogView::UpdateHeights(int rowHeight, int listHeight) {
    m_nRowHeight.store(rowHeight, std::memory_order_relaxed);
    m_nListHeight.store(listHeight, std::memory_order_relaxed);
}
