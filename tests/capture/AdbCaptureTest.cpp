#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CaptureFixture.h"
#include "CaptureTestView.h"
#include "FakeAdbServer.h"
#include "capture/AdbCapture.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Binary mode keeps the bytes as adb wrote them. A file that cannot be opened reads as an empty
// string, just like an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// One capture object with its own directory, engine and recording view for each test. The end
// callback only counts, so a test can tell that a capture ended once and not twice.
class AdbCaptureTest : public testing::Test {
protected:
    // The members are built before this body runs, so the directory exists by the time its path
    // goes into the settings.
    AdbCaptureTest() { m_capture.Settings().strCaptureDir = m_dir.Path(""); }

    void Start(const WStr& serial) {
        ASSERT_EQ(m_capture.StartCapture(serial), StartFailure::None);
    }
    // Waits for the ending steps, and for the follower to read what adb wrote last.
    bool WaitForEnd(int count = 1) {
        // The count is the total since the test began, not one per capture: a test that runs a
        // second capture waits for 2.
        if (!WaitUntil([&] { return m_nEnded == count; })) return false;
        m_capture.WaitForFollower();
        return true;
    }
    // The capture is idle, and no process it started is left.
    void ExpectIdle(int ended = 1) {
        // Nothing here waits, so call it only after StopCapture has returned or WaitForEnd has
        // succeeded.
        EXPECT_EQ(m_nEnded, ended);
        EXPECT_FALSE(m_capture.IsActive());
        EXPECT_FALSE(m_capture.IsCapturing());
        EXPECT_FALSE(m_capture.IsPaused());
        // Comparing with an empty list, not just a size, makes a failure print the process ids
        // that are left.
        EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
    }

    // The order of the members matters: they are destroyed from the last to the first, so
    // m_capture goes while the engine, the view, the counter its callback uses and the directory
    // still exist.
    const ProcessTag m_tag;
    const TempDir m_dir;
    RecordingView m_view;
    LogEngine m_engine{m_view};
    std::atomic<int> m_nEnded{0};
    AdbCapture m_capture{m_engine, m_view, [this] { ++m_nEnded; }};
};

TEST_F(AdbCaptureTest, StreamsSplitWritesAsWholeLinesAndStopLeavesNothing) {
    StandInAdb adb(m_dir);
    Start(WStr());
    EXPECT_TRUE(m_capture.IsActive());
    // The second line is cut inside its message, "t" now and "wo" later. Only the first line is
    // whole, so one row is all the test can wait for before it feeds the rest.
    const std::string fed = TimeLine(1, "one") + "12-15 08:00:02.000 I/Tag( 1): t";
    adb.Feed(fed);
    ASSERT_TRUE(WaitForRows(m_view, 1));
    adb.Feed("wo\n" + TimeLine(3, "three"));
    ASSERT_TRUE(WaitForRows(m_view, 3));
    EXPECT_EQ(Records(m_engine), (Strings{"1|Tag1|one", "2|Tag|two", "3|Tag0|three"}));
    EXPECT_TRUE(m_capture.IsCapturing());
    m_capture.StopCapture();
    ExpectIdle();
    EXPECT_FALSE(m_capture.LastEnd().bEndedByItself);
    EXPECT_FALSE(Captions(m_view).back().ends_with(" (capture ended)"));
    ASSERT_EQ(adb.Runs().size(), 1u);
    EXPECT_EQ(adb.Runs()[0].args, (Strings{"logcat", "-v", "time"}));
    // The file must hold the very bytes that were fed, with the split line joined and nothing
    // added at the stop.
    EXPECT_EQ(ReadFile(m_capture.CaptureFile().ToUtf8()), fed + "wo\n" + TimeLine(3, "three"));
    m_capture.StopCapture();
    EXPECT_EQ(m_nEnded, 1) << "a second stop finds nothing to end";
}

