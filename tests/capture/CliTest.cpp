#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureFixture.h"
#include "CaptureTestView.h"
#include "FakeAdbServer.h"
#include "ProcessFixture.h"
#include "platform/ChildProcess.h"
#include "platform/ShellQuote.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// The state letter of a process or thread, from its /proc stat file; 0 when it has none.
char StateOf(const std::filesystem::path& stat) {
    const std::string text = ReadFile(stat);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// pellucor-cli run from a copy in the test's folder, which is then the program's folder;
// its standard output read as it comes, its errors kept in a file. `wrapper` comes before
// the program (a program that runs it); with `pipeline`, the output goes through that
// command first and the tool's exit status is kept in a file.
class CliRun {
public:
    CliRun(const TempDir& dir, const std::string& args, const std::string& wrapper = "",
           const std::string& pipeline = "")
        : m_errors(dir.Path("stderr")), m_status(dir.Path("status")) {
        const std::string program = dir.Path("pellucor-cli");
        std::filesystem::copy_file(PELLUCOR_CLI, program,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(m_status);
        const std::string run =
            wrapper + ShellQuote(program) + " " + args + " 2>" + ShellQuote(m_errors);
        EXPECT_TRUE(m_process.Start(
            pipeline.empty()
                ? "exec " + run
                : "{ " + run + "; echo $? >" + ShellQuote(m_status) + "; } | " + pipeline,
            ChildOutput::Pipe));
    }
    ~CliRun() { m_process.EndGroup(); }

    // Reads standard output until it holds `text`; false when that did not come in time.
    bool ReadUntil(const std::string& text) {
        const auto deadline = ChildProcess::Clock::now() + 20s;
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
        EXPECT_TRUE(m_process.WaitForExit(ChildProcess::Clock::now() + 20s));
        return m_process.Release();
    }
    void Signal(int signal) { m_process.SignalGroup(signal); }
    // Stops every thread of the tool, as Ctrl+Z does; false when they did not all stop in
    // time. Signals sent meanwhile wait for Continue.
    bool Freeze() {
        Signal(SIGSTOP);
        const std::string tasks = "/proc/" + std::to_string(m_process.GetPid()) + "/task";
        return WaitUntil([&] {
            std::error_code error;
            for (const auto& task : std::filesystem::directory_iterator(tasks, error))
                if (StateOf(task.path() / "stat") != 'T') return false;
            return !error;
        });
    }
    void Continue() { Signal(SIGCONT); }
    const std::string& Output() const { return m_output; }
    std::string Errors() const { return ReadFile(m_errors); }
    // With a pipeline: the tool's exit status as the shell gives it, once it has ended.
    std::optional<int> PipedStatus() const {
        const std::string text = ReadFile(m_status);
        if (text.empty()) return std::nullopt;
        return std::stoi(text);
    }

private:
    std::string m_errors;
    std::string m_status;
    ChildProcess m_process;
    std::string m_output;
};

// No process that the test started is left, once the deadline has passed at the latest.
void ExpectNoneLeft(const ProcessTag& tag) {
    EXPECT_TRUE(WaitUntil([&] { return tag.Living().empty(); }))
        << ::testing::PrintToString(tag.Living());
}

// A line that is no logcat line, as the tool prints it.
std::string Bare(int number, const std::string& message) {
    return std::to_string(number) + "\t\t\t\t\t\t" + message + "\n";
}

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

TEST(Cli, CaptureThroughRealAdbPrintsTheStreamUntilSigint) {
    const TempDir dir;
    const ProcessTag tag;
    FakeAdbServer server({"R58M123"});
    CliRun cli(dir, "--capture --serial R58M123");
    server.Stream(TimeLine(1, "one") + TimeLine(2, "two"));
    ASSERT_TRUE(cli.ReadUntil(Printed(2, 2, "two")));
    server.Stream(TimeLine(3, "three"));
    ASSERT_TRUE(cli.ReadUntil(Printed(3, 3, "three")));
    cli.Signal(SIGINT);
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

// The line numbers of the records the tool printed.
std::vector<int> PrintedLines(const std::string& output) {
    std::vector<int> lines;
    for (size_t start = 0; start < output.size(); start = output.find('\n', start) + 1)
        lines.push_back(std::stoi(output.substr(start, output.find('\t', start) - start)));
    return lines;
}

TEST(Cli, ProcessShowsALogsLinesAsTheWindowDoesAndFollowsAGrowingFile) {
    const TempDir dir;
    const std::string log = dir.Write("app.log", kProcessLog);
    for (const ProcessCase& c : kProcessCases) {
        CliRun cli(dir, "--process " + ShellQuote(c.process) + " " + ShellQuote(log));
        EXPECT_EQ(cli.Finish(), 0) << c.process;
        EXPECT_EQ(PrintedLines(cli.Output()), c.lines) << c.process;
    }
    // A follower judges each line by what is known as it comes.
    const std::string growing = dir.Write("growing.log", "");
    CliRun cli(dir, "--process 'com.example.app|1800' --follow " + ShellQuote(growing));
    TempDir::Append(growing, kProcessLog);
    ASSERT_TRUE(cli.ReadUntil("remote line\n"));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(PrintedLines(cli.Output()), (std::vector<int>{3, 11, 14, 16}));
}

TEST(Cli, FollowStopsAtTheNextBatchOnSigintWhateverIsLeftToRead) {
    const TempDir dir;
    constexpr int kLines = 1'500'000;
    std::string lines;
    const std::string line = TimeLine(1, "flood");
    lines.reserve(line.size() * kLines);
    for (int i = 0; i < kLines; ++i) lines += line;
    const std::string log = dir.Write("log.txt", lines);
    lines = std::string();
    const std::string out = dir.Path("out");
    CliRun cli(dir, "--follow " + ShellQuote(log) + " >" + ShellQuote(out));
    ASSERT_TRUE(WaitUntil(
        [&] { return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0; }));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Finish(), 0);
    const std::string printed = ReadFile(out);
    EXPECT_LT(std::count(printed.begin(), printed.end(), '\n'), kLines);
}

TEST(Cli, FollowReportsAReadErrorAsALoadDoes) {
    const TempDir dir;
    // Its first bytes are no memory of the tool: reading them fails with EIO.
    CliRun cli(dir, "--follow /proc/self/mem");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
    EXPECT_EQ(cli.Output(), "");
    EXPECT_EQ(cli.Errors(), "pellucor-cli: /proc/self/mem: read error\n");
}

TEST(Cli, FollowReadsATruncatedFileAgainAndARotatedOneToItsEnd) {
    const TempDir dir;
    const std::string log = dir.Write("log.txt", TimeLine(1, "one") + TimeLine(2, "two"));
    CliRun cli(dir, "--follow " + ShellQuote(log));
    ASSERT_TRUE(cli.ReadUntil(Printed(2, 2, "two")));
    TempDir::Append(log, "12-15 08:00:13.000 I/Tag( 1): cut");
    // Rewritten shorter, as `>` over a log does: the cut line is not shown.
    dir.Write("log.txt", TimeLine(3, "three"));
    ASSERT_TRUE(cli.ReadUntil(Printed(3, 3, "three")));
    const std::string truncated = "pellucor-cli: " + log + ": file truncated\n";
    EXPECT_EQ(cli.Errors(), truncated);
    // Rotated: the old file's last line, then the new file's.
    TempDir::Append(log, TimeLine(4, "four"));
    ASSERT_EQ(std::rename(log.c_str(), dir.Path("log.txt.1").c_str()), 0);
    dir.Write("log.txt", TimeLine(5, "five"));
    ASSERT_TRUE(cli.ReadUntil(Printed(5, 5, "five")));
    TempDir::Append(log, TimeLine(6, "six"));
    ASSERT_TRUE(cli.ReadUntil(Printed(6, 6, "six")));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(), Printed(1, 1, "one") + Printed(2, 2, "two") + Printed(3, 3, "three") +
                                Printed(4, 4, "four") + Printed(5, 5, "five") +
                                Printed(6, 6, "six"));
    EXPECT_EQ(cli.Errors(),
              truncated + "pellucor-cli: " + log + ": file replaced; following the new file\n");
}

TEST(Cli, FollowRefusesWhatCannotGrowByAppending) {
    const TempDir dir;
    const std::string fifo = dir.Path("fifo"), loop = dir.Path("loop");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    for (const std::string& path :
         {dir.Path(""), fifo, std::string("/dev/zero"), loop, dir.Path("missing")}) {
        SCOPED_TRACE(path);
        CliRun cli(dir, "--follow " + ShellQuote(path));
        EXPECT_EQ(ExitCodeOf(cli.Finish()), 2);
        EXPECT_EQ(cli.Output(), "");
        const std::string errors = cli.Errors();
        EXPECT_TRUE(errors.starts_with("pellucor-cli: cannot follow " + path + ": ")) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
    }
}

TEST(Cli, CaptureLeavesNoAdbHoweverTheToolEnds) {
    const TempDir dir;
    const ProcessTag tag;
    const struct {
        int signal;
        bool stops;  // ends the capture as STOP does; else the tool dies at once
    } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGKILL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        StandInAdb adb(dir);
        CliRun cli(dir, "--capture");
        adb.Feed(TimeLine(1, "one"));
        ASSERT_TRUE(cli.ReadUntil(Printed(1, 1, "one")));
        const pid_t adbPid = adb.Runs().back().pid;
        const std::vector<pid_t> living = tag.Living();
        ASSERT_NE(std::find(living.begin(), living.end(), adbPid), living.end());
        cli.Signal(c.signal);
        const int status = cli.Finish();
        if (c.stops)
            EXPECT_EQ(status, 0);
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        ExpectNoneLeft(tag);
    }
}

