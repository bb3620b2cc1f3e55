#pragma once
// What the capture tests share: environment changes undone at the end, the stand-in for adb
// first on PATH, and a way to find every process a test started, wherever it went.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"

// Sets an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Marks every process this test starts from now on, and the processes those start, with an
// environment entry of its own.
class ProcessTag {
public:
    ProcessTag() : m_entry("PELLUCOR_TEST_TAG=" + std::to_string(::getpid()) + "-" + Next()) {
        const size_t eq = m_entry.find('=');
        m_env.emplace("PELLUCOR_TEST_TAG", m_entry.substr(eq + 1));
    }
    // The marked processes that have not ended, this one aside.
    std::vector<pid_t> Living() const {
        std::vector<pid_t> pids;
        DIR* proc = ::opendir("/proc");
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == ::getpid()) continue;
            const std::string dir = std::string("/proc/") + entry->d_name;
            std::ifstream environ(dir + "/environ", std::ios::binary);
            const std::string env((std::istreambuf_iterator<char>(environ)), {});
            if (env.find(m_entry + '\0') == std::string::npos && !env.ends_with(m_entry)) continue;
            std::ifstream stat(dir + "/stat");
            const std::string text((std::istreambuf_iterator<char>(stat)), {});
            const size_t close = text.rfind(')');
            if (close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z')
                pids.push_back(pid);
        }
        ::closedir(proc);
        return pids;
    }

private:
    static std::string Next() {
        static int n = 0;
        return std::to_string(++n);
    }
    std::string m_entry;
    std::optional<ScopedEnv> m_env;
};

// The scripted stand-in for adb, first on PATH: it answers "adb devices" and "adb shell ps"
// from files and streams "adb logcat" from a named pipe that the test writes.
class StandInAdb {
public:
    explicit StandInAdb(const TempDir& dir, const std::string& end = "exit")
        : m_feedPath(dir.Path("feed")),
          m_argsPath(dir.Path("args")),
          m_devicesPath(dir.Path("devices")),
          m_psPath(dir.Path("ps")),
          m_psOldPath(dir.Path("ps-old")),
          m_psArgsPath(dir.Path("ps-args")),
          m_path("PATH", std::string(PELLUCOR_STAND_IN_DIR) + ":" + std::getenv("PATH")),
          m_feedEnv("PELLUCOR_ADB_FEED", m_feedPath),
          m_argsEnv("PELLUCOR_ADB_ARGS", m_argsPath),
          m_devicesEnv("PELLUCOR_ADB_DEVICES", m_devicesPath),
          m_endEnv("PELLUCOR_ADB_END", end),
          m_psEnv("PELLUCOR_ADB_PS", m_psPath),
          m_psOldEnv("PELLUCOR_ADB_PS_OLD", m_psOldPath),
          m_psArgsEnv("PELLUCOR_ADB_PS_ARGS", m_psArgsPath) {
        ::mkfifo(m_feedPath.c_str(), 0600);
        // Read and write, so opening never waits for the stand-in and a stand-in that went
        // away leaves the writes nowhere to block.
        m_feed = ::open(m_feedPath.c_str(), O_RDWR | O_CLOEXEC);
        SetDevices("");
    }
    ~StandInAdb() { CloseFeed(); }

    void SetDevices(std::string_view answer) const { WriteFile(m_devicesPath, answer); }
    // What "adb shell ps -A -o PID,NAME" and a plain "adb shell ps" answer; nothing at first.
    void SetProcessList(std::string_view answer) const { WriteFile(m_psPath, answer); }
    void SetOldProcessList(std::string_view answer) const { WriteFile(m_psOldPath, answer); }
    // Bytes that "adb logcat" writes out in one write.
    void Feed(std::string_view bytes) const {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_feed, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    // "adb logcat" reaches the end of its feed and then ends as the test chose. Bytes that
    // the stand-in has not read yet would be lost with the pipe's last descriptor, so they
    // are read first.
    void CloseFeed() {
        if (m_feed < 0) return;
        WaitUntil([&] {
            int unread = 0;
            return ::ioctl(m_feed, FIONREAD, &unread) != 0 || unread == 0;
        });
        ::close(m_feed);
        m_feed = -1;
    }
    struct Run {
        pid_t pid;
        std::vector<std::string> args;
    };
    // Every run so far, in order; the "shell" runs apart from the others.
    std::vector<Run> Runs() const { return ReadRuns(m_argsPath); }
    std::vector<Run> ShellRuns() const { return ReadRuns(m_psArgsPath); }

private:
    // Whole or not at all, for a stand-in that may be reading it at that moment.
    static void WriteFile(const std::string& path, std::string_view bytes) {
        std::ofstream(path + ".new", std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        std::filesystem::rename(path + ".new", path);
    }
    static std::vector<Run> ReadRuns(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::vector<std::string> words;
        for (std::string word; std::getline(file, word, '\0');) words.push_back(word);
        std::vector<Run> runs;
        for (size_t i = 0; i + 1 < words.size();) {
            const size_t count = std::stoul(words[i]);
            Run run{std::stoi(words[i + 1]), {}};
            run.args.assign(words.begin() + std::ptrdiff_t(i + 2),
                            words.begin() + std::ptrdiff_t(std::min(words.size(), i + 2 + count)));
            runs.push_back(std::move(run));
            i += 2 + count;
        }
        return runs;
    }

    std::string m_feedPath, m_argsPath, m_devicesPath, m_psPath, m_psOldPath, m_psArgsPath;
    ScopedEnv m_path, m_feedEnv, m_argsEnv, m_devicesEnv, m_endEnv, m_psEnv, m_psOldEnv,
        m_psArgsEnv;
    int m_feed = -1;
};
