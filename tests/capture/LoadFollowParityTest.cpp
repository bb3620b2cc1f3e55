// A line becomes the same record whether a load reads it from a saved file or the follower
// reads it from a capture file that a writer fills in pieces of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "LogFormatFixture.h"
#include "TestSupport.h"
#include "capture/FollowReader.h"
#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace {

// Every kind of line that could come apart between two writes: characters of several bytes
// (one of them across the reader's piece limit), CR LF, an inner CR, CR CR LF, an empty
// line, a line longer than a piece, lines the IDE wrapped, a line in colour and a last line
// without its end. `korean` is the same Hangul in the file's encoding.
std::string Fixture(const std::string& korean) {
    return "12-15 08:00:01.000 I/Tag( 1): h\xc3\xa9llo w\xc3\xb6rld\r\n"
           "12-15 08:00:01.002  1711  1789 E Wifi: " +
           korean +
           "\n"
           "D/Brief( 42): short\r\n"
           "a\rb\n"
           "x\r\r\n"
           "\n" +
           std::string(4094, 'L') + "\xc3\xa9 tail\r\n" + "I/" + korean +
           "( 7): tag in Hangul\n"
           "05-07 14:53:01.090 21064-21064/? E/AndroidRuntime: FATAL\r\n"
           "      at a.b(C.java:1)\n"
           "    " +
           korean +
           "\r\n"
           "\x1b[31mW/Red( 5): hot\x1b[0m\n"
           "W/Last( 3): no line end";
}

// "한글" in UTF-8 and in code page 949.
const std::string kKoreanUtf8 = "\xed\x95\x9c\xea\xb8\x80";
const std::string kKorean949 = "\xc7\xd1\xb1\xdb";

std::string Utf16WithMark(const std::string& utf8) {
    std::u16string units(utf8.size(), u'\0');
    units.resize(DecodeUtf8(utf8.data(), utf8.size(), units.data()));
    return "\xff\xfe" + LittleEndian(units);
}

std::vector<LogInfo> Load(const std::string& path, int codePage) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    file.m_nFileCodePage = codePage;
    LogStore store;
    LoadRecords(file, store, 2);
    std::vector<LogInfo> records;
    for (int32_t i = 0; i < store.m_allLogs.GetSize(); ++i)
        records.push_back(store.m_allLogs.At(i));
    return records;
}

// The writer appends `bytes` `writeSize` at a time, and the follower reads after each write;
// the writer's end drains the rest.
std::vector<LogInfo> Follow(const std::string& path, const std::string& bytes, size_t writeSize,
                            int codePage) {
    std::vector<LogInfo> records;
    FollowReader reader;
    LogInfo record;
    // The first write holds the UTF-16 mark whole, as the follower looks for it on opening.
    size_t written = std::min(bytes.size(), std::max<size_t>(writeSize, 2));
    TempDir::Append(path, bytes.substr(0, written));
    EXPECT_TRUE(reader.Open(path, codePage));
    for (;;) {
        while (reader.ReadRecord(record, false)) records.push_back(record);
        if (written == bytes.size()) break;
        const size_t step = std::min(writeSize, bytes.size() - written);
        TempDir::Append(path, bytes.substr(written, step));
        written += step;
    }
    while (reader.ReadRecord(record, true)) records.push_back(record);
    return records;
}

void ExpectSameRecords(const std::vector<LogInfo>& loaded, const std::vector<LogInfo>& followed) {
    ASSERT_EQ(loaded.size(), followed.size());
    const char* const names[] = {"", "date", "time", "level", "pid", "tag", "memo", "message"};
    for (size_t i = 0; i < loaded.size(); ++i) {
        for (int column = 1; column < kColumnCount; ++column) {
            const auto field = kColumnFields[static_cast<size_t>(column)];
            EXPECT_EQ((loaded[i].*field).ToUtf8(), (followed[i].*field).ToUtf8())
                << "record " << i << ", " << names[column];
        }
        EXPECT_EQ(loaded[i].m_bBookmark, followed[i].m_bBookmark) << "record " << i;
    }
}