TEST_F(AdbCaptureTest, AdbDyingMidStreamEndsTheCaptureWithItsLastLinesShown) {
    StandInAdb adb(m_dir, "die");
    m_capture.SetPaused(true);
    Start(WStr());
    EXPECT_FALSE(m_capture.IsPaused()) << "a capture starts unpaused";
    // Paused again before any line is fed: all three lines must still reach the store and the
    // list, and ExpectIdle then checks that the end of the capture has cleared the pause.
    m_capture.SetPaused(true);
    // The third line has no line break. While adb runs, more of it could still come; once adb is
    // gone it has to be shown as it is.
    adb.Feed(TimeLine(1, "one") + TimeLine(2, "two") + "12-15 08:00:03.000 I/Tag( 1): cut");
    adb.CloseFeed();
    ASSERT_TRUE(WaitForEnd());
    ExpectIdle();
    EXPECT_EQ(Records(m_engine), (Strings{"1|Tag1|one", "2|Tag2|two", "3|Tag|cut"}));
    EXPECT_EQ(Values(m_view, "follow").back(), 3);
}

TEST_F(AdbCaptureTest, StopAtOnceAndAShellThatWillNotStartBothEndTheCapture) {
    {
        StandInAdb adb(m_dir);
        Start(WStr());
        m_capture.StopCapture();
        ExpectIdle(1);
        EXPECT_FALSE(m_capture.LastEnd().bEndedByItself);
    }
    m_capture.Settings().pszInterpreter = "/nonexistent/sh";
    // StartCapture still reports None here. That the shell did not start comes later, through the
    // end callback and the exit code kNotStarted.
    Start(WStr());
    ASSERT_TRUE(WaitForEnd(2));
    ExpectIdle(2);
    EXPECT_EQ(ReadFile(m_capture.CaptureFile().ToUtf8()), "");
    // Neither capture brought a row, so the list was never told to follow one.
    EXPECT_EQ(Values(m_view, "follow"), std::vector<int64_t>{});
    EXPECT_TRUE(m_capture.LastEnd().bEndedByItself);
    EXPECT_EQ(m_capture.LastEnd().nExitCode, AdbCapture::kNotStarted);
    EXPECT_EQ(Captions(m_view).back(), m_capture.CaptureFile().ToUtf8() + " (capture ended)");
}

TEST_F(AdbCaptureTest, AFileThatCannotBeCreatedStartsNothingAndKeepsTheLog) {
    // With an adb to be found, the failure can only be the file's; without one the result would be
    // AdbMissing, as in NoAdbStartsNothingAndSaysSo.
    const StandInAdb adb(m_dir);
    LogInfo kept;
    kept.m_strMessage = u"kept";
    m_engine.AppendLog(std::move(kept));
    m_capture.Settings().strCaptureDir = m_dir.Path("missing");
    EXPECT_EQ(m_capture.StartCapture(WStr()), StartFailure::FileNotCreated);
    EXPECT_EQ(m_capture.CreateError(), ENOENT);
    const std::string path = m_dir.Path("missing/Nimbrel_ADB_");
    // CaptureFile names the path that was tried even though no file came of it, so that the
    // caption can show it.
    EXPECT_TRUE(m_capture.CaptureFile().ToUtf8().starts_with(path));
    EXPECT_EQ(Captions(m_view), Strings{m_capture.CaptureFile().ToUtf8() + " (cannot create)"});
    EXPECT_FALSE(m_capture.IsActive());
    // The old record is still there, so the store may be emptied only after the file has been
    // created. Its tag is empty because only the message was set.
    EXPECT_EQ(Records(m_engine), Strings{"1||kept"});
    EXPECT_EQ(adb.Runs().size(), 0u);
    m_capture.StopCapture();
    EXPECT_EQ(m_nEnded, 0);
}

