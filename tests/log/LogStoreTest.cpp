#include <gtest/gtest.h>

#include <string>

#include "log/LogStore.h"

namespace {

LogInfo Record(int line, std::u16string_view level, std::u16string_view tag = u"") {
    LogInfo r;
    r.m_strLine = WStr::FromUtf8(std::to_string(line));
    r.m_strLevel = WStr(level);
    r.m_strTag = WStr(tag);
    r.m_strMessage = WStr(u"message");
    return r;
}

TEST(LogStore, ErrorLinesAreExactlyEAndERROR) {
    CLogStore store;
    std::lock_guard lock(store.m_logLock);
    const char16_t* levels[] = {u"I", u"E", u"ERROR", u"e", u"Error", u"", u"E "};
    for (int i = 0; i < 7; ++i) store.AppendToAll(Record(i + 1, levels[i]));
    EXPECT_EQ(store.m_allErrors,
              (CIntMap{{LineIndex(1), RowIndex(1)}, {LineIndex(2), RowIndex(2)}}));
    EXPECT_TRUE(IsErrorLevel(u"ERROR"));
    EXPECT_FALSE(IsErrorLevel(u"error"));
}

TEST(LogStore, MaxTagLengthOnlyGrows) {
    CLogStore store;
    std::lock_guard lock(store.m_logLock);
    store.AppendToAll(Record(1, u"I", u"1234567"));
    store.AppendToAll(Record(2, u"I", std::u16string(30, u't')));
    store.AppendToAll(Record(3, u"I", std::u16string(12, u't')));
    EXPECT_EQ(store.m_nMaxTagLength, 30);
    store.ResetLogStore();
    store.AppendToAll(Record(1, u"I", std::u16string(10, u't')));
    EXPECT_EQ(store.m_nMaxTagLength, 30);
}

TEST(LogStore, ArraysGrowInSteps) {
    CLogStore store;
    std::lock_guard lock(store.m_logLock);
    store.AppendToAll(Record(1, u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), LOG_GROW_STEP);
    for (int i = 2; i <= LOG_GROW_STEP; ++i) store.AppendToAll(Record(i, u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), LOG_GROW_STEP);
    store.AppendToAll(Record(LOG_GROW_STEP + 1, u"I"));
    EXPECT_EQ(store.m_allLogs.GetCapacity(), 2 * LOG_GROW_STEP);
    store.ResetLogStore();
    EXPECT_EQ(store.m_allLogs.GetSize(), 0);
    EXPECT_EQ(store.m_allLogs.GetCapacity(), 0);
}

TEST(LogStore, ShownRowsReferToTheirRecordsAndFillTheShownMaps) {
    CLogStore store;
    std::lock_guard lock(store.m_logLock);
    for (int i = 1; i <= 10; ++i) store.AppendToAll(Record(i, i == 7 ? u"E" : u"I"));
    store.m_allLogs.At(0);  // reading under the writer's lock is allowed
    const_cast<LogInfo&>(store.m_allLogs.At(9)).m_bBookmark = true;
    for (int index : {2, 6, 9}) store.AppendToShown(index);
    EXPECT_EQ(store.m_shownBookmarks, (CIntMap{{LineIndex(9), RowIndex(2)}}));
    EXPECT_EQ(store.m_shownErrors, (CIntMap{{LineIndex(6), RowIndex(1)}}));
    LogInfo row;
    ASSERT_TRUE(store.GetRow(store.m_shownLogs, 1, row));
    EXPECT_EQ(row.m_strLine, u"7");
    EXPECT_FALSE(store.GetRow(store.m_shownLogs, 3, row));
    EXPECT_FALSE(store.GetRow(store.m_allLogs, -1, row));
    store.ResetShown();
    EXPECT_EQ(store.m_shownLogs.GetSize(), 0);
    EXPECT_TRUE(store.m_shownBookmarks.IsEmpty());
    EXPECT_EQ(store.m_allErrors.GetCount(), 1u);
}

}  // namespace

namespace {

TEST(IntMap, KeepsKeysSortedWhateverTheInsertOrder) {
    CIntMap map;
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

}  // namespace
