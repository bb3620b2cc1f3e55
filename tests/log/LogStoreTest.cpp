/*
 * Checks the store that holds the parsed records, and the map it keeps its marks in. Records go
 * into m_allLogs, and m_shownLogs refers to a selection of them by line index. Beside each list,
 * IntMaps lead from the line index of an error or a bookmark to its row, and most of the tests
 * check that these maps, the records and their flags stay in step through appends, toggles and
 * resets. Records must be in m_allLogs before their lines can be shown. The last test compares the
 * bookmark search with a plain walk over the rows.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "log/LogStore.h"

namespace {

// Builds the least a test needs: the level and the tag vary, the message is fixed, and the other
// fields keep their defaults, so there is no bookmark unless the test sets one.
LogInfo Record(std::u16string_view level, std::u16string_view tag = u"") {
    LogInfo r;
    r.m_strLevel = WStr(level);
    r.m_strTag = WStr(tag);
    r.m_strMessage = WStr(u"message");
    return r;
}

TEST(LogStore, ErrorLinesAreExactlyEAndERROR) {
    LogStore store;
    // Two true error levels among near misses that differ in case, in length or by a trailing
    // space. The 7 in the loop below is the number of entries.
    const char16_t* levels[] = {u"I", u"E", u"ERROR", u"e", u"Error", u"", u"E "};
    for (int i = 0; i < 7; ++i) store.AppendToAll(Record(levels[i]));
    EXPECT_EQ(store.m_allErrors,
              (IntMap{{LineIndex(1), RowIndex(1)}, {LineIndex(2), RowIndex(2)}}));
    EXPECT_TRUE(IsErrorLevel(u"ERROR"));
    EXPECT_FALSE(IsErrorLevel(u"error"));
}

TEST(LogStore, EachLevelTextHasTheBitOfItsLevelAndNoOtherTextHasOne) {
    // A letter and its full word share a bit, and other texts give 0, even "WARNING" and "F".
    // U+0145 is there because its low byte is 0x45, the code of E: a comparison that dropped the
    // high byte would take it for an error.
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"V", 1},       {u"D", 2},      {u"I", 4},       {u"W", 8},     {u"E", 16},
        {u"VERBOSE", 1}, {u"DEBUG", 2},  {u"INFO", 4},    {u"WARN", 8},  {u"ERROR", 16},
        {u"", 0},        {u"F", 0},      {u"e", 0},       {u"Error", 0}, {u"E ", 0},
        {u"EE", 0},      {u"ERRORS", 0}, {u"WARNING", 0}, {u"INF0", 0},  {u"\u0145", 0},
    };
    for (const auto& [level, bit] : cases)
        EXPECT_EQ(LevelBitOf(WStr(level)), bit) << WStr(level).ToUtf8();
}

// What a pass reads of a record without its texts stays in step with the record through
// every writer: an append, a bookmark set and removed, a toggle, and a reset.
TEST(LogStore, ARecordsLevelBitAndBookmarkMarkFollowTheRecord) {
    LogStore store;
    LogInfo flagged = Record(u"ERROR");
    // The flag is set before the append, so the store must pick the mark up from the record
    // itself.
    flagged.m_bBookmark = true;
    store.AppendToAll(flagged);
    store.AppendToAll(Record(u"W"));
    store.AppendToAll(Record(u"x"));
    EXPECT_EQ(store.m_allLogs.LevelBitAt(0), 16);
    EXPECT_EQ(store.m_allLogs.LevelBitAt(1), 8);
    EXPECT_EQ(store.m_allLogs.LevelBitAt(2), 0);
    EXPECT_TRUE(store.m_allLogs.IsBookmarkedAt(0));
    store.SetRecordBookmark(LineIndex(0), false, RowIndex(0), false);
    store.SetRecordBookmark(LineIndex(1), true, RowIndex(1), false);
    EXPECT_FALSE(store.m_allLogs.IsBookmarkedAt(0));
    EXPECT_TRUE(store.m_allLogs.IsBookmarkedAt(1));
    EXPECT_EQ(store.m_allLogs.LevelBitAt(1), 8);  // the level stays beside the flag
    const RowRange rows[] = {{1, 2}};
    store.ToggleRecordBookmarks(store.m_allLogs, rows, false);
    for (int32_t line = 0; line < 3; ++line)
        EXPECT_EQ(store.m_allLogs.IsBookmarkedAt(line), store.m_allLogs.At(line).m_bBookmark)
            << line;
    store.ResetLogStore();
    store.AppendToAll(Record(u"D"));
    EXPECT_EQ(store.m_allLogs.LevelBitAt(0), 2);
    EXPECT_FALSE(store.m_allLogs.IsBookmarkedAt(0));
}

// Runs as a pass hands them over: the second continues the rows of the first, one crosses
// the shown array's growth step, and their marks land at the rows their lines got.
TEST(LogStore, ShownRunsContinueEachOtherAndEnterTheirMarksAtTheirRows) {
    LogStore store;
    // Three steps of lines, of which about half are shown, so the shown array has to grow past its
    // first step while the second run is added.
    constexpr int32_t kLines = LOG_GROW_STEP * 3;
    // The order matters: the slots are reserved, then filled by index, then published with their
    // count, and only after that read.
    store.ReserveAll(kLines);
    // Every thousandth line is an error, 300 in all. Their numbers are even, so each of them lands
    // in one of the two runs below.
    for (int32_t i = 0; i < kLines; ++i) store.FillSlot(i, Record(i % 1000 == 0 ? u"E" : u"I"));
    store.PublishAll(kLines, {}, 0);
    store.SetRecordBookmark(LineIndex(3), true, RowIndex(3), false);
    // An odd line past the first ten, which the second run skips; its bookmark must not reach the
    // shown map.
    store.SetRecordBookmark(LineIndex(2 * LOG_GROW_STEP + 1), true, RowIndex(0), false);
    store.SetRecordBookmark(LineIndex(2 * LOG_GROW_STEP + 2), true, RowIndex(0), false);
    ShownRun first, second;
    for (int32_t line = 0; line < 10; ++line) first.Add(store.m_allLogs, line);
    // Every second line from 10 on: rows 10 and up, across the step at row 100000.
    for (int32_t line = 10; line < kLines; line += 2) second.Add(store.m_allLogs, line);
    // Returns the size of the shown list after the append, not the number of rows added. The
    // second call therefore gives 10 + 149995 = 150005.
    EXPECT_EQ(store.AppendToShown(first), 10);
    const int32_t size = store.AppendToShown(second);
    ASSERT_EQ(size, 10 + (kLines - 10) / 2);
    for (int32_t row = 10; row < size; ++row)
        ASSERT_EQ(store.m_shownLogs.LineIndexAt(row), 10 + (row - 10) * 2) << row;
    EXPECT_EQ(store.m_shownBookmarks,
              (IntMap{{LineIndex(3), RowIndex(3)},
                      {LineIndex(2 * LOG_GROW_STEP + 2), RowIndex(LOG_GROW_STEP + 6)}}));
    // Starts at -1, which is no row, so a lookup that leaves it unset can't pass for row 0.
    RowIndex row(-1);
    EXPECT_EQ(store.m_shownErrors.GetCount(), size_t(kLines / 1000));
    ASSERT_TRUE(store.m_shownErrors.Lookup(LineIndex(0), row));
    EXPECT_EQ(row, RowIndex(0));
    ASSERT_TRUE(store.m_shownErrors.Lookup(LineIndex(LOG_GROW_STEP + 1000), row));
    EXPECT_EQ(row, RowIndex(10 + (LOG_GROW_STEP + 1000 - 10) / 2));
}

// The tags have 7, 30 and 12 characters, so the maximum must stay at 30 after the third. It
// outlasts ResetLogStore too: the tag of 10 appended afterwards doesn't lower it.
TEST(LogStore, MaxTagLengthOnlyGrows) {
    LogStore store;
    store.AppendToAll(Record(u"I", u"1234567"));
    store.AppendToAll(Record(u"I", std::u16string(30, u't')));
    store.AppendToAll(Record(u"I", std::u16string(12, u't')));
    EXPECT_EQ(store.m_nMaxTagLength, 30);
    store.ResetLogStore();
    store.AppendToAll(Record(u"I", std::u16string(10, u't')));
    EXPECT_EQ(store.m_nMaxTagLength, 30);
}

TEST(LogStore, ArraysGrowInSteps) {
    LogStore store;
    store.AppendToAll(Record(u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), LOG_GROW_STEP);
    // Brings the count to exactly LOG_GROW_STEP. A full array hasn't grown yet; the next append
    // adds the second step.
    for (int i = 2; i <= LOG_GROW_STEP; ++i) store.AppendToAll(Record(u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), LOG_GROW_STEP);
    store.AppendToAll(Record(u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), 2 * LOG_GROW_STEP);
    store.ResetLogStore();
    EXPECT_EQ(store.m_allLogs.GetSize(), 0);
    // A reset gives the memory back instead of keeping the capacity for the next log.
    EXPECT_EQ(store.m_allLogs.GetCapacity(), 0);
}

TEST(LogStore, ShownRowsReferToTheirRecordsAndFillTheShownMaps) {
    LogStore store;
    for (int i = 1; i <= 10; ++i) store.AppendToAll(Record(i == 7 ? u"E" : u"I"));
    store.m_allLogs.At(0);  // reading on the writer's thread needs no lock
    // Set before the line is shown, so AppendToShown has to carry the bookmark over into the shown
    // map.
    store.SetRecordBookmark(LineIndex(9), true, RowIndex(9), false);
    for (int index : {2, 6, 9}) store.AppendToShown(index);
    EXPECT_EQ(store.m_shownBookmarks, (IntMap{{LineIndex(9), RowIndex(2)}}));
    EXPECT_EQ(store.m_shownErrors, (IntMap{{LineIndex(6), RowIndex(1)}}));
    LogInfo row;
    LineIndex line(0);
    ASSERT_TRUE(store.GetRow(store.m_shownLogs, 1, row, line));
    EXPECT_EQ(line, LineIndex(6));
    EXPECT_EQ(row.m_strLevel, u"E");
    // The valid rows are 0 to 2. A row equal to the size and a negative one both give false
    // instead of a read outside the array.
    EXPECT_FALSE(store.GetRow(store.m_shownLogs, 3, row));
    EXPECT_FALSE(store.GetRow(store.m_allLogs, -1, row));
    store.ResetShown();
    EXPECT_EQ(store.m_shownLogs.GetSize(), 0);
    EXPECT_TRUE(store.m_shownBookmarks.IsEmpty());
    // ResetShown clears the selection only; the records and the maps of the full list stay.
    EXPECT_EQ(store.m_allErrors.GetCount(), 1u);
}

}  // namespace

namespace {

TEST(IntMap, KeepsKeysSortedWhateverTheInsertOrder) {
    IntMap map;
    // The keys come unsorted and 9 comes twice. SetAt on a key that is present replaces its value,
    // so the map keeps one entry for it.
    for (int32_t key : {5, 9, 1, 7, 9, 3}) map.SetAt(LineIndex(key), RowIndex(key * 10));
    map.SetAt(LineIndex(7), RowIndex(70000));
    map.RemoveKey(LineIndex(3));
    map.RemoveKey(LineIndex(4));  // not there: nothing happens
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (const auto& [line, row] : map) entries.emplace_back(line.value, row.value);
    EXPECT_EQ(entries,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {5, 50}, {7, 70000}, {9, 90}}));
    RowIndex value(0);
    EXPECT_TRUE(map.Lookup(LineIndex(9), value));
    EXPECT_EQ(value, RowIndex(90));
    EXPECT_FALSE(map.Lookup(LineIndex(3), value));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(LogStore, TogglingFlipsEachRowAndKeepsBothMapsInStep) {
    LogStore store;
    for (int i = 1; i <= 10; ++i) store.AppendToAll(Record(u"I"));
    for (int index : {1, 3, 5, 7}) store.AppendToShown(index);
    // Rows 0 and 2 of the shown array are lines 1 and 5.
    const RowRange first[] = {{0, 0}, {2, 2}};
    EXPECT_EQ(store.ToggleRecordBookmarks(store.m_shownLogs, first, true), 2);
    EXPECT_EQ(store.m_allBookmarks,
              (IntMap{{LineIndex(1), RowIndex(0)}, {LineIndex(5), RowIndex(2)}}));
    EXPECT_EQ(store.m_shownBookmarks, store.m_allBookmarks);
    store.SetRecordMemo(LineIndex(5), WStr(u"memo"));
    // Rows 1 to 2, and a row beyond the array that is left out: line 5 loses its bookmark
    // and its memo, line 3 gains one.
    const RowRange second[] = {{1, 2}, {4, 9}};
    EXPECT_EQ(store.ToggleRecordBookmarks(store.m_shownLogs, second, true), 2);
    EXPECT_EQ(store.m_allBookmarks,
              (IntMap{{LineIndex(1), RowIndex(0)}, {LineIndex(3), RowIndex(1)}}));
    EXPECT_EQ(store.m_shownBookmarks, store.m_allBookmarks);
    EXPECT_FALSE(store.m_allLogs.At(5).m_bBookmark);
    EXPECT_TRUE(store.m_allLogs.At(5).m_strMemo.empty());
    EXPECT_TRUE(store.m_allLogs.At(3).m_bBookmark);
    // Without a filter only m_allBookmarks changes.
    const RowRange all[] = {{0, 9}};
    store.ToggleRecordBookmarks(store.m_allLogs, all, false);
    EXPECT_EQ(store.m_allBookmarks.GetCount(), 8u);
    EXPECT_EQ(store.m_shownBookmarks.GetCount(), 2u);
}

// The search as a walk over the rows' flags: the previous row from `row - 1` down to 0,
// then from the end down to `row`; the next from `row + 1` up, then from 0 up to `row - 1`.
int32_t WalkForBookmark(const std::vector<bool>& flags, int32_t row, bool forward) {
    const int32_t n = static_cast<int32_t>(flags.size());
    if (forward) {
        for (int32_t i = row + 1; i < n; ++i)
            if (flags[size_t(i)]) return i;
        // The wrapped part stops before the start row, so a lone bookmark on that row is not found
        // forwards and the result is -1.
        for (int32_t i = 0; i < row; ++i)
            if (flags[size_t(i)]) return i;
    } else {
        for (int32_t i = row - 1; i >= 0; --i)
            if (flags[size_t(i)]) return i;
        // Going backwards the wrapped part includes the start row. With five rows and only row 2
        // marked, a search from row 2 gives 2 here but -1 forwards.
        for (int32_t i = n - 1; i >= row; --i)
            if (flags[size_t(i)]) return i;
    }
    return -1;
}

TEST(LogStore, BookmarkSearchFindsWhatAWalkOverTheRowsFinds) {
    // A fixed seed, used without a distribution, gives the same numbers on each run and platform,
    // so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        LogStore store;
        const int n = 1 + int(random() % 30);
        for (int i = 1; i <= n; ++i) store.AppendToAll(Record(u"I"));
        // Shows every second line, so a shown row is half its line index and a mix-up of the two
        // would be noticed.
        for (int i = 0; i < n; i += 2) store.AppendToShown(i);
        const bool filtered = round % 2;
        // The cast gives both arms of the conditional one type, so it yields a reference to the
        // list itself. Odd rounds search the shown list, even ones the full list.
        const LogRows& rows =
            filtered ? static_cast<const LogRows&>(store.m_shownLogs) : store.m_allLogs;
        std::vector<RowRange> marked;
        // Marks about one row in four. A small list can end up with no mark at all, which covers
        // the -1 result.
        for (int32_t row = 0; row < rows.GetSize(); ++row)
            if (random() % 4 == 0) marked.push_back({row, row});
        store.ToggleRecordBookmarks(rows, marked, filtered);
        // Read back from the records and not from the marks chosen above, so the walk sees what
        // the toggle really did.
        std::vector<bool> flags;
        for (int32_t row = 0; row < rows.GetSize(); ++row)
            flags.push_back(rows.At(row).m_bBookmark);
        // Tries each row as the start in both directions, the first and last rows included, where
        // the search has to wrap at once.
        for (int32_t row = 0; row < rows.GetSize(); ++row)
            for (bool forward : {false, true})
                ASSERT_EQ(store.FindBookmarkRow(rows, row, forward),
                          WalkForBookmark(flags, row, forward))
                    << "round " << round << " row " << row << (forward ? " next" : " previous");
    }
}

}  // namespace
