// The names of the device's processes during a capture: asked through the stand-in for adb
// and through Debian's adb client, and what a question that hangs or fails leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureFixture.h"
#include "CaptureTestView.h"
#include "FakeAdbServer.h"
#include "capture/AdbCapture.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// A line in logcat's "time" format. Only the PID and the message vary, as the tests tell rows
// apart by these two.
std::string PidLine(int pid, const std::string& message) {
    return "12-15 08:00:10.000 I/App( " + std::to_string(pid) + "): " + message + "\n";
}

// The messages of the rows the list would show.
Strings ShownMessages(LogEngine& engine) {
    Strings messages;
    // The messages are copied out inside the callback, since the refilter thread runs beside the
    // test and the rows may change once ReadRows has returned.
    engine.ReadRows([&] {
        const LogRows& rows = engine.DisplayedRows();
        for (int32_t i = 0; i < rows.GetSize(); ++i)
            messages.push_back(rows.At(i).m_strMessage.ToUtf8());
    });
    return messages;
}

// Each run becomes one string with its arguments joined by single spaces, so "shell ps" as one
// argument and as two look alike here.
Strings Args(const std::vector<StandInAdb::Run>& runs) {
    Strings args;
    for (const StandInAdb::Run& run : runs) {
        std::string joined;
        for (const std::string& arg : run.args) joined += (joined.empty() ? "" : " ") + arg;
        args.push_back(joined);
    }
    return args;
}

// Members are built in the order declared and destroyed in reverse: the capture refers to the
// engine and the view, and the engine to the view, so each must come after what it uses.
class DeviceProcessesTest : public testing::Test {
protected:
    DeviceProcessesTest() {
        m_capture.Settings().strCaptureDir = m_dir.Path("");
        // A test need not wait seconds for the next question.
        m_capture.Settings().processAskInterval = 0ms;
        m_engine.StartRefilterThread();
    }
    // Runs after a failed assertion too, when a test has returned before its own StopCapture. The
    // capture ends first, while the engine it feeds still has its refilter thread.
    ~DeviceProcessesTest() override {
        m_capture.EndCapture();
        m_engine.StopRefilterThread();
    }

    // An empty serial leaves the choice of device to adb, whose arguments then have no "-s". A
    // failed assertion here returns from this helper only; the test itself goes on.
    void Start(const WStr& serial = WStr()) {
        ASSERT_EQ(m_capture.StartCapture(serial), StartFailure::None);
    }
    // The whole list must match, in order, so a row too many fails as well. On failure the rows
    // are read anew and may be later than those last compared.
    testing::AssertionResult WaitForShown(const Strings& messages) {
        if (WaitUntil([&] { return ShownMessages(m_engine) == messages; }))
            return testing::AssertionSuccess();
        testing::AssertionResult failure = testing::AssertionFailure() << "shown:";
        for (const std::string& message : ShownMessages(m_engine)) failure << " " << message;
        return failure;
    }

    const ProcessTag m_tag;
    const TempDir m_dir;
    RecordingView m_view;
    LogEngine m_engine{m_view};
    AdbCapture m_capture{m_engine, m_view, [] {}};
};

TEST_F(DeviceProcessesTest, TheAppsLinesShowFromTheFirstAndItsRestartIsFollowed) {
    StandInAdb adb(m_dir);
    m_engine.m_criteria.SetProcess(u"com.example");
    Start();
    // Lines come before the device names their process, as the log's backlog does.
    adb.Feed(PidLine(2155, "one") + PidLine(612, "zygote"));
    // Waits until both lines are in the engine; otherwise the empty list checked next could just
    // mean that nothing had arrived yet.
    ASSERT_TRUE(WaitUntil([&] { return m_engine.m_allLogs.GetSize() == 2; }));
    EXPECT_EQ(ShownMessages(m_engine), Strings{});
    // Once 2155 has a name that fits the filter, "one" has to appear as well, though it came
    // before the name.
    adb.SetProcessList("  PID NAME\n  612 zygote64\n 2155 com.example.app\n");
    adb.Feed(PidLine(2155, "two"));
    ASSERT_TRUE(WaitForShown({"one", "two"}));
    // The app starts again under another PID, and the device names it there.
    adb.SetProcessList("  PID NAME\n  612 zygote64\n 3004 com.example.app\n");
    adb.Feed(PidLine(3004, "three") + PidLine(612, "zygote again"));
    ASSERT_TRUE(WaitForShown({"one", "two", "three"}));
    adb.Feed(PidLine(3004, "four"));
    EXPECT_TRUE(WaitForShown({"one", "two", "three", "four"}));
    EXPECT_EQ(Args(adb.ShellRuns()).front(), "shell ps -A -o PID,NAME");
    m_capture.StopCapture();
    EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
}

