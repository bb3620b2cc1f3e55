#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CaptureFixture.h"
#include "CaptureTestView.h"
#include "FakeAdbServer.h"
#include "platform/ChildProcess.h"
#include "platform/ShellQuote.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// pellucor-cli run from a copy in the test's folder, which is then the program's folder;
// its standard output read as it comes, its errors kept in a file.
class CliRun {
public:
    CliRun(const TempDir& dir, const std::string& args) : m_errors(dir.Path("stderr")) {
        const std::string program = dir.Path("pellucor-cli");
        std::filesystem::copy_file(PELLUCOR_CLI, program,
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(m_process.Start(
            "exec " + ShellQuote(program) + " " + args + " 2>" + ShellQuote(m_errors),
            ChildOutput::Pipe));
    }
    ~CliRun() { m_process.EndGroup(); }

    // Reads standard output until it holds `text`; false when that did not come in time.
    bool ReadUntil(const std::string& text) {
        const auto deadline = CChildProcess::Clock::now() + 20s;
        while (!m_output.ends_with(text)) {
            // A byte at a time, so that the read returns as soon as the text is there.
            char byte;
            size_t got = 0;
            if (m_process.ReadOutput(&byte, 1, deadline, got) != OutputEnd::Full) return false;
            m_output += byte;
        }
        return true;
    }
    // Reads the rest of the output and the exit status, once the program has ended.
    int Finish() {
        ReadUntil(std::string(1, '\0'));
        EXPECT_TRUE(m_process.WaitForExit(CChildProcess::Clock::now() + 20s));
        return m_process.Release();
    }
    void Signal(int signal) { m_process.SignalGroup(signal); }
    const std::string& Output() const { return m_output; }
    std::string Errors() const { return ReadFile(m_errors); }

private:
    std::string m_errors;
    CChildProcess m_process;
    std::string m_output;
};

// A record as the tool prints it.
std::string Printed(int number, int n, const std::string& message) {
    return std::to_string(number) + "\t12-15\t08:00:" + std::to_string(10 + n % 50) +
           ".000\tI\t100\tTag" + std::to_string(n % 3) + "\t" + message + "\n";
}

TEST(Cli, DevicesPrintsTheSerialsAsTheWindowListsThem) {
    const TempDir dir;
    {
        const StandInAdb adb(dir);
        adb.SetDevices(
            "* daemon not running; starting now at tcp:5037\n"
            "List of devices attached\nR58M\tdevice\nemulator-5554\tdevice\n\n");
        CliRun cli(dir, "--devices");
        EXPECT_EQ(cli.Finish(), 0);
        EXPECT_EQ(cli.Output(), "R58M\nemulator-5554\n");
    }
    FakeAdbServer server({"R58M123"});
    CliRun cli(dir, "--devices");
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(), "R58M123\n");
}

TEST(Cli, CapturePrintsFilteredRecordsAsTheyComeAndEndsOnSigint) {
    const TempDir dir;
    const ProcessTag tag;
    StandInAdb adb(dir);
    CliRun cli(dir, "--find keep --capture");
    adb.Feed(TimeLine(1, "keep one") + TimeLine(2, "drop two"));
    ASSERT_TRUE(cli.ReadUntil(Printed(1, 1, "keep one")));
    adb.Feed(TimeLine(3, "keep three"));
    ASSERT_TRUE(cli.ReadUntil(Printed(3, 3, "keep three")));
    cli.Signal(SIGINT);
    const int status = cli.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(cli.Output(), Printed(1, 1, "keep one") + Printed(3, 3, "keep three"));
    // The capture file lies beside the program and holds every line.
    const std::string errors = cli.Errors();
    ASSERT_TRUE(errors.starts_with(dir.Path("Nimbrel_ADB_"))) << errors;
    EXPECT_EQ(ReadFile(errors.substr(0, errors.find('\n'))),
              TimeLine(1, "keep one") + TimeLine(2, "drop two") + TimeLine(3, "keep three"));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST(Cli, CaptureThroughRealAdbEndsWithTheStream) {
    const TempDir dir;
    const ProcessTag tag;
    FakeAdbServer server({"R58M123"});
    CliRun cli(dir, "--capture --serial R58M123");
    server.Stream(TimeLine(1, "one") + TimeLine(2, "two"));
    ASSERT_TRUE(cli.ReadUntil(Printed(2, 2, "two")));
    server.Stream(TimeLine(3, "three"));
    server.EndStream();
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(), Printed(1, 1, "one") + Printed(2, 2, "two") + Printed(3, 3, "three"));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST(Cli, FollowPrintsWhatAGrowingFileGetsUntilSigterm) {
    const TempDir dir;
    const std::string log = dir.Write("log.txt", TimeLine(1, "one"));
    CliRun cli(dir, "--follow " + ShellQuote(log));
    ASSERT_TRUE(cli.ReadUntil(Printed(1, 1, "one")));
    TempDir::Append(log, TimeLine(2, "two"));
    ASSERT_TRUE(cli.ReadUntil(Printed(2, 2, "two")));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(), Printed(1, 1, "one") + Printed(2, 2, "two"));
}

}  // namespace
