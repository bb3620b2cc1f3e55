// Colour escapes and the IDE's wrapped lines, which a line's bytes and its place in a file
// decide, through ParseLogBytes and the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogBytes.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"
#include "platform/Utf8.h"

namespace {

std::u16string Units(const std::string& utf8) {
    std::u16string units(utf8.size(), u'\0');
    units.resize(DecodeUtf8(utf8.data(), utf8.size(), units.data()));
    return units;
}

// The record of `line` from its UTF-8 bytes and from its UTF-16 units, which must agree.
LogInfo Parse(const std::string& line) {
    StrArena arena;
    LineDecoder bytes(kCodePageUtf8, false);
    const LogInfo fromBytes = ParseLogBytes(line + "\n", bytes, arena);
    LineDecoder units(kCodePageUtf8, true);
    const std::u16string text = Units(line) + u"\r\n";
    const LogInfo fromUnits = ParseLogBytes(BytesOfUnits(text), units, arena);
    for (int column = 1; column < kColumnCount; ++column) {
        const auto field = kColumnFields[static_cast<size_t>(column)];
        EXPECT_EQ((fromBytes.*field).ToUtf8(), (fromUnits.*field).ToUtf8()) << line;
    }
    return fromBytes;
}

TEST(ColourEscapes, AreRemovedFromALineThatBeginsWithOne) {
    const struct {
        std::string line;
        const char* level;
        const char* tag;
        const char* message;
    } cases[] = {
        {"\x1b[38;5;196m01-02 03:04:05.678  1  2 E Tag: failed\x1b[0m", "E", "Tag", "failed"},
        {"\x1b[1m\x1b[33mW/T\xc3\xa4g( 1): a \x1b[0mb\x1b[m", "W", "T\xc3\xa4g", "a b"},
        // an escape that does not begin the line is text
        {"I/Tag( 1): a\x1b[0mb", "I", "Tag", "a\x1b[0mb"},
        // no escape of the form begins the line: all stays
        {"\x1b[3xI/Tag( 1): a\x1b[0m", "", "", "\x1b[3xI/Tag( 1): a\x1b[0m"},
        {"\x1b[38;5;196", "", "", "\x1b[38;5;196"},
    };
    for (const auto& c : cases) {
        const LogInfo r = Parse(c.line);
        EXPECT_EQ(r.m_strLevel.ToUtf8(), c.level) << c.line;
        EXPECT_EQ(r.m_strTag.ToUtf8(), c.tag) << c.line;
        EXPECT_EQ(r.m_strMessage.ToUtf8(), c.message) << c.line;
    }
}

TEST(ByteOrderMarks, AreNoTextOfTheLineTheyBegin) {
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::string line;
        const char* level;
        const char* message;
    } cases[] = {
        {mark + "02-28 00:12:16.507  3290  3290 D Tag: started", "D", "started"},
        {mark + "\x1b[33mW/Tag( 1): warm\x1b[0m", "W", "warm"},
        {mark + "--------- beginning of main", "", "--------- beginning of main"},
        // only a mark that begins the line goes
        {"I/Tag( 1): a" + mark + "b", "I",
         "a\xEF\xBB\xBF"
         "b"},
    };
    for (const auto& c : cases) {
        const LogInfo r = Parse(c.line);
        EXPECT_EQ(r.m_strLevel.ToUtf8(), c.level) << c.line;
        EXPECT_EQ(r.m_strMessage.ToUtf8(), c.message) << c.line;
    }
}

TEST(ProcessNames, ComeFromTheIdeLinesThatNameThem) {
    StrArena arena;
    LineDecoder decoder(kCodePageUtf8, false);
    const struct {
        const char* line;
        const char16_t* process;
        bool ideLine;
    } cases[] = {
        {"05-07 14:53:01.090 21064-21064/? E/AndroidRuntime: x", u"", true},
        {"05-07 14:53:01.090 21064-21064/com.example.app E/AndroidRuntime: x", u"com.example.app",
         true},
        {"2025-01-24 11:39:16.533  1249-1321  Tag   surfaceflinger   E  x", u"surfaceflinger",
         true},
        {"2025-01-24 11:39:16.533  1249-1321  Tag                    E  x", u"", true},
        {"01-02 03:04:05.678  1  2 E Tag: x", u"", false},
    };
    for (const auto& c : cases) {
        LineFacts facts;
        facts.m_strProcess = u"left over";
        ParseLogBytes(c.line, decoder, arena, &facts);
        EXPECT_EQ(facts.m_strProcess, c.process) << c.line;
        EXPECT_EQ(facts.m_bIdeLine, c.ideLine) << c.line;
    }
}

// The records of a load, and how many of them the store counts as errors.
std::vector<LogInfo> Load(const std::string& path, int threads, size_t& errors) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    LogStore store;
    LoadRecords(file, store, threads);
    std::vector<LogInfo> records;
    for (int32_t i = 0; i < store.m_allLogs.GetSize(); ++i)
        records.push_back(store.m_allLogs.At(i));
    errors = store.m_allErrors.GetCount();
    return records;
}