TEST_F(AdbCaptureTest, AdbsMessagesAreRecordsAndAnEndByItselfIsShown) {
    StandInAdb adb(m_dir, "fail");
    Start(WStr());
    adb.Feed(TimeLine(1, "one"));
    // A follower slower to start than adb to end would first show the path while it waits.
    ASSERT_TRUE(WaitForRows(m_view, 1));
    adb.CloseFeed();
    ASSERT_TRUE(WaitForEnd());
    ExpectIdle();
    // The message adb prints as it fails lands in the same stream as the log. It has no time or
    // tag, so it becomes a record with an empty tag.
    EXPECT_EQ(Records(m_engine), (Strings{"1|Tag1|one", "2||error: device offline"}));
    EXPECT_TRUE(m_capture.LastEnd().bEndedByItself);
    EXPECT_EQ(m_capture.LastEnd().nExitCode, 1);
    const std::string path = m_capture.CaptureFile().ToUtf8();
    // The whole list of captions is compared, so one more or one fewer on the way fails the test,
    // not just a wrong last one.
    EXPECT_EQ(Captions(m_view),
              (Strings{"", "Try open file", "parsing...", path, path + " (capture ended)"}));
}

TEST_F(AdbCaptureTest, AFullDiskEndsTheCaptureAndAdbWithItAndSaysSo) {
    // "hang": adb ignores SIGTERM, as a stuck one would; the capture ends it all the same.
    for (const std::string end : {"exit", "hang"}) {
        SCOPED_TRACE(end);
        StandInAdb adb(m_dir, end);
        std::atomic<bool> room{true};
        // The function refers to this pass's own variable, so the capture has to be over before
        // the pass ends; the next pass puts in a function of its own before it starts.
        m_capture.Settings().hasRoom = [&](const std::string&) { return room.load(); };
        Start(WStr());
        adb.Feed(TimeLine(1, "one"));
        ASSERT_TRUE(WaitForRows(m_view, 1));
        room = false;
        const int ended = m_nEnded + 1;
        ASSERT_TRUE(WaitForEnd(ended));
        ExpectIdle(ended);
        EXPECT_EQ(m_capture.GetFault(), FollowFault::DiskFull);
        // The line that came before the disk filled up stays in the store, and below it is checked
        // to be in the file too.
        EXPECT_EQ(Records(m_engine), Strings{"1|Tag1|one"});
        EXPECT_EQ(Captions(m_view).back(), m_capture.CaptureFile().ToUtf8() + " (disk full)");
        EXPECT_EQ(ReadFile(m_capture.CaptureFile().ToUtf8()), TimeLine(1, "one"));
    }
}

// A window whose list takes new rows only once the test opens the gate, as a busy window
// would after a long flood.
class GatedView : public RecordingView {
public:
    // Holds the calling thread until the gate is open, then passes the call on with the lock
    // released. Once open, the gate lets later calls straight through.
    void SetItemCountFollow(int32_t count) override {
        {
            std::unique_lock lock(m_gateLock);
            m_bWaiting = true;
            // The condition is checked before sleeping and after each wake-up, so an Open that
            // came first is not missed and a wake-up without cause does not let the call through.
            m_gate.wait(lock, [&] { return m_bOpen; });
        }
        RecordingView::SetItemCountFollow(count);
    }
    bool Waiting() {
        std::lock_guard lock(m_gateLock);
        return m_bWaiting;
    }
    void Open() {
        {
            std::lock_guard lock(m_gateLock);
            m_bOpen = true;
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // lock still held here.
        m_gate.notify_all();
    }

private:
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    // Both flags go from false to true and never back, and both are read and written under
    // m_gateLock.
    bool m_bWaiting = false;
    bool m_bOpen = false;
};

// A capture stopped while its follower is still busy with the first of its lines.
class StopWhileBusyTest : public testing::Test {
protected:
    StopWhileBusyTest() { m_capture.Settings().strCaptureDir = m_dir.Path(""); }
    // Runs before any member is destroyed, so a follower still held at the gate by a test that
    // failed early is let go before m_capture is torn down.
    ~StopWhileBusyTest() override { m_view.Open(); }

