/*
 * Builds small logs in memory, bookmarks some of their records and checks that the bookmarks, once
 * written as text, come back on the records they were set on. The path runs from CollectBookmarks
 * through FormatBookmarks and ParseBookmarks to RestoreBookmarks, which works on a second store as
 * a reopened log would. The later tests enter that path midway, with a log that has changed or
 * with text that is partly damaged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/BookmarkFile.h"
#include "log/LogStore.h"

namespace {

LogInfo Record(const char16_t* tag, const char16_t* message) {
    LogInfo record;
    record.m_strLevel = u"I";
    record.m_strPid = u"12";
    record.m_strTag = tag;
    record.m_strMessage = message;
    return record;
}

void Fill(LogStore& store, const std::vector<LogInfo>& records) {
    for (const LogInfo& record : records) store.AppendToAll(record);
}

// One number serves as both line and row, so this suits only stores whose rows match their lines,
// as here where records are just appended.
void Mark(LogStore& store, int32_t index, const std::u16string& memo) {
    store.SetRecordBookmark(LineIndex(index), true, RowIndex(index), false);
    store.SetRecordMemo(LineIndex(index), WStr(memo));
}

TEST(BookmarkFile, MemosOfAnyCharactersRoundTrip) {
    LogStore store;
    Fill(store, {Record(u"A", u"one"), Record(u"A", u"two"), Record(u"B", u"three")});
    // The first memo mixes real control characters with a typed backslash and n, which must not
    // come back as a newline, and ends in a backslash with nothing after it to escape. The second
    // holds a # that must not start a comment.
    const std::u16string memos[] = {u"line\nnext\r\n\ttab \\n back\\slash \x01\x7F end\\",
                                    u"한글 memo #not a comment"};
    Mark(store, 0, memos[0]);
    Mark(store, 2, memos[1]);
    const std::string text = FormatBookmarks(CollectBookmarks(store));
    // One line per bookmark, after the header: the memo's newlines do not break it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;

    LogStore again;
    Fill(again, {Record(u"A", u"one"), Record(u"A", u"two"), Record(u"B", u"three")});
    const ParsedBookmarks parsed = ParseBookmarks(text);
    EXPECT_EQ(parsed.damaged, 0);
    // The result counts the bookmarks that found no matching record.
    EXPECT_EQ(RestoreBookmarks(again, parsed.bookmarks), 0);
    EXPECT_TRUE(again.m_allLogs.At(0).m_bBookmark);
    EXPECT_FALSE(again.m_allLogs.At(1).m_bBookmark);
    EXPECT_EQ(again.m_allLogs.At(0).m_strMemo.ToU16(), memos[0]);
    EXPECT_EQ(again.m_allLogs.At(2).m_strMemo.ToU16(), memos[1]);
}

TEST(BookmarkFile, AChangedLogKeepsTheLinesThatStillMatch) {
    LogStore store;
    Fill(store, {Record(u"A", u"one"), Record(u"A", u"two"), Record(u"A", u"three")});
    for (int32_t i = 0; i < 3; ++i) Mark(store, i, u"m" + std::u16string(1, char16_t('0' + i)));
    const std::vector<SavedBookmark> saved = CollectBookmarks(store);

    // The second line's text moved a character from the tag to the message; the log is
    // shorter by the third.
    LogStore changed;
    // Tag and message joined read "Atwo" in both logs, so a digest over the bare joined text would
    // wrongly match; the fields' borders have to count.
    Fill(changed, {Record(u"A", u"one"), Record(u"", u"Atwo")});
    EXPECT_EQ(RestoreBookmarks(changed, saved), 2);
    EXPECT_TRUE(changed.m_allLogs.At(0).m_bBookmark);
    EXPECT_EQ(changed.m_allLogs.At(0).m_strMemo.ToU16(), u"m0");
    EXPECT_FALSE(changed.m_allLogs.At(1).m_bBookmark);
}

TEST(BookmarkFile, ADamagedFileGivesWhatItCan) {
    LogStore store;
    Fill(store, {Record(u"A", u"one"), Record(u"A", u"two")});
    const std::string digest = FormatBookmarks({{2, LineDigest(store.m_allLogs.At(1)), u"ok"}});
    // Drops the header, leaving the bookmark's own line with its newline.
    const std::string good = digest.substr(digest.find('\n') + 1);
    const std::string lines[] = {
        "x\t0000000000000000\tmemo",  // no number
        "0\t0000000000000000\tmemo",  // no line 0
        "1\t00000000\tshort digest",  // digest of 8 digits
        "1\t000000000000000g\tmemo",  // not hex
        "1\t0000000000000000",        // no memo field
        "1\t0000000000000000\tbad \\q escape",
        "1\t0000000000000000\tcut \\x4",
        good.substr(0, good.size() / 2),  // cut in the middle: no memo field left
    };
    std::string text = "# comment\n\n";
    for (const std::string& line : lines) text += line + "\n";
    text += good;
    const ParsedBookmarks parsed = ParseBookmarks(text);
    // The comment and the blank line at the top are not counted as damage.
    EXPECT_EQ(parsed.damaged, int64_t(std::size(lines)));
    ASSERT_EQ(parsed.bookmarks.size(), 1u);
    EXPECT_EQ(RestoreBookmarks(store, parsed.bookmarks), 0);
    EXPECT_EQ(store.m_allLogs.At(1).m_strMemo.ToU16(), u"ok");
}

}  // namespace
