#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"

namespace {

// A log with every kind of line the reader splits or keeps: long lines cut into pieces,
// CR LF and CR CR LF ends, NUL bytes, invalid UTF-8, Korean text, error lines.
std::string MixedLog(size_t lines) {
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
                text += std::string(4095 + random() % 9000, 'L');
                break;
            case 4:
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
        text += random() % 3 ? "\n" : "\r\n";
    }
    return text;
}

void Load(const std::string& path, CLogStore& store, int threads) {
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    file.m_nFileCodePage = 65001;
    std::lock_guard lock(store.m_logLock);
    LoadRecords(file, store, threads);
}

TEST(LogLoader, ParallelLoadEqualsOneThreadLoad) {
    TempDir dir;
    const std::string path = dir.Write("mixed.log", MixedLog(30000));
    CLogStore one, two;
    Load(path, one, 0);
    Load(path, two, 2);
    ASSERT_GT(one.m_allLogs.GetSize(), 30000);  // long lines came in several pieces
    ASSERT_EQ(one.m_allLogs.GetSize(), two.m_allLogs.GetSize());
    for (int32_t i = 0; i < one.m_allLogs.GetSize(); ++i) {
        const LogInfo& a = one.m_allLogs.At(i);
        const LogInfo& b = two.m_allLogs.At(i);
        ASSERT_EQ(a.m_strLine.ToUtf8(), std::to_string(i + 1));
        ASSERT_TRUE(a.m_strLine == b.m_strLine && a.m_strDate == b.m_strDate &&
                    a.m_strTime == b.m_strTime && a.m_strLevel == b.m_strLevel &&
                    a.m_strPid == b.m_strPid && a.m_strTag == b.m_strTag &&
                    a.m_strMessage == b.m_strMessage && !b.m_bBookmark)
            << "record " << i;
    }
    EXPECT_EQ(one.m_allErrors, two.m_allErrors);
    EXPECT_FALSE(one.m_allErrors.IsEmpty());
    EXPECT_EQ(one.m_nMaxTagLength, two.m_nMaxTagLength);
}

TEST(LogLoader, RecordsMatchWhatTheReaderReturns) {
    TempDir dir;
    const std::string path = dir.Write("mixed.log", MixedLog(3000));
    CLogStore store;
    Load(path, store, 2);
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    file.m_nFileCodePage = 65001;
    std::u16string line;
    int32_t i = 0;
    for (; file.ReadString(line); ++i) {
        ASSERT_LT(i, store.m_allLogs.GetSize());
        const LogInfo& r = store.m_allLogs.At(i);
        // The message is the line's tail: the reader's line must end with it.
        ASSERT_TRUE(line.ends_with(r.m_strMessage.view())) << "line " << i + 1;
    }
    EXPECT_EQ(i, store.m_allLogs.GetSize());
}

TEST(LogLoader, Utf16FilesLoadTheSameOnEveryPath) {
    TempDir dir;
    std::u16string text = u"\uFEFF01-02 03:04:05.678 E/Tag( 1): 한글\r\nI/T( 2): x\n";
    for (int i = 0; i < 5000; ++i) text += u"D/Loop( 3): line\r\n";
    const std::string path = dir.Write(
        "utf16.log", std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    CLogStore one, two;
    Load(path, one, 0);
    Load(path, two, 2);
    ASSERT_EQ(one.m_allLogs.GetSize(), 5002);
    ASSERT_EQ(two.m_allLogs.GetSize(), 5002);
    EXPECT_EQ(two.m_allLogs.At(0).m_strMessage, u"한글");
    EXPECT_EQ(two.m_allLogs.At(5001).m_strMessage, u"line");
    EXPECT_EQ(two.m_allErrors, (CIntMap{{0, 0}}));
}

}  // namespace
