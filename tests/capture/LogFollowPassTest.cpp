/*
 * Tests the following of a capture file on two levels. The fixture's tests drive single passes by
 * hand: they append text, call FollowPass and compare the count it returns, the records in the
 * store and the calls that the recording view got. The LogFollower tests start a follower that
 * reads on its own, wait for its calls or its fault, and end it with Finish and WaitUntilEnded
 * before they compare the records.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureTestView.h"
#include "TestSupport.h"
#include "capture/LogFollowPass.h"
#include "capture/LogFollower.h"

namespace {

using Strings = std::vector<std::string>;
using Values64 = std::vector<int64_t>;

// m_path needs m_dir, and m_pass needs all the members above it, so their order matters. The pass
// is given the flags themselves, since atomics cannot be copied: a test that flips one changes
// what the next FollowPass sees. No refilter worker runs unless a test starts it.
class LogFollowPassTest : public testing::Test {
protected:
    void Write(const std::string& text) { TempDir::Append(m_path, text); }

    TempDir m_dir;
    std::string m_path = m_dir.Path("Nimbrel_ADB_20110923_141502.txt");
    RecordingView m_view;
    LogEngine m_engine{m_view};
    std::atomic<bool> m_bCapturing{true};
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bStopped{false};
    LogFollowPass m_pass{m_engine, m_view, m_path, m_bCapturing, m_bPaused, m_bStopped};
};

TEST_F(LogFollowPassTest, NumbersParsesAndShowsEachPassOnce) {
    EXPECT_FALSE(m_pass.OpenCaptureFile()) << "not there yet";
    Write(
        "12-15 08:00:01.000 I/ActivityManager( 100): start proc\n"
        "12-15 08:00:02.000 W/Wifi( 200): scan\n"
        "not a log line\n12-15 08:00:03.000 E/Gc");
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    // Three of the four lines: the last has no line end yet. A line that does not parse still
    // counts and becomes a record with an empty tag.
    EXPECT_EQ(m_pass.FollowPass(false), 3);
    EXPECT_EQ(Records(m_engine),
              (Strings{"1|ActivityManager|start proc", "2|Wifi|scan", "3||not a log line"}));
    // The value is the number of rows on display after the pass, not the number added: 3 here, and
    // 4 after the pass that adds one.
    EXPECT_EQ(Values(m_view, "follow"), Values64{3});
    // Without a filter the view is given the store itself; with one it gets m_shownLogs.
    EXPECT_EQ(m_view.Displayed(), &m_engine.m_allLogs);
    EXPECT_EQ(Captions(m_view), (Strings{"parsing...", m_path}));

    EXPECT_EQ(m_pass.FollowPass(false), 0) << "the cut line waits for its end";
    Write("( 300): freed\n");
    EXPECT_EQ(m_pass.FollowPass(false), 1);
    EXPECT_EQ(Records(m_engine).back(), "4|Gc|freed");
    EXPECT_EQ(Values(m_view, "follow"), (Values64{3, 4}));
    EXPECT_EQ(Captions(m_view).size(), 2u) << "the title changes only with the first batch";

    // "Clear" empties the store; numbering follows its size.
    m_engine.ClearLogs();
    Write(TimeLine(5, "after clear"));
    EXPECT_EQ(m_pass.FollowPass(false), 1);
    EXPECT_EQ(Records(m_engine), Strings{"1|Tag2|after clear"});
}

TEST_F(LogFollowPassTest, AWriterFasterThanTheFollowerStillGetsRowsShown) {
    std::string lines;
    for (int i = 1; i <= 1000; ++i) lines += TimeLine(i, "flood");
    Write(lines);
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    // A limit already passed when the pass starts: each pass reads 256 lines, shows them
    // and says that more are waiting.
    m_pass.SetMaxPassReading(std::chrono::milliseconds(0));
    std::vector<int32_t> added;
    // CutShort tells whether the pass just made left lines waiting, so it is asked after each one.
    // 1000 lines make three full passes of 256 and one of 232, which runs out of lines and ends
    // the loop.
    do added.push_back(m_pass.FollowPass(false));
    while (m_pass.CutShort());
    EXPECT_EQ(added, (std::vector<int32_t>{256, 256, 256, 232}));
    EXPECT_EQ(Values(m_view, "follow"), (Values64{256, 512, 768, 1000}));
}

TEST_F(LogFollowPassTest, AFilterDecidesWhichRowsShow) {
    m_engine.m_criteria.SetWordFind(u"keep");
    Write(TimeLine(1, "keep a") + TimeLine(2, "drop b") + TimeLine(3, "keep c"));
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    // The result counts lines read, not rows shown: 3 here with 2 shown, and 1 below for a line
    // that the filter drops.
    EXPECT_EQ(m_pass.FollowPass(false), 3);
    EXPECT_EQ(m_view.Displayed(), &m_engine.m_shownLogs);
    Write(TimeLine(4, "drop d"));
    EXPECT_EQ(m_pass.FollowPass(false), 1);
    // The same count again: the window neither scrolls nor redraws for it.
    EXPECT_EQ(Values(m_view, "follow"), (Values64{2, 2}));
}

TEST_F(LogFollowPassTest, StandsAsideForARefilterAndForPause) {
    Write(TimeLine(1, "one"));
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    m_engine.RequestRefilter();  // no worker: the pass stays pending until it starts
    // Standing aside takes nothing from the file: "one" stays unread and comes with a later pass.
    EXPECT_EQ(m_pass.FollowPass(false), 0);
    EXPECT_EQ(Records(m_engine).size(), 0u);
    // The pass, once it ends, shows the newest row in the follower's place.
    m_engine.StartRefilterThread();
    ASSERT_TRUE(m_view.WaitForPassAfter(0, m_engine));
    // The refilter pass reports through "last" and not "follow", so the two kinds of update can be
    // told apart.
    EXPECT_EQ(Values(m_view, "last").size(), 1u);
    m_bPaused = true;
    EXPECT_EQ(m_pass.FollowPass(false), 0);
    Write(TimeLine(2, "two") + TimeLine(3, "three"));
    EXPECT_EQ(m_pass.FollowPass(false), 0);
    EXPECT_EQ(Records(m_engine).size(), 0u);
    // "Resume": everything written meanwhile in one pass.
    m_bPaused = false;
    // "one", left over from the refilter, and the two lines written during the pause.
    EXPECT_EQ(m_pass.FollowPass(false), 3);
    EXPECT_EQ(Values(m_view, "follow"), Values64{3});
}

TEST_F(LogFollowPassTest, TheLastPassReadsEverythingThereIs) {
    Write(TimeLine(1, "one") + TimeLine(2, "two") + "12-15 08:00:03.000 I/Tag( 1): no end");
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    m_bCapturing = false;
    EXPECT_EQ(m_pass.FollowPass(false), 0) << "a stopped capture reads no more";
    m_engine.RequestRefilter();  // no worker: the pass stays pending
    // The last pass disregards the stopped capture and the pending refilter, and also takes the
    // line that has no end. No later pass would fetch what this one left.
    EXPECT_EQ(m_pass.FollowPass(true), 3);
    EXPECT_EQ(Records(m_engine).back(), "3|Tag|no end");
    EXPECT_EQ(Values(m_view, "follow"), Values64{3});
}

TEST_F(LogFollowPassTest, AReadErrorEndsTheReadingAndSaysSo) {
    // Its first bytes are no memory of the process: reading them fails with EIO.
    LogFollowPass pass(m_engine, m_view, "/proc/self/mem", m_bCapturing, m_bPaused, m_bStopped);
    // Opening succeeds; only the first read fails.
    ASSERT_TRUE(pass.OpenCaptureFile());
    EXPECT_EQ(pass.FollowPass(false), 0);
    EXPECT_EQ(pass.Fault(), FollowFault::ReadError);
    EXPECT_EQ(m_view.Calls().back().what, "status:Complete (read error)");
    const size_t calls = m_view.Calls().size();
    EXPECT_EQ(pass.FollowPass(true), 0);
    EXPECT_EQ(m_view.Calls().size(), calls) << "no pass reads after a fault";
    // Every later refilter pass still says so, until the store is emptied.
    m_engine.StartRefilterThread();
    m_engine.RequestRefilter();
    ASSERT_TRUE(m_view.WaitForPassAfter(0, m_engine));
    // The refilter pass makes two more calls after its status, so the status is third from the
    // end.
    EXPECT_EQ(m_view.Calls()[m_view.Calls().size() - 3].what, "status:Complete (read error)");
}

TEST_F(LogFollowPassTest, AFileCutShortOrReplacedIsReadAgainFromItsStart) {
    Write(TimeLine(1, "one") + TimeLine(2, "two") + "12-15 08:00:03.000 I/Tag( 1): cut");
    ASSERT_TRUE(m_pass.OpenCaptureFile());
    // The third line has no end and is held by the reader, which is what the next step needs.
    EXPECT_EQ(m_pass.FollowPass(false), 2);
    EXPECT_EQ(m_pass.ReopenIfChanged(), FileChange::None);
    // Rewritten shorter: the held piece of the old text is dropped.
    m_dir.Write("Nimbrel_ADB_20110923_141502.txt", TimeLine(3, "x"));
    // The new text is shorter than what has been read, so the file now ends before the reader's
    // position.
    EXPECT_EQ(m_pass.ReopenIfChanged(), FileChange::Truncated);
    EXPECT_EQ(m_pass.FollowPass(false), 1);
    // Renamed and replaced: what the old file got last comes before the new file's lines.
    Write("12-15 08:00:04.000 I/Tag( 1): old last");
    ASSERT_EQ(std::rename(m_path.c_str(), m_dir.Path("old.txt").c_str()), 0);
    Write(TimeLine(5, "new"));
    // ReopenIfChanged itself takes the rest of the old file, line end or not, before it turns to
    // the new one. FollowPass then returns 1 for "new" alone, although the store has gained two
    // records since the last pass.
    EXPECT_EQ(m_pass.ReopenIfChanged(), FileChange::Replaced);
    EXPECT_EQ(m_pass.FollowPass(false), 1);
    EXPECT_EQ(Records(m_engine),
              (Strings{"1|Tag1|one", "2|Tag2|two", "3|Tag0|x", "4|Tag|old last", "5|Tag2|new"}));
    EXPECT_EQ(m_pass.ReopenIfChanged(), FileChange::None);
}

// Runs a follower on `path` with `watch` until it stopped by itself.
void FollowUntilFault(LogEngine& engine, ILogView& view, const std::string& path,
                      FollowWatch watch) {
    const std::atomic<bool> bCapturing{true}, bPaused{false};
    LogFollower follower(engine, view);
    std::atomic<int> faults{0};
    // The caller's callback is moved out and wrapped, so that each fault is counted and still
    // passed on.
    auto onFault = std::move(watch.onFault);
    watch.onFault = [&](FollowFault fault) {
        // The count rises before the caller's callback runs, so the wait below can end while that
        // callback is still at work.
        ++faults;
        onFault(fault);
    };
    follower.Start(path, bCapturing, bPaused, std::move(watch));
    ASSERT_TRUE(WaitUntil([&] { return faults > 0; }));
    follower.Finish();
    // Needed before the return: the callback refers to locals of this function, and the caller
    // reads what it collected without a lock.
    follower.WaitUntilEnded();
    EXPECT_EQ(faults, 1);
}

TEST(LogFollower, StopsOnAReadErrorOrAFullDiskAndSaysWhy) {
    const TempDir dir;
    RecordingView view;
    LogEngine engine(view);
    FollowWatch watch;
    std::vector<FollowFault> faults;
    watch.onFault = [&](FollowFault fault) { faults.push_back(fault); };
    // The watch is passed by value, so the wrapper goes into a copy and the caller's watch can be
    // used again for the second run.
    FollowUntilFault(engine, view, "/proc/self/mem", watch);
    const std::string path = dir.Write("capture.txt", TimeLine(1, "one"));
    // Atomic as the follower asks while the test waits. askedPath is a plain string, read only
    // after the follower has ended.
    std::atomic<int> asked{0};
    std::string askedPath;
    watch.hasRoom = [&](const std::string& file) {
        askedPath = file;
        // Room at first, none from the second question on.
        return ++asked == 1;
    };
    FollowUntilFault(engine, view, path, watch);
    EXPECT_EQ(faults, (std::vector<FollowFault>{FollowFault::ReadError, FollowFault::DiskFull}));
    EXPECT_EQ(askedPath, path);
    EXPECT_EQ(asked, 2) << "asked again only after a second, and never after the fault";
    EXPECT_EQ(Records(engine), Strings{"1|Tag1|one"}) << "the lines read before stay";
}

TEST(LogFollower, OpensTheFileWhenItAppearsAndShowsItsLastLinesAtTheEnd) {
    const TempDir dir;
    const std::string path = dir.Path("capture.txt");
    RecordingView view;
    LogEngine engine(view);
    const std::atomic<bool> bCapturing{true}, bPaused{false};
    LogFollower follower(engine, view);
    follower.Start(path, bCapturing, bPaused);
    // The title alternates between the path and "Try open file" while it is missing.
    ASSERT_TRUE(view.WaitForCalls(
        [&](const std::vector<RecordingView::Call>& calls) { return calls.size() >= 4; }));
    const Strings captions = Captions(view);
    EXPECT_EQ(Strings(captions.begin(), captions.begin() + 4),
              (Strings{"", "Try open file", path, "Try open file"}));
    TempDir::Append(path, TimeLine(1, "one") + TimeLine(2, "two"));
    // Both rows must be there before more is written, so that the next two lines are left for the
    // end.
    ASSERT_TRUE(WaitForRows(view, 2));
    // Written just before the writer ended, with no pass since.
    TempDir::Append(path, TimeLine(3, "three") + "12-15 08:00:04.000 I/Tag( 1): last");
    // The follower still has to read what was just appended, including the line without an end,
    // before it shows this title.
    follower.Finish(WStr(u"ended"));
    follower.WaitUntilEnded();
    EXPECT_EQ(Records(engine).size(), 4u);
    EXPECT_EQ(Values(view, "follow").back(), 4);
    EXPECT_EQ(Captions(view).back(), "ended") << "shown once the last lines are";
}

TEST(LogFollower, EndsWithoutReadingWhenTheFileNeverCame) {
    const TempDir dir;
    RecordingView view;
    LogEngine engine(view);
    const std::atomic<bool> bCapturing{true}, bPaused{false};
    LogFollower follower(engine, view);
    follower.Start(dir.Path("never.txt"), bCapturing, bPaused);
    // Finish may come before the follower has looked for the file even once. Either way it must
    // end, with no rows reported and nothing stored.
    follower.Finish();
    follower.WaitUntilEnded();
    EXPECT_EQ(Values(view, "follow"), Values64{});
    EXPECT_EQ(Records(engine).size(), 0u);
}

}  // namespace