    // Lines 1 to 3 are in the file, line 1 is being shown, and STOP has been pressed.
    void StopWhileBusy() {
        m_adb.emplace(m_dir);
        ASSERT_EQ(m_capture.StartCapture(WStr()), StartFailure::None);
        const std::string first = TimeLine(1, "one"),
                          rest = TimeLine(2, "two") + TimeLine(3, "three");
        m_adb->Feed(first);
        ASSERT_TRUE(WaitUntil([&] { return m_view.Waiting(); }));
        m_adb->Feed(rest);
        const std::string path = m_capture.CaptureFile().ToUtf8();
        // The file is read directly, since the view can tell nothing while the gate is shut. This
        // makes sure adb has written everything before the stop ends it.
        ASSERT_TRUE(WaitUntil([&] { return ReadFile(path) == first + rest; }));
        std::atomic<bool> bReturned{false};
        // StopCapture gets a thread of its own so that a stop that blocks shows up as a failed
        // check after five seconds and not as a test that hangs.
        std::thread stop([&] {
            m_capture.StopCapture();
            bReturned = true;
        });
        const bool bAtOnce = WaitUntil([&] { return bReturned.load(); }, 5s);
        // If the stop did wait for the follower, opening the gate lets it finish; without this the
        // join below would never return.
        if (!bAtOnce) m_view.Open();
        stop.join();
        ASSERT_TRUE(bAtOnce) << "STOP waited for the follower";
        EXPECT_EQ(m_nEnded, 1) << "the buttons are idle again";
        EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
    }

    const ProcessTag m_tag;
    const TempDir m_dir;
    GatedView m_view;
    LogEngine m_engine{m_view};
    std::atomic<int> m_nEnded{0};
    AdbCapture m_capture{m_engine, m_view, [this] { ++m_nEnded; }};
    std::optional<StandInAdb> m_adb;
};

TEST_F(StopWhileBusyTest, StopReturnsAtOnceAndTheFollowerReadsTheRestInTheBackground) {
    // An ASSERT inside the helper leaves only the helper. This wrapper ends the test as well, so
    // it does not go on with a capture that was never set up.
    ASSERT_NO_FATAL_FAILURE(StopWhileBusy());
    m_view.Open();
    ASSERT_TRUE(WaitForRows(m_view, 3));
    m_capture.WaitForFollower();
    EXPECT_EQ(Records(m_engine), (Strings{"1|Tag1|one", "2|Tag2|two", "3|Tag0|three"}));
}

TEST_F(StopWhileBusyTest, ADropOrANewCaptureStopsTheFollowerAfterItsBatch) {
    for (const bool bNewCapture : {false, true}) {
        SCOPED_TRACE(bNewCapture ? "new capture" : "drop");
        ASSERT_NO_FATAL_FAILURE(StopWhileBusy());
        // The new capture stops the old follower before it empties the store, so the
        // batch in hand or more may be read by then.
        if (!bNewCapture) m_capture.RequestStopFollowing();
        // The gate is opened from this thread, so the call that may have to wait for the follower
        // runs on another; made here, it could wait for ever.
        std::thread next([&] {
            if (bNewCapture)
                EXPECT_EQ(m_capture.StartCapture(WStr()), StartFailure::None);
            else
                m_capture.EndCapture();
        });
        m_view.Open();
        next.join();
        if (bNewCapture) {
            EXPECT_EQ(Records(m_engine), Strings{}) << "the old capture's lines stay out";
            m_capture.EndCapture();
        } else {
            EXPECT_EQ(Records(m_engine), Strings{"1|Tag1|one"});
        }
        // StopWhileBusy expects a count of exactly 1, so the ends of this pass must not carry over
        // into the next.
        m_nEnded = 0;
        m_adb.reset();
    }
}

TEST_F(AdbCaptureTest, AnAdbThatIgnoresStopIsKilled) {
    StandInAdb adb(m_dir, "hang");
    Start(WStr());
    adb.Feed(TimeLine(1, "one"));
    adb.CloseFeed();
    ASSERT_TRUE(WaitForRows(m_view, 1));
    m_capture.StopCapture();
    ExpectIdle();
}

TEST_F(AdbCaptureTest, ASerialRunsNothingOfItsOwn) {
    const StandInAdb adb(m_dir);
    const std::string pwned = m_dir.Path("pwned");
    // After the plain first serial, the next five would each create the file pwned if a shell ran
    // any part of them. The last has a backslash, a quote and a variable, which must reach adb
    // unchanged.
    const std::string serials[] = {
        "emulator-5554",         "x\"; touch " + pwned + "; \"", "$(touch " + pwned + ")",
        "`touch " + pwned + "`", "x'; touch " + pwned + "; '",   "x; touch " + pwned,
        "a\\\"b$HOME",
    };
    size_t runs = 0;
    size_t shellRuns = 0;
    for (const std::string& serial : serials) {
        SCOPED_TRACE(serial);
        // The serial is listed as a ready device; otherwise the capture would wait for it and
        // never run logcat.
        adb.SetDevices("List of devices attached\n" + serial + "\tdevice\n\n");
        Start(WStr::FromUtf8(serial));
        // Five arguments are the whole command: -s, the serial, logcat, -v and time. Waiting for
        // all of them keeps the test from stopping the capture before the run is recorded.
        ASSERT_TRUE(WaitUntil(
            [&] { return adb.Runs().size() > runs && adb.Runs().back().args.size() == 5; }));
        // The question about the device's processes names the device too.
        ASSERT_TRUE(WaitUntil([&] { return adb.ShellRuns().size() > shellRuns; }));
        m_capture.StopCapture();
        ++runs;
        EXPECT_EQ(adb.Runs().back().args, (Strings{"-s", serial, "logcat", "-v", "time"}));
        EXPECT_EQ(adb.ShellRuns()[shellRuns].args,
                  (Strings{"-s", serial, "shell", "ps", "-A", "-o", "PID,NAME"}));
        // Counted afresh after the stop, as the processes may have been asked for more than once;
        // the next pass then looks at its own first question.
        shellRuns = adb.ShellRuns().size();
        EXPECT_FALSE(std::filesystem::exists(pwned));
    }
    // No device can be listed with a line break in its serial: it is waited for.
    const std::string serial = "x\ntouch " + pwned;
    Start(WStr::FromUtf8(serial));
    const std::string waiting = m_capture.CaptureFile().ToUtf8() + " (waiting for " + serial + ")";
    ASSERT_TRUE(WaitUntil([&] { return LastCaption(m_view) == waiting; }));
    m_capture.StopCapture();
    // Waiting for a device starts no logcat, so the count is still the one the loop left.
    EXPECT_EQ(adb.Runs().size(), runs);
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
}

TEST_F(AdbCaptureTest, NoAdbStartsNothingAndSaysSo) {
    LogInfo kept;
    kept.m_strMessage = u"kept";
    m_engine.AppendLog(std::move(kept));
    const ScopedEnv path("PATH", "/nonexistent");
    EXPECT_EQ(m_capture.StartCapture(WStr()), StartFailure::AdbMissing);
    EXPECT_EQ(Captions(m_view),
              Strings{"adb not found: install Android's platform tools, Debian package adb"});
    EXPECT_FALSE(m_capture.IsActive());
    EXPECT_EQ(Records(m_engine), Strings{"1||kept"});
    // The search for adb has to come before the file is created, or an empty file would be left
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path(""))) << "no capture file";
    m_capture.StopCapture();
    EXPECT_EQ(m_nEnded, 0);
}