// A load cuts a file into batches of a few megabytes that threads parse apart; the IDE's
// wrapped lines must read the same wherever a cut falls, so the fixture puts many of them
// around each place one could fall.
TEST(WrappedLines, ContinueTheIdesRecordWhereverTheBatchesAreCut) {
    std::string text;
    std::vector<std::string> tags;
    for (int block = 0; text.size() < (size_t(9) << 20); ++block) {
        const std::string tag = "Tag" + std::to_string(block);
        text += "05-07 14:53:01.090 21064-21064/? " + std::string(block % 2 ? "E/" : "W/") + tag +
                ": head\n";
        tags.push_back(tag);
        for (int k = 0; k < 40; ++k) text += std::string(50, ' ') + "at frame " + tag + "\n";
        // After any other line, a wrapped line is text of its own.
        text += "01-02 03:04:05.678  1  2 I Other: x\n" + std::string(4, ' ') + "loose\n";
        tags.push_back("");
        tags.push_back("");
    }
    const TempDir dir;
    const std::string path = dir.Write("studio.log", text);
    for (const int threads : {0, 2}) {
        size_t storeErrors = 0;
        const std::vector<LogInfo> records = Load(path, threads, storeErrors);
        ASSERT_EQ(records.size(), tags.size() / 3 * 43) << threads;
        size_t errors = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const LogInfo& r = records[i];
            const size_t block = i / 43, place = i % 43;
            SCOPED_TRACE("threads " + std::to_string(threads) + ", record " + std::to_string(i));
            if (place <= 40) {
                ASSERT_EQ(r.m_strTag.ToUtf8(), tags[block * 3]);
                ASSERT_EQ(r.m_strPid, u"21064");
                ASSERT_EQ(r.m_strTime, u"14:53:01.090");
                ASSERT_EQ(r.m_strLevel, block % 2 ? u"E" : u"W");
                if (place > 0) {
                    ASSERT_EQ(r.m_strMessage.ToUtf8(), "at frame " + tags[block * 3]);
                }
                errors += block % 2;
            } else if (place == 42) {
                ASSERT_TRUE(r.m_strLevel.empty());
                ASSERT_EQ(r.m_strMessage, u"    loose");
            }
        }
        EXPECT_GT(errors, 0u);
        EXPECT_EQ(storeErrors, errors);
    }
}

// The message lines of a long entry take its header's fields wherever a batch is cut, its
// blank lines stay rows without fields and do not end it, and logcat's divider or a line with
// a level of its own does.
TEST(LongEntries, GiveTheirHeadersFieldsWhereverTheBatchesAreCut) {
    std::string text;
    struct Row {
        std::string tag;  // empty for a row without fields
        std::string message;
    };
    std::vector<Row> rows;
    for (int block = 0; text.size() < (size_t(9) << 20); ++block) {
        const std::string tag = "Tag " + std::to_string(block);
        const std::string header = "[ 01-02 03:04:05.678  1234:0x" + std::to_string(block % 97) +
                                   (block % 2 ? " E/" : " W/") + tag + " ]";
        text += header + "\n";
        rows.push_back({"", header});
        for (int k = 0; k < 40; ++k) {
            const std::string line = k % 9 == 4 ? "" : "line " + std::to_string(k) + " of " + tag;
            text += line + "\n";
            rows.push_back({line.empty() ? "" : tag, line});
        }
        text += "\n";
        rows.push_back({"", ""});
        if (block % 5 == 0) {
            text +=
                "--------- beginning of main\nloose\n01-02 03:04:05.678  1  2 I Own: x\nloose\n";
            rows.push_back({"", "--------- beginning of main"});
            rows.push_back({"", "loose"});
            rows.push_back({"Own", "x"});
            rows.push_back({"", "loose"});
        }
    }
    const TempDir dir;
    const std::string path = dir.Write("long.log", text);
    for (const int threads : {0, 2}) {
        size_t storeErrors = 0;
        const std::vector<LogInfo> records = Load(path, threads, storeErrors);
        ASSERT_EQ(records.size(), rows.size()) << threads;
        size_t errors = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", record " + std::to_string(i));
            const LogInfo& r = records[i];
            ASSERT_EQ(r.m_strTag.ToUtf8(), rows[i].tag);
            ASSERT_EQ(r.m_strMessage.ToUtf8(), rows[i].message);
            if (rows[i].tag.empty() || rows[i].tag == "Own") continue;
            ASSERT_EQ(r.m_strPid, u"1234");
            ASSERT_EQ(r.m_strTime, u"03:04:05.678");
            errors += r.m_strLevel == u"E" ? 1 : 0;
        }
        EXPECT_GT(errors, 0u);
        EXPECT_EQ(storeErrors, errors);
    }
}

}  // namespace
