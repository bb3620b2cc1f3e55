#include "platform/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
int PollTimeout(std::optional<CChildProcess::Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - CChildProcess::Clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

// Waits until `fd` is readable or `deadline` passes; true when readable.
bool PollReadable(int fd, std::optional<CChildProcess::Clock::time_point> deadline) {
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, PollTimeout(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// The spawn's file actions: input from /dev/null, output as asked, and no other descriptor
// of this program (the window's among them) left open in the shell.
class SpawnActions {
public:
    SpawnActions(ChildOutput output, int pipeWrite) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        if (output == ChildOutput::Pipe) {
            posix_spawn_file_actions_adddup2(&m_actions, pipeWrite, 1);
            posix_spawn_file_actions_adddup2(&m_actions, pipeWrite, 2);
        } else {
            posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
            if (output == ChildOutput::Discard) posix_spawn_file_actions_adddup2(&m_actions, 1, 2);
        }
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// A new session (so a group of its own and no terminal), no blocked signals and every
// signal at its default action, whatever this program set for itself.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attr);
        posix_spawnattr_setflags(
            &m_attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attr, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&m_attr, &all);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attr); }
    const posix_spawnattr_t* Get() const { return &m_attr; }

private:
    posix_spawnattr_t m_attr;
};

// Waits until no process of group `pgid` runs, or `limit` has passed; true when none does.
bool WaitForGroupEnd(pid_t pgid, std::chrono::milliseconds limit) {
    const auto deadline = CChildProcess::Clock::now() + limit;
    while (ProcessGroupRuns(pgid)) {
        if (CChildProcess::Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

CChildProcess::~CChildProcess() {
    if (GetPid() != 0) EndGroup();
    ClosePipe();
}

bool CChildProcess::Start(const std::string& command, ChildOutput output, const char* interpreter) {
    if (GetPid() != 0) return false;
    ClosePipe();
    int pipeFds[2] = {-1, -1};
    if (output == ChildOutput::Pipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const SpawnActions actions(output, pipeFds[1]);
    const SpawnAttributes attributes;
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, interpreter, actions.Get(), attributes.Get(), argv, environ);
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (error != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        return false;
    }
    // The shell is not collected yet, so its id cannot have passed to another process.
    // By number: glibc 2.36 declares pidfd_open without C linkage for C++.
    const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        ::kill(-pid, SIGKILL);
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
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

pid_t CChildProcess::GetPid() const {
    std::lock_guard lock(m_lock);
    return m_pid;
}

OutputEnd CChildProcess::ReadOutput(char* buffer, size_t size, Clock::time_point deadline,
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

bool CChildProcess::WaitForExit(std::optional<Clock::time_point> deadline) {
    int pidFd;
    {
        std::lock_guard lock(m_lock);
        if (m_pid == 0) return true;
        pidFd = m_pidFd;
    }
    return PollReadable(pidFd, deadline);
}

bool CChildProcess::SignalGroup(int signal) {
    std::lock_guard lock(m_lock);
    if (m_pid == 0) return false;
    ::kill(-m_pid, signal);
    return true;
}

void CChildProcess::EndGroup(std::chrono::milliseconds grace) {
    const pid_t pgid = GetPid();
    if (pgid == 0) return;
    SignalGroup(SIGTERM);
    WaitForExit(Clock::now() + grace);
    // What the shell started may outlive it by a moment; this is its grace too.
    if (!WaitForGroupEnd(pgid, grace)) {
        SignalGroup(SIGKILL);
        WaitForExit();
        // SIGKILL is not immediate either, nor can it be refused.
        WaitForGroupEnd(pgid, grace);
    }
    Release();
}

int CChildProcess::Release() {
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

void CChildProcess::ClosePipe() {
    if (m_pipeFd >= 0) ::close(m_pipeFd);
    m_pipeFd = -1;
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
