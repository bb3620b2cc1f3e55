/*
 * Checks ChildProcess with real shells, and ShellQuote by the words a shell makes of its result. A
 * test starts a command, may read its output through ReadAll, and then either waits for the exit
 * and releases the child or ends its whole process group. The state of a running child is read
 * from the kernel, by system calls and under /proc. GetPid gives 0 once the child is released, so
 * tests that look at the group afterwards save the pid first.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "platform/ChildProcess.h"
#include "platform/ShellQuote.h"

namespace {

using namespace std::chrono_literals;

struct Output {
    std::string text;
    OutputEnd end;
};

// Makes a single ReadOutput call, which ends when the pipe closes, the buffer is full or the
// deadline passes. The limit is turned into a point in time at the call. The text is then cut to
// the bytes received.
Output ReadAll(ChildProcess& child, std::chrono::milliseconds limit = 20s, size_t size = 4096) {
    std::string buffer(size, '\0');
    size_t got = 0;
    const OutputEnd end =
        child.ReadOutput(buffer.data(), buffer.size(), ChildProcess::Clock::now() + limit, got);
    buffer.resize(got);
    return {buffer, end};
}

// A line of /proc/PID/status, such as "SigBlk:".
std::string StatusLine(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return line;
    return {};
}

TEST(ShellQuote, EveryValueArrivesAsOneWordAndRunsNothing) {
    const TempDir dir;
    const char* values[] = {
        "plain",
        "with space",
        "it's",
        "say \"hi\"",
        "$HOME",
        "$(touch pwned)",
        "`touch pwned`",
        "a;touch pwned",
        "a\ntouch pwned",
        "back\\slash\\",
        "*",
        "",
        "'; touch pwned; '",
        "\"; touch pwned; \"",
        "!x",
        "a|b&c>d<e",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ChildProcess shell;
        // printf repeats its format for each argument, so the bar shows word borders: "with space"
        // split in two would print "with|space|", and an empty value must still print "|". The cd
        // makes a command that slipped out of the quotes create pwned where the check below looks
        // for it.
        ASSERT_TRUE(
            shell.Start("cd " + ShellQuote(dir.Path("")) + " && printf '%s|' " + ShellQuote(value),
                        ChildOutput::Pipe));
        const Output output = ReadAll(shell);
        EXPECT_EQ(output.end, OutputEnd::Closed);
        EXPECT_EQ(output.text, std::string(value) + "|");
        ASSERT_TRUE(shell.WaitForExit(ChildProcess::Clock::now() + 20s));
        EXPECT_EQ(shell.Release(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.Path("pwned")));
    }
}

TEST(ChildProcess, RunsInItsOwnSessionWithoutTerminalOrBlockedSignals) {
    // Signals this program blocks must not stay blocked in the shell, or SIGTERM would
    // never end it.
    // Nor ignored ones: the command-line tool ignores SIGPIPE.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // A blocked mask and ignored signals pass through fork and exec, so they are set just around
    // Start. They are put back before the first ASSERT, which could otherwise leave the test
    // program with them changed.
    pthread_sigmask(SIG_BLOCK, &term, &old);
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    ChildProcess shell;
    const bool started = shell.Start("echo out; echo err >&2; exec sleep 60", ChildOutput::Pipe);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::signal(SIGPIPE, oldPipe);
    ASSERT_TRUE(started);
    const pid_t pid = shell.GetPid();
    EXPECT_EQ(::getsid(pid), pid);
    EXPECT_EQ(::getpgid(pid), pid);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    // The second field of stat is the program name in brackets and may itself contain spaces or
    // brackets. Reading therefore starts two characters after the last bracket, at the state. A
    // terminal number of 0 means that there is no controlling terminal.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string state, ppid, pgrp, session, tty;
    fields >> state >> ppid >> pgrp >> session >> tty;
    EXPECT_EQ(tty, "0");
    EXPECT_EQ(StatusLine(pid, "SigBlk:"), "SigBlk:\t0000000000000000");
    EXPECT_EQ(StatusLine(pid, "SigIgn:"), "SigIgn:\t0000000000000000");

    // Output and errors share the pipe; the read ends at the deadline while sleep runs.
    const Output output = ReadAll(shell, 300ms);
    EXPECT_EQ(output.end, OutputEnd::TimedOut);
    EXPECT_EQ(output.text, "out\nerr\n");
    const auto before = ChildProcess::Clock::now();
    shell.EndGroup();
    EXPECT_LT(ChildProcess::Clock::now() - before, 2s) << "sleep ends on SIGTERM";
    EXPECT_EQ(shell.GetPid(), 0);
    EXPECT_FALSE(ProcessGroupRuns(pid));
}

TEST(ChildProcess, EndGroupKillsWhatIgnoresTermAfterTheGrace) {
    const TempDir dir;
    const std::string started = dir.Path("started");
    ChildProcess shell;
    // The shell ignores SIGTERM and so do the children it starts; one outlives the shell.
    ASSERT_TRUE(shell.Start(
        "trap '' TERM; (sleep 60 &) ; sleep 60 & touch " + ShellQuote(started) + "; wait",
        ChildOutput::Discard));
    const pid_t pgid = shell.GetPid();
    // The file appears after the trap is set. Without this wait SIGTERM could reach the shell
    // before it ignores the signal, and the group might end before the 300 ms of grace.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(started); }));
    const auto before = ChildProcess::Clock::now();
    shell.EndGroup(300ms);
    EXPECT_GE(ChildProcess::Clock::now() - before, 300ms);
    // Asks about the group and not just the shell, so the sleep started in the subshell counts as
    // well.
    EXPECT_FALSE(ProcessGroupRuns(pgid));
    EXPECT_FALSE(shell.SignalGroup(SIGTERM)) << "released";
}

TEST(ChildProcess, EndsWithTheThreadThatStartedIt) {
    // However the program ends, its threads end with it: the shell, and a program it
    // `exec`s, go too.
    ChildProcess shell;
    std::thread([&] { ASSERT_TRUE(shell.Start("exec sleep 60", ChildOutput::Discard)); }).join();
    // The wait is shorter than the sleep of 60 seconds, so an exit in time means that the program
    // was killed. The exit code confirms it: 128 plus 9 for SIGKILL makes 137.
    ASSERT_TRUE(shell.WaitForExit(ChildProcess::Clock::now() + 20s));
    EXPECT_EQ(ExitCodeOf(shell.Release()), 128 + SIGKILL);
}

TEST(ChildProcess, ReadStopsWhenTheBufferIsFullAndStartFailsWithoutShell) {
    ChildProcess shell;
    ASSERT_TRUE(shell.Start("printf 0123456789", ChildOutput::Pipe));
    const Output output = ReadAll(shell, 20s, 4);
    EXPECT_EQ(output.end, OutputEnd::Full);
    EXPECT_EQ(output.text, "0123");
    shell.EndGroup();

    ChildProcess none;
    // A shell that cannot be executed must make Start itself return false and leave no pid behind.
    EXPECT_FALSE(none.Start("true", ChildOutput::Discard, "/nonexistent/sh"));
    EXPECT_EQ(none.GetPid(), 0);
}

}  // namespace
