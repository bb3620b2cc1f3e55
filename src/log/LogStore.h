#pragma once
// The log store: every record of the current source, the records that pass the filter,
// and the maps that tell the marker bars where bookmarks and error lines lie.
//
// Two locks keep readers responsive:
//  - the writers run one after another: the engine that owns the store excludes them
//    from each other with a lock of its own; a store that one thread fills needs none.
//  - a short row lock, taken inside the store, guards what readers see: copying a row,
//    reading a map, and every change that frees or rewrites what a reader may be looking
//    at. Appends publish new rows with an atomic size and take it only to touch a map.
// So painting and copying wait at most for one short step, never for a whole pass, while
// the writers still run one after another as a single lock would have them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "log/CrashDetector.h"
#include "log/CrashLog.h"
#include "log/IntMap.h"
#include "log/LogIndex.h"
#include "log/LogInfo.h"
#include "log/LogLevel.h"
#include "log/ProcessNames.h"
#include "log/SegmentedArray.h"

inline constexpr int32_t LOG_GROW_STEP = 100000;

// A growable array of records; both arrays of the store are read through it.
class LogRows {
public:
    virtual ~LogRows() = default;
    virtual int32_t GetSize() const noexcept = 0;
    // The record at `index` (below GetSize()); the caller holds a lock of the store.
    virtual const LogInfo& At(int32_t index) const noexcept = 0;
    // The index of that record in m_allLogs.
    virtual int32_t LineIndexAt(int32_t index) const noexcept = 0;
};

// Every record of the source, in arrival order.
class AllLogs final : public LogRows {
public:
    int32_t GetSize() const noexcept override { return m_records.GetSize(); }
    const LogInfo& At(int32_t index) const noexcept override { return m_records[index]; }
    int32_t LineIndexAt(int32_t index) const noexcept override { return index; }
    int64_t GetCapacity() const noexcept { return m_records.GetCapacity(); }
    // What a pass needs of a record besides its texts, kept in a byte of its own where the
    // record's level would cost a trip to its strings and its flag a trip to its cache line:
    // the level-mask bit of its level (LevelBitOf), and whether it carries a bookmark.
    int32_t LevelBitAt(int32_t index) const noexcept { return m_marks[index] & kAllLevels; }
    bool IsBookmarkedAt(int32_t index) const noexcept {
        return (m_marks[index] & kBookmarkMark) != 0;
    }

private:
    friend class LogStore;
    static constexpr uint8_t kBookmarkMark = 32;
    SegmentedArray<LogInfo, LOG_GROW_STEP> m_records;
    // One for each record, filled, published and changed with it. Its segments hold a power
    // of two, so that finding a record's byte costs a shift, not a division.
    SegmentedArray<uint8_t, (1 << 17)> m_marks;
};

// The records that pass the filter, in increasing line index. A row refers to its record
// in AllLogs instead of holding a copy: bookmark flags and memos are then the same in
// both arrays by construction, and a pass that keeps millions of rows costs 4 bytes each.
class ShownLogs final : public LogRows {
public:
    explicit ShownLogs(const AllLogs& all) : m_all(all) {}
    int32_t GetSize() const noexcept override { return m_indexes.GetSize(); }
    const LogInfo& At(int32_t index) const noexcept override { return m_all.At(m_indexes[index]); }
    int32_t LineIndexAt(int32_t index) const noexcept override { return m_indexes[index]; }
    int64_t GetCapacity() const noexcept { return m_indexes.GetCapacity(); }

private:
    friend class LogStore;
    const AllLogs& m_all;
    SegmentedArray<int32_t, LOG_GROW_STEP> m_indexes;
};

// Records to show, made ready on a pass's helper threads so that showing them is a copy:
// their line indexes in increasing order, and the places among them of the error lines and
// of the bookmarked lines, in increasing order too.
struct ShownRun {
    std::vector<int32_t> lines;
    std::vector<int32_t> errors;
    std::vector<int32_t> bookmarks;

    // Adds the record at `line` of m_allLogs, above the lines already in the run.
    void Add(const AllLogs& all, int32_t line) {
        const auto place = static_cast<int32_t>(lines.size());
        lines.push_back(line);
        if (all.LevelBitAt(line) == kLevelError.bit) errors.push_back(place);
        if (all.IsBookmarkedAt(line)) bookmarks.push_back(place);
    }
};