// The tool is held still while adb writes a backlog and the signals come, so that it has
// read none of the backlog when they reach it. A signal that comes while the same one waits
// is lost in it, so a second one is another of those that stop the tool.
TEST(Cli, OneSignalPrintsWhatAdbWroteLastAndASecondStopsItsReading) {
    const struct {
        std::vector<int> signals;
        int lines;  // with two signals, far more than the tool reads while it takes them
        bool readToTheEnd;
    } cases[] = {{{SIGINT}, 100'000, true}, {{SIGINT, SIGTERM}, 1'500'000, false}};
    const std::string line = TimeLine(1, "flood");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signals.size());
        const TempDir dir;
        const ProcessTag tag;
        StandInAdb adb(dir);
        const std::string out = dir.Path("out");
        CliRun cli(dir, "--capture >" + ShellQuote(out));
        std::string lines;
        lines.reserve(line.size() * size_t(c.lines));
        for (int i = 0; i < c.lines; ++i) lines += line;
        adb.Feed(line);
        ASSERT_TRUE(WaitUntil([&] { return ReadFile(out) == Printed(1, 1, "flood"); }));
        ASSERT_TRUE(cli.Freeze());
        adb.Feed(std::string_view(lines).substr(line.size()));
        const std::string errors = cli.Errors();
        const std::string path = errors.substr(0, errors.find('\n'));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::file_size(path) == lines.size(); }));
        for (const int signal : c.signals) cli.Signal(signal);
        cli.Continue();
        EXPECT_EQ(cli.Finish(), 0);
        ExpectNoneLeft(tag);
        EXPECT_TRUE(ReadFile(path) == lines) << "the file keeps every line adb wrote";
        const std::string printed = ReadFile(out);
        const auto printedLines = std::count(printed.begin(), printed.end(), '\n');
        EXPECT_TRUE(printed.starts_with(Printed(1, 1, "flood"))) << "what was printed stays";
        EXPECT_TRUE(printed.ends_with(Printed(int(printedLines), 1, "flood")));
        if (c.readToTheEnd)
            EXPECT_EQ(printedLines, c.lines);
        else
            EXPECT_LT(printedLines, c.lines);
    }
}

