// Where the user stands in the log list, kept in lines while a refilter pass replaces the
// rows and found again among the new ones.
#include <QScrollBar>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"

void NimbrelList::DeleteAllItems() {
    m_endFollow.Reset();
    m_bPlaceKept = false;
    m_place.Forget();
    DeleteRows();
}

void NimbrelList::DeleteAllItemsKeepingPlace() {
    m_bPlaceKept = true;
    DeleteRows();
}

void NimbrelList::RestorePlace() {
    if (!m_bPlaceKept) return;
    int32_t top = 0;
    // Rows that are already going are a later pass's, which restores the place in turn.
    if (!ReadPlaceRows(
            [&](const LogRows& rows) { top = m_place.Restore(m_cursor, rows, GetCountPerPage()); }))
        return;
    m_bPlaceKept = false;
    verticalScrollBar()->setValue(top);
    emit itemsChanged();
    viewport()->update();
}

void NimbrelList::NotePlace() {
    if (m_bPlaceKept || GetItemCount() <= 0) return;
    ReadPlaceRows([&](const LogRows& rows) { m_place.Note(m_cursor, GetTopIndex(), rows); });
}

void NimbrelList::OnUserMove() {
    // A move among no rows moves nothing.
    if (GetItemCount() <= 0) return;
    m_bPlaceKept = false;
    NotePlace();
    emit userMoved();
}

bool NimbrelList::ReadPlaceRows(const std::function<void(const LogRows&)>& read) const {
    if (!m_pMainDlg || !m_pDisplayedLogs) return false;
    bool bRead = false;
    m_pMainDlg->GetLogStore().ReadRows([&] {
        if (m_rowsGoing()) return;
        read(*m_pDisplayedLogs);
        bRead = true;
    });
    return bRead;
}
