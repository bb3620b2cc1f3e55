#include <gtest/gtest.h>

#include <string>

#include "capture/ProcessList.h"
#include "filter/ProcessMatch.h"
#include "log/LogBytes.h"
#include "log/LogParser.h"
#include "log/PidField.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"

namespace {

using Named = std::pair<int32_t, std::u16string>;

// What a line's facts tell of its process: the PID and name, or -1 and nothing.
Named NamedBy(const std::string& line) {
    LineDecoder decoder(kCodePageUtf8, false);
    StrArena arena;
    LineFacts facts;
    ParseLogBytes(line, decoder, arena, &facts);
    if (facts.m_nProcessEvent == ProcessEvent::None) return {-1, u""};
    return {facts.m_nPid, facts.m_strProcess};
}

// The same digits read as the same PID, or as none, by every reader of one: a Process term
// or a record's field, the device's process list, a process named in a message, and the
// process column of the IDE's newer lines.
TEST(PidReading, EveryReaderTakesTheSameDigits) {
    const struct {
        const char* digits;
        int32_t pid;  // -1: no PID
    } cases[] = {
        {"264", 264},        {"007", 7}, {"123456789", 123456789},
        {"1234567890", -1},   // beyond nine digits, though it fits an int32_t
        {"4294967560", -1},   // would wrap round to 264 in 32 bits
        {"99999999999", -1},  // once read as 99999999 for the process column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        const std::string digits = c.digits;
        EXPECT_EQ(PidOfField(std::string_view(digits)), c.pid);
        EXPECT_EQ(ProcessMatch::PidOf(WStr::FromUtf8(digits)), c.pid);
        const ProcessList listed = c.pid > 0 ? ProcessList{{c.pid, u"app"}} : ProcessList();
        EXPECT_EQ(ParseProcessList("PID NAME\n" + digits + " app\n"), listed);
        EXPECT_EQ(NamedBy("E/AndroidRuntime( 1): Process: app, PID: " + digits),
                  c.pid >= 0 ? Named(c.pid, u"app") : Named(-1, u""));
        EXPECT_EQ(NamedBy("2025-01-24 11:39:16.533  " + digits +
                          "-12246 ActivityManager         system_server  I  text"),
                  c.pid >= 0 ? Named(c.pid, u"system_server") : Named(-1, u""));
    }
}

// A field or a word of the process list is a PID whole, padded with spaces at most.
TEST(PidReading, AFieldIsAPidWholeOrNone) {
    const struct {
        const char16_t* field;
        int32_t pid;
    } cases[] = {
        {u" 1234 ", 1234}, {u"+12", -1}, {u"-12", -1},          {u"12a", -1},
        {u"1 2", -1},      {u"", -1},    {u"\u0661\u0662", -1}, {u"0x1f", -1},
    };
    for (const auto& c : cases) {
        const std::u16string_view field = c.field;
        EXPECT_EQ(PidOfField(field), c.pid) << WStr(c.field).ToUtf8();
        const std::string narrow = WStr(c.field).ToUtf8();
        EXPECT_EQ(PidOfField(std::string_view(narrow)), c.pid) << narrow;
        if (narrow.find(' ') == std::string::npos && !narrow.empty()) {
            EXPECT_EQ(ParseProcessList("PID NAME\n" + narrow + " app\n").size(),
                      c.pid > 0 ? 1u : 0u)
                << narrow;
        }
    }
}

}  // namespace
