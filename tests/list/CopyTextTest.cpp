// The copy text of selected rows, built from a real store without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/CopyText.h"
#include "log/LogStore.h"

namespace {

LogInfo Record(std::u16string_view pid, std::u16string_view tag, std::u16string_view message) {
    LogInfo record;
    record.m_strDate = u"12-15";
    record.m_strTime = u"08:00:01.250";
    record.m_strLevel = u"I";
    record.m_strPid = pid;
    record.m_strTag = tag;
    record.m_strMessage = message;
    // Memo and bookmark are filled in so that they would show up in the results if a copy took
    // them along.
    record.m_strMemo = u"a memo";
    record.m_bBookmark = true;
    return record;
}

class CopyText : public testing::Test {
protected:
    void SetUp() override {
        // The records get indexes 0 to 3. The longest tag, ActivityManager, gives the length 15
        // that Layout has as its default.
        store.AppendToAll(Record(u"1541", u"ActivityManager", u"Start proc"));
        store.AppendToAll(Record(u"77", u"Wifi", u"scan\tdone"));
        store.AppendToAll(Record(u"123456789", u"Tag", u"nine digits"));
        store.AppendToAll(Record(u"5", u"", u""));
        ASSERT_EQ(store.m_nMaxTagLength, 15);
    }

    // The text, or "<abandoned>" when the build gave up.
    std::string Build(const LogRows& rows, std::vector<RowRange> ranges, const CopyLayout& layout) {
        std::string text;
        const bool built = BuildCopyText(store, rows, ranges, layout, [&](size_t length) {
            // The '?' fill makes bytes that were measured but not written show up in the
            // comparison. The build writes into text's own storage, so text must not change again
            // until BuildCopyText returns.
            text.assign(length, '?');
            return text.data();
        });
        return built ? text : "<abandoned>";
    }

    // Marks columns by number: 0 is the line number, 1 the date, 2 the time, 3 the level, 4 the
    // pid, 5 the tag and 7 the message. Column 6 gives no text even when marked.
    static CopyLayout Layout(std::initializer_list<int> columns, int32_t nMaxTagLength = 15) {
        CopyLayout layout;
        for (int column : columns) layout.bCopy[size_t(column)] = true;
        layout.nMaxTagLength = nMaxTagLength;
        return layout;
    }

