#include "log/LogStore.h"

#include "log/LogFields.h"

namespace {

void DestroyRecords(LogInfo* first, int32_t count) noexcept {
    WStrReleaser releaser;
    for (LogInfo* record = first; record != first + count; ++record) {
        for (WStr LogInfo::*field : kColumnFields) releaser.Drop(record->*field);
        record->~LogInfo();
    }
}

}  // namespace

void CLogStore::ResetLogStore() {
    std::lock_guard rows(m_rowLock);
    m_shownLogs.m_indexes.Clear();
    m_allLogs.m_records.Clear(DestroyRecords);
    m_allBookmarks.RemoveAll();
    m_allErrors.RemoveAll();
    m_shownBookmarks.RemoveAll();
    m_shownErrors.RemoveAll();
}

void CLogStore::ResetShown() {
    std::lock_guard rows(m_rowLock);
    m_shownLogs.m_indexes.Clear();
    m_shownBookmarks.RemoveAll();
    m_shownErrors.RemoveAll();
}

int32_t CLogStore::AppendToAll(LogInfo record) {
    const auto tagLength = static_cast<int32_t>(record.m_strTag.size());
    const bool isError = IsErrorLevel(record.m_strLevel);
    const int32_t n = m_allLogs.m_records.Add(std::move(record));
    if (isError) {
        std::lock_guard rows(m_rowLock);
        m_allErrors.SetAt(LineIndex(n), RowIndex(n));
    }
    if (tagLength > m_nMaxTagLength.load(std::memory_order_relaxed))
        m_nMaxTagLength.store(tagLength, std::memory_order_relaxed);
    return n;
}

void CLogStore::PublishAll(int32_t size, const std::vector<int32_t>& errorLines,
                           int32_t maxTagLength) {
    if (!errorLines.empty()) {
        std::lock_guard rows(m_rowLock);
        for (const int32_t line : errorLines) m_allErrors.SetAt(LineIndex(line), RowIndex(line));
    }
    if (maxTagLength > m_nMaxTagLength.load(std::memory_order_relaxed))
        m_nMaxTagLength.store(maxTagLength, std::memory_order_relaxed);
    m_allLogs.m_records.Publish(size);
}

void CLogStore::DiscardSlots(int32_t first, int32_t count) noexcept {
    for (int32_t index = first; index < first + count; ++index)
        DestroyRecords(m_allLogs.m_records.Slot(index), 1);
}

int32_t CLogStore::AppendToShown(int32_t nAllIndex) {
    const LogInfo& record = m_allLogs.At(nAllIndex);
    const int32_t n = m_shownLogs.m_indexes.Add(nAllIndex);
    const bool isError = IsErrorLevel(record.m_strLevel);
    if (record.m_bBookmark || isError) {
        std::lock_guard rows(m_rowLock);
        if (record.m_bBookmark) m_shownBookmarks.SetAt(LineIndex(nAllIndex), RowIndex(n));
        if (isError) m_shownErrors.SetAt(LineIndex(nAllIndex), RowIndex(n));
    }
    return n;
}

bool CLogStore::SetRecordBookmark(LineIndex line, bool flag, RowIndex row, bool shownToo) {
    if (line.value < 0 || line.value >= m_allLogs.GetSize()) return false;
    std::lock_guard rows(m_rowLock);
    m_allLogs.m_records[line.value].m_bBookmark = flag;
    if (flag) {
        m_allBookmarks.SetAt(line, row);
        if (shownToo) m_shownBookmarks.SetAt(line, row);
    } else {
        m_allBookmarks.RemoveKey(line);
        if (shownToo) m_shownBookmarks.RemoveKey(line);
    }
    return true;
}

bool CLogStore::SetRecordMemo(int32_t lineIndex, const WStr& memo) {
    if (lineIndex < 0 || lineIndex >= m_allLogs.GetSize()) return false;
    std::lock_guard rows(m_rowLock);
    m_allLogs.m_records[lineIndex].m_strMemo = memo;
    return true;
}

bool CLogStore::GetRow(const LogRows& array, int32_t index, LogInfo& row) const {
    std::lock_guard rows(m_rowLock);
    if (index < 0 || index >= array.GetSize()) return false;
    row = array.At(index);
    return true;
}

CIntMap CLogStore::CopyMap(const CIntMap& map) const {
    std::lock_guard rows(m_rowLock);
    return map;
}