TEST_F(AdbCaptureTest, CapturesInTheSameSecondKeepEachOthersFiles) {
    StandInAdb adb(m_dir);
    // A clock that stands still gives both captures the same time, and so the same file name to
    // begin with.
    m_capture.Settings().clock = [] { return std::time_t(1316787302); };
    Start(WStr());
    adb.Feed(TimeLine(1, "first"));
    ASSERT_TRUE(WaitForRows(m_view, 1));
    m_capture.StopCapture();
    const std::string first = m_capture.CaptureFile().ToUtf8();
    Start(WStr());
    const std::string second = m_capture.CaptureFile().ToUtf8();
    m_capture.StopCapture();
    // The six characters cut off are "_2.txt": with ".txt" put back, the second name must equal
    // the first, so the two differ in nothing but the number.
    EXPECT_EQ(second.substr(0, second.size() - 6) + ".txt", first);
    EXPECT_TRUE(second.ends_with("_2.txt"));
    EXPECT_EQ(ReadFile(first), TimeLine(1, "first"));
    EXPECT_EQ(Records(m_engine), Strings{}) << "the second capture started empty";
}

// Debian's adb client against our server: what the capture relies on of the real program.
TEST_F(AdbCaptureTest, RealAdbStreamsInOrderAndStopEndsIt) {
    FakeAdbServer server({"R58M123"});
    Start(u"R58M123");
    std::string expected;
    for (int n = 1; n <= 200; ++n) expected += TimeLine(n, "message " + std::to_string(n));
    // Cut where a line and a character would be cut.
    const size_t cut = expected.size() / 2 + 7;
    server.Stream(expected.substr(0, cut));
    // Later messages have longer numbers, so the first 100 lines are the shorter half of the text
    // and lie whole before the cut.
    ASSERT_TRUE(WaitForRows(m_view, 100));
    server.Stream(expected.substr(cut));
    ASSERT_TRUE(WaitForRows(m_view, 200));
    const Strings records = Records(m_engine);
    // ASSERT stops at the first wrong record; one lost line would otherwise shift, and report, all
    // that follow.
    for (int n = 1; n <= 200; ++n)
        ASSERT_EQ(records[size_t(n - 1)], std::to_string(n) + "|Tag" + std::to_string(n % 3) +
                                              "|message " + std::to_string(n));
    const Strings requests = server.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "host:tport:serial:R58M123"),
              requests.end());
    m_capture.StopCapture();
    ExpectIdle();
    // The server learns in its own time that the client has hung up, so this is waited for, not
    // checked once.
    EXPECT_TRUE(WaitUntil([&] { return server.StreamLeftByClient(); }));
    EXPECT_EQ(ReadFile(m_capture.CaptureFile().ToUtf8()), expected);
}

