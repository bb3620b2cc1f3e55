#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureFixture.h"
#include "CaptureTestView.h"
#include "FakeAdbServer.h"
#include "LogFormatFixture.h"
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
// its standard output read as it comes, its errors kept in a file. The copy is made once: a
// program that ran threads stays write-locked a while after it was reaped, so copying over
// it again could fail with "Text file busy". `wrapper` comes before
// the program (a program that runs it); with `pipeline`, the output goes through that
// command first and the tool's exit status is kept in a file.
class CliRun {
public:
    CliRun(const TempDir& dir, const std::string& args, const std::string& wrapper = "",
           const std::string& pipeline = "")
        : m_errors(dir.Path("stderr")), m_status(dir.Path("status")) {
        const std::string program = dir.Path("pellucor-cli");
        if (!std::filesystem::exists(program)) std::filesystem::copy_file(PELLUCOR_CLI, program);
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

// Two crashes of one fault and an ANR, in the time format.
constexpr const char* kCrashLog =
    "12-15 08:00:01.000 E/AndroidRuntime( 4500): FATAL EXCEPTION: main\n"
    "12-15 08:00:01.000 E/AndroidRuntime( 4500): Process: com.example.app, PID: 4500\n"
    "12-15 08:00:01.000 E/AndroidRuntime( 4500): java.lang.NullPointerException: x\n"
    "12-15 08:00:01.000 E/AndroidRuntime( 4500): \tat com.example.app.Main.go(Main.java:5)\n"
    "12-15 08:00:02.000 I/Tag( 100): between\n"
    "12-15 08:00:03.000 E/ActivityManager(  500): ANR in com.example.other\n"
    "12-15 08:00:03.000 E/ActivityManager(  500): PID: 4600\n"
    "12-15 08:00:03.000 E/ActivityManager(  500): Reason: executing service x\n"
    "12-15 08:00:04.000 E/AndroidRuntime( 4700): FATAL EXCEPTION: main\n"
    "12-15 08:00:04.000 E/AndroidRuntime( 4700): Process: com.example.app, PID: 4700\n"
    "12-15 08:00:04.000 E/AndroidRuntime( 4700): java.lang.NullPointerException: y\n"
    "12-15 08:00:04.000 E/AndroidRuntime( 4700): \tat com.example.app.Main.go(Main.java:9)\n";

// The file modes are checked by tests/cli; a follower prints each crash as its block ends.
TEST(Cli, CrashesOfAGrowingFileArePrintedAsTheirBlocksEnd) {
    const TempDir dir;
    const std::string java = "\tJava\tjava.lang.NullPointerException com.example.app.Main.go\t";
    const std::string first = "1\t12-15 08:00:01.000\t4500\tcom.example.app" + java +
                              "java.lang.NullPointerException: x\n";
    const std::string anr =
        "6\t12-15 08:00:03.000\t4600\tcom.example.other\tANR\tANR com.example.other "
        "executing service x\texecuting service x\n";
    const std::string last = "9\t12-15 08:00:04.000\t4700\tcom.example.app" + java +
                             "java.lang.NullPointerException: y\n";
    const std::string growing = dir.Write("growing.log", "");
    CliRun cli(dir, "--crashes --follow " + ShellQuote(growing));
    TempDir::Append(growing, kCrashLog);
    ASSERT_TRUE(cli.ReadUntil(first + anr));
    // The last block ends with the line after it.
    TempDir::Append(growing, TimeLine(13, "after"));
    ASSERT_TRUE(cli.ReadUntil(last));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Finish(), 0);
    EXPECT_EQ(cli.Output(), first + anr + last);
}

// The backlog is written and the signal sent while the tool is held still, so that the signal
// is already waiting when it goes on reading, however late the test itself runs.
TEST(Cli, FollowStopsAtTheNextBatchOnSigintWhateverIsLeftToRead) {
    const TempDir dir;
    constexpr int kLines = 1'500'000;
    const std::string line = TimeLine(1, "flood");
    const std::string log = dir.Write("log.txt", line);
    const std::string out = dir.Path("out");
    CliRun cli(dir, "--follow " + ShellQuote(log) + " >" + ShellQuote(out));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(out) == Printed(1, 1, "flood"); }));
    ASSERT_TRUE(cli.Freeze());
    {
        std::string lines;
        lines.reserve(line.size() * (kLines - 1));
        for (int i = 1; i < kLines; ++i) lines += line;
        TempDir::Append(log, lines);
    }
    cli.Signal(SIGINT);
    cli.Continue();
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

// The rows the tool prints for `records` that `passes` lets through.
template <typename Passes>
std::string PrintedRows(const std::vector<LogInfo>& records, Passes passes) {
    std::string rows;
    for (size_t i = 0; i < records.size(); ++i) {
        const LogInfo& r = records[i];
        if (!passes(r)) continue;
        rows += std::to_string(i + 1);
        for (const WStr* field :
             {&r.m_strDate, &r.m_strTime, &r.m_strLevel, &r.m_strPid, &r.m_strTag, &r.m_strMessage})
            rows += "\t" + field->ToUtf8();
        rows += "\n";
    }
    return rows;
}

