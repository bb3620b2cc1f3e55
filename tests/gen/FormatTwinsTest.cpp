// The same seed writes the same log in every format: each format's file loads to the records
// of its threadtime twin, as far as the format carries their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/LogWriter.h"
#include "log/LogBytes.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"

namespace {

std::vector<LogInfo> LoadGenerated(LogFormat format, uint64_t lines) {
    GenOptions options;
    options.seed = 3;
    options.format = format;
    options.lineCount = lines;
    std::string text;
    WriteLog(options, [&text](std::string_view chunk) {
        text.append(chunk);
        return true;
    });
    // Lines longer than the reader's piece would be cut at other places in each format.
    EXPECT_LT(text.size() / lines, 400u);
    // Each line through the parser and the rule for the lines that continue a record, as
    // every reader of a log takes them.
    LineDecoder decoder(kCodePageUtf8, false);
    StrArena arena;
    WrappedLines wrapped;
    LineFacts facts;
    std::vector<LogInfo> records;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        LogInfo r = ParseLogBytes(std::string_view(text).substr(start, end + 1 - start), decoder,
                                  arena, &facts);
        wrapped.Take(r, facts);
        // A long entry's header and the blank line after it have rows of their own.
        const bool frame = format == LogFormat::Long && r.m_strLevel.empty() &&
                           (r.m_strMessage.empty() || facts.m_bLongHeader);
        if (!frame) records.push_back(std::move(r));
    }
    return records;
}

TEST(FormatTwins, LoadToTheRecordsOfTheirThreadTimeTwin) {
    const std::vector<LogInfo> twin = LoadGenerated(LogFormat::ThreadTime, 3000);
    ASSERT_EQ(twin.size(), 3000u);
    for (const LogFormat format :
         {LogFormat::Long, LogFormat::Process, LogFormat::Thread, LogFormat::Tag}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::vector<LogInfo> records = LoadGenerated(format, 9000);
        ASSERT_GE(records.size(), twin.size());
        for (size_t i = 0; i < twin.size(); ++i) {
            const LogInfo& want = twin[i];
            const LogInfo& got = records[i];
            ASSERT_EQ(got.m_strMessage.ToUtf8(), want.m_strMessage.ToUtf8()) << i;
            ASSERT_EQ(got.m_strLevel, want.m_strLevel) << i;
            if (format == LogFormat::Long) {
                ASSERT_EQ(got.m_strDate, want.m_strDate) << i;
                ASSERT_EQ(got.m_strTime, want.m_strTime) << i;
            }
            if (format != LogFormat::Tag) {
                ASSERT_EQ(got.m_strPid, want.m_strPid) << i;
            }
            if (format != LogFormat::Thread) {
                ASSERT_EQ(got.m_strTag, want.m_strTag) << i;
            }
        }
    }
}

}  // namespace
