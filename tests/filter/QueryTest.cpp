/*
 * Runs query texts through the parser and the matcher over nine fixed log rows and compares which
 * rows pass. Passing binds a query to process names and crash blocks that fit those rows and
 * returns the passing row numbers as text, so that a table entry is just a query and a string. A
 * second table holds faulty queries with the start of their message and the offset it points at.
 * The single tests after the tables cover the pattern toggle, costly patterns, highlighted spans
 * and missing process names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/Query.h"
#include "log/ProcessNames.h"

namespace {

struct Row {
    const char16_t *date, *time, *pid, *level, *tag, *message;
};

// A crash of a Java app, a native crash the next day, and lines around them.
const Row kRows[] = {
    {u"06-09", u"12:46:37.309", u"10802", u"E", u"AndroidRuntime",
     u"FATAL EXCEPTION: WhatsApp Worker #5"},
    {u"06-09", u"12:46:37.309", u"10802", u"E", u"AndroidRuntime",
     u"\tat android.os.AsyncTask$3.done(AsyncTask.java:353)"},
    {u"06-09", u"12:46:38.000", u"500", u"W", u"ActivityManager",
     u"Force finishing activity com.whatsapp/.Main"},
    {u"06-09", u"12:46:40.100", u"10802", u"I", u"WhatsApp", u"two words | here"},
    {u"06-10", u"00:00:01.000", u"77", u"D", u"dalvikvm", u"GC freed"},
    {u"", u"", u"", u"", u"", u"--------- beginning of crash"},
    {u"06-10", u"00:00:02.500", u"77", u"F", u"libc", u"Fatal signal 11 (SIGSEGV)"},
    {u"06-10", u"00:00:03.000", u"77", u"A", u"DEBUG", u"    #00 pc 0001a2b4  /system/lib/libc.so"},
    {u"06-10", u"00:00:03.000", u"77", u"ERROR", u"Straße", u"Caused by: java.io.IOException"},
};

// Serves kRows through the interface that Query::Bind takes. A row's index, its line index and its
// place in kRows are the same number, so the crash blocks and the expected lists can all be read
// against the table above.
class Records : public LogRows {
public:
    Records() {
        for (const Row& row : kRows) {
            LogInfo record;
            record.m_strDate = row.date;
            record.m_strTime = row.time;
            record.m_strPid = row.pid;
            record.m_strLevel = row.level;
            record.m_strTag = row.tag;
            record.m_strMessage = row.message;
            m_records.push_back(record);
        }
    }
    int32_t GetSize() const noexcept override { return static_cast<int32_t>(m_records.size()); }
    const LogInfo& At(int32_t index) const noexcept override {
        return m_records[static_cast<size_t>(index)];
    }
    int32_t LineIndexAt(int32_t index) const noexcept override { return index; }

private:
    std::vector<LogInfo> m_records;
};

// The lines that pass, as "0,3"; "-" for none.
std::string Passing(const Query& query) {
    // Built once and shared by all cases, since nothing changes the records after the constructor.
    static const Records records;
    ProcessNames names;
    // Names pid 10802, which is rows 0, 1 and 3, and pid 77, which is rows 4, 6, 7 and 8. Pid 500
    // of row 2 gets no name, so a package: term cannot pass that row although its message mentions
    // whatsapp.
    names.Tell({0, 10802, ProcessEvent::Mention, u"com.whatsapp"});
    names.Tell({4, 77, ProcessEvent::Mention, u"/system/bin/surfaceflinger"});
    // The Java crash's two lines, and the native crash's signal and first frame.
    CrashLog crashes;
    Crash java, native;
    // A block gives its first and last row, both included: {0, 1} is two rows and {6, 6} is one.
    // Row 8 lies in no block, so it passes is:stacktrace by its text but not is:crash.
    java.blocks = {{0, 1}};
    native.blocks = {{6, 6}, {7, 7}};
    crashes.Add(java);
    crashes.Add(native);
    // The facts are bound once for the whole loop and refer to the names, crashes and records
    // above, which therefore stay in scope until the last Matches.
    const QueryFacts facts = query.Bind(names, &crashes, &records, records.GetSize());
    std::string lines;
    for (int32_t i = 0; i < records.GetSize(); ++i)
        if (query.Matches(records.At(i), i, facts))
            lines += (lines.empty() ? "" : ",") + std::to_string(i);
    return lines.empty() ? "-" : lines;
}

struct Case {
    const char16_t* query;
    const char* passing;
    // Entries that leave this out ignore case; only those that end in false compare case.
    bool ignoreCase = true;
};

class QueryCases : public testing::TestWithParam<Case> {};

TEST_P(QueryCases, PassesTheLinesItNames) {
    const Case& c = GetParam();
    const Query query = Query::Parse(c.query, c.ignoreCase);
    // The streamed text is evaluated only when the assertion fails, so the error is dereferenced
    // only when there is one.
    ASSERT_FALSE(query.Error()) << WStr(query.Error()->message).ToUtf8();
    EXPECT_EQ(Passing(query), c.passing) << WStr(c.query).ToUtf8();
}

// Some entries worked out. level: is a minimum, so level:W passes W, E, ERROR, F and A but not row
// 5, which has no level. The last timestamp is 06-10 00:00:03.000, so age:2s reaches back to
// 00:00:01.000 and still includes row 4. A time range includes its end to the precision written:
// 12:46..12:46 is the whole minute and passes row 3 at 12:46:40.100, and 23:59..00:00:01 runs over
// midnight. In "level:E pid:77 pid:10802" the two pids are alternatives and the level must hold as
// well.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryCases,
    testing::Values(
        // Words look in every field; ignore case folds as the boxes do.
        Case{u"", "0,1,2,3,4,5,6,7,8"}, Case{u"whatsapp", "0,2,3"}, Case{u"whatsapp", "2", false},
        Case{u"WhatsApp", "0,3", false}, Case{u"10802", "0,1,3"}, Case{u"12:46:38", "2"},
        Case{u"06-10", "4,6,7,8"}, Case{u"\"two words\"", "3"}, Case{u"two words", "3"},
        Case{u"fatal exception", "0"}, Case{u"-whatsapp", "1,4,5,6,7,8"}, Case{u"STRASSE", "-"},
        Case{u"straße", "8"}, Case{u"STRAßE", "8"},
        // Each key and its field.
        Case{u"tag:Activity", "2"}, Case{u"tag=:activitymanager", "2"}, Case{u"tag=:Activity", "-"},
        Case{u"tag~:^(lib|DEB)", "6,7"}, Case{u"message:whatsapp", "0,2"},
        Case{u"message:\"words | here\"", "3"}, Case{u"message=:\"gc freed\"", "4"},
        Case{u"line:\"E AndroidRuntime FATAL\"", "0"},
        Case{u"line~:\"^06-09 12:46:3[78]\"", "0,1,2"}, Case{u"package:whatsapp", "0,1,3"},
        Case{u"process:surfaceflinger", "4,6,7,8"}, Case{u"package=:com.whatsapp", "0,1,3"},
        Case{u"package~:\"^/system\"", "4,6,7,8"}, Case{u"pid:77", "4,6,7,8"}, Case{u"pid:7", "-"},
        Case{u"level:W", "0,1,2,6,7,8"}, Case{u"level:error", "0,1,6,7,8"}, Case{u"level:F", "6,7"},
        Case{u"level:assert", "6,7"}, Case{u"level:v", "0,1,2,3,4,6,7,8"}, Case{u"-level:i", "4,5"},
        Case{u"is:stacktrace", "1,7,8"}, Case{u"is:crash", "0,1,6,7"},
        Case{u"is:crash -is:stacktrace", "0,6"}, Case{u"is:crash is:stacktrace", "0,1,6,7,8"},
        // Time keys count back from the log's last timestamp, not the clock.
        Case{u"age:2s", "4,6,7,8"}, Case{u"age:1s", "6,7,8"}, Case{u"age:1d", "0,1,2,3,4,6,7,8"},
        Case{u"time:12:46:37..12:46:38", "0,1,2"}, Case{u"time:12:46:37.309..12:46:37.999", "0,1"},
        Case{u"time:12:46..12:46", "0,1,2,3"}, Case{u"time:23:59..00:00:01", "4"},
        Case{u"time:\"06-10 00:00:02..06-10 00:00:03.000\"", "6,7,8"},
        Case{u"time:\"06-09 12:46:40..00:00:05\"", "3,4,6,7,8"},
        // Same key: alternatives; different keys and negations: all hold.
        Case{u"tag:libc tag:DEBUG", "6,7"}, Case{u"tag:libc level:A", "6"},
        Case{u"tag:AndroidRuntime -is:stacktrace", "0"},
        Case{u"-tag:libc -tag:DEBUG pid:77", "4,8"}, Case{u"level:E pid:77 pid:10802", "0,1,6,7,8"},
        // Written operators take precedence over the rule.
        Case{u"tag:libc & tag:DEBUG", "-"}, Case{u"tag:WhatsApp | level:F", "3,6,7"},
        Case{u"pid:77 (tag:libc | tag:DEBUG) level:E", "6,7"},
        Case{u"(pid:500 | pid:10802) & -level:E", "2,3"}, Case{u"tag:WhatsApp|tag:dalvikvm", "3,4"},
        Case{u"tag~:(lib|DEB)c", "6"}));

// The message is only the beginning of the expected one, and the offset counts characters from the
// start of the whole query, not of the faulty term.
struct ErrorCase {
    const char16_t* query;
    const char16_t* message;
    size_t offset;
};

class QueryErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(QueryErrors, SayWhatAndWhere) {
    const ErrorCase& c = GetParam();
    const Query query = Query::Parse(c.query, true);
    ASSERT_TRUE(query.Error()) << WStr(c.query).ToUtf8();
    // Compares only as much as the entry gives, since a text such as "bad pattern: " goes on with
    // details. The cut is made in UTF-8 bytes by a length in UTF-16 units, so the expected
    // messages must stay plain ASCII.
    EXPECT_EQ(WStr(query.Error()->message).ToUtf8().substr(0, WStr(c.message).size()),
              WStr(c.message).ToUtf8());
    EXPECT_EQ(query.Error()->offset, c.offset);
    // An invalid query applies nothing.
    EXPECT_FALSE(query.IsActive());
    // All nine rows pass, so a query with a mistake in it hides nothing.
    EXPECT_EQ(Passing(query), "0,1,2,3,4,5,6,7,8");
}

// Examples of the offsets: "level:E " is 8 characters long, so the unknown key starts at 8. In
// "tag~:a(b" the value starts at 5 and the pattern breaks off after its 3 characters, which gives
// 8. A missing term is reported at the end of the text, here also 8.
INSTANTIATE_TEST_SUITE_P(Table, QueryErrors,
                         testing::Values(ErrorCase{u"level:E colour:red",
                                                   u"unknown key \"colour:\"", 8},
                                         ErrorCase{u"tag:\"open", u"unclosed quote", 4},
                                         ErrorCase{u"x (tag:a | tag:b", u"unclosed parenthesis", 2},
                                         ErrorCase{u"tag:a)", u"unexpected \")\"", 5},
                                         ErrorCase{u"tag~:a(b", u"bad pattern: ", 8},
                                         ErrorCase{u"time:14:53..25:00", u"time: takes", 5},
                                         ErrorCase{u"time:14:53", u"time: takes", 5},
                                         ErrorCase{u"age:5y", u"age: takes", 4},
                                         ErrorCase{u"level:loud", u"level: takes", 6},
                                         ErrorCase{u"pid:12a", u"pid: takes a number", 4},
                                         ErrorCase{u"is:slow", u"is: takes", 3},
                                         ErrorCase{u"level~:E", u"only tag, message", 5},
                                         ErrorCase{u"tag:a | ", u"a term is missing", 8},
                                         ErrorCase{u"-(tag:a)", u"a group cannot be negated", 1},
                                         ErrorCase{u"tag:\"\"", u"tag: needs a value", 5}));

TEST(Query, TheBarsPatternToggleMakesWordsPatterns) {
    // The second argument keeps case and the third makes bare words patterns. The tag term would
    // need a literal "lib.", which no tag contains.
    const Query query = Query::Parse(u"^Fatal.*SIG tag:lib.", false, true);
    ASSERT_FALSE(query.Error());
    EXPECT_EQ(Passing(query), "-");  // a key's value stays a text
    // With "~" the dot stands for any character, so "lib." finds the tag libc of row 6, whose
    // message also begins with Fatal and goes on to SIGSEGV.
    EXPECT_EQ(Passing(Query::Parse(u"^Fatal.*SIG tag~:lib.", false, true)), "6");
    EXPECT_EQ(Query::Parse(u"a(", true, true).Error()->offset, 2u);
}

TEST(Query, CostlyPatternStopsPerRecordAndIsCounted) {
    const Query query = Query::Parse(u"message~:\"(a+)+$\"", false);
    ASSERT_FALSE(query.Error());
    LogInfo record;
    // The final b keeps "$" from matching after the run of a's, so the nested repeats try one
    // split of the run after another. The line does not match in any case; the count of 1 is what
    // shows that the attempt was cut short.
    record.m_strMessage = WStr(std::u16string(4000, u'a') + u"b");
    EXPECT_FALSE(query.Matches(record, 0, {}));
    EXPECT_EQ(query.CostlyCount(), 1);
}

TEST(Query, MessageSpansMergeTheTermsThatLookInTheMessage) {
    const Query query = Query::Parse(u"fatal message:exception -tag:Exception", true);
    const std::vector<MatchSpan> spans = query.MessageSpans(u"FATAL EXCEPTION: main");
    // Spans are half-open: FATAL is 0 to 5 and EXCEPTION is 6 to 15. The negated tag term adds
    // none.
    EXPECT_EQ(spans, (std::vector<MatchSpan>{{0, 5}, {6, 15}}));
}

TEST(Query, ProcessKeysMatchNothingWithoutNames) {
    const Query query = Query::Parse(u"package:whatsapp", true);
    EXPECT_TRUE(query.NeedsProcessNames());
    LogInfo record;
    record.m_strPid = u"10802";
    // Empty facts carry no process names, so the term fails although the record has a pid.
    EXPECT_FALSE(query.Matches(record, 0, {}));
}

}  // namespace