class LogStore {
public:
    LogStore() = default;
    ~LogStore() { ResetLogStore(); }
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    // Writers: one at a time.
    void ResetLogStore();
    int32_t AppendToAll(LogInfo record);
    // Appends the record at `nAllIndex` of m_allLogs to m_shownLogs.
    int32_t AppendToShown(int32_t nAllIndex);
    // Appends the records of `run`, whose lines lie above those shown, and enters its marks
    // in one step; returns the new size. Running out of memory leaves the shown rows as they
    // were.
    int32_t AppendToShown(const ShownRun& run);
    // Bulk appends for the loader: the caller reserves slots at the end of m_allLogs, fills
    // them on any thread with complete records (flag false), then publishes them in order
    // with the line indexes of the error lines among them and their longest tag.
    void ReserveAll(int32_t count) {
        m_allLogs.m_records.Reserve(count);
        m_allLogs.m_marks.Reserve(count);
    }
    // Puts `record` into its slot and returns its level bit.
    int32_t FillSlot(int32_t index, LogInfo record) noexcept;
    LogInfo* AllSlot(int32_t index) noexcept { return m_allLogs.m_records.Slot(index); }
    // After the record in a filled slot took another level: notes it, and returns its bit.
    int32_t RenewSlotLevel(int32_t index) noexcept;
    void PublishAll(int32_t size, const std::vector<int32_t>& errorLines, int32_t maxTagLength);
    // Frees `count` records filled into slots from `first` on that will never be published.
    void DiscardSlots(int32_t first, int32_t count) noexcept;
    // Empties m_shownLogs and its two maps, as a refilter pass starts.
    void ResetShown();
    // Sets the bookmark flag of the record at `lineIndex` and its entry in m_allBookmarks,
    // and in m_shownBookmarks too when `shownToo`; false for an index outside m_allLogs.
    bool SetRecordBookmark(LineIndex line, bool flag, RowIndex row, bool shownToo);
    bool SetRecordMemo(LineIndex line, const WStr& memo);
    // Flips the bookmark of the record behind every row of `rows` in `ranges` (in increasing
    // order; rows beyond the array are left out), clears the memo of each bookmark it
    // removes, and records the changes in m_allBookmarks, and in m_shownBookmarks too when
    // `shownToo`. Returns how many records it changed.
    int64_t ToggleRecordBookmarks(const LogRows& rows, std::span<const RowRange> ranges,
                                  bool shownToo);

    // Readers: any thread, no lock held. Copies row `index` of `array` into `row`; false
    // when the index lies beyond the array's end.
    bool GetRow(const LogRows& array, int32_t index, LogInfo& row) const;
    // The same, with the record's place in m_allLogs, which gives its line number, read in
    // the same step: a row's line index is only good while its array stays unchanged.
    bool GetRow(const LogRows& array, int32_t index, LogInfo& row, LineIndex& line) const;
    // A copy of a map, taken while no writer changes it.
    IntMap CopyMap(const IntMap& map) const;
    // Runs `read` while no writer changes the maps or the arrays' sizes.
    void ReadMaps(const std::function<void()>& read) const {
        std::lock_guard rows(m_rowLock);
        read();
    }
    // Runs `read` while no writer frees or rewrites a record, so `read` may look at any row
    // below an array's size. For readers of many rows, a batch at a time: each batch waits
    // until no GetRow is waiting, so that a paint is held up by one batch at most, however
    // many batches follow.
    void ReadRows(const std::function<void()>& read) const;
    // How many times `rows` has been emptied; inside ReadRows, a reader that sees it changed
    // knows that the rows it read before are gone. 0 for an array of another store.
    uint64_t GetResetCount(const LogRows& rows) const noexcept;
    // The nearest bookmarked row of `rows` after `row` (forward) or before it, wrapping
    // around: forward looks at the rows after `row`, then from the top up to `row`, `row`
    // excluded; backward looks at the rows before `row`, then from the end down to `row`,
    // `row` included. -1 when there is none.
    int32_t FindBookmarkRow(const LogRows& rows, int32_t row, bool forward) const;

    AllLogs m_allLogs;
    ShownLogs m_shownLogs{m_allLogs};
    IntMap m_allBookmarks;
    IntMap m_allErrors;
    IntMap m_shownBookmarks;
    IntMap m_shownErrors;
    // What the lines tell of their processes; it has a lock of its own, and its writers tell
    // the lines in their order.
    ProcessNames m_processNames;
    // The crashes the lines tell of, and the detector that finds them: the writers tell it
    // their lines in order, as they tell the process names.
    CrashLog m_crashes;
    CrashDetector m_crashDetector{m_crashes, m_processNames};
    // The longest tag ever appended, in UTF-16 units; never lowered.
    std::atomic<int32_t> m_nMaxTagLength{0};

private:
    // Publishes the records below `size` with their marks.
    void PublishSize(int32_t size) noexcept;
    // Sets the bookmark flag of the record at `line`, in the record and in its marks.
    void SetFlag(int32_t line, bool flag) noexcept;

    mutable std::mutex m_rowLock;
    // The GetRow calls waiting for m_rowLock.
    mutable std::atomic<int> m_nRowWaiters{0};
    // Guarded by m_rowLock.
    uint64_t m_nAllResets = 0;
    uint64_t m_nShownResets = 0;
};