TEST(LoadFollowParity, EveryWriteBoundaryGivesTheLoadsRecords) {
    const struct {
        const char* name;
        std::string bytes;
        int codePage;
        size_t records;  // a UTF-16 line has no piece limit
    } files[] = {
        {"UTF-8", Fixture(kKoreanUtf8), kCodePageUtf8, 14},
        {"949", Fixture(kKorean949), kCodePageKorean, 14},
        // The code page must not matter once the mark is there.
        {"UTF-16", Utf16WithMark(Fixture(kKoreanUtf8)), kCodePageKorean, 13},
    };
    for (const auto& file : files) {
        const TempDir dir;
        const std::vector<LogInfo> loaded = Load(dir.Write("saved.log", file.bytes), file.codePage);
        ASSERT_EQ(loaded.size(), file.records) << file.name;
        EXPECT_EQ(loaded[1].m_strTag, u"Wifi") << file.name;
        EXPECT_EQ(loaded[1].m_strMessage, u"\ud55c\uae00") << file.name;
        const size_t wrapped = file.records - 3;
        EXPECT_EQ(loaded[wrapped].m_strMessage, u"\ud55c\uae00") << file.name;
        EXPECT_EQ(loaded[wrapped].m_strTag, u"AndroidRuntime") << file.name;
        EXPECT_EQ(loaded[wrapped + 1].m_strTag, u"Red") << file.name;
        // One byte at a time cuts inside every line, character, CR LF pair and UTF-16 unit;
        // odd and large writes cut at other places of the same lines.
        for (const size_t writeSize : {size_t(1), size_t(3), size_t(4096)}) {
            SCOPED_TRACE(std::string(file.name) + ", writes of " + std::to_string(writeSize));
            const std::string path = dir.Path("capture-" + std::to_string(writeSize) + ".log");
            ExpectSameRecords(loaded, Follow(path, file.bytes, writeSize, file.codePage));
        }
    }
}

// The formats and modifiers `adb logcat -v` writes, each read to the records logcat wrote,
// whatever the writes of a capture cut.
const FixtureStyle kStyles[] = {
    {"threadtime", FixtureFormat::ThreadTime},
    {"threadtime uid year usec", FixtureFormat::ThreadTime, true, true, false, false, 6},
    {"threadtime zone nsec color", FixtureFormat::ThreadTime, false, false, true, true, 9},
    {"threadtime epoch", FixtureFormat::ThreadTime, false, false, false, false, 3, 1},
    {"threadtime monotonic uid", FixtureFormat::ThreadTime, true, false, false, false, 3, 2},
    {"time", FixtureFormat::Time},
    {"time uid usec", FixtureFormat::Time, true, false, false, false, 6},
    {"time year zone", FixtureFormat::Time, false, true, true},
    {"brief", FixtureFormat::Brief},
    {"brief uid color", FixtureFormat::Brief, true, false, false, true},
    {"process", FixtureFormat::Process},
    {"thread", FixtureFormat::Thread},
    {"thread uid", FixtureFormat::Thread, true},
    {"tag", FixtureFormat::Tag},
    {"tag color", FixtureFormat::Tag, false, false, false, true},
    {"long", FixtureFormat::Long},
    {"long uid year nsec", FixtureFormat::Long, true, true, false, false, 9},
    {"long epoch color", FixtureFormat::Long, false, false, false, true, 3, 1},
    {"long monotonic zone", FixtureFormat::Long, false, false, true, false, 6, 2},
    {"raw", FixtureFormat::Raw},
};

TEST(LoadFollowParity, EveryFormatReadsAsLogcatWroteIt) {
    for (const FixtureStyle& style : kStyles) {
        SCOPED_TRACE(style.name);
        const TempDir dir;
        const FixtureLog log = WriteFixtureLog(style, 1000);
        const std::vector<LogInfo> loaded = Load(dir.Write("saved.log", log.text), kCodePageUtf8);
        ExpectSameRecords(log.records, loaded);
        for (const size_t writeSize : {size_t(13), size_t(4096)}) {
            SCOPED_TRACE("writes of " + std::to_string(writeSize));
            ExpectSameRecords(loaded, Follow(dir.Path("capture-" + std::to_string(writeSize)),
                                             log.text, writeSize, kCodePageUtf8));
        }
        // A byte at a time cuts every line at every place.
        const FixtureLog small = WriteFixtureLog(style, 30);
        ExpectSameRecords(small.records,
                          Follow(dir.Path("capture-1"), small.text, 1, kCodePageUtf8));
        if (HasFailure()) break;
    }
}

}  // namespace