TEST_F(AdbCaptureTest, RealAdbWaitsForTheDeviceThatWentAwayUntilStopped) {
    FakeAdbServer server({"R58M123"});
    // Asking for the device every 20 ms lets the test see it go without a long wait.
    m_capture.Settings().devicePoll = 20ms;
    Start(WStr());
    server.DeviceLog(TimeLine(1, "one"));
    ASSERT_TRUE(WaitForRows(m_view, 1));
    server.DeviceLog(TimeLine(2, "two") + TimeLine(3, "three"));
    ASSERT_TRUE(WaitForRows(m_view, 3));
    server.Unplug();
    const std::string path = m_capture.CaptureFile().ToUtf8();
    ASSERT_TRUE(WaitUntil([&] { return LastCaption(m_view) == path + " (waiting for R58M123)"; }));
    EXPECT_TRUE(m_capture.IsCapturing());
    // An unplugged device is a gap and not an end: the capture still counts as capturing and the
    // end callback has not run.
    EXPECT_EQ(m_nEnded, 0);
    // With no serial chosen, the one device's serial is the one waited for.
    const Strings requests = server.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "host:tport:serial:R58M123"),
              requests.end());
    const auto before = std::chrono::steady_clock::now();
    m_capture.StopCapture();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << "STOP ends the wait at once";
    ExpectIdle();
    m_capture.WaitForFollower();
    EXPECT_EQ(Records(m_engine), (Strings{"1|Tag1|one", "2|Tag2|two", "3|Tag0|three"}));
    EXPECT_FALSE(m_capture.LastEnd().bEndedByItself);
    // Stopping takes the waiting note off the caption again and adds no "(capture ended)", as the
    // user ended it.
    EXPECT_EQ(Captions(m_view).back(), path);
}

