#include "platform/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

// Milliseconds left until `deadline` for poll(2): -1 waits without a limit.
int PollTimeout(std::optional<ChildProcess::Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - ChildProcess::Clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

// Waits until `fd` is readable or `deadline` passes; true when readable.
bool PollReadable(int fd, std::optional<ChildProcess::Clock::time_point> deadline) {
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, PollTimeout(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Everything the child needs, made before the fork: after it, only async-signal-safe
// calls may run in the child of a program with other threads.
struct ChildSetup {
    const char* interpreter;
    char* const* argv;
    ChildOutput output;
    int pipeWrite;    // the output pipe's write end, for ChildOutput::Pipe
    int reportWrite;  // gets errno when the interpreter could not be started
    pid_t parent;
};

[[noreturn]] void FailChild(int reportWrite) {
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(reportWrite, &error, sizeof error);
    ::_exit(127);
}

// Runs in the child: a new session (so a group of its own and no terminal); SIGKILL once
// the thread that started it ends, however this program ends; input from /dev/null, output
// as asked, no other descriptor of this program (the window's among them) left open; every
// signal at its default action and none blocked, whatever this program set for itself.
[[noreturn]] void RunChild(const ChildSetup& setup) {
    ::setsid();
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailChild(setup.reportWrite);
    // The starting thread may have ended before the request above took effect.
    if (::getppid() != setup.parent) ::_exit(127);
    const int nullIn = ::open("/dev/null", O_RDONLY);
    if (nullIn < 0 || ::dup2(nullIn, 0) < 0) FailChild(setup.reportWrite);
    if (setup.output == ChildOutput::Pipe) {
        if (::dup2(setup.pipeWrite, 1) < 0 || ::dup2(setup.pipeWrite, 2) < 0)
            FailChild(setup.reportWrite);
    } else {
        const int nullOut = ::open("/dev/null", O_WRONLY);
        if (nullOut < 0 || ::dup2(nullOut, 1) < 0) FailChild(setup.reportWrite);
        if (setup.output == ChildOutput::Discard && ::dup2(1, 2) < 0) FailChild(setup.reportWrite);
    }
    // Marked rather than closed, so that the report pipe stays open until the exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.interpreter, setup.argv, environ);
    FailChild(setup.reportWrite);
}

// Forks the child with every signal blocked, so that none of this program's handlers runs in
// it; 0 when the fork failed.
pid_t ForkChild(const ChildSetup& setup) {
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(setup);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return pid < 0 ? 0 : pid;
}

// Waits for the child's report: true when the interpreter runs (the exec closed the pipe).
bool ChildStarted(int reportRead) {
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(reportRead, &error, sizeof error);
        if (n == 0) return true;
        if (n > 0) return false;
        if (errno != EINTR) return false;
    }
}

void Collect(pid_t pid) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Waits until no process of group `pgid` runs, or `limit` has passed; true when none does.
bool WaitForGroupEnd(pid_t pgid, std::chrono::milliseconds limit) {
    const auto deadline = ChildProcess::Clock::now() + limit;
    while (ProcessGroupRuns(pgid)) {
        if (ChildProcess::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (GetPid() != 0) EndGroup();
    ClosePipe();
}

bool ChildProcess::Start(const std::string& command, ChildOutput output, const char* interpreter) {
    if (GetPid() != 0) return false;
    ClosePipe();
    int pipeFds[2] = {-1, -1};
    if (output == ChildOutput::Pipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    int reportFds[2] = {-1, -1};
    if (::pipe2(reportFds, O_CLOEXEC) != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        if (pipeFds[1] >= 0) ::close(pipeFds[1]);
        return false;
    }
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    const ChildSetup setup{interpreter, argv, output, pipeFds[1], reportFds[1], ::getpid()};
    const pid_t pid = ForkChild(setup);
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    ::close(reportFds[1]);
    const bool started = pid != 0 && ChildStarted(reportFds[0]);
    ::close(reportFds[0]);
    // The child is not collected yet, so its id cannot have passed to another process.
    // By number: glibc 2.36 declares pidfd_open without C linkage for C++.
    const int pidFd = started ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (pidFd < 0) {
        if (pid != 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            Collect(pid);
        }
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        return false;
    }
    std::lock_guard lock(m_lock);
    m_pid = pid;
    m_pidFd = pidFd;
    m_pipeFd = pipeFds[0];
    return true;
}

pid_t ChildProcess::GetPid() const {
    std::lock_guard lock(m_lock);
    return m_pid;
}

OutputEnd ChildProcess::ReadOutput(char* buffer, size_t size, Clock::time_point deadline,
                                   size_t& got) {
    got = 0;
    while (got < size) {
        if (!PollReadable(m_pipeFd, deadline)) return OutputEnd::TimedOut;
        const ssize_t n = ::read(m_pipeFd, buffer + got, size - got);
        if (n == 0) return OutputEnd::Closed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return OutputEnd::Closed;
        }
        got += size_t(n);
    }
    return OutputEnd::Full;
}

bool ChildProcess::WaitForExit(std::optional<Clock::time_point> deadline) {
    int pidFd;
    {
        std::lock_guard lock(m_lock);
        if (m_pid == 0) return true;
        pidFd = m_pidFd;
    }
    return PollReadable(pidFd, deadline);
}

bool ChildProcess::SignalGroup(int signal) {
    std::lock_guard lock(m_lock);
    if (m_pid == 0) return false;
    ::kill(-m_pid, signal);
    return true;
}

int ChildProcess::EndGroup(std::chrono::milliseconds grace) {
    const pid_t pgid = GetPid();
    if (pgid == 0) return 0;
    SignalGroup(SIGTERM);
    WaitForExit(Clock::now() + grace);
    // What the shell started may outlive it by a moment; this is its grace too.
    if (!WaitForGroupEnd(pgid, grace)) {
        SignalGroup(SIGKILL);
        WaitForExit();
        // SIGKILL is not immediate either, nor can it be refused.
        WaitForGroupEnd(pgid, grace);
    }
    return Release();
}

int ChildProcess::Release() {
    std::lock_guard lock(m_lock);
    if (m_pid == 0) return 0;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(m_pidFd);
    m_pidFd = -1;
    m_pid = 0;
    return status;
}

void ChildProcess::ClosePipe() {
    if (m_pipeFd >= 0) ::close(m_pipeFd);
    m_pipeFd = -1;
}

int ExitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 0;
}

bool ProcessGroupRuns(pid_t pgid) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool runs = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char stat[512];
        const ssize_t n = ::read(fd, stat, sizeof stat);
        ::close(fd);
        if (n <= 0) continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
        const std::string_view text(stat, size_t(n));
        const size_t close = text.rfind(')');
        if (close == std::string_view::npos || close + 4 >= text.size()) continue;
        const char state = text[close + 2];
        if (state == 'Z' || state == 'X') continue;
        const char* field = text.data() + close + 4;
        const char* end = text.data() + text.size();
        long ppid = 0, pgrp = 0;
        auto parsed = std::from_chars(field, end, ppid);
        if (parsed.ec != std::errc() || parsed.ptr >= end) continue;
        parsed = std::from_chars(parsed.ptr + 1, end, pgrp);
        if (parsed.ec == std::errc() && pgrp == pgid) {
            runs = true;
            break;
        }
    }
    ::closedir(proc);
    return runs;
}