// Sanitizers reserve far more address space than any limit that would bite here.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(Cli, RunningOutOfMemoryEndsTheCaptureAndAdbAndSaysSo) {
    const TempDir dir;
    const ProcessTag tag;
    // adb writes its lines and goes on running, deaf to SIGTERM; blank lines cost the store
    // most per byte: 20 MB of them need far more than the limit.
    StandInAdb adb(dir, "hang");
    const std::string blank = dir.Write("blank", std::string(20'000'000, '\n'));
    const ScopedEnv feed("PELLUCOR_ADB_FEED", blank);
    CliRun cli(dir, "--capture >/dev/null", "prlimit --as=700000000 ");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
    ExpectNoneLeft(tag);
    const std::string errors = cli.Errors();
    const std::string path = errors.substr(0, errors.find('\n'));
    EXPECT_EQ(errors, path + "\npellucor-cli: " + path + ": out of memory\n");
    EXPECT_EQ(std::filesystem::file_size(path), 20'000'000u) << "the file keeps every line";
}
#endif

TEST(Cli, AFullDiskEndsTheCaptureAndSaysSo) {
    const TempDir dir;
    const ProcessTag tag;
    StandInAdb adb(dir);
    const ScopedEnv flood("PELLUCOR_ADB_FLOOD", "1");
    // The capture file goes beside the program, on a file system of its own with little room
    // beside it, in a mount namespace of the tool's own.
    const std::string small = dir.Path("small");
    std::filesystem::create_directory(small);
    const auto room = std::filesystem::file_size(PELLUCOR_CLI) + 256 * 1024;
    const std::string mount = "mount -t tmpfs -o size=" + std::to_string(room) + " tmpfs " +
                              ShellQuote(small) + " && cp \"$0\" " + ShellQuote(small) +
                              " && exec " + ShellQuote(small + "/pellucor-cli") + " \"$@\"";
    {
        CliRun probe(dir, "", "unshare -m sh -c " + ShellQuote(mount + " --version") + " ");
        if (ExitCodeOf(probe.Finish()) != 0) GTEST_SKIP() << "no mount namespace here";
    }
    CliRun cli(dir, "--capture >/dev/null", "unshare -m sh -c " + ShellQuote(mount) + " ");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
    ExpectNoneLeft(tag);
    const std::string errors = cli.Errors();
    const std::string path = small + "/Nimbrel_ADB_";
    EXPECT_TRUE(errors.starts_with(path)) << errors;
    const std::string last = errors.substr(errors.rfind('\n', errors.size() - 2) + 1);
    EXPECT_TRUE(last.starts_with("pellucor-cli: " + path) && last.ends_with(".txt: disk full\n"))
        << last;
}