TEST_F(AdbCaptureTest, RealAdbThatGivesNothingAfterAGapEndsTheCapture) {
    FakeAdbServer server({"R58M123"});
    m_capture.Settings().devicePoll = 20ms;
    Start(WStr());
    server.Stream(TimeLine(1, "one"));
    ASSERT_TRUE(WaitForRows(m_view, 1));
    // The stream ends with the device still there, and every later one ends at once.
    server.Stream(TimeLine(2, "two") + TimeLine(3, "three"));
    server.EndStream();
    ASSERT_TRUE(WaitForEnd());
    ExpectIdle();
    const Strings records = Records(m_engine);
    // Has to be an ASSERT: the lines below reach into the first four records, which must exist.
    ASSERT_EQ(records.size(), 4u) << testing::PrintToString(records);
    EXPECT_EQ(Strings(records.begin(), records.begin() + 3),
              (Strings{"1|Tag1|one", "2|Tag2|two", "3|Tag0|three"}));
    // Only the start of the divider is compared, because this test leaves the real clock in place
    // and the times differ from run to run.
    EXPECT_TRUE(records[3].starts_with("4||--------- device R58M123 gone ")) << records[3];
    EXPECT_TRUE(m_capture.LastEnd().bEndedByItself);
    EXPECT_EQ(m_capture.LastEnd().nExitCode, 0);
    EXPECT_EQ(Captions(m_view).back(), m_capture.CaptureFile().ToUtf8() + " (capture ended)");
}

// The device is unplugged twice and comes back each time: the rows are the device's lines,
// each once and in order, with a divider for each gap, and the file holds the same.
TEST_F(AdbCaptureTest, RealAdbGoesOnIntoTheSameStoreAndFileAcrossUnplugs) {
    // The times in the dividers are local times, so the zone is fixed; tzset makes the C library
    // take up the new value.
    const ScopedEnv utc("TZ", "UTC");
    ::tzset();
    FakeAdbServer server({"R58M123"});
    m_capture.Settings().devicePoll = 20ms;
    // 14:15:02 names the file; each gap's going and coming take the next seconds.
    std::atomic<std::time_t> now{1316787302};
    // Each reading moves the time on by a second, so the expected dividers also fix how often the
    // clock may be read: one more reading anywhere would shift every time after it.
    m_capture.Settings().clock = [&] { return now++; };
    Start(u"R58M123");
    const auto line = [](const std::string& time, const std::string& message) {
        return "12-15 08:00:" + time + " I/Tag( 100): " + message + "\n";
    };
    Strings expected;
    // Hands the device a line and expects it as the next row in one go, so the order of the calls
    // to log and divider is the expected order of the rows.
    const auto log = [&](const std::string& time, const std::string& message) {
        server.DeviceLog(line(time, message));
        expected.push_back(std::to_string(expected.size() + 1) + "|Tag|" + message);
    };
    const auto divider = [&](const std::string& gap) {
        expected.push_back(std::to_string(expected.size() + 1) + "||--------- device R58M123 " +
                           gap);
    };
    const std::string path = m_capture.CaptureFile().ToUtf8();
    // Returns only once the caption shows the wait. A device plugged in again before the capture
    // had noticed would leave no gap, and so no divider.
    const auto unplug = [&] {
        server.Unplug();
        ASSERT_TRUE(
            WaitUntil([&] { return LastCaption(m_view) == path + " (waiting for R58M123)"; }));
    };
    log("10.000", "one");
    // The last time before the gap has two lines, and a third comes at it while the device
    // is away: logcat gives all three again, and only the third is new.
    log("11.000", "two");
    log("11.000", "three");
    ASSERT_TRUE(WaitForRows(m_view, 3));
    ASSERT_NO_FATAL_FAILURE(unplug());
    // What the device logged while away comes after the divider.
    divider("gone 14:15:03, back 14:15:04");
    log("11.000", "four, at the same time");
    log("12.000", "five, while away");
    server.Replug();
    // Six rows are the three lines from before the gap, the divider and the two logged while the
    // device was away.
    ASSERT_TRUE(WaitForRows(m_view, 6));
    log("13.000", "six");
    ASSERT_TRUE(WaitForRows(m_view, 7));
    ASSERT_NO_FATAL_FAILURE(unplug());
    server.Replug();
    divider("gone 14:15:05, back 14:15:06");
    log("14.000", "seven");
    // Nine rows: seven lines and two dividers.
    ASSERT_TRUE(WaitForRows(m_view, 9));
    m_capture.StopCapture();
    m_capture.WaitForFollower();
    ExpectIdle();
    EXPECT_EQ(Records(m_engine), expected);
    const std::string file = ReadFile(path);
    // The lines logcat gives again after a gap must stay out of the file as well, so it has nine
    // lines like the list.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 9) << file;
    EXPECT_NE(file.find("--------- device R58M123 gone 14:15:05, back 14:15:06\n" +
                        line("14.000", "seven")),
              std::string::npos)
        << file;
    const Strings requests = server.Requests();
    // After the first gap logcat is asked to begin at the last time seen, 11.000, and exactly one
    // request does so; the second gap comes after the line at 13.000.
    EXPECT_EQ(std::count_if(
                  requests.begin(), requests.end(),
                  [](const std::string& r) { return r.ends_with("'-T' '12-15 08:00:11.000'"); }),
              1)
        << testing::PrintToString(requests);
    ::tzset();
}