    LogStore store;
};

// A padded field takes its width plus one space: 6 + 1 for the line number, 8 + 1 for the pid, 15
// + 1 for the tag here. A longer value is not cut and still gets its one space, as the nine-digit
// pid shows. The message is not padded. Ranges include both ends and are limited to the array, so
// {3, 9} gives row 3 alone.
TEST_F(CopyText, FieldsArePaddedToTheirWidthsAndRowsEndInCrLf) {
    const CopyLayout start = Layout({1, 2, 3, 4, 5, 7});
    const struct {
        const char* name;
        std::vector<RowRange> ranges;
        CopyLayout layout;
        std::string expected;
    } cases[] = {
        {"one row with the start settings",
         {{0, 0}},
         start,
         "12-15 08:00:01.250 I       1541     ActivityManager Start proc\r\n"},
        {"rows in row order, the message's tab kept, a nine-digit pid whole",
         {{1, 2}},
         start,
         "12-15 08:00:01.250 I       77       Wifi            scan\tdone\r\n"
         "12-15 08:00:01.250 I       123456789 Tag             nine digits\r\n"},
        {"no column copied", {{0, 0}, {2, 3}}, Layout({}), "\r\n\r\n\r\n"},
        {"the line number padded to 6; empty fields padded",
         {{0, 0}, {3, 3}},
         Layout({0, 5}),
         "1      ActivityManager \r\n4                      \r\n"},
        {"the memo never, even when its column is marked",
         {{0, 0}},
         Layout({6, 7}),
         "Start proc\r\n"},
        {"a tag as long as its field gets one space",
         {{0, 0}},
         Layout({5, 7}),
         "ActivityManager Start proc\r\n"},
        {"rows beyond the array left out", {{3, 9}}, Layout({4}), "5        \r\n"},
        {"no rows", {}, start, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(store.m_allLogs, c.ranges, c.layout), c.expected);
    }
}

TEST_F(CopyText, IsUtf8WithFieldsPaddedByUnits) {
    // A one-byte tag beyond ASCII, and a UTF-16 message with a pair and a lone surrogate.
    std::u16string message = u"\u65E5\u672C \U0001F600 ";
    message += char16_t(0xD800);
    message += u"!";
    { store.AppendToAll(Record(u"9", u"Caf\u00E9", message)); }
    // The tag has 4 units but 5 bytes in UTF-8. Padded by units to 15 + 1 it gets 12 spaces; by
    // bytes it would get 11. The pair becomes one character of four bytes, and the lone surrogate
    // becomes U+FFFD.
    EXPECT_EQ(Build(store.m_allLogs, {{4, 4}}, Layout({4, 5, 7})),
              "9        Caf\xC3\xA9            "
              "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD!\r\n");
}

TEST_F(CopyText, CopiesTheRowsOfTheFilteredArray) {
    // The range counts rows of the shown array, which holds records 2 and 0 in that order. The
    // line number still comes from the record's place in the whole log: 3, then 1.
    store.AppendToShown(2);
    store.AppendToShown(0);
    EXPECT_EQ(Build(store.m_shownLogs, {{0, 1}}, Layout({0, 7})),
              "3      nine digits\r\n1      Start proc\r\n");
}

TEST_F(CopyText, ALineNumberLongerThanItsFieldIsCopiedWhole) {
    // One row that shows a record far down a log, without a store of a million records.
    class FarRows final : public LogRows {
    public:
        int32_t GetSize() const noexcept override { return 1; }
        const LogInfo& At(int32_t) const noexcept override { return m_record; }
        // Counted from zero, so the copied number is 1234567: seven digits in a field of six,
        // followed by one space.
        int32_t LineIndexAt(int32_t) const noexcept override { return 1234566; }
        LogInfo m_record = Record(u"5", u"Tag", u"far");
    } rows;
    EXPECT_EQ(Build(rows, {{0, 0}}, Layout({0, 4, 7})), "1234567 5        far\r\n");
}

TEST_F(CopyText, GivesUpWhenTheRowsAreEmptiedWhileItIsBuilt) {
    // Between measuring and writing, the only point where a test can step in.
    const auto buildAcross = [&](const LogRows& rows, auto reset) {
        std::string text;
        return BuildCopyText(store, rows, std::vector<RowRange>{{0, 0}}, Layout({7}),
                             [&](size_t length) {
                                 // The length is already measured here, so the reset takes the
                                 // rows away before they are written.
                                 reset();
                                 text.resize(length);
                                 return text.data();
                             });
    };
    const auto showRow = [&] { store.AppendToShown(1); };
    showRow();
    // Emptying the shown rows does not disturb a copy from the whole log.
    EXPECT_TRUE(buildAcross(store.m_allLogs, [&] { store.ResetShown(); }));
    // The reset above emptied the shown array, so it needs a row again before the next build.
    showRow();
    EXPECT_FALSE(buildAcross(store.m_shownLogs, [&] { store.ResetShown(); }));
    // This case comes last because it empties the store the others copy from.
    EXPECT_FALSE(buildAcross(store.m_allLogs, [&] { store.ResetLogStore(); }));
}

TEST_F(CopyText, GivesUpWithoutABuffer) {
    // A null buffer makes the build return false, so a caller can report a failed allocation this
    // way.
    EXPECT_FALSE(BuildCopyText(store, store.m_allLogs, std::vector<RowRange>{{0, 3}}, Layout({7}),
                               [](size_t) -> char* { return nullptr; }));
}

TEST(CopyLayoutOf, TakesTheColumnsCopyFlags) {
    std::vector<ColumnState> columns(8);
    // Columns start with bCopy set, so just these two come out false.
    columns[0].bCopy = false;
    columns[6].bCopy = false;
    const CopyLayout layout = MakeCopyLayout(columns, 23);
    EXPECT_EQ(layout.bCopy,
              (std::array<bool, 8>{false, true, true, true, true, true, false, true}));
    EXPECT_EQ(layout.nMaxTagLength, 23);
}

}  // namespace
