/*
 * Holds the full list of records and the list of shown rows, which are line indexes into it, with
 * bookmark and error maps kept beside each. A new record is built in its slot before the size that
 * takes it in is published, and shown rows are added as runs of lines already in the full list.
 * One lock, m_rowLock, covers resets, map changes, bookmark and memo edits and copies of rows,
 * while an append that touches no map goes without it.
 */
#include "log/LogStore.h"

#include <algorithm>
#include <thread>

#include "log/LogFields.h"

namespace {

// The strings go to one releaser that lives for the whole run, and each record's destructor still
// runs after that. The slots' memory is not freed here. A null entry in kColumnFields has no
// string to drop.
void DestroyRecords(LogInfo* first, int32_t count) noexcept {
    WStrReleaser releaser;
    for (LogInfo* record = first; record != first + count; ++record) {
        for (WStr LogInfo::*field : kColumnFields)
            if (field) releaser.Drop(record->*field);
        record->~LogInfo();
    }
}

}  // namespace

// Both counters rise because emptying the full list empties the shown rows too. The shown indexes
// go before the records they point into.
void LogStore::ResetLogStore() {
    std::lock_guard rows(m_rowLock);
    ++m_nAllResets;
    ++m_nShownResets;
    m_shownLogs.m_indexes.Clear();
    m_allLogs.m_records.Clear(DestroyRecords);
    m_allLogs.m_marks.Clear();
    m_allBookmarks.RemoveAll();
    m_allErrors.RemoveAll();
    m_shownBookmarks.RemoveAll();
    m_shownErrors.RemoveAll();
    m_processNames.Clear();
    m_crashes.Clear();
    m_crashDetector.Reset();
}

void LogStore::ResetShown() {
    std::lock_guard rows(m_rowLock);
    ++m_nShownResets;
    m_shownLogs.m_indexes.Clear();
    m_shownBookmarks.RemoveAll();
    m_shownErrors.RemoveAll();
}

int32_t LogStore::AppendToAll(LogInfo record) {
    // Taken now because the record is moved into its slot below.
    const auto tagLength = static_cast<int32_t>(record.m_strTag.size());
    const int32_t n = m_allLogs.GetSize();
    ReserveAll(n + 1);
    const bool isError = FillSlot(n, std::move(record)) == kLevelError.bit;
    PublishSize(n + 1);
    if (isError) {
        std::lock_guard rows(m_rowLock);
        // In the full list a record's row is its line index, so key and value are both n.
        m_allErrors.SetAt(LineIndex(n), RowIndex(n));
    }
    // The separate load and store keep the maximum only while a single thread appends.
    if (tagLength > m_nMaxTagLength.load(std::memory_order_relaxed))
        m_nMaxTagLength.store(tagLength, std::memory_order_relaxed);
    return n;
}

// Takes in slots already built by FillSlot; `size` is the new total, not the number added. The
// error map is filled first, so for a moment it can name lines beyond the published size.
void LogStore::PublishAll(int32_t size, const std::vector<int32_t>& errorLines,
                          int32_t maxTagLength) {
    if (!errorLines.empty()) {
        std::lock_guard rows(m_rowLock);
        for (const int32_t line : errorLines) m_allErrors.SetAt(LineIndex(line), RowIndex(line));
    }
    if (maxTagLength > m_nMaxTagLength.load(std::memory_order_relaxed))
        m_nMaxTagLength.store(maxTagLength, std::memory_order_relaxed);
    PublishSize(size);
}

// Marks go first, so a reader that goes by the record count finds their marks already published.
void LogStore::PublishSize(int32_t size) noexcept {
    m_allLogs.m_marks.Publish(size);
    m_allLogs.m_records.Publish(size);
}

// The slot must be reserved and hold no live record, since placement new destroys nothing. The
// record stays uncounted until its size is published.
int32_t LogStore::FillSlot(int32_t index, LogInfo record) noexcept {
    new (AllSlot(index)) LogInfo(std::move(record));
    return RenewSlotLevel(index);
}

