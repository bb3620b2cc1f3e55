#pragma once
// A command run by the shell (/bin/sh -c) in a session and process group of its own, with
// no terminal: keys typed on the user's terminal never reach it, and ending the group ends
// the shell and everything it started.
//
// The shell gets SIGKILL when the thread that started it ends, so that it never outlives
// this program, however the program ends (a crash and SIGKILL included). A command that
// `exec`s its program hands that on to it; the thread that starts a shell must therefore
// outlive it.
//
// The shell's id stays reserved until Release, even after it has ended, so the group can be
// signalled safely up to that moment; one thread may signal it while another waits.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

// Where the shell's standard output and standard error go; its input is always /dev/null.
enum class ChildOutput {
    Discard,       // both to /dev/null, as a hidden console swallows them
    Pipe,          // both into one pipe, read with ReadOutput
    ErrorsToMine,  // output to /dev/null, errors to the program's own standard error
};

// How ReadOutput ended.
enum class OutputEnd {
    Closed,    // every writer closed its end of the pipe
    Full,      // the buffer is full
    TimedOut,  // the deadline passed first
};

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A shell still held is ended and released.
    ~ChildProcess();

    // Starts `/bin/sh -c command`, or `interpreter -c command`; false when it could not
    // be started (the interpreter cannot be run, among others). The program keeps no copy of the
    // pipe's write end.
    bool Start(const std::string& command, ChildOutput output, const char* interpreter = "/bin/sh");
    // The shell's process id, which is also its group's id; 0 when none is held.
    pid_t GetPid() const;

    // Reads the pipe into `buffer` until the writers close it, `size` bytes are in, or
    // `deadline` passes. `got` is the number of bytes read.
    OutputEnd ReadOutput(char* buffer, size_t size, Clock::time_point deadline, size_t& got);

    // Waits until the shell has ended, or until `deadline`; true when it has ended.
    bool WaitForExit(std::optional<Clock::time_point> deadline = std::nullopt);
    // Sends `signal` to the whole group while the shell is held; false when none is held.
    bool SignalGroup(int signal);
    // Ends the group: SIGTERM, then SIGKILL if any of it still runs `grace` later. Waits
    // for the shell to end, releases it and returns its wait status (0 when none is held).
    int EndGroup(std::chrono::milliseconds grace = std::chrono::seconds(2));
    // Collects an ended shell and gives up its id; returns its wait status.
    int Release();

private:
    void ClosePipe();

    mutable std::mutex m_lock;  // guards m_pid against a release while signalling
    pid_t m_pid = 0;
    int m_pidFd = -1;   // readable once the shell has ended
    int m_pipeFd = -1;  // the read end of the output pipe
};

// A wait status as the shell reports it: the exit status, or 128 + the signal that ended it.
int ExitCodeOf(int waitStatus);

// True while a process of group `pgid` has not yet ended (ended ones awaiting collection
// do not count).
bool ProcessGroupRuns(pid_t pgid);
