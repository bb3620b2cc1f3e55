/*
 * Feeds sample log lines to the parser and checks the format, the fields and the lifetime of the
 * records that come back. The kCases table carries most of it: the parameterized test takes a
 * row's line through GetLineFormat and then through the ParseLogLine overloads, which must all
 * give the row's fields. ExpectFields does the comparing for each overload, so a new row covers
 * them at once. The tests below the table cover what it cannot show: the shortest lines the shape
 * tests accept, the position NextToken carries from call to call, and records read after their
 * StrArena is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "log/LogParser.h"
#include "platform/StrArena.h"

namespace {

// One row of the table: an input line and what the parser must make of it. The members are bare
// pointers to string literals, which live as long as the program, so copies of a row stay valid. A
// field the line doesn't give is written as u"", not as a null pointer, because ExpectFields
// builds a string view from each of them.
struct Expected {
    const char16_t* line;
    // Checked against GetLineFormat alone. It doesn't tell whether the fields are filled: a line
    // with a four-digit year is LINE_FORMAT_OTHER here and still gives its date, time, level, PID
    // and tag.
    LineFormat format;
    const char16_t* date;
    // Holds more than the clock digits when the line has more: a zone stays with it, as in
    // "03:04:05.678 +0900", and so does a colon that touches it, as in "03:04:05.678:".
    const char16_t* time;
    const char16_t* level;
    // Text, not a number. The token rules take what stands in its place, so "12a" and "PowerHAL"
    // are expected values too.
    const char16_t* pid;
    const char16_t* tag;
    // When nothing is left for a message, two results are possible: "D/x" has no PID and gives the
    // whole line, while "I/Tag( 12):" has one and gives an empty text.
    const char16_t* message;
};

// Short names keep the table's rows narrow. This format is decided by the place of the separators
// and not by digits, which is why "ab-cd ef:gh:ij.klm X" has it as well.
constexpr LineFormat T = LINE_FORMAT_TIME;
constexpr LineFormat B = LINE_FORMAT_BRIEF;
// Covers plain text such as a separator line, whose whole text becomes the message, but also the
// lines that start with a year and are still split into fields.
constexpr LineFormat O = LINE_FORMAT_OTHER;

// Lines of each format and their near misses, with the fields each one must give.
const Expected kCases[] = {
    {u"01-02 03:04:05.678 D/Tag( 1234): msg", T, u"01-02", u"03:04:05.678", u"D", u"1234", u"Tag",
     u"msg"},
    {u"01-02 03:04:05.678 D/Tag(12345): msg", T, u"01-02", u"03:04:05.678", u"D", u"12345", u"Tag",
     u"msg"},
    {u"09-23 14:15:02.345 I/MyService(  123): Start job 42 now", T, u"09-23", u"14:15:02.345", u"I",
     u"123", u"MyService", u"Start job 42 now"},
    {u"01-02 03:04:05.678: E/Tag(1234): msg", T, u"01-02", u"03:04:05.678:", u"E", u"1234", u"Tag",
     u"msg"},
    {u"01-02 03:04:05.678 ERROR/Tag(1234): msg", T, u"01-02", u"03:04:05.678", u"ERROR", u"1234",
     u"Tag", u"msg"},
    {u"D/MyApp( 1234): started 10 items", B, u"", u"", u"D", u"1234", u"MyApp",
     u"started 10 items"},
    {u"E/MyApp(  777): failed: timeout: 5 s", B, u"", u"", u"E", u"777", u"MyApp",
     u"failed: timeout: 5 s"},
    {u"W/Tag(12345): a:b", B, u"", u"", u"W", u"12345", u"Tag", u"a:b"},
    {u"01-02 03:04:05.678 D/Tag( 1234): a/b(c): d", T, u"01-02", u"03:04:05.678", u"D", u"1234",
     u"Tag", u"a/b(c): d"},
    {u"F/Tag( 12): fatal", O, u"", u"", u"", u"", u"", u"F/Tag( 12): fatal"},
    {u"===== separator =====", O, u"", u"", u"", u"", u"", u"===== separator ====="},
    {u"01-02 03:04:05.678 D/Tag", T, u"01-02", u"03:04:05.678", u"D", u"", u"Tag",
     u"01-02 03:04:05.678 D/Tag"},
    {u"01-02 03:04:05.678 D/Tag(123)", T, u"01-02", u"03:04:05.678", u"D", u"123", u"Tag", u""},
    {u"01-02 03:04:05.678", T, u"01-02", u"03:04:05.678", u"", u"", u"", u"01-02 03:04:05.678"},
    // the usual time line's near misses, each read as the token rules read it
    {u"04-14 05:50:41.019 I/chatty  ( 4074): uid=10345", T, u"04-14", u"05:50:41.019", u"I",
     u"4074", u"chatty", u"uid=10345"},
    {u"04-14 05:50:41.019 I/chatty(12345):hello world", T, u"04-14", u"05:50:41.019", u"I",
     u"12345", u"chatty", u"world"},
    {u"04-14 05:50:41.019 I/chatty(12345):x", T, u"04-14", u"05:50:41.019", u"I", u"12345",
     u"chatty", u""},
    {u"04-14 05:50:41.019 I/chatty( 1234)x y", T, u"04-14", u"05:50:41.019", u"I", u"1234",
     u"chatty", u"x y"},
    {u"04-14 05:50:41.019 I/chatty (12345): x", T, u"04-14", u"05:50:41.019", u"I", u"12345",
     u"chatty", u"x"},
    {u"04-14 05:50:41.019 I/chatty(  12a): x", T, u"04-14", u"05:50:41.019", u"I", u"12a",
     u"chatty", u"x"},
    {u"04-14 05:50:41.019 I/QTI PowerHAL(  727): hint", T, u"04-14", u"05:50:41.019", u"I",
     u"PowerHAL", u"QTI", u"  727): hint"},
    // a uid fills five columns: "(1:2)" holds none, and the token rules read the line
    {u"04-14 05:50:41.019 I/a/b(1:2): (3)", T, u"04-14", u"05:50:41.019", u"I", u"3", u"a", u""},
    {u"04-14 05:50:41.019 I/)x( 12): x", T, u"04-14", u"05:50:41.019", u"I", u"12", u"x", u"x"},
    {u"04-14 05:50:41.019 F/tag(  12):  two", T, u"04-14", u"05:50:41.019", u"F", u"12", u"tag",
     u" two"},
    {u"04-14 05:50:41.019 I/tag( 12)): x", T, u"04-14", u"05:50:41.019", u"I", u"12", u"tag",
     u"): x"},
    {u"04-14 05:50:41.019 I/tag(12):  ", T, u"04-14", u"05:50:41.019", u"I", u"12", u"tag", u" "},
    {u"04-14 05:50:41.019 I/tag  (  12  ): x", T, u"04-14", u"05:50:41.019", u"I", u"12", u"tag",
     u" ): x"},
    {u"04-14 05:50:41.0190 I/tag( 12): x", T, u"04-14", u"05:50:41.0190", u"I", u"12", u"tag",
     u"x"},
    {u"I/chatty(12345):hello world", B, u"", u"", u"I", u"12345", u"chatty", u"world"},
    {u"I/chatty( 1234)x y", B, u"", u"", u"I", u"1234", u"chatty", u"x y"},
    {u"I/QTI PowerHAL(  727): hint", B, u"", u"", u"I", u"PowerHAL", u"QTI", u"  727): hint"},
    {u"I/tag  (  12  ): x", B, u"", u"", u"I", u"12", u"tag", u" ): x"},
    // threadtime: pid and tag padded, thread id dropped (the line the old rules misread)
    {u"01-02 03:04:05.678  1234  5678 D Tag: msg", T, u"01-02", u"03:04:05.678", u"D", u"1234",
     u"Tag", u"msg"},
    {u"I/( 1234): no tag", B, u"", u"", u"I", u"1234", u"", u"no tag"},
    {u"01-02 03:04:05.678 I/( 1234): no tag", T, u"01-02", u"03:04:05.678", u"I", u"1234", u"no",
     u"tag"},
    {u"D/My/Tag(123): msg", B, u"", u"", u"D", u"msg", u"My", u""},
    {u"D/Tag(): hello world", B, u"", u"", u"D", u":", u"Tag", u"hello world"},
    {u"D/x", B, u"", u"", u"D", u"", u"x", u"D/x"},
    {u"D/(", B, u"", u"", u"D", u"", u"", u"D/("},
    {u"I/Tag( 12):", B, u"", u"", u"I", u"12", u"Tag", u""},
    {u"01-02 03:04:05.678 D/Tag( 1234):msg", T, u"01-02", u"03:04:05.678", u"D", u"1234", u"Tag",
     u"sg"},
    {u"I/Tag( 1):   x", B, u"", u"", u"I", u"1", u"Tag", u"  x"},
    {u"", O, u"", u"", u"", u"", u"", u""},
    {u"ab-cd ef:gh:ij.klm X", T, u"ab-cd", u"ef:gh:ij.klm", u"X", u"", u"",
     u"ab-cd ef:gh:ij.klm X"},
    // threadtime shapes seen on devices
    {u"10-05 12:00:01.123  1711  1789 I ActivityManager: Start proc 42", T, u"10-05",
     u"12:00:01.123", u"I", u"1711", u"ActivityManager", u"Start proc 42"},
    {u"10-05 12:00:01.123 12345 12346 W chatty  : uid=1000 expire", T, u"10-05", u"12:00:01.123",
     u"W", u"12345", u"chatty", u"uid=1000 expire"},
    {u"10-05 12:00:01.123     0     0 I         : kernel line", T, u"10-05", u"12:00:01.123", u"I",
     u"0", u"", u"kernel line"},
    {u"10-05 12:00:01.123   100   101 E a b/c: x: y", T, u"10-05", u"12:00:01.123", u"E", u"100",
     u"a b/c", u"x: y"},
    // not threadtime: no ": " after the tag, so the old rules apply
    {u"01-02 03:04:05.678  1 2 D Tag:x", T, u"01-02", u"03:04:05.678", u"1", u"2", u"D", u"Tag:x"},
    // tabs are ordinary characters
    {u"D/Tag\t( 1): a\tb", B, u"", u"", u"D", u"1", u"Tag\t", u"a\tb"},

    // a year before the month, a longer fraction and a zone, which stays with the time
    {u"2025-01-24 11:39:16.533  1249  1321 E Tag: msg", O, u"2025-01-24", u"11:39:16.533", u"E",
     u"1249", u"Tag", u"msg"},
    {u"2025-01-24 11:39:16.533 W/Tag( 123): msg", O, u"2025-01-24", u"11:39:16.533", u"W", u"123",
     u"Tag", u"msg"},
    {u"01-02 03:04:05.678901234  1234  5678 D Tag: msg", T, u"01-02", u"03:04:05.678901234", u"D",
     u"1234", u"Tag", u"msg"},
    {u"01-02 03:04:05.678 +0900  1234  5678 D Tag: msg", T, u"01-02", u"03:04:05.678 +0900", u"D",
     u"1234", u"Tag", u"msg"},
    {u"01-02 03:04:05.678123 -0130 I/Tag( 12): msg", T, u"01-02", u"03:04:05.678123 -0130", u"I",
     u"12", u"Tag", u"msg"},
    // a uid before the PID: a number, or a name of at most five letters
    {u"01-02 03:04:05.678  1000  1234  5678 D Tag: msg", T, u"01-02", u"03:04:05.678", u"D",
     u"1234", u"Tag", u"msg"},
    {u"01-02 03:04:05.678 10123  4321  4330 W Tag: msg", T, u"01-02", u"03:04:05.678", u"W",
     u"4321", u"Tag", u"msg"},
    {u"2025-01-24 11:39:16.533 +0900  root   123   124 I Tag : a: b", O, u"2025-01-24",
     u"11:39:16.533 +0900", u"I", u"123", u"Tag", u"a: b"},
    {u"01-02 03:04:05.678 D/Tag     ( 1000:  123): msg", T, u"01-02", u"03:04:05.678", u"D", u"123",
     u"Tag", u"msg"},
    {u"I/Tag     (10123: 4567): msg", B, u"", u"", u"I", u"4567", u"Tag", u"msg"},
    {u"E/Tag( root:    1): (x:  2): y", B, u"", u"", u"E", u"1", u"Tag", u"(x:  2): y"},
    // a name of six letters is no uid: the old rules apply
    {u"01-02 03:04:05.678  system  1234  5678 D Tag: msg", T, u"01-02", u"03:04:05.678", u"system",
     u"1234", u"5678", u"D Tag: msg"},
    // neither is a "(name:" that a digit run and "):" do not follow
    {u"W/Tag(a:b): x", B, u"", u"", u"W", u"a:b", u"Tag", u"x"},
    // the IDE's older log window, with and without the package
    {u"05-07 14:53:01.090 21064-21064/? E/AndroidRuntime: FATAL EXCEPTION: main", T, u"05-07",
     u"14:53:01.090", u"E", u"21064", u"AndroidRuntime", u"FATAL EXCEPTION: main"},
    {u"05-07 14:53:01.090 21064-21070/com.example.app W/My Tag: a: b", T, u"05-07", u"14:53:01.090",
     u"W", u"21064", u"My Tag", u"a: b"},
    // the IDE's newer log window; the message keeps the spaces after the level's two
    {u"2025-01-24 11:39:16.533  1249-1321  BufferQueueDebug        surfaceflinger       "
     u"                E  [id]: x",
     O, u"2025-01-24", u"11:39:16.533", u"E", u"1249", u"BufferQueueDebug", u"[id]: x"},
    {u"2025-01-24 11:39:19.129  2155-2201  libMEOW                 br.com.ohmybread     "
     u"                D    plugin 1",
     O, u"2025-01-24", u"11:39:19.129", u"D", u"2155", u"libMEOW", u"  plugin 1"},
    {u"2025-01-24 11:39:19.129  2155-2201  Tag                                          I  x", O,
     u"2025-01-24", u"11:39:19.129", u"I", u"2155", u"Tag", u"x"},
    {u"2025-01-24 11:39:19.129  2155-2201  Tag  proc  I", O, u"2025-01-24", u"11:39:19.129", u"I",
     u"2155", u"Tag", u""},
    // a year needs its four digits, and the IDE's level a letter of a level
    {u"025-01-24 11:39:16.533  1249  1321 E Tag: msg", O, u"", u"", u"", u"", u"",
     u"025-01-24 11:39:16.533  1249  1321 E Tag: msg"},
    {u"2025-01-24 11:39:19.129  2155-2201  Tag  proc  X  x", O, u"", u"", u"", u"", u"",
     u"2025-01-24 11:39:19.129  2155-2201  Tag  proc  X  x"},
    // a wrapped line is whole on its own; only its place in a file continues a record
    {u"      at a.b(C.java:1)", O, u"", u"", u"", u"", u"", u"      at a.b(C.java:1)"},
};

// Adds nothing to the base class but the parameter type, so that TEST_P can hand one row of the
// table to each run.
class FieldsOfEachLineFormat : public testing::TestWithParam<Expected> {};

// Uses EXPECT and not ASSERT, so one run reports all the fields that differ. That helps with a
// shifted token, which tends to upset several fields together.
void ExpectFields(const LogInfo& r, const Expected& e) {
    // Whole texts are compared here and below, so spaces count: "I/tag(12):  " ends in two spaces
    // and must give a message of exactly one.
    EXPECT_EQ(r.m_strDate.ToU16(), std::u16string_view(e.date));
    EXPECT_EQ(r.m_strTime.ToU16(), std::u16string_view(e.time));
    EXPECT_EQ(r.m_strLevel.ToU16(), std::u16string_view(e.level));
    EXPECT_EQ(r.m_strPid.ToU16(), std::u16string_view(e.pid));
    EXPECT_EQ(r.m_strTag.ToU16(), std::u16string_view(e.tag));
    EXPECT_EQ(r.m_strMessage.ToU16(), std::u16string_view(e.message));
    // A freshly parsed record has no bookmark and no memo, whatever the line says; both are set
    // later through the store.
    EXPECT_FALSE(r.m_bBookmark);
    EXPECT_TRUE(r.m_strMemo.empty());
}

// Runs one row through each way of parsing. The overloads take their text from different places,
// and a record must not show which one made it.
TEST_P(FieldsOfEachLineFormat, SharedAndArenaRecordsAgree) {
    const Expected& e = GetParam();
    // The format is not among the fields that ExpectFields compares, so it needs its own check.
    EXPECT_EQ(GetLineFormat(e.line), e.format);
    ExpectFields(ParseLogLine(WStr(e.line)), e);
    // Serves both arena parses below, so the second one works with an arena that the first has
    // already used.
    StrArena arena;
    ExpectFields(ParseLogLine(std::u16string_view(e.line), arena), e);
    // The loader parses plain ASCII lines from their bytes.
    const std::u16string_view line(e.line);
    // Below 0x80 a UTF-16 unit and its byte have the same value, so the narrowing to char loses
    // nothing. An empty line passes too, since all_of is true for an empty range. The temporary
    // std::string lives until the end of the whole call statement, so the bytes are still there
    // while ExpectFields reads the record.
    if (std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x80; }))
        ExpectFields(ParseLogLine(std::string_view(std::string(line.begin(), line.end())), arena),
                     e);
}

// Makes one test of each row. The number at the end of a test's name is the row's index in kCases,
// counted from 0, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(LineFormats, FieldsOfEachLineFormat, testing::ValuesIn(kCases));

// Pins the shape tests at their limits, with lines too short or too odd to be real ones.
TEST(LineFormat, ShapeTestsLookOnlyAtTheirPositions) {
    // The dash is at position 2, the colons at 8 and 11 and the dot at 14. The x at position 5,
    // where a real line has its space, shows that this place isn't looked at.
    EXPECT_TRUE(IsTimeFormatLine(u"xx-xxxxx:xx:xx."));  // 15 characters
    // Without the dot the last position needed, 14, lies past the end, so the length has to be
    // checked before that character is read.
    EXPECT_FALSE(IsTimeFormatLine(u"xx-xxxxx:xx:xx"));  // 14
    EXPECT_TRUE(IsBriefFormatLine(u"E/x"));
    // A level and a slash are not enough: at least one more character must follow. GetLineFormat
    // then falls through to LINE_FORMAT_OTHER.
    EXPECT_FALSE(IsBriefFormatLine(u"E/"));
    EXPECT_EQ(GetLineFormat(u"E/"), LINE_FORMAT_OTHER);
    // The level letter is matched by case and from a fixed set, so d and e fail as F and A do.
    // Each sample has exactly 8 characters, the length the failure text below copies; a sample of
    // another length needs that number changed.
    for (const char16_t* line : {u"d/Tag: x", u"F/Tag: x", u"A/Tag: x", u"e/Tag: x"})
        EXPECT_EQ(GetLineFormat(line), LINE_FORMAT_OTHER) << std::string(line, line + 8);
}

// Follows the position through a whole text. The caller keeps p and passes it back unchanged, so
// its value after each call is part of the contract.
TEST(NextToken, SkipsLeadingDelimitersAndConsumesOneAfter) {
    std::u16string_view text = u"  ab  cd";
    int32_t p = 0;
    // The two leading spaces are skipped and the token covers positions 2 and 3. The space at 4 is
    // consumed with it, which leaves p at 5, on the second space.
    EXPECT_EQ(NextToken(text, delim::kSpace, p), u"ab");
    EXPECT_EQ(p, 5);
    EXPECT_EQ(NextToken(text, delim::kSpace, p), u"cd");
    EXPECT_EQ(p, 9);  // ran to the end: length plus one
    // Starts at 9 in a text of length 8. Such a start is legal and must be caught before any
    // character is read; only now does p become -1.
    EXPECT_EQ(NextToken(text, delim::kSpace, p), u"");
    EXPECT_EQ(p, -1);
    // A start of -1 is accepted and stays -1, so more tokens can be asked of a line that has run
    // out without a check after each call.
    EXPECT_EQ(NextToken(text, delim::kSpace, p), u"");
    EXPECT_EQ(p, -1);
    p = 0;
    // A text of nothing but delimiters holds no token, so p goes to -1 at the first call, without
    // the stop at length plus one.
    EXPECT_EQ(NextToken(u"   ", delim::kSpace, p), u"");
    EXPECT_EQ(p, -1);
}

TEST(ParseLogLine, ArenaRecordSurvivesTheArenaAndLongLines) {
    // Both records are declared outside the block so that they outlive the arena made inside it.
    LogInfo kept;
    // 70000 is more than 65535, so a length or an offset kept in 16 bits could not hold it.
    std::u16string longMessage(70000, u'x');
    LogInfo longRecord;
    {
        StrArena arena;
        kept = ParseLogLine(std::u16string_view(u"01-02 03:04:05.678 D/Tag( 1): hi"), arena);
        // The joined string is a temporary that is gone after this statement, so the record can't
        // lean on the text it was parsed from.
        longRecord = ParseLogLine(std::u16string_view(u"D/T( 1): " + longMessage), arena);
    }
    // From here on the arena is destroyed; the texts must still be readable through the records
    // alone.
    EXPECT_EQ(kept.m_strMessage, u"hi");
    EXPECT_EQ(kept.m_strTag, u"Tag");
    EXPECT_EQ(longRecord.m_strMessage.ToU16(), longMessage);
    EXPECT_EQ(longRecord.m_strTag, u"T");
}

}  // namespace