TEST_F(DeviceProcessesTest, AnOldDeviceIsAskedWithPlainPsFromItsFirstEmptyAnswerOn) {
    StandInAdb adb(m_dir);
    // The old toolbox takes "-A" for a name to look for, and finds none.
    adb.SetProcessList("USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\r\n");
    // The heading has 8 names but the row 9 fields, as the state "S" has no heading. The name is
    // therefore the row's last field, not the one at NAME's position.
    adb.SetOldProcessList(
        "USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\r\n"
        "u0_a55    1234  180   512000 40000 ffffffff 00000000 S com.whatsapp\r\n");
    adb.SetDevices("List of devices attached\n0123456789ABCDEF\tdevice\n\n");
    Start(u"0123456789ABCDEF");
    ASSERT_TRUE(WaitUntil([&] { return m_engine.IsProcessNamed(1234); }));
    EXPECT_EQ(m_engine.KnownProcessNames(), std::vector<std::u16string>{u"com.whatsapp"});
    // PID 77 is in neither list, so there is still a name to ask for and a third run follows.
    adb.Feed(PidLine(77, "from a process not named yet"));
    ASSERT_TRUE(WaitUntil([&] { return adb.ShellRuns().size() >= 3; }));
    m_capture.StopCapture();
    const Strings args = Args(adb.ShellRuns());
    // Only the first three runs are compared, because with no pause between questions more may
    // have started before the stop. The empty answer to "-A" leads to plain ps at once, and the
    // next question goes straight to plain ps.
    EXPECT_EQ(Strings(args.begin(), args.begin() + 3),
              (Strings{"-s 0123456789ABCDEF shell ps -A -o PID,NAME",
                       "-s 0123456789ABCDEF shell ps", "-s 0123456789ABCDEF shell ps"}));
}

TEST_F(DeviceProcessesTest, APsThatHangsOrFailsLeavesTheCaptureAsItWas) {
    for (const char* end : {"hang", "fail"}) {
        SCOPED_TRACE(end);
        StandInAdb adb(m_dir);
        const ScopedEnv psEnd("PELLUCOR_ADB_PS_END", end);
        m_capture.Settings().processAnswerLimit = 200ms;
        // The view lives through both passes, so the rows it noted for "hang" must not count
        // towards the three awaited for "fail".
        m_view.Forget();
        // Runs are counted from here, so that those of the first pass can't stand for questions of
        // the second. The run at this index is the pass's first question, whose process must be
        // gone below.
        const size_t runsBefore = adb.ShellRuns().size();
        Start();
        adb.Feed(PidLine(2155, "one") + PidLine(2156, "two"));
        // A second question comes only once the first has ended, killed if need be.
        ASSERT_TRUE(WaitUntil([&] { return adb.ShellRuns().size() >= runsBefore + 2; }));
        const std::vector<pid_t> living = m_tag.Living();
        EXPECT_EQ(std::count(living.begin(), living.end(), adb.ShellRuns()[runsBefore].pid), 0);
        // Fed after a question has already ended badly, to show that lines still get through.
        adb.Feed(PidLine(2155, "three"));
        ASSERT_TRUE(WaitForRows(m_view, 3));
        EXPECT_EQ(ShownMessages(m_engine), (Strings{"one", "two", "three"}));
        EXPECT_FALSE(m_engine.IsProcessNamed(2155));
        EXPECT_TRUE(m_capture.IsCapturing());
        m_capture.StopCapture();
        EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
    }
}

TEST_F(DeviceProcessesTest, AClearDuringTheCaptureLooksAtTheLinesAfterItFromTheTop) {
    StandInAdb adb(m_dir);
    Start();
    adb.Feed(PidLine(2155, "one") + PidLine(2156, "two"));
    // Two runs mean that the question thread has been at work on these lines before they are
    // cleared.
    ASSERT_TRUE(WaitUntil([&] { return adb.ShellRuns().size() >= 2; }));
    // The window's Clear, while the question thread looks at the capture's lines.
    m_engine.ClearLogs();
    adb.SetProcessList("  PID NAME\n 3004 com.example.app\n");
    // This line is the first in the emptied list. A thread that went on from its old place, after
    // the two earlier lines, would pass it over and 3004 would stay without a name.
    adb.Feed(PidLine(3004, "after the clear"));
    EXPECT_TRUE(WaitUntil([&] { return m_engine.IsProcessNamed(3004); }));
    m_capture.StopCapture();
}

TEST_F(DeviceProcessesTest, RealAdbAsksTheChosenDevice) {
    FakeAdbServer server({"R58M123", "emulator-5554"});
    server.SetProcessList("  PID NAME\n 2155 com.example.app\n");
    Start(u"emulator-5554");
    ASSERT_TRUE(WaitUntil([&] { return m_engine.IsProcessNamed(2155); }));
    // Kept in a variable so that both iterators below come from the same list. The request is
    // searched for, not expected at a fixed place, as the capture sends others too.
    const Strings requests = server.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "shell:ps -A -o PID,NAME"),
              requests.end());
    m_capture.StopCapture();
    EXPECT_EQ(m_tag.Living(), std::vector<pid_t>{});
}

}  // namespace
