/*
 * Drives a LogEngine against a RecordingView and checks what a filter pass, or one appended
 * record, makes the engine tell the view and leave in its shown rows and maps. Records go in
 * through WriteStore or AppendLog, criteria are set on m_criteria, and RequestRefilter asks the
 * worker thread for a pass. WaitForPassAfter then holds the test until a pass ends, so the pass
 * count is read before the request; read later, it could already include the pass being waited
 * for.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "filter/LogEngine.h"
#include "filter/RecordingView.h"

namespace {

LogInfo Record(std::u16string_view level, std::u16string_view message) {
    LogInfo r;
    r.m_strLevel = WStr(level);
    r.m_strTag = WStr(u"Tag");
    r.m_strMessage = WStr(message);
    return r;
}

void FillStore(LogEngine& engine, int count, std::u16string_view everyTenth) {
    engine.WriteStore([&](LogStore& store) {
        for (int i = 1; i <= count; ++i)
            store.AppendToAll(
                Record(i % 7 == 0 ? u"E" : u"I", i % 10 == 0 ? everyTenth : u"plain"));
    });
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override { engine.StartRefilterThread(); }
    void Fill(int count, std::u16string_view everyTenth) { FillStore(engine, count, everyTenth); }
    void Pass() {
        const size_t before = view.Passes();
        engine.RequestRefilter();
        // A failed ASSERT leaves only this helper, so the test that called Pass still runs its own
        // checks.
        ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    }
    // Takes in the calls of earlier passes too: after two passes the counts of both stand one
    // behind the other.
    std::vector<int64_t> Counts() {
        std::vector<int64_t> counts;
        for (const auto& c : view.Calls())
            if (c.what == "count") counts.push_back(c.value);
        return counts;
    }
    std::vector<std::string> Statuses() {
        std::vector<std::string> texts;
        for (const auto& c : view.Calls())
            if (c.what.rfind("status:", 0) == 0) texts.push_back(c.what.substr(7));
        return texts;
    }

    // Declared before the engine, which refers to it: members are destroyed in reverse order, so
    // the view outlives the engine.
    RecordingView view;
    LogEngine engine{view};
};

TEST_F(EngineTest, WithoutFilterTheListShowsAllRecords) {
    Fill(100, u"timeout");
    Pass();
    EXPECT_EQ(view.Displayed(), &engine.m_allLogs);
    EXPECT_EQ(Counts(), (std::vector<int64_t>{100}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Complete"}));
    // Without a filter the list reads m_allLogs directly, so no shown rows are built.
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 0);
    EXPECT_FALSE(engine.IsPassPending());
}

TEST_F(EngineTest, FirstScreenfulIsPublishedMatchByMatchThenTheFinalCount) {
    Fill(1000, u"timeout");  // 100 matches
    view.m_nRowHeight = 16;
    view.m_nListHeight = 80;  // five rows fit
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    Pass();
    EXPECT_EQ(view.Displayed(), &engine.m_shownLogs);
    // The list has room for 80 / 16 = 5 rows, which are counted one by one; the other 95 matches
    // appear only in the final count.
    EXPECT_EQ(Counts(), (std::vector<int64_t>{1, 2, 3, 4, 5, 100}));
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"Parsing...", "Complete"}));
    LogInfo row;
    LineIndex line(0);
    ASSERT_TRUE(engine.GetRow(engine.m_shownLogs, 99, row, line));
    EXPECT_EQ(line, LineIndex(999));
    // Error lines that pass land in the shown error map under their line index.
    EXPECT_EQ(engine.m_shownErrors.GetCount(), engine.m_allErrors.GetCount() / 10);
    RowIndex errorRow(-1);
    EXPECT_TRUE(engine.m_shownErrors.Lookup(LineIndex(69), errorRow));
    EXPECT_EQ(errorRow, RowIndex(6));
}

TEST_F(EngineTest, NothingMatchesShowsNoRows) {
    Fill(50, u"x");
    // A separator with no word on either side still counts as a filter, one that no record passes;
    // otherwise the count would be 50.
    engine.m_criteria.SetWordFind(WStr(u"|"));
    Pass();
    EXPECT_EQ(Counts(), (std::vector<int64_t>{0}));
    EXPECT_EQ(Statuses().back(), "Complete");
}

TEST_F(EngineTest, BookmarksCarryIntoTheShownMap) {
    Fill(100, u"timeout");
    engine.SetBookmarkFlag(LineIndex(19), true, RowIndex(19));
    engine.SetBookmarkFlag(LineIndex(20), true, RowIndex(20));
    engine.SetBookmarkFlag(LineIndex(100), true, RowIndex(0));  // outside the store: nothing
    EXPECT_TRUE(engine.m_shownBookmarks.IsEmpty());             // no filter active
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    Pass();
    EXPECT_EQ(engine.m_shownBookmarks, (IntMap{{LineIndex(19), RowIndex(1)}}));
    EXPECT_EQ(engine.m_allBookmarks,
              (IntMap{{LineIndex(19), RowIndex(19)}, {LineIndex(20), RowIndex(20)}}));
    // The row is the one in the list now displayed, 1 and not 19, and the bookmark must leave both
    // maps.
    engine.SetBookmarkFlag(LineIndex(19), false, RowIndex(1));
    EXPECT_TRUE(engine.m_shownBookmarks.IsEmpty());
    EXPECT_EQ(engine.m_allBookmarks, (IntMap{{LineIndex(20), RowIndex(20)}}));
    engine.m_criteria.SetWordFind(WStr());
    engine.m_criteria.SetBookmarkOnly(true);
    Pass();
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    LogInfo row;
    LineIndex line(0);
    ASSERT_TRUE(engine.GetRow(engine.m_shownLogs, 0, row, line));
    EXPECT_EQ(line, LineIndex(20));
}

// The names of the calls recorded, in order, leaving out the status texts.
std::vector<std::string> Steps(RecordingView& view) {
    std::vector<std::string> steps;
    for (const auto& c : view.Calls())
        if (!c.what.starts_with("status:")) steps.push_back(c.what);
    return steps;
}

TEST_F(EngineTest, APassKeepsTheListsPlaceAndRestoresItAfterItsLastCount) {
    Fill(100, u"timeout");
    view.m_nListHeight = 32;  // two rows fit
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    Pass();
    // The three counts are 1 and 2 for the rows that fit, then 10. Restoring has to wait for the
    // last one, since a place at row 8 is not in the list while the count is 2.
    EXPECT_EQ(Steps(view), (std::vector<std::string>{"keep", "count", "count", "count", "restore",
                                                     "markers", "finished"}));
    EXPECT_EQ(Counts().back(), 10);
}

// A window that asks for another pass as the first match of a pass is published, as the
// user does by typing on.
class InterruptingView : public RecordingView {
public:
    // Runs on the worker's thread, in the middle of a pass. The exchange lets only the first match
    // of the first pass ask again; the second pass also reaches a count of 1 and would otherwise
    // cut itself short in turn, without end.
    void SetItemCountEx(int32_t count, int flags) override {
        RecordingView::SetItemCountEx(count, flags);
        if (count == 1 && m_pEngine && !std::exchange(m_bInterrupted, true))
            m_pEngine->RequestRefilter();
    }
    // Set once the engine exists, as the engine needs the view first, and before the worker
    // starts, because the worker reads it.
    LogEngine* m_pEngine = nullptr;

private:
    bool m_bInterrupted = false;  // the worker's thread only
};

TEST(EngineCutShort, APassCutShortLeavesThePlaceToTheNext) {
    InterruptingView view;
    LogEngine engine(view);
    view.m_pEngine = &engine;
    FillStore(engine, 10'000, u"timeout");
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    engine.StartRefilterThread();
    engine.RequestRefilter();
    // The pass cut short is the first one, so the wait is for the second.
    ASSERT_TRUE(view.WaitForPassAfter(1, engine));
    std::vector<std::string> ends;
    for (const std::string& step : Steps(view))
        if (step == "keep" || step == "restore" || step == "last") ends.push_back(step);
    // Both passes keep the place but only the one that runs to its end restores it.
    EXPECT_EQ(ends, (std::vector<std::string>{"keep", "keep", "restore"}));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1'000);
}

TEST(EngineFollow, AFollowerThatStoodAsideGetsTheLastRowSelectedOnce) {
    RecordingView view;
    LogEngine engine(view);
    FillStore(engine, 10, u"x");
    EXPECT_FALSE(engine.DeferFollowToPass()) << "no pass pending";
    engine.PublishFollowedRows();
    EXPECT_EQ(view.Displayed(), &engine.m_allLogs);
    engine.m_criteria.SetWordFind(u"x");
    engine.RequestRefilter();  // the worker is not running yet: the pass stays pending
    EXPECT_TRUE(engine.DeferFollowToPass());
    engine.StartRefilterThread();
    ASSERT_TRUE(view.WaitForPassAfter(0, engine));
    const size_t before = view.Passes();
    engine.RequestRefilter();
    ASSERT_TRUE(view.WaitForPassAfter(before, engine));
    // The pass the follower stood aside for jumps to the newest row instead of restoring the
    // place; the next one restores it.
    std::vector<std::string> ends;
    for (const std::string& step : Steps(view))
        if (step == "restore" || step == "last") ends.push_back(step);
    EXPECT_EQ(ends, (std::vector<std::string>{"last", "restore"}));
    engine.PublishFollowedRows();
    EXPECT_EQ(view.Displayed(), &engine.m_shownLogs);
    EXPECT_EQ(view.Calls().back().what, "follow");
    // Only the tenth record holds the text, so the followed list has one row.
    EXPECT_EQ(view.Calls().back().value, 1);
}

TEST_F(EngineTest, AppendLogShowsPassingRecordsWhenFiltered) {
    engine.AppendLog(Record(u"I", u"timeout"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 0);  // no filter: the list shows m_allLogs
    engine.m_criteria.SetWordFind(WStr(u"timeout"));
    engine.AppendLog(Record(u"E", u"a timeout"));
    engine.AppendLog(Record(u"I", u"other"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    // The second record appended has line index 1 but is the first to be shown, at row 0.
    EXPECT_EQ(engine.m_shownErrors, (IntMap{{LineIndex(1), RowIndex(0)}}));
    engine.m_criteria.SetBookmarkOnly(true);
    // The text matches, but a record just arrived has no bookmark, so it is stored and not shown.
    engine.AppendLog(Record(u"I", u"timeout"));
    EXPECT_EQ(engine.m_shownLogs.GetSize(), 1);
    EXPECT_EQ(engine.m_allLogs.GetSize(), 4);
}

TEST_F(EngineTest, ClearEmptiesViewAndStore) {
    Fill(10, u"x");
    engine.SetBookmarkFlag(LineIndex(1), true, RowIndex(1));
    engine.ClearLogs();
    EXPECT_EQ(engine.m_allLogs.GetSize(), 0);
    EXPECT_TRUE(engine.m_allBookmarks.IsEmpty());
    EXPECT_TRUE(engine.m_allErrors.IsEmpty());
    // This is the first call the view gets at all: neither the fill nor the bookmark told it
    // anything.
    EXPECT_EQ(view.Calls().front().what, "delete");
}

// Sanitizers reserve far more address space than any limit that would bite here.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The address space the process has taken, in bytes.
uint64_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    // The value is in kB; stoull skips the blanks before the number and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs a pass whose shown rows need more room than is left; 0 when the pass ended, kept
// the rows before and said so.
int PassUnderMemoryLimit() {
    RecordingView view;
    LogEngine engine(view);
    engine.m_nHelperThreads = 0;
    // Started before the limit is set, since a new thread's stack takes address space as well.
    engine.StartRefilterThread();
    // 16 MB of shown rows, where 8 MB are left.
    constexpr int kRecords = 4'000'000;
    FillStore(engine, kRecords, u"");
    engine.m_criteria.SetWordFind(u"plain");
    const rlimit limit{AddressSpace() + (8 << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    engine.RequestRefilter();
    const bool passed = view.WaitForPassAfter(0, engine);
    const int32_t shown = engine.m_shownLogs.GetSize();
    std::string last;
    for (const auto& call : view.Calls())
        if (call.what.starts_with("status:")) last = call.what;
    engine.StopRefilterThread();
    // Nine tenths of the records match, 3,600,000 rows, so a smaller count above zero means the
    // pass stopped part way and kept what it had.
    const bool sound = passed && shown > 0 && shown < kRecords * 9 / 10 &&
                       last == "status:Complete (out of memory)";
    return sound ? 0 : 1;
}

TEST(EngineMemory, APassThatRunsOutOfMemoryKeepsTheRowsBeforeAndSaysSo) {
    // EXPECT_EXIT runs its statement in a child process, so neither the limit nor the exit reaches
    // the other tests. The threadsafe style starts the test binary afresh for that child instead
    // of only forking a process that may have threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(std::exit(PassUnderMemoryLimit()), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
