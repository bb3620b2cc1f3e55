// The forms `adb logcat -v` writes beyond the time and brief rules, each with the lines that
// almost have its shape: an added form takes a line only where its whole shape holds, and a
// line none takes whole reads exactly as the token rules read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "TokenRules.h"
#include "log/LogParser.h"
#include "platform/StrArena.h"

namespace {

struct FormCase {
    const char16_t* line;
    LogForm form;
    const char16_t* date;
    const char16_t* time;
    const char16_t* level;
    const char16_t* pid;
    const char16_t* tag;
    const char16_t* message;
};

constexpr LogForm kNone = LogForm::None;

const FormCase kForms[] = {
    // threadtime: "%s %5d %5d %c %-8s: ", with a uid "%5d " or "%5s " before the PID
    {u"01-02 03:04:05.678  1234  5678 D Tag     : msg", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"D", u"1234", u"Tag", u"msg"},
    {u"01-02 03:04:05.678 12345 12346 I ActivityManager: a: b", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"I", u"12345", u"ActivityManager", u"a: b"},
    {u"01-02 03:04:05.678 32181 32278 E native  :", LogForm::ThreadTime, u"01-02", u"03:04:05.678",
     u"E", u"32181", u"native", u""},
    {u"01-02 03:04:05.678 32181 32278 E native  : ", LogForm::ThreadTime, u"01-02", u"03:04:05.678",
     u"E", u"32181", u"native", u""},
    {u"01-02 03:04:05.678  1234  5678 F libc    : Fatal signal 6", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"F", u"1234", u"libc", u"Fatal signal 6"},
    {u"01-02 03:04:05.678  1234  5678 A Tag     : assert", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"A", u"1234", u"Tag", u"assert"},
    {u"01-02 03:04:05.678 shell  1234  5678 W Tag: m", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"W", u"1234", u"Tag", u"m"},
    {u"01-02 03:04:05.678 1010123  1234  5678 W Tag: m", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678", u"W", u"1234", u"Tag", u"m"},
    {u"2025-01-24 11:39:16.533  1249  1321 E Tag: msg", LogForm::ThreadTime, u"2025-01-24",
     u"11:39:16.533", u"E", u"1249", u"Tag", u"msg"},
    {u"01-02 03:04:05.678901  1234  5678 D Tag: msg", LogForm::ThreadTime, u"01-02",
     u"03:04:05.678901", u"D", u"1234", u"Tag", u"msg"},
    // epoch ("%19lld") and monotonic ("%6lld") times: the Date column stays empty
    {u"         1517266949.472  1234  5678 I Tag     : msg", LogForm::ThreadTime, u"",
     u"1517266949.472", u"I", u"1234", u"Tag", u"msg"},
    {u"1517266949.472123  1234  5678 I Tag: msg", LogForm::ThreadTime, u"", u"1517266949.472123",
     u"I", u"1234", u"Tag", u"msg"},
    {u"   123.456  1234  5678 W Tag: up", LogForm::ThreadTime, u"", u"123.456", u"W", u"1234",
     u"Tag", u"up"},
    // time with a uid, or with a time the token rules do not cut as logcat wrote it
    {u"01-02 03:04:05.678 D/Tag     ( 1000:  123): msg", LogForm::Time, u"01-02", u"03:04:05.678",
     u"D", u"123", u"Tag", u"msg"},
    {u"01-02 03:04:05.678 F/libc    ( root: 1234): Fatal", LogForm::Time, u"01-02", u"03:04:05.678",
     u"F", u"1234", u"libc", u"Fatal"},
    {u"2025-01-24 11:39:16.533 W/Tag( 123): msg", LogForm::Time, u"2025-01-24", u"11:39:16.533",
     u"W", u"123", u"Tag", u"msg"},
    {u"2025-01-24 11:39:16.533 I/QTI PowerHAL(  727): hint", LogForm::Time, u"2025-01-24",
     u"11:39:16.533", u"I", u"727", u"QTI PowerHAL", u"hint"},
    {u"01-02 03:04:05.678123 -0130 I/Tag( 12):", LogForm::Time, u"01-02", u"03:04:05.678123 -0130",
     u"I", u"12", u"Tag", u""},
    {u"     1517266949.472 E/Tag( 12): x", LogForm::Time, u"", u"1517266949.472", u"E", u"12",
     u"Tag", u"x"},
    // brief with a uid
    {u"I/Tag     (10123: 4567): msg", LogForm::Brief, u"", u"", u"I", u"4567", u"Tag", u"msg"},
    {u"F/Tag     (    0:    1): init", LogForm::Brief, u"", u"", u"F", u"1", u"Tag", u"init"},
    // tag: "%c/%-8s: "; a tag line has no PID, and keeps its whole message
    {u"W/auditd  : avc: denied { read }", LogForm::Tag, u"", u"", u"W", u"", u"auditd",
     u"avc: denied { read }"},
    {u"E/AndroidRuntime: FATAL EXCEPTION: main", LogForm::Tag, u"", u"", u"E", u"",
     u"AndroidRuntime", u"FATAL EXCEPTION: main"},
    {u"I/        : no tag", LogForm::Tag, u"", u"", u"I", u"", u"", u"no tag"},
    {u"D/My/Tag with space: two words", LogForm::Tag, u"", u"", u"D", u"", u"My/Tag with space",
     u"two words"},
    {u"A/Tag:", LogForm::Tag, u"", u"", u"A", u"", u"Tag", u""},
    {u"E/SQLiteLog: (1) no such table: playlist", LogForm::Tag, u"", u"", u"E", u"", u"SQLiteLog",
     u"(1) no such table: playlist"},
    // process: "%c(%5d) " message "  (%s)"
    {u"D( 1234) Started 10 items  (MyApp)", LogForm::Process, u"", u"", u"D", u"1234", u"MyApp",
     u"Started 10 items"},
    {u"I(12345) a  (b)  (Tag (x))", LogForm::Process, u"", u"", u"I", u"12345", u"Tag (x)",
     u"a  (b)"},
    {u"E( 1234)   (Tag)", LogForm::Process, u"", u"", u"E", u"1234", u"Tag", u""},
    {u"W( root:12345) uid first  (Tag)", LogForm::Process, u"", u"", u"W", u"12345", u"Tag",
     u"uid first"},
    // thread: "%c(%5d:%5d) "
    {u"D( 1234: 5678) msg: x", LogForm::Thread, u"", u"", u"D", u"1234", u"", u"msg: x"},
    {u"W(12345:12346) (a)", LogForm::Thread, u"", u"", u"W", u"12345", u"", u"(a)"},
    {u"I( 1000: 1234: 5678) with uid", LogForm::Thread, u"", u"", u"I", u"1234", u"", u"with uid"},
    {u"E( 1234: 5678)", LogForm::Thread, u"", u"", u"E", u"1234", u"", u""},
    // the thread form first, where a process line with a uid has the same shape
    {u"E( 2626: 2631) !!! FAILED BINDER TRANSACTION !!!  (parcel size = 402452)", LogForm::Thread,
     u"", u"", u"E", u"2626", u"", u"!!! FAILED BINDER TRANSACTION !!!  (parcel size = 402452)"},
    // a long entry's header is a row of its own, with the line and no fields
    {u"[ 01-02 03:04:05.678  1234: 5678 D/Tag      ]", LogForm::LongHeader, u"", u"", u"", u"", u"",
     u"[ 01-02 03:04:05.678  1234: 5678 D/Tag      ]"},
    // the IDE's windows
    {u"2025-01-24 11:39:16.533  1291-12246 ActivityManager         system_server        "
     u"                I  text",
     LogForm::IdeNewer, u"2025-01-24", u"11:39:16.533", u"I", u"1291", u"ActivityManager", u"text"},
    {u"2025-01-24 11:39:16.533 12345-12346 Tag with space          com.app              "
     u"                W  x",
     LogForm::IdeNewer, u"2025-01-24", u"11:39:16.533", u"W", u"12345", u"Tag with space", u"x"},
    {u"05-07 14:53:01.090 21064-21064/? E/AndroidRuntime:", LogForm::IdeOlder, u"05-07",
     u"14:53:01.090", u"E", u"21064", u"AndroidRuntime", u""},
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << WStr(c.line).ToUtf8();
}

// Fields as UTF-8, which a failure prints readably.
std::string Utf8(const WStr& field) {
    return field.ToUtf8();
}
std::string Utf8(const char16_t* text) {
    return WStr(text).ToUtf8();
}
std::string Utf8(const std::u16string& text) {
    return WStr(text).ToUtf8();
}

class AddedForms : public testing::TestWithParam<FormCase> {};

// The record of `line` through each of the parser's entries, which must agree.
std::vector<LogInfo> RecordsOf(std::u16string_view line) {
    std::vector<LogInfo> records{ParseLogLine(WStr(line))};
    StrArena arena;
    records.push_back(ParseLogLine(line, arena));
    if (std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x80; }))
        records.push_back(
            ParseLogLine(std::string_view(std::string(line.begin(), line.end())), arena));
    return records;
}