TEST(Cli, AReaderThatGoesAwayEndsTheCapture) {
    const TempDir dir;
    const ProcessTag tag;
    StandInAdb adb(dir);
    CliRun cli(dir, "--capture", "", "head -n 1");
    adb.Feed(TimeLine(1, "one"));
    ASSERT_TRUE(cli.ReadUntil(Printed(1, 1, "one")));
    // The tool learns that head has gone at its next write.
    EXPECT_TRUE(WaitUntil([&] {
        adb.Feed(TimeLine(2, "two"));
        return cli.PipedStatus().has_value();
    }));
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.PipedStatus(), 128 + SIGPIPE) << "as a pipeline expects, after the stop";
    EXPECT_EQ(cli.Output(), Printed(1, 1, "one"));
    ExpectNoneLeft(tag);
}

TEST(Cli, OutputThatCannotBeWrittenFailsWithOneLine) {
    const TempDir dir;
    const ProcessTag tag;
    const std::string log = dir.Write("log.txt", TimeLine(1, "one"));
    StandInAdb adb(dir);
    adb.SetDevices("List of devices attached\nR58M\tdevice\n");
    const std::string runs[] = {"--capture", "--devices", ShellQuote(log),
                                "--count " + ShellQuote(log)};
    for (const std::string& args : runs) {
        SCOPED_TRACE(args);
        CliRun cli(dir, args + " >/dev/full");
        if (args == "--capture") adb.Feed(TimeLine(1, "one"));
        EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
        EXPECT_TRUE(cli.Errors().ends_with(
                        "\npellucor-cli: cannot write the output: No space left on device\n") ||
                    cli.Errors() ==
                        "pellucor-cli: cannot write the output: No space left on device\n")
            << cli.Errors();
        ExpectNoneLeft(tag);
    }
}

