#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CaptureFixture.h"
#include "FakeAdbServer.h"
#include "capture/DeviceList.h"
#include "platform/PathText.h"

namespace {

using namespace std::chrono_literals;

// Each row as the list shows it, and after a bar the serial a capture passes to adb.
std::vector<std::string> Rows(std::string_view answer) {
    std::vector<std::string> rows;
    // The two halves are converted differently: the text as UTF-8, the serial through PathToBytes.
    // Byte E9 thus shows as the replacement character before the bar and is still E9 after it. A
    // row without a serial ends with the bar.
    for (const DeviceRow& row : ParseDeviceList(answer))
        rows.push_back(row.text.ToUtf8() + "|" + PathToBytes(row.serial.ToU16()));
    return rows;
}

using Strings = std::vector<std::string>;

TEST(ParseDeviceList, KeepsSerialsAndWhatIsNotAdbsOwn) {
    // The zero byte case gives its length, 9 + 1 + 9 = 19, because a string built from the literal
    // alone would end at the zero and never hold the second device. Among the error lines, "*
    // failed" is dropped for its leading star, while stars inside a line do no harm.
    const struct {
        const char* name;
        std::string answer;
        Strings rows;
    } cases[] = {
        {"header with its trailing space",
         "List of devices attached \nR58M\tdevice\nemulator-5554\tdevice\n\n",
         {"R58M|R58M", "emulator-5554|emulator-5554"}},
        {"header without it", "List of devices attached\r\nR58M\tdevice\r\n\r\n", {"R58M|R58M"}},
        {"adb starting its server",
         "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
         "List of devices attached\nR58M\tdevice\n\n",
         {"R58M|R58M"}},
        {"only the header", "List of devices attached\n\n", {}},
        {"separators at both ends", "\t\r\nR58M\tdevice\t\n\n\t", {"R58M|R58M"}},
        {"errors are rows without a serial",
         "error: could not install *smartsocket* listener\n* failed\n",
         {"error: could not install *smartsocket* listener|"}},
        {"nothing after a zero byte", std::string("A\tdevice\n\0B\tdevice\n", 19), {"A|A"}},
        {"a serial's bytes kept", "S\xe9rial\tdevice\n", {"S\xef\xbf\xbdrial|S\xe9rial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(c.answer), c.rows);
    }
}

TEST(ParseDeviceList, ADeviceThatIsNotReadyIsOneRowWithItsStateInWords) {
    // The state is shorter than what adb prints when an explanation follows: "no permissions (user
    // in ..." gives the state "no permissions", and the row's text has its own hint instead.
    const struct {
        std::string line;
        std::string row;
        std::string state;
    } cases[] = {
        {"R58M40ABCDE\tunauthorized", "R58M40ABCDE (unauthorized: accept the prompt on the device)",
         "unauthorized"},
        {"R58M40ABCDE\toffline", "R58M40ABCDE (offline)", "offline"},
        {"0123456789ABCDEF\tno permissions (user in plugdev group; are your udev rules wrong?); "
         "see [http://developer.android.com/tools/device.html]",
         "0123456789ABCDEF (no permissions: see the udev rules)", "no permissions"},
        {"emulator-5554\trecovery", "emulator-5554 (recovery)", "recovery"},
        {"R58M40ABCDE\tdevice", "R58M40ABCDE", "device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<DeviceRow> rows =
            ParseDeviceList("List of devices attached\n" + c.line + "\n\n");
        // An assertion that ends the test, since the checks below index rows[0].
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text.ToUtf8(), c.row);
        EXPECT_EQ(rows[0].serial.ToUtf8(), c.line.substr(0, c.line.find('\t')));
        EXPECT_EQ(rows[0].state.ToUtf8(), c.state);
        EXPECT_EQ(rows[0].IsReady(), c.state == "device");
    }
}

TEST(CanStartAdb, FindsAnAdbOnTheSearchPathAsTheShellDoes) {
    const TempDir dir;
    std::filesystem::create_directory(dir.Path("bin"));
    std::filesystem::create_directory(dir.Path("plain"));
    // Both files are called adb, and only this one gets the execute bit, so the name alone must
    // not count as found.
    const std::string runnable = dir.Write("bin/adb", "#!/bin/sh\n");
    std::filesystem::permissions(runnable, std::filesystem::perms::owner_all);
    dir.Write("plain/adb", "not a program");
    // The last path has an empty entry between its colons, which a shell takes for the current
    // directory; no adb is expected there either.
    const struct {
        std::string path;
        bool found;
    } cases[] = {
        {"/nonexistent", false},
        {dir.Path("plain"), false},
        {"/nonexistent:" + dir.Path("bin"), true},
        {dir.Path("plain") + "::/nonexistent", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ScopedEnv path("PATH", c.path);
        EXPECT_EQ(CanStartAdb(), c.found);
    }
}

TEST(ReadDeviceAnswer, ReadsUntilAdbClosesUpToTheLimitOfBytes) {
    const TempDir dir;
    const StandInAdb adb(dir);
    {
        // Written a line at a time: the whole answer counts, not its first chunk.
        const ScopedEnv slow("PELLUCOR_ADB_SLOW", "1");
        adb.SetDevices(
            "* daemon not running; starting now at tcp:5037\n"
            "* daemon started successfully\nList of devices attached\nR58M\tdevice\n"
            "emulator-5554\tdevice\n\n");
        const DeviceAnswer answer = ReadDeviceAnswer().value();
        EXPECT_EQ(Rows(answer.text), (Strings{"R58M|R58M", "emulator-5554|emulator-5554"}));
        EXPECT_EQ(answer.exitCode, 0);
    }

    std::string longAnswer = "List of devices attached\n";
    while (longAnswer.size() < 5000) longAnswer += "0123456789ABCDEF\tdevice\n";
    adb.SetDevices(longAnswer);
    const std::string answer = ReadDeviceAnswer().value().text;
    EXPECT_EQ(answer, longAnswer.substr(0, kDeviceAnswerBytes));
    EXPECT_EQ(Rows(answer).back(), "0123456789ABCD|") << "the line cut at the limit, as cut";
}

TEST(ReadDeviceAnswer, AHangingAdbEndsAtTheLimitWithTheRowsSoFar) {
    const TempDir dir;
    const ProcessTag tag;
    const StandInAdb adb(dir);
    const ScopedEnv hang("PELLUCOR_ADB_DEVICES_END", "hang");
    adb.SetDevices("List of devices attached\nR58M\tdevice\n");
    // Running out of time is not a failure of the read: value() still holds what arrived before
    // the 300 ms were over.
    EXPECT_EQ(Rows(ReadDeviceAnswer(300ms).value().text), Strings{"R58M|R58M"});
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{}) << "the stand-in ignores SIGTERM: it got SIGKILL";
}

TEST(ReadDeviceAnswer, AMissingOrFailingAdbGivesItsErrorAsRowsAndItsStatus) {
    const TempDir dir;
    {
        const ScopedEnv path("PATH", "/nonexistent");
        const DeviceAnswer answer = ReadDeviceAnswer().value();
        // The shell's own error message arrives in the answer like adb's output, and having no tab
        // it becomes a row without a serial. 127 is the shell's status for a command it can't
        // find.
        EXPECT_EQ(Rows(answer.text), Strings{"sh: 1: exec: adb: not found|"});
        EXPECT_EQ(answer.exitCode, 127);
    }
    const StandInAdb adb(dir);
    const ScopedEnv fail("PELLUCOR_ADB_DEVICES_END", "fail");
    const DeviceAnswer answer = ReadDeviceAnswer().value();
    EXPECT_EQ(Rows(answer.text), Strings{"error: device offline|"});
    EXPECT_EQ(answer.exitCode, 1);
}

TEST(ReadDeviceAnswer, RealAdbListsExactlyTheSerials) {
    const ProcessTag tag;
    FakeAdbServer server({"R58M123", "emulator-5554"});
    EXPECT_EQ(Rows(ReadDeviceAnswer().value().text),
              (Strings{"R58M123|R58M123", "emulator-5554|emulator-5554"}));
    // The client asks for the server's version before the devices, and the fake server has to
    // answer both for the list to come.
    EXPECT_EQ(server.Requests(), (Strings{"host:version", "host:devices"}));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

}  // namespace
