#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "filter/LogEngine.h"
#include "filter/RecordingView.h"
#include "platform/PathText.h"

namespace {

class LoadTest : public testing::Test {
protected:
    void SetUp() override {
        engine.StartRefilterThread();
        engine.SetFilePath(WStr(u"\"the command line\""));
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const auto& c : view.Calls()) names.push_back(c.what);
        return names;
    }
    RecordingView view;
    LogEngine engine{view};
    TempDir dir;
};

TEST_F(LoadTest, NumbersEveryLineAndMarksExactErrorLevels) {
    const std::string path = dir.Write(
        "three.log",
        "01-02 03:04:05.678 I/A( 1): one\nE/B( 2): two\r\n01-02 03:04:05.678 e/C( 3): x\n");
    engine.SetBookmarkFlag(LineIndex(0), false, RowIndex(0));
    engine.LoadLogFile(WStr::FromUtf8(path));
    ASSERT_EQ(engine.m_allLogs.GetSize(), 3);
    const char16_t* messages[] = {u"one", u"two", u"x"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(engine.m_allLogs.At(i).m_strMessage, messages[i]);
        EXPECT_FALSE(engine.m_allLogs.At(i).m_bBookmark);
    }
    EXPECT_EQ(engine.m_allErrors, (IntMap{{LineIndex(1), RowIndex(1)}}));
    EXPECT_EQ(engine.GetFilePath().ToUtf8(), path);
    const std::vector<std::string> expected = {
        "delete", "status:Parsing...", "caption:" + path, "wait", "wait", "status:Complete"};
    // The worker's own calls may come between the load's last two.
    auto calls = Calls();
    auto next = expected.begin();
    for (const auto& call : calls)
        if (next != expected.end() && call == *next) ++next;
    EXPECT_EQ(next, expected.end());
    calls.resize(5);
    EXPECT_EQ(calls, std::vector<std::string>(expected.begin(), expected.begin() + 5));
    // The load wakes the worker, which shows all three rows.
    ASSERT_TRUE(view.WaitForPasses(1));
    EXPECT_EQ(view.Displayed(), &engine.m_allLogs);
}

TEST_F(LoadTest, UnopenablePathsEmptyTheStoreAndKeepThePath) {
    engine.WriteStore([](LogStore& store) {
        LogInfo help;
        help.m_strMessage = WStr(u"help");
        store.AppendToAll(help);
    });
    for (const std::string& path : {dir.Path("missing.log"), dir.Path("")}) {
        view.Forget();
        engine.LoadLogFile(WStr::FromUtf8(path));
        EXPECT_EQ(engine.m_allLogs.GetSize(), 0);
        EXPECT_EQ(engine.GetFilePath(), u"\"the command line\"");
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"delete", "status:Parsing...", "status:Complete"}));
    }
    EXPECT_EQ(view.Passes(), 0u);  // the worker was not woken
}

TEST_F(LoadTest, EmptyFileOpensWithNoRecords) {
    const std::string path = dir.Write("empty.log", "");
    engine.LoadLogFile(WStr::FromUtf8(path));
    EXPECT_EQ(engine.m_allLogs.GetSize(), 0);
    EXPECT_EQ(engine.GetFilePath().ToUtf8(), path);
    ASSERT_TRUE(view.WaitForPasses(1));
}

// A load marks no request, so the state of the pass before it already reads "done" while the
// load's own pass has yet to run; the wait must hold out for that pass.
TEST_F(LoadTest, AWaitForTheLoadsPassOutlastsAnEarlierPass) {
    const size_t first = view.Passes();
    engine.RequestRefilter();
    ASSERT_TRUE(view.WaitForPassAfter(first, engine));
    engine.StopRefilterThread();  // the load's pass then waits until the worker starts again
    const std::string path = dir.Write("a.log", "E/A( 1): x\nI/B( 2): y\n");
    const size_t before = view.Passes();
    engine.LoadLogFile(WStr::FromUtf8(path));
    EXPECT_FALSE(engine.IsPassPending());
    EXPECT_FALSE(view.WaitForPassAfter(before, engine, std::chrono::seconds(0)));
    engine.StartRefilterThread();
    ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    int64_t shown = -1;
    for (const auto& c : view.Calls())
        if (c.what == "count") shown = c.value;
    EXPECT_EQ(shown, 2);
}

TEST_F(LoadTest, ReloadingGivesFreshRecords) {
    const std::string path = dir.Write("a.log", "E/A( 1): x\nI/B( 2): y\n");
    engine.LoadLogFile(WStr::FromUtf8(path));
    engine.SetBookmarkFlag(LineIndex(1), true, RowIndex(1));
    engine.SetBookmarkMemo(LineIndex(1), WStr(u"memo"));
    engine.LoadLogFile(WStr::FromUtf8(path));
    EXPECT_TRUE(engine.m_allBookmarks.IsEmpty());
    EXPECT_FALSE(engine.m_allLogs.At(1).m_bBookmark);
    EXPECT_TRUE(engine.m_allLogs.At(1).m_strMemo.empty());
}

}  // namespace