TEST(Cli, AdbFailingEndsTheCaptureWithItsStatusAndItsMessagesAsRecords) {
    const TempDir dir;
    const ProcessTag tag;
    {
        StandInAdb adb(dir, "fail");
        CliRun cli(dir, "--capture");
        adb.Feed(TimeLine(1, "one"));
        adb.CloseFeed();
        EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
        EXPECT_EQ(cli.Output(), Printed(1, 1, "one") + Bare(2, "error: device offline"));
        EXPECT_TRUE(
            cli.Errors().ends_with("\npellucor-cli: capture ended: adb exited with status 1\n"))
            << cli.Errors();
    }
    {
        const ScopedEnv path("PATH", "/nonexistent");
        CliRun cli(dir, "--capture");
        EXPECT_EQ(ExitCodeOf(cli.Finish()), 127);
        EXPECT_EQ(cli.Output(), "");
        EXPECT_EQ(cli.Errors(),
                  "pellucor-cli: adb not found: install Android's platform tools, "
                  "Debian package adb\n");
    }
    FakeAdbServer server({"R58M123", "emulator-5554"});
    CliRun cli(dir, "--capture");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
    EXPECT_EQ(cli.Output(),
              Bare(1, "- waiting for device -") + Bare(2, "error: more than one device/emulator"));
    ExpectNoneLeft(tag);
}

TEST(Cli, DevicesPutsAdbsErrorsOnStandardError) {
    const TempDir dir;
    {
        const StandInAdb adb(dir);
        const ScopedEnv fail("PELLUCOR_ADB_DEVICES_END", "fail");
        CliRun cli(dir, "--devices");
        EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
        EXPECT_EQ(cli.Output(), "");
        EXPECT_EQ(cli.Errors(), "error: device offline\n");
    }
    const ScopedEnv path("PATH", "/nonexistent");
    CliRun cli(dir, "--devices");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 127);
    EXPECT_EQ(cli.Output(), "");
    EXPECT_EQ(cli.Errors(),
              "pellucor-cli: adb not found: install Android's platform tools, "
              "Debian package adb\n");
}

TEST(Cli, ACaptureFileThatCannotBeCreatedFailsTheCapture) {
    const TempDir dir;
    const StandInAdb adb(dir);
    // Neither the program's folder nor the user's folder for captures may be written: as
    // root, only under another user.
    const std::string data = "/proc/pellucor-none";
    const ScopedEnv dataHome("XDG_DATA_HOME", data);
    const bool root = ::geteuid() == 0;
    if (!root) std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0555));
    CliRun cli(dir, "--capture",
               root ? "env -C / setpriv --reuid=65534 --regid=65534 --clear-groups " : "env -C / ");
    EXPECT_EQ(ExitCodeOf(cli.Finish()), 1);
    if (!root) std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
    const std::string errors = cli.Errors();
    EXPECT_TRUE(errors.starts_with("pellucor-cli: cannot create " + data +
                                   "/pellucor/captures/Nimbrel_ADB_"))
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(adb.Runs().size(), 0u);
}

