#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessFixture.h"
#include "TestSupport.h"
#include "filter/LogEngine.h"
#include "filter/RecordingView.h"
#include "log/LogBytes.h"
#include "platform/CodePage.h"
#include "platform/StrArena.h"

namespace {

class ProcessFilterTest : public testing::Test {
protected:
    void SetUp() override { engine.StartRefilterThread(); }
    void Pass() {
        const size_t before = view.Passes();
        engine.RequestRefilter();
        ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    }
    // The line numbers of the rows the list shows.
    std::vector<int> Shown() {
        std::vector<int> lines;
        const LogRows& rows = engine.DisplayedRows();
        engine.ReadRows([&] {
            for (int32_t i = 0; i < rows.GetSize(); ++i) lines.push_back(rows.LineIndexAt(i) + 1);
        });
        return lines;
    }
    std::string LastStatus() {
        std::string status;
        for (const auto& c : view.Calls())
            if (c.what.rfind("status:", 0) == 0) status = c.what.substr(7);
        return status;
    }

    RecordingView view;
    LogEngine engine{view};
    TempDir dir;
};

TEST_F(ProcessFilterTest, EachProcessTextShowsTheLinesOfTheLivesItNames) {
    engine.LoadLogFile(WStr::FromUtf8(dir.Write("app.log", kProcessLog)));
    ASSERT_EQ(engine.m_allLogs.GetSize(), 20);
    for (const ProcessCase& c : kProcessCases) {
        engine.m_criteria.SetProcess(WStr::FromUtf8(c.process));
        view.Forget();
        Pass();
        EXPECT_EQ(Shown(), c.lines) << c.process;
        EXPECT_EQ(LastStatus(), c.noSuchProcess ? "Complete (no such process)" : "Complete")
            << c.process;
    }
    // Beside the other criteria, as one more that a record must pass.
    engine.m_criteria.SetProcess(WStr(u"com.example.app|org.old.app"));
    engine.m_criteria.SetTagShow(WStr(u"App"));
    Pass();
    EXPECT_EQ(Shown(), (std::vector<int>{3, 11}));
    engine.m_criteria.SetTagShow(WStr());
    engine.m_criteria.SetProcess(WStr());
    EXPECT_FALSE(engine.m_criteria.IsFilterActive());
    Pass();
    EXPECT_EQ(Shown().size(), 20u);
    EXPECT_EQ(LastStatus(), "Complete");
}

TEST_F(ProcessFilterTest, NamesAreAskedByLineAndPidAndListedOnce) {
    engine.LoadLogFile(WStr::FromUtf8(dir.Write("app.log", kProcessLog)));
    EXPECT_EQ(engine.KnownProcessNames(),
              (std::vector<std::u16string>{u"br.com.example", u"com.example.app",
                                           u"com.example.app:remote", u"net.other.tool",
                                           u"org.old.app"}));
    EXPECT_EQ(engine.ProcessNameAt(0, 1500), u"");
    EXPECT_EQ(engine.ProcessNameAt(2, 1500), u"com.example.app");
    EXPECT_EQ(engine.ProcessNameAt(12, 1500), u"net.other.tool");
    EXPECT_EQ(engine.ProcessNameAt(3, 1600), u"org.old.app");
    EXPECT_TRUE(engine.IsProcessNamed(1500));
    EXPECT_FALSE(engine.IsProcessNamed(1600)) << "its life after the death has no name";
    EXPECT_FALSE(engine.IsProcessNamed(1800));
}

// A capture judges each line by what is known as it arrives; the next pass judges every
// line with all that is known, as a load of the same file does.
TEST_F(ProcessFilterTest, ACaptureJudgesALineAsItArrivesAndAPassAsALoadDoes) {
    engine.m_criteria.SetProcess(WStr(u"org.old.app|com.example.app"));
    auto follow = [&] {
        StrArena arena;
        LineDecoder decoder(kCodePageUtf8, false);
        const std::string_view text = kProcessLog;
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            LineFacts facts;
            engine.AppendLog(ParseLogBytes(text.substr(start, end - start), decoder, arena, &facts),
                             &facts);
        }
    };
    // As the cli prints rows as they come: the crash line names its app from itself on, and
    // the lines before it waited.
    engine.m_bRefilterOnNaming = false;
    follow();
    EXPECT_FALSE(engine.IsPassPending());
    EXPECT_EQ(Shown(), (std::vector<int>{3, 6, 11, 16}));
    Pass();
    const std::vector<int> loaded{3, 4, 5, 6, 11, 16};
    EXPECT_EQ(Shown(), loaded);
    // In the window the naming line asks for the pass itself, so the exception's first line
    // shows without a touch of the filter.
    engine.m_bRefilterOnNaming = true;
    engine.ClearLogs();
    const size_t before = view.Passes();
    follow();
    ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    EXPECT_EQ(Shown(), loaded);
}