namespace {

TEST_F(LoadTest, TheLoadsCompleteComesBeforeThePassTexts) {
    engine.m_criteria.SetWordFind(WStr(u"x"));
    const std::string path = dir.Write("a.log", "E/A( 1): x\nI/B( 2): y\n");
    engine.LoadLogFile(WStr::FromUtf8(path));
    ASSERT_TRUE(view.WaitForPasses(1));
    std::vector<std::string> texts;
    for (const std::string& call : Calls())
        if (call.rfind("status:", 0) == 0) texts.push_back(call);
    EXPECT_EQ(texts, (std::vector<std::string>{"status:Parsing...", "status:Complete",
                                               "status:Parsing...", "status:Complete"}));
}

TEST_F(LoadTest, PathsOpenWithExactlyTheirBytes) {
    // A name that is not UTF-8, beside the name its replacement-character spelling gives.
    const std::string bad = dir.Write("bad\xff.log", "I/Bad( 1): the file asked for\n");
    dir.Write("bad\xef\xbf\xbd.log", "I/Other( 1): another file\nI/Other( 1): x\n");
    const WStr path = PathFromBytes(bad);
    ASSERT_TRUE(engine.LoadLogFile(path).opened);
    ASSERT_EQ(engine.m_allLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_allLogs.At(0).m_strTag, u"Bad");
    EXPECT_EQ(PathToBytes(engine.GetFilePath().ToU16()), bad);
}

TEST_F(LoadTest, ALoadStartedDuringAnotherLeavesItsOwnFileAndPath) {
    std::string big;
    for (int i = 0; i < 400000; ++i) big += "I/First( 1): a line of the first file\n";
    const std::string first = dir.Write("first.log", big);
    const std::string second = dir.Write("second.log", "I/Second( 2): y\n");
    // As the window does it: the first load reads on a thread while a second one, dropped
    // meanwhile, runs nested inside its wait.
    bool nested = false;
    engine.SetLoadRunner([&](const std::function<void()>& load) {
        if (nested) return load();
        nested = true;
        std::thread reader(load);
        engine.LoadLogFile(WStr::FromUtf8(second));
        reader.join();
    });
    engine.LoadLogFile(WStr::FromUtf8(first));
    ASSERT_EQ(engine.m_allLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_allLogs.At(0).m_strTag, u"Second");
    EXPECT_EQ(engine.GetFilePath().ToUtf8(), second);
}

TEST_F(LoadTest, ALoadStoppedBeforeItReadsEmptiesTheStoreAndKeepsItsPath) {
    engine.WriteStore([](LogStore& store) {
        LogInfo help;
        help.m_strMessage = WStr(u"help");
        store.AppendToAll(help);
    });
    const std::string path = dir.Write("stopped.log", "I/Kept( 1): x\n");
    // Esc pressed while the load still waits for the store.
    engine.SetLoadRunner([&](const std::function<void()>& load) {
        engine.StopLoad();
        load();
    });
    engine.LoadLogFile(WStr::FromUtf8(path));
    EXPECT_EQ(engine.m_allLogs.GetSize(), 0);
    // The list was emptied; the store must not go on holding the old file's lines.
    EXPECT_EQ(engine.GetFilePath().ToUtf8(), path);
    // A stop reaches only the load it was meant for.
    engine.SetLoadRunner([](const std::function<void()>& load) { load(); });
    engine.LoadLogFile(WStr::FromUtf8(path));
    ASSERT_EQ(engine.m_allLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_allLogs.At(0).m_strTag, u"Kept");
}

// Sanitizers reserve far more address space than any limit that would bite here.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Loads `path` with the address space limited; 0 when the load ran out of memory, kept the
// lines before, and every text after it said so.
int LoadUnderMemoryLimit(const std::string& path) {
    const rlimit limit{700'000'000, 700'000'000};
    setrlimit(RLIMIT_AS, &limit);
    RecordingView view;
    LogEngine engine(view);
    engine.StartRefilterThread();
    const LogEngine::LoadOutcome outcome = engine.LoadLogFile(WStr::FromUtf8(path));
    const bool passed = view.WaitForPasses(1);
    const int32_t kept = engine.m_allLogs.GetSize();
    std::string last;
    for (const auto& call : view.Calls())
        if (call.what.rfind("status:", 0) == 0) last = call.what;
    engine.StopRefilterThread();
    const bool sound = outcome.end == LoadEnd::OutOfMemory && passed && kept > 0 &&
                       kept < 20'000'000 && last == "status:Complete (out of memory)";
    return sound ? 0 : 1;
}

TEST_F(LoadTest, RunningOutOfMemoryKeepsWhatWasReadAndSaysSo) {
    // Blank lines cost most per byte: 20 MB of them need far more than the limit.
    const std::string path = dir.Write("blank.log", std::string(20'000'000, '\n'));
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(std::exit(LoadUnderMemoryLimit(path)), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