int32_t LogStore::RenewSlotLevel(int32_t index) noexcept {
    const LogInfo& record = *AllSlot(index);
    const int32_t bit = LevelBitOf(record.m_strLevel);
    *m_allLogs.m_marks.Slot(index) =
        static_cast<uint8_t>(bit | (record.m_bBookmark ? AllLogs::kBookmarkMark : 0));
    return bit;
}

// The flag lives in both the record and its mark byte, and the two must change together; the level
// bit in the byte is kept.
void LogStore::SetFlag(int32_t line, bool flag) noexcept {
    m_allLogs.m_records[line].m_bBookmark = flag;
    uint8_t& marks = m_allLogs.m_marks[line];
    marks = static_cast<uint8_t>(flag ? marks | AllLogs::kBookmarkMark
                                      : marks & ~AllLogs::kBookmarkMark);
}

// Undoes FillSlot for slots not yet published: the sizes stay as they are, and each slot in the
// range must hold a built record.
void LogStore::DiscardSlots(int32_t first, int32_t count) noexcept {
    for (int32_t index = first; index < first + count; ++index)
        DestroyRecords(m_allLogs.m_records.Slot(index), 1);
}

int32_t LogStore::AppendToShown(int32_t nAllIndex) {
    ShownRun run;
    run.Add(m_allLogs, nAllIndex);
    return AppendToShown(run) - 1;
}

int32_t LogStore::AppendToShown(const ShownRun& run) {
    auto& shown = m_shownLogs.m_indexes;
    const int32_t first = shown.GetSize();
    const auto count = static_cast<int32_t>(run.lines.size());
    // Everything that can fail comes before the first change a reader could see.
    shown.ReserveMapped(first + count);
    shown.CopyToSlots(first, run.lines.data(), count);
    if (run.errors.empty() && run.bookmarks.empty()) {
        shown.Publish(first + count);
        return first + count;
    }
    // Maps and size change under one lock, so a reader holding it sees both or neither.
    std::lock_guard rows(m_rowLock);
    m_shownErrors.ReserveMore(run.errors.size());
    m_shownBookmarks.ReserveMore(run.bookmarks.size());
    for (const int32_t place : run.errors)
        m_shownErrors.SetAt(LineIndex(run.lines[place]), RowIndex(first + place));
    for (const int32_t place : run.bookmarks)
        m_shownBookmarks.SetAt(LineIndex(run.lines[place]), RowIndex(first + place));
    shown.Publish(first + count);
    return first + count;
}

bool LogStore::SetRecordBookmark(LineIndex line, bool flag, RowIndex row, bool shownToo) {
    if (line.value < 0 || line.value >= m_allLogs.GetSize()) return false;
    std::lock_guard rows(m_rowLock);
    SetFlag(line.value, flag);
    if (flag) {
        // The same row goes into both maps; for the full list FindBookmarkRow reads only the key.
        m_allBookmarks.SetAt(line, row);
        if (shownToo) m_shownBookmarks.SetAt(line, row);
    } else {
        m_allBookmarks.RemoveKey(line);
        if (shownToo) m_shownBookmarks.RemoveKey(line);
    }
    return true;
}

bool LogStore::SetRecordMemo(LineIndex line, const WStr& memo) {
    if (line.value < 0 || line.value >= m_allLogs.GetSize()) return false;
    std::lock_guard rows(m_rowLock);
    m_allLogs.m_records[line.value].m_strMemo = memo;
    return true;
}