TEST_F(AdbCaptureTest, RealAdbThatCannotServeTheCaptureSaysWhyInRecords) {
    FakeAdbServer server({"R58M123", "emulator-5554"});
    // No serial is chosen and two devices are there, so adb itself refuses; its two messages
    // become the records and its exit code 1 the capture's.
    Start(WStr());
    ASSERT_TRUE(WaitForEnd());
    ExpectIdle();
    EXPECT_EQ(Records(m_engine),
              (Strings{"1||- waiting for device -", "2||error: more than one device/emulator"}));
    EXPECT_TRUE(m_capture.LastEnd().bEndedByItself);
    EXPECT_EQ(m_capture.LastEnd().nExitCode, 1);
    EXPECT_EQ(Captions(m_view).back(), m_capture.CaptureFile().ToUtf8() + " (capture ended)");
}

TEST_F(AdbCaptureTest, RealAdbDeviceThatIsNotReadyIsWaitedForWithItsStateShown) {
    using State = FakeAdbServer::DeviceState;
    FakeAdbServer server({"R58M123"}, State::Unauthorized);
    m_capture.Settings().devicePoll = 20ms;
    Start(WStr());
    const std::string path = m_capture.CaptureFile().ToUtf8();
    const struct {
        State state;
        std::string caption;
    } waits[] = {
        {State::Unauthorized, path + " (waiting for R58M123: unauthorized)"},
        {State::Offline, path + " (waiting for R58M123: offline)"},
    };
    for (const auto& wait : waits) {
        server.SetState(wait.state);
        ASSERT_TRUE(WaitUntil([&] { return LastCaption(m_view) == wait.caption; }))
            << Captions(m_view).back();
        // While the device is listed but not ready the capture is active but not capturing: logcat
        // has not been started, so adb has nothing to say in the records.
        EXPECT_FALSE(m_capture.IsCapturing());
        EXPECT_TRUE(m_capture.IsActive());
    }
    server.SetState(State::Ready);
    server.DeviceLog(TimeLine(1, "one"));
    ASSERT_TRUE(WaitForRows(m_view, 1));
    EXPECT_EQ(Records(m_engine), Strings{"1|Tag1|one"}) << "no \"- waiting for device -\"";
    m_capture.StopCapture();
    ExpectIdle();
}

TEST_F(AdbCaptureTest, RealAdbWaitingForADeviceSaysSoUntilStopped) {
    // With no device and no serial there is nothing to wait for by name, so logcat is started and
    // adb does the waiting; its own message is the first row.
    FakeAdbServer server({});
    Start(WStr());
    ASSERT_TRUE(WaitForRows(m_view, 1));
    EXPECT_EQ(Records(m_engine), Strings{"1||- waiting for device -"});
    const std::string path = m_capture.CaptureFile().ToUtf8();
    // The row can arrive before the last caption does, so the test waits until the plain path is
    // the latest call the view has seen.
    EXPECT_TRUE(m_view.WaitForCalls([&](const std::vector<RecordingView::Call>& calls) {
        return !calls.empty() && calls.back().what == "caption:" + path;
    }));
    EXPECT_TRUE(m_capture.IsCapturing());
    m_capture.StopCapture();
    ExpectIdle();
    EXPECT_FALSE(m_capture.LastEnd().bEndedByItself);
    EXPECT_EQ(Captions(m_view).back(), path);
}

}  // namespace
