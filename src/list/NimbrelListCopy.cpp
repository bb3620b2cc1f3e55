// Copies out of the log list: the selected rows as aligned text, or one cell.
#include <QByteArray>
#include <QGuiApplication>
#include <new>
#include <vector>

#include "list/ClipboardText.h"
#include "list/CopyText.h"
#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"
#include "platform/HugeAlloc.h"

QByteArray NimbrelList::BuildCopyText(bool& bOutOfMemory) {
    if (!m_pMainDlg || !m_pDisplayedLogs || GetSelectedCount() == 0) return {};
    const LogStore& store = m_pMainDlg->GetLogStore();
    const LogRows& rows = *m_pDisplayedLogs;
    // The window keeps running while the text is built: what the build reads of the list is
    // taken now.
    const std::span<const RowRange> selected = GetSelection().GetRanges();
    const std::vector<RowRange> ranges(selected.begin(), selected.end());
    const CopyLayout layout = MakeCopyLayout(m_columns, store.m_nMaxTagLength.load());
    QByteArray text;
    bool bBuilt = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_runCopy([&] {
        bBuilt = ::BuildCopyText(store, rows, ranges, layout, [&](size_t length) -> char* {
            try {
                text = QByteArray(qsizetype(length), Qt::Uninitialized);
            } catch (const std::bad_alloc&) {
                bOutOfMemory = true;
                return nullptr;
            }
            // The text is written while the store holds its writers off; with its pages
            // mapped beforehand, the writing is a copy and no paint waits for page faults.
            PrefaultForWriting(text.data(), length);
            return text.data();
        });
    });
    QGuiApplication::restoreOverrideCursor();
    return bBuilt ? text : QByteArray();
}

void NimbrelList::CopySelectedRows() {
    bool bOutOfMemory = false;
    const QByteArray text = BuildCopyText(bOutOfMemory);
    if (!SetClipboardText(text)) bOutOfMemory = true;
    if (m_pMainDlg) m_pMainDlg->CopyEnded(bOutOfMemory);
}

void NimbrelList::CopyCellToClipboard(const NMITEMACTIVATE& notification, int& nResult) {
    // The row under the click is not consulted: the copy is of the first selected row.
    const int nItem = GetNextItem(-1, LVNI_SELECTED);
    WStr text;
    if (nItem >= 0) OnGetDispInfo(nItem, notification.iSubItem, text);
    SetClipboardText(QByteArray::fromStdString(text.ToUtf8()));
    nResult = 0;
}