TEST(Cli, ASerialReachesAdbByteForByte) {
    const TempDir dir;
    const StandInAdb adb(dir);
    const std::string serial = "R58M\xff\xfe";
    adb.SetDevices("List of devices attached\n" + serial + "\tdevice\n\n");
    CliRun cli(dir, "--capture --serial " + ShellQuote(serial));
    ASSERT_TRUE(WaitUntil([&] { return !adb.Runs().empty(); }));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(adb.Runs()[0].args, (std::vector<std::string>{"-s", serial, "logcat", "-v", "time"}));
}

}  // namespace

namespace {

TEST(CliDevices, ADeviceThatIsNotReadyHasItsStateInWords) {
    const TempDir dir;
    const StandInAdb adb(dir);
    adb.SetDevices(
        "List of devices attached\nR58M40ABCDE\tunauthorized\nemulator-5554\tdevice\n"
        "R58M40FGHIJ\toffline\n0123456789ABCDEF\tno permissions (user in plugdev group; are "
        "your udev rules wrong?); see [http://developer.android.com/tools/device.html]\n\n");
    CliRun cli(dir, "--devices");
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(),
              "R58M40ABCDE\tunauthorized: accept the prompt on the device\nemulator-5554\n"
              "R58M40FGHIJ\toffline\n0123456789ABCDEF\tno permissions: see the udev rules\n");
}

TEST(CliCapture, AReadOnlyProgramFolderCapturesIntoTheUsersDataFolder) {
    const TempDir dir;
    const ProcessTag tag;
    StandInAdb adb(dir);
    // A folder the tool's user may write, which it makes its captures folder in.
    const std::string data = dir.Path("data");
    std::filesystem::create_directory(data);
    std::filesystem::permissions(data, std::filesystem::perms::all);
    const ScopedEnv dataHome("XDG_DATA_HOME", data);
    const bool root = ::geteuid() == 0;
    if (!root) std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0555));
    CliRun cli(dir, "--capture", root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "");
    const std::string folder = data + "/pellucor/captures/";
    const bool shown = WaitUntil([&] { return cli.Errors().find('\n') != std::string::npos; });
    cli.Signal(SIGTERM);
    cli.Finish();
    if (!root) std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
    ASSERT_TRUE(shown);
    const std::string errors = cli.Errors();
    const std::string path = errors.substr(0, errors.find('\n'));
    EXPECT_TRUE(path.starts_with(folder + "Nimbrel_ADB_") && path.ends_with(".txt")) << errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    ExpectNoneLeft(tag);
}

TEST(CliCapture, ADeviceThatGoesAndComesBackGoesOnWithADividerRecord) {
    const TempDir dir;
    const ProcessTag tag;
    FakeAdbServer server({"R58M123"});
    CliRun cli(dir, "--capture --serial R58M123");
    server.DeviceLog(TimeLine(1, "one"));
    ASSERT_TRUE(cli.ReadUntil(Printed(1, 1, "one")));
    const auto devicesAsked = [&] {
        const std::vector<std::string> requests = server.Requests();
        return std::count(requests.begin(), requests.end(), "host:devices");
    };
    const auto asked = devicesAsked();
    server.Unplug();
    // The tool asks after the device once adb has ended.
    ASSERT_TRUE(WaitUntil([&] { return devicesAsked() > asked; }));
    server.DeviceLog(TimeLine(2, "two"));
    server.Replug();
    ASSERT_TRUE(cli.ReadUntil(Printed(3, 2, "two")));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Finish(), 0);
    const std::string divider = "2\t\t\t\t\t\t--------- device R58M123 gone ";
    EXPECT_TRUE(cli.Output().starts_with(Printed(1, 1, "one") + divider)) << cli.Output();
    const std::string errors = cli.Errors();
    const size_t back = errors.find("\npellucor-cli: device R58M123 gone ");
    ASSERT_NE(back, std::string::npos) << errors;
    EXPECT_NE(errors.find(", back ", back), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    ExpectNoneLeft(tag);
}

}  // namespace