TEST_F(ProcessFilterTest, TheDevicesNamesNameThePresentLivesAndShowTheirLines) {
    engine.m_criteria.SetProcess(WStr(u"com.device"));
    auto line = [](const char* pid, const char* text) {
        LogInfo r;
        r.m_strPid = WStr::FromUtf8(pid);
        r.m_strMessage = WStr::FromUtf8(text);
        return r;
    };
    engine.AppendLog(line(" 42", "first"));
    engine.AppendLog(line("43", "other"));
    EXPECT_TRUE(Shown().empty());
    const size_t before = view.Passes();
    engine.TellDeviceProcesses({{42, u"com.device.app"}, {43, u"sys.thing"}});
    // The lines the named life already had are shown by the pass that naming asks for.
    ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    EXPECT_TRUE(engine.IsProcessNamed(42));
    engine.AppendLog(line("42", "then"));
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3}));
    // A name the device gives for a named life changes nothing.
    engine.TellDeviceProcesses({{43, u"com.device.late"}});
    EXPECT_EQ(engine.ProcessNameAt(1, 43), u"sys.thing");
    // A caller that prints rows as they come asks for no pass.
    engine.m_bRefilterOnNaming = false;
    engine.AppendLog(line("44", "unnamed yet"));
    engine.TellDeviceProcesses({{44, u"com.device.two"}});
    EXPECT_TRUE(engine.IsProcessNamed(44));
    EXPECT_FALSE(engine.IsPassPending());
    engine.AppendLog(line("44", "named"));
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 5}));
}

}  // namespace

namespace {

TEST(ProcessMatch, ReadsAPidFieldAsTheParserCutsIt) {
    const struct {
        const char16_t* field;
        int32_t pid;
    } cases[] = {
        {u"264", 264},       {u"  264", 264},       {u"264 ", 264}, {u"", -1},
        {u"  ", -1},         {u"12a", -1},          {u"1 2", -1},   {u"123456789", 123456789},
        {u"1234567890", -1}, {u"\u0661\u0662", -1}, {u"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessMatch::PidOf(WStr(c.field)), c.pid) << WStr(c.field).ToUtf8();
}

// PIDs past the bit map, neighbouring lives of one name and a digits term over a named PID.
TEST(ProcessMatch, JoinsTheRangesOfEachPidWhereverItLies) {
    ProcessNames names;
    const int32_t far = 5000000;
    for (const ProcessMention& m : std::vector<ProcessMention>{
             {10, far, ProcessEvent::Start, u"a.app"},
             {20, far, ProcessEvent::Start, u"a.app"},
             {30, far, ProcessEvent::End, u"a.app"},
             {40, 7, ProcessEvent::Start, u"b.app"},
         })
        names.Tell(m);
    const ProcessMatch match(ProcessTerms(std::make_shared<const TermMatcher>(u"a.app|7")), names);
    const struct {
        const char16_t* pid;
        int32_t line;
        bool matches;
    } cases[] = {
        {u"5000000", 9, false}, {u"5000000", 10, true},  {u"5000000", 25, true},
        {u"5000000", 30, true}, {u"5000000", 31, false}, {u"7", 0, true},
        {u"7", 99, true},       {u"8", 50, false},       {u"4999999", 15, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match.Matches(WStr(c.pid), c.line), c.matches)
            << WStr(c.pid).ToUtf8() << " " << c.line;
    EXPECT_TRUE(match.HasNameTerms());
    EXPECT_TRUE(match.NamedAny());
}

}  // namespace