TEST_P(AddedForms, TakeTheLinesOfTheirWholeShape) {
    const FormCase& c = GetParam();
    EXPECT_EQ(int(FormOfLine(c.line)), int(c.form));
    for (const LogInfo& r : RecordsOf(c.line)) {
        EXPECT_EQ(Utf8(r.m_strDate), Utf8(c.date));
        EXPECT_EQ(Utf8(r.m_strTime), Utf8(c.time));
        EXPECT_EQ(Utf8(r.m_strLevel), Utf8(c.level));
        EXPECT_EQ(Utf8(r.m_strPid), Utf8(c.pid));
        EXPECT_EQ(Utf8(r.m_strTag), Utf8(c.tag));
        EXPECT_EQ(Utf8(r.m_strMessage), Utf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AddedForms, testing::ValuesIn(kForms));

void ExpectTokenRules(std::u16string_view line) {
    const TokenFields want = ReadByTokenRules(line);
    for (const LogInfo& r : RecordsOf(line)) {
        EXPECT_EQ(Utf8(r.m_strDate), Utf8(want.date));
        EXPECT_EQ(Utf8(r.m_strTime), Utf8(want.time));
        EXPECT_EQ(Utf8(r.m_strLevel), Utf8(want.level));
        EXPECT_EQ(Utf8(r.m_strPid), Utf8(want.pid));
        EXPECT_EQ(Utf8(r.m_strTag), Utf8(want.tag));
        EXPECT_EQ(Utf8(r.m_strMessage), Utf8(want.message));
    }
}

// Lines one step from a form's shape: no form takes them, and the token rules read them.
const char16_t* const kNearMisses[] = {
    // threadtime: a level letter in its place with one space each side, numbers, the colon
    u"01-02 03:04:05.678  1234  5678 X Tag: msg",
    u"01-02 03:04:05.678  1234  5678 d Tag: msg",
    u"01-02 03:04:05.678  12a4  5678 D Tag: msg",
    u"01-02 03:04:05.678  1234 D Tag: msg",
    u"01-02 03:04:05.678  1234  5678 DD Tag: msg",
    u"01-02 03:04:05.678  1234  5678 D Tag msg",
    u"01-02 03:04:05.678  1234  5678 D",
    u"01-02 03:0a:05.678  1234  5678 D Tag: msg",
    u"01-02 03:04:05.6789  1234  5678 D Tag: msg",
    u"01-02 03:04:05.678  12  1234  5678 D Tag: msg",
    u"01-02 03:04:05.678  system  1234  5678 D Tag: msg",
    // time: a uid fills five columns, the PID is a number, "):" closes it
    u"01-02 03:04:05.678 D/Tag(12:34): msg",
    u"01-02 03:04:05.678 D/Tag( 1000:  12a): msg",
    u"01-02 03:04:05.678 D/Tag( 1000:  12) msg",
    u"01-02 03:04:05.678 D/Tag(system:  12): msg",
    // a year, a date and a time with no header after them
    u"2025-01-24 11:39:16.533 ERROR Connection refused by host",
    u"2025-01-24 11:39:16.533 some text here",
    u"2025-01-24 11:39:16.533 W/Tag( 12a): msg",
    u"2025-01-24 11:39:16.533 W/Tag( 12)x msg",
    u"2025-01-24 11:39:16.533 X/Tag( 12): msg",
    u"2025-1-24 11:39:16.533  1249  1321 E Tag: msg",
    // brief with a uid
    u"D/Tag(12:34): msg",
    u"W/Tag(a:b): x",
    u"D/Tag( 1000: 12) x",
    // tag: no "(" in the tag, a colon and a space after it
    u"D/Tag( 1234): msg",
    u"D/Tag(): hello world",
    u"D/My/Tag(123): msg",
    u"D/x",
    u"D/Tag:x",
    u"X/Tag: msg",
    u"d/Tag: msg",
    u"E/",
    // process and thread
    u"D( 1234) msg (Tag)",
    u"D( 1234) msg  (Tag)x",
    u"D(12a4) msg  (Tag)",
    u"X( 1234) msg  (Tag)",
    u"D( 1234)msg  (Tag)",
    u"D( 1234:) msg",
    u"D( 1234: 56x8) msg",
    u"D(1234 5678) msg",
    u"D( 1234: 5678)msg",
    // long headers
    u"[ 01-02 03:04:05.678  1234: 5678 D/Tag      ] x",
    u"[ 01-02 03:04:05.678  1234 5678 D/Tag ]",
    u"[ 01-02 03:04:05.678  1234: 5678 X/Tag ]",
    u"[01-02 03:04:05.678  1234: 5678 D/Tag ]",
    u"[ 01-02 03:04:05.678  1234: 0xzz D/Tag ]",
    u"[ 01-02 03:04:05.678  1234: 5678 D/Tag]",
    // epoch and monotonic times
    u"1517266949.47  1234  5678 I Tag: msg",
    u"1517266949  1234  5678 I Tag: msg",
    u"1517266949.472x  1234  5678 I Tag: msg",
    // the IDE's windows
    u"2025-01-24 11:39:19.129  2155-2201  Tag  proc  X  x",
    u"05-07 14:53:01.090 21064-21064/? X/Tag: x",
    u"05-07 14:53:01.090 21064-/? E/Tag: x",
    u"2025-01-24 11:39:16.533  1291-  Tag  I  x",
};

TEST(NearMisses, AreReadByTheTokenRules) {
    for (const char16_t* line : kNearMisses) {
        SCOPED_TRACE(WStr(line).ToUtf8());
        EXPECT_EQ(int(FormOfLine(line)), int(kNone));
        ExpectTokenRules(line);
    }
}

// What a long header's line gives the message lines after it.
TEST(LongHeaders, HoldTheFieldsOfTheirEntry) {
    const struct {
        const char16_t* line;
        const char16_t *date, *time, *level, *pid, *tag;
    } cases[] = {
        {u"[ 01-02 03:04:05.678  1234: 5678 D/Tag      ]", u"01-02", u"03:04:05.678", u"D", u"1234",
         u"Tag"},
        {u"[ 2025-01-02 03:04:05.678901 +0100 12345:12346 W/a b [x] ]", u"2025-01-02",
         u"03:04:05.678901 +0100", u"W", u"12345", u"a b [x]"},
        {u"[ 01-02 03:04:05.678  5755:0x100 I/dalvikvm ]", u"01-02", u"03:04:05.678", u"I", u"5755",
         u"dalvikvm"},
        {u"[ 01-02 03:04:05.678  1000: 1234: 5678 E/         ]", u"01-02", u"03:04:05.678", u"E",
         u"1234", u""},
        {u"[          1517266949.472  1234: 5678 F/Tag      ]", u"", u"1517266949.472", u"F",
         u"1234", u"Tag"},
    };
    StrArena arena;
    for (const auto& c : cases) {
        SCOPED_TRACE(WStr(c.line).ToUtf8());
        LineFacts facts;
        const LogInfo row = ParseLogLine(std::u16string_view(c.line), arena, &facts);
        EXPECT_TRUE(facts.m_bLongHeader);
        EXPECT_EQ(row.m_strMessage, c.line);
        EXPECT_TRUE(row.m_strLevel.empty() && row.m_strTag.empty() && row.m_strDate.empty());
        const LogInfo& h = facts.m_header;
        EXPECT_EQ(Utf8(h.m_strDate), Utf8(c.date));
        EXPECT_EQ(Utf8(h.m_strTime), Utf8(c.time));
        EXPECT_EQ(Utf8(h.m_strLevel), Utf8(c.level));
        EXPECT_EQ(Utf8(h.m_strPid), Utf8(c.pid));
        EXPECT_EQ(Utf8(h.m_strTag), Utf8(c.tag));
        EXPECT_TRUE(h.m_strMessage.empty());
    }
}

// Lines built from the pieces of the time and brief shapes and cut or bent at random: each
// one no added form takes whole must read exactly as the token rules read it.
TEST(TokenRules, HoldForEveryLineNoAddedFormTakes) {
    const std::u16string times[] = {u"01-02 03:04:05.678", u"12-31 23:59:59.999",
                                    u"01-02 03:04:05.678:", u"ab-cd ef:gh:ij.klm", u""};
    const std::u16string levels[] = {u"V", u"D", u"I", u"W", u"E", u"F", u"A", u"X", u"ERROR", u""};
    const std::u16string tags[] = {u"Tag", u"My/Tag",   u"QTI PowerHAL", u"a(b",  u"x)",
                                   u"",    u"chatty  ", u"T:g",          u"Tag\t"};
    const std::u16string pids[] = {u" 1234",       u"12345", u"  12a", u" 1000:  123", u"12:34",
                                   u" root:    1", u"",      u":",     u"(1)"};
    const std::u16string ends[] = {u"): ", u"):", u")", u") ", u"):  ", u": ", u""};
    const std::u16string messages[] = {u"msg", u"a: b",      u"(3)",    u"",
                                       u" x",  u"x/y(z): w", u"  (Tag)"};
    std::mt19937 rng(30);
    auto pick = [&](const auto& set) {
        return set[std::uniform_int_distribution<size_t>(0, std::size(set) - 1)(rng)];
    };
    size_t checked = 0;
    for (int i = 0; i < 20000; ++i) {
        std::u16string line = pick(times);
        if (!line.empty()) line += u' ';
        line += pick(levels) + u"/" + pick(tags) + (rng() % 4 == 0 ? u"  " : u"") + u"(" +
                pick(pids) + pick(ends) + pick(messages);
        // Bend it: cut it short, or double or drop a character.
        const size_t at = std::uniform_int_distribution<size_t>(0, line.size())(rng);
        switch (rng() % 4) {
            case 0:
                line.resize(at);
                break;
            case 1:
                if (at < line.size()) line.insert(at, 1, line[at]);
                break;
            case 2:
                if (at < line.size()) line.erase(at, 1);
                break;
        }
        if (FormOfLine(line) != kNone) continue;
        ++checked;
        SCOPED_TRACE(WStr(line).ToUtf8());
        ExpectTokenRules(line);
        if (HasFailure()) break;
    }
    // Nearly all of them: only a few pieces make an added form.
    EXPECT_GT(checked, 15000u);
}

}  // namespace
