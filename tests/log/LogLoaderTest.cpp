/*
 * Runs LoadRecords over files written to a temporary directory and over scripted reads, then
 * checks the records and maps it leaves in a LogStore. Load and LoadScripted open a file, set its
 * code page and fill a store the caller owns, with a thread count of 0 or 2. The first tests
 * compare two stores, or a store with ParseLogLine of what ReadString returns. The later ones let
 * the data end early, fail or be stopped, and check which records stay. The code page is set after
 * Open and before the load, which decodes by it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogParser.h"
#include "log/LogStore.h"
#include "platform/CodePage.h"

namespace {

// A log with every kind of line the reader splits or keeps: long lines cut into pieces,
// CR LF and CR CR LF ends, NUL bytes, invalid UTF-8, Korean text, error lines.
std::string MixedLog(size_t lines) {
    // The fixed seed gives the same log on every run, as the standard fixes the numbers mt19937
    // yields, so a failing record number can be found again.
    std::mt19937 random(5);
    std::string text;
    for (size_t i = 0; i < lines; ++i) {
        switch (random() % 8) {
            case 0:
                text += "01-02 03:04:05.678 E/Tag( 12): failed " + std::to_string(i);
                break;
            case 1:
                text += "01-02 03:04:05.678  1234  5678 I Wifi: 연결 시간 초과";
                break;
            case 2:
                text += "D/" + std::string(random() % 60, 't') + "( 1): x";
                break;
            case 3:
                // The length runs from 4095 to 13094 characters, which makes these the lines that
                // come back in several pieces.
                text += std::string(4095 + random() % 9000, 'L');
                break;
            case 4:
                // The length 14 is spelled out because a NUL follows the twelfth character; built
                // from the bare literal, the string would end there.
                text += std::string("W/Nul( 2): a\0b", 14);
                break;
            case 5:
                text += "ERROR/Bad( 3): \xFF\xFE bytes";
                break;
            case 6:
                text += "plain line\r";
                break;
            default:
                text += "\r";
                break;
        }
        // About two draws in three end the line with LF. After the two cases that add a CR of
        // their own, the other draw gives CR CR LF.
        text += random() % 3 ? "\n" : "\r\n";
    }
    return text;
}

// Returns void because ASSERT_TRUE needs it: it returns from the function it stands in. A failed
// open therefore ends only this call, and the test goes on with the store as it was.
void Load(const std::string& path, LogStore& store, int threads) {
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    file.m_nFileCodePage = 65001;
    LoadRecords(file, store, threads);
}

TEST(LogLoader, ParallelLoadEqualsOneThreadLoad) {
    TempDir dir;
    const std::string path = dir.Write("mixed.log", MixedLog(30000));
    LogStore one, two;
    Load(path, one, 0);
    Load(path, two, 2);
    ASSERT_GT(one.m_allLogs.GetSize(), 30000);  // long lines came in several pieces
    // The sizes must agree before the loop, which reads both stores by the same index.
    ASSERT_EQ(one.m_allLogs.GetSize(), two.m_allLogs.GetSize());
    for (int32_t i = 0; i < one.m_allLogs.GetSize(); ++i) {
        const LogInfo& a = one.m_allLogs.At(i);
        const LogInfo& b = two.m_allLogs.At(i);
        ASSERT_TRUE(a.m_strDate == b.m_strDate && a.m_strTime == b.m_strTime &&
                    a.m_strLevel == b.m_strLevel && a.m_strPid == b.m_strPid &&
                    a.m_strTag == b.m_strTag && a.m_strMessage == b.m_strMessage && !b.m_bBookmark)
            << "record " << i;
    }
    EXPECT_EQ(one.m_allErrors, two.m_allErrors);
    EXPECT_FALSE(one.m_allErrors.IsEmpty());
    EXPECT_EQ(one.m_nMaxTagLength, two.m_nMaxTagLength);
}

// Every record equals the parse of the line the reader returns, in code pages that decode
// plain ASCII to itself (whose ASCII lines skip decoding) and in one that does not (JOHAB
// reads a backslash as a won sign).
TEST(LogLoader, RecordsMatchTheParseOfWhatTheReaderReturns) {
    TempDir dir;
    const std::string path =
        dir.Write("mixed.log", MixedLog(3000) + "01-02 03:04:05.678 W/Path( 4): C:\\dir\\file\n");
    for (const int codePage : {kCodePageUtf8, kCodePageKorean, 1361}) {
        SCOPED_TRACE(codePage);
        LogStore store;
        {
            // This file object ends with the block, and the one below opens the path anew, so
            // ReadString starts from the first line.
            CStdioFileEx file;
            ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
            file.m_nFileCodePage = codePage;
            LoadRecords(file, store, 2);
        }
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        file.m_nFileCodePage = codePage;
        std::u16string line;
        // Declared outside the loop because its final value, the number of lines read, is compared
        // with the store's size and then finds the last record.
        int32_t i = 0;
        for (; file.ReadString(line); ++i) {
            ASSERT_LT(i, store.m_allLogs.GetSize());
            const LogInfo& r = store.m_allLogs.At(i);
            const LogInfo e = ParseLogLine(WStr(line));
            ASSERT_TRUE(r.m_strDate == e.m_strDate && r.m_strTime == e.m_strTime &&
                        r.m_strLevel == e.m_strLevel && r.m_strPid == e.m_strPid &&
                        r.m_strTag == e.m_strTag && r.m_strMessage == e.m_strMessage)
                << "line " << i + 1;
        }
        EXPECT_EQ(i, store.m_allLogs.GetSize());
        const std::u16string_view path16 =
            codePage == 1361 ? u"C:\u20A9dir\u20A9file" : u"C:\\dir\\file";
        EXPECT_EQ(store.m_allLogs.At(i - 1).m_strMessage, path16);
    }
}

TEST(LogLoader, Utf16FilesLoadTheSameOnEveryPath) {
    TempDir dir;
    std::u16string text = u"\uFEFF01-02 03:04:05.678 E/Tag( 1): 한글\r\nI/T( 2): x\n";
    for (int i = 0; i < 5000; ++i) text += u"D/Loop( 3): line\r\n";
    // The view counts bytes, two for each UTF-16 unit. They are written in the machine's own byte
    // order, which the leading U+FEFF lets a reader recognise.
    const std::string path = dir.Write(
        "utf16.log", std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    LogStore one, two;
    Load(path, one, 0);
    Load(path, two, 2);
    ASSERT_EQ(one.m_allLogs.GetSize(), 5002);
    ASSERT_EQ(two.m_allLogs.GetSize(), 5002);
    EXPECT_EQ(two.m_allLogs.At(0).m_strMessage, u"한글");
    EXPECT_EQ(two.m_allLogs.At(5001).m_strMessage, u"line");
    EXPECT_EQ(two.m_allErrors, (IntMap{{LineIndex(0), RowIndex(0)}}));
}

// A file whose reads return what a test scripts: pieces of data as a writer leaves them,
// or a failure.
class ScriptedFile : public CStdioFileEx {
public:
    // The answer to one call. With a nonzero error the call fails and the bytes are ignored.
    struct Read {
        std::string bytes;
        int error = 0;
    };
    explicit ScriptedFile(std::vector<Read> reads) : m_reads(std::move(reads)) {}

protected:
    // Each call uses up one entry, whatever the descriptor. An entry with no bytes returns 0,
    // which looks like the end of the data although later entries remain; past the last entry
    // every call returns 0. Bytes beyond count are dropped rather than kept for the next call, so
    // a scripted piece has to fit the caller's buffer.
    ssize_t ReadFromFile(int, void* buffer, size_t count) override {
        if (m_next == m_reads.size()) return 0;
        const Read& read = m_reads[m_next++];
        if (read.error != 0) {
            errno = read.error;
            return -1;
        }
        const size_t n = std::min(count, read.bytes.size());
        std::memcpy(buffer, read.bytes.data(), n);
        return static_cast<ssize_t>(n);
    }

private:
    std::vector<Read> m_reads;
    size_t m_next = 0;
};

LoadResult LoadScripted(LogStore& store, std::vector<ScriptedFile::Read> reads, int threads) {
    TempDir dir;
    ScriptedFile file(std::move(reads));
    // The file on disk is empty and only lets Open succeed, as the data come from the script. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.Open(dir.Write("scripted.log", ""), CStdioFile::modeRead));
    file.m_nFileCodePage = 65001;
    return LoadRecords(file, store, threads);
}

std::vector<std::string> Messages(const LogStore& store) {
    std::vector<std::string> messages;
    for (int32_t i = 0; i < store.m_allLogs.GetSize(); ++i)
        messages.push_back(store.m_allLogs.At(i).m_strMessage.ToUtf8());
    return messages;
}

TEST(LogLoader, ALineCutShortByTheWriterIsTheLastRecord) {
    for (int threads : {0, 2}) {
        LogStore store;
        // The writer had written half of the third line when the load reached the end of
        // the data; the rest came right after.
        const LoadResult result = LoadScripted(
            store, {{"I/A( 1): one\nI/A( 1): two\nI/A( 1): thr"}, {""}, {"ee\nI/A( 1): four\n"}},
            threads);
        EXPECT_EQ(result.end, LoadEnd::Complete);
        // The cut line stays as "thr": the load ended at the empty read and did not go on to the
        // "ee" behind it.
        EXPECT_EQ(Messages(store), (std::vector<std::string>{"one", "two", "thr"}));
    }
}

TEST(LogLoader, AReadErrorKeepsTheLinesBeforeIt) {
    for (int threads : {0, 2}) {
        LogStore store;
        const LoadResult result = LoadScripted(
            store, {{"I/A( 1): one\nI/A( 1): two\n"}, {"", EIO}, {"I/A( 1): x\n"}}, threads);
        EXPECT_EQ(result.end, LoadEnd::ReadError);
        // The entry after the failure holds a whole line, so a count of 3 would mean the load had
        // read on past the error.
        EXPECT_EQ(result.records, 2);
        EXPECT_EQ(Messages(store), (std::vector<std::string>{"one", "two"}));
    }
}

TEST(LogLoader, AStoppedLoadKeepsWholeBatchesInOrder) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 300000; ++i) text += "E/Tag( 1): line " + std::to_string(i) + "\n";
    const std::string path = dir.Write("big.log", text);
    for (int threads : {0, 2}) {
        LogStore store;
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        file.m_nFileCodePage = 65001;
        int asked = 0;
        // The callback answers false twice and true from its third call on, so the load is stopped
        // after it has begun. The text is about 6.8 MB, enough for the stop to come before its
        // end.
        const LoadResult result = LoadRecords(file, store, threads, [&] { return ++asked > 2; });
        EXPECT_EQ(result.end, LoadEnd::Stopped);
        const int32_t n = store.m_allLogs.GetSize();
        EXPECT_EQ(result.records, n);
        ASSERT_GT(n, 0);
        ASSERT_LT(n, 300000);
        // Line numbers start at 0 like the records, so the last record kept must carry its own
        // index; a lost or swapped batch before it would shift the number.
        EXPECT_EQ(store.m_allLogs.At(n - 1).m_strMessage.ToUtf8(), "line " + std::to_string(n - 1));
        // Every line of this file has level E, so the error map must have grown by exactly the
        // records that were kept.
        EXPECT_EQ(static_cast<int32_t>(store.m_allErrors.GetCount()), n);
    }
}

}  // namespace
