#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "CaptureFixture.h"
#include "FakeAdbServer.h"
#include "capture/DeviceList.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> Rows(std::string_view answer) {
    std::vector<std::string> rows;
    for (const WStr& row : ParseDeviceList(answer)) rows.push_back(row.ToUtf8());
    return rows;
}

using Strings = std::vector<std::string>;

TEST(ParseDeviceList, KeepsSerialsAndWhatIsNotAdbsOwn) {
    const struct {
        const char* name;
        // A std::string rather than a C string, because one answer holds a zero byte: its length
        // of 19 is 9 bytes for A's line, the zero and 9 bytes for B's line. Built from a plain
        // literal it would end at the zero, and B's line would never reach the parser.
        std::string answer;
        Strings rows;
    } cases[] = {
        {"header with its trailing space",
         "List of devices attached \nR58M\tdevice\nemulator-5554\tdevice\n\n",
         {"R58M", "emulator-5554"}},
        {"header without it", "List of devices attached\r\nR58M\tdevice\r\n\r\n", {"R58M"}},
        {"adb starting its server",
         "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
         "List of devices attached\nR58M\tdevice\n\n",
         {"R58M"}},
        {"only the header", "List of devices attached\n\n", {}},
        {"separators at both ends", "\t\r\nR58M\tdevice\t\n\n\t", {"R58M"}},
        {"another state gives a row of its own",
         "List of devices attached\nR58M\tunauthorized\n",
         {"R58M", "unauthorized"}},
        {"errors are rows", "/bin/sh: 1: adb: not found\n", {"/bin/sh: 1: adb: not found"}},
        {"a failing server",
         "error: could not install *smartsocket* listener\n* failed\n",
         {"error: could not install *smartsocket* listener"}},
        {"nothing after a zero byte", std::string("A\tdevice\n\0B\tdevice\n", 19), {"A"}},
        {"bytes as characters", "S\xe9rial\tdevice\n", {"S\xc3\xa9rial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(c.answer), c.rows);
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
        EXPECT_EQ(Rows(answer.text), (Strings{"R58M", "emulator-5554"}));
        EXPECT_EQ(answer.exitCode, 0);
    }

    std::string longAnswer = "List of devices attached\n";
    while (longAnswer.size() < 5000) longAnswer += "0123456789ABCDEF\tdevice\n";
    adb.SetDevices(longAnswer);
    const std::string answer = ReadDeviceAnswer().value().text;
    EXPECT_EQ(answer, longAnswer.substr(0, kDeviceAnswerBytes));
    // The last row has 14 of the serial's 16 characters, so the limit has to fall 14 bytes into a
    // line. Another kDeviceAnswerBytes, header or serial moves the cut and changes this row.
    EXPECT_EQ(Rows(answer).back(), "0123456789ABCD") << "the token cut at the limit, as cut";
}

TEST(ReadDeviceAnswer, AHangingAdbEndsAtTheLimitWithTheRowsSoFar) {
    const TempDir dir;
    const ProcessTag tag;
    const StandInAdb adb(dir, "hang");
    adb.SetDevices("List of devices attached\nR58M\tdevice\n");
    EXPECT_EQ(Rows(ReadDeviceAnswer(300ms).value().text), Strings{"R58M"});
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{}) << "the stand-in ignores SIGTERM: it got SIGKILL";
}

TEST(ReadDeviceAnswer, AMissingOrFailingAdbGivesItsErrorAsRowsAndItsStatus) {
    const TempDir dir;
    {
        const ScopedEnv path("PATH", "/nonexistent");
        const DeviceAnswer answer = ReadDeviceAnswer().value();
        // The shell itself runs and reports that exec found no adb; 127 is a shell's status for a
        // command it cannot find.
        EXPECT_EQ(Rows(answer.text), Strings{"sh: 1: exec: adb: not found"});
        EXPECT_EQ(answer.exitCode, 127);
    }
    const StandInAdb adb(dir, "fail");
    const DeviceAnswer answer = ReadDeviceAnswer().value();
    EXPECT_EQ(Rows(answer.text), Strings{"error: device offline"});
    EXPECT_EQ(answer.exitCode, 1);
}

TEST(ReadDeviceAnswer, RealAdbListsExactlyTheSerials) {
    const ProcessTag tag;
    FakeAdbServer server({"R58M123", "emulator-5554"});
    EXPECT_EQ(Rows(ReadDeviceAnswer().value().text), (Strings{"R58M123", "emulator-5554"}));
    // The client checks the server's version before it asks for the list. The server closes the
    // connection after each of these answers, so the two requests come on two connections.
    EXPECT_EQ(server.Requests(), (Strings{"host:version", "host:devices"}));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

}  // namespace