// Ranges include their last row and are clipped to the list: -2 to 5 over three rows toggles 0, 1
// and 2 and returns 3. A row in two ranges is toggled twice and counted twice.
int64_t LogStore::ToggleRecordBookmarks(const LogRows& rows, std::span<const RowRange> ranges,
                                        bool shownToo) {
    std::vector<IntMap::Change> changes;
    std::lock_guard lock(m_rowLock);
    const int32_t size = rows.GetSize();
    for (const RowRange& range : ranges) {
        for (int32_t row = std::max(range.first, 0); row <= range.last && row < size; ++row) {
            const int32_t line = rows.LineIndexAt(row);
            LogInfo& record = m_allLogs.m_records[line];
            SetFlag(line, !record.m_bBookmark);
            // A memo goes with its bookmark.
            if (!record.m_bBookmark) record.m_strMemo = WStr();
            changes.push_back({LineIndex(line), RowIndex(row), record.m_bBookmark});
        }
    }
    m_allBookmarks.ApplyChanges(changes);
    if (shownToo) m_shownBookmarks.ApplyChanges(changes);
    return static_cast<int64_t>(changes.size());
}

int32_t LogStore::FindBookmarkRow(const LogRows& rows, int32_t row, bool forward) const {
    std::lock_guard lock(m_rowLock);
    // Both maps hold their rows in increasing order: m_allLogs' rows are the keys, and the
    // shown rows, taken in line order, are the values.
    const bool all = &rows == &m_allLogs;
    const IntMap& map = all ? m_allBookmarks : m_shownBookmarks;
    const auto rowOf = [all](const IntMap::Entry& e) {
        return all ? e.first.value : e.second.value;
    };
    const int32_t size = rows.GetSize();
    // Entries at or past the list's size are left out of the search.
    const auto end = std::partition_point(map.begin(), map.end(),
                                          [&](const IntMap::Entry& e) { return rowOf(e) < size; });
    if (map.begin() == end) return -1;
    // With bookmarks at 3, 8 and 20, forward from 8 gives 20 and from 20 wraps to 3; backward from
    // 3 wraps to 20.
    if (forward) {
        const auto after = std::partition_point(
            map.begin(), end, [&](const IntMap::Entry& e) { return rowOf(e) <= row; });
        if (after != end) return rowOf(*after);
        return rowOf(*map.begin()) < row ? rowOf(*map.begin()) : -1;
    }
    const auto from = std::partition_point(map.begin(), end,
                                           [&](const IntMap::Entry& e) { return rowOf(e) < row; });
    if (from != map.begin()) return rowOf(*(from - 1));
    return rowOf(*(end - 1));
}

bool LogStore::GetRow(const LogRows& array, int32_t index, LogInfo& row) const {
    LineIndex line(0);
    return GetRow(array, index, row, line);
}

bool LogStore::GetRow(const LogRows& array, int32_t index, LogInfo& row, LineIndex& line) const {
    // Counted before blocking on the lock and uncounted once it is held, which is what ReadRows
    // watches. The index is checked under the lock because a reset may have emptied the list
    // meanwhile.
    m_nRowWaiters.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard rows(m_rowLock);
    m_nRowWaiters.fetch_sub(1, std::memory_order_relaxed);
    if (index < 0 || index >= array.GetSize()) return false;
    row = array.At(index);
    line = LineIndex(array.LineIndexAt(index));
    return true;
}

void LogStore::ReadRows(const std::function<void()>& read) const {
    // A mutex lets the thread that just released it take it again ahead of the threads it
    // woke, so without this a bulk reader could keep a paint waiting batch after batch.
    while (m_nRowWaiters.load(std::memory_order_relaxed) > 0) std::this_thread::yield();
    // `read` runs with the lock held, so it must not call methods here that take it.
    std::lock_guard rows(m_rowLock);
    read();
}

// Lists are told apart by address; a changed count means rows noted earlier are no longer valid.
uint64_t LogStore::GetResetCount(const LogRows& rows) const noexcept {
    if (&rows == &m_allLogs) return m_nAllResets;
    return &rows == &m_shownLogs ? m_nShownResets : 0;
}

IntMap LogStore::CopyMap(const IntMap& map) const {
    std::lock_guard rows(m_rowLock);
    return map;
}