// The first line where two outputs part, for a failure that shows it and not megabytes.
std::string FirstDifference(const std::string& got, const std::string& want) {
    const size_t at =
        std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
    if (at == got.size() && at == want.size()) return "";
    const size_t line = got.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = line == std::string::npos ? 0 : line + 1;
    return "got \"" + got.substr(from, 120) + "\", want \"" + want.substr(from, 120) + "\"";
}

// Each of logcat's formats streams through a filter to the records a load makes of it,
// whether every line is parsed or only those a Find term is in, and wherever the batches are
// cut: the long format's message lines take their header's fields across the cuts.
TEST(Cli, StreamedFormatsGiveTheRecordsOfTheLoad) {
    auto contains = [](const LogInfo& r, std::string_view word) {
        return r.m_strMessage.ToUtf8().find(word) != std::string::npos;
    };
    const struct {
        const char* args;
        std::function<bool(const LogInfo&)> passes;
    } filters[] = {
        {"--find indented", [&](const LogInfo& r) { return contains(r, "indented"); }},
        {"--levels 16 --find proc",
         [&](const LogInfo& r) { return r.m_strLevel == u"E" && contains(r, "proc"); }},
        {"--remove QQQ", [](const LogInfo&) { return true; }},
    };
    const struct {
        FixtureStyle style;
        int entries;
        size_t filters;  // how many of them, the first
    } files[] = {
        // several batches of the stream, whose output is kept short
        {{"long", FixtureFormat::Long}, 150000, 2},
        {{"long epoch color", FixtureFormat::Long, false, false, false, true, 3, 1}, 3000, 3},
        {{"tag", FixtureFormat::Tag}, 3000, 3},
        {{"process", FixtureFormat::Process}, 3000, 3},
        {{"threadtime monotonic uid", FixtureFormat::ThreadTime, true, false, false, false, 6, 2},
         3000,
         3},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.style.name);
        const FixtureLog log = WriteFixtureLog(file.style, file.entries);
        for (size_t f = 0; f < file.filters; ++f) {
            SCOPED_TRACE(filters[f].args);
            // A folder for each run: the program is copied into it afresh.
            const TempDir dir;
            const std::string path = ShellQuote(dir.Write("formats.log", log.text));
            CliRun cli(dir, std::string(filters[f].args) + " " + path);
            EXPECT_EQ(cli.Finish(), 0) << cli.Errors();
            EXPECT_EQ(FirstDifference(cli.Output(), PrintedRows(log.records, filters[f].passes)),
                      "");
        }
    }
}

// A long entry's message lines keep their header's level wherever the stream cuts its
// batches: entries far longer than a seam's distance to the next header, errors and warnings
// in turn, counted through a level filter and through a Find term in every line.
TEST(Cli, LongEntriesKeepTheirFieldsAcrossTheStreamsBatches) {
    std::string text;
    int64_t errors = 0;
    for (int block = 0; text.size() < (size_t(9) << 20); ++block) {
        text += "[ 01-02 03:04:05.678  1234: 5678 " + std::string(block % 2 ? "E" : "W") +
                "/Tag      ]\n";
        for (int k = 0; k < 3000; ++k) text += "line " + std::to_string(k) + "\n";
        text += "\n";
        errors += block % 2 ? 3000 : 0;
    }
    for (const char* filter : {"--levels 16", "--levels 16 --find line"}) {
        SCOPED_TRACE(filter);
        const TempDir dir;
        const std::string path = ShellQuote(dir.Write("long.log", text));
        CliRun cli(dir, std::string(filter) + " --count " + path);
        EXPECT_EQ(cli.Finish(), 0) << cli.Errors();
        EXPECT_EQ(cli.Output(), std::to_string(errors) + "\n");
    }
}

// A line in colour is searched without its escapes, as the window searches it, also where an
// escape stands inside the term.
TEST(Cli, FindSeesALineInColourAsTheWindowDoes) {
    const TempDir dir;
    const std::string path = ShellQuote(
        dir.Write("colour.log",
                  "\x1b[31m01-02 03:04:05.678  1  2 E Net: con\x1b[1mnection refused\x1b[0m\n"
                  "\x1b[32m01-02 03:04:05.679  1  2 I Net: connected\x1b[0m\n"));
    CliRun cli(dir, "--find \"connection\" " + path);
    EXPECT_EQ(cli.Finish(), 0) << cli.Errors();
    EXPECT_EQ(cli.Output(), "1\t01-02\t03:04:05.678\tE\t1\tNet\tconnection refused\n");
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
