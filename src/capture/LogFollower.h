#pragma once
// The follower of a growing log file, as a live capture needs it: LogFollowThread opens the
// file as soon as it exists, then runs a pass every 50 ms, and once the writer has ended
// reads what is left in passes of its own, in the background.
//
// It reaches the window only through ILogView and never waits for it, so the thread that
// ends a capture may wait for the follower, even the window's own thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "capture/FollowFault.h"
#include "capture/FollowReader.h"
#include "platform/WStr.h"

class LogEngine;
class LogFollowPass;
class ILogView;

// What a follower watches beside the lines, all optional; each runs on its thread.
struct FollowWatch {
    // Told once when the follower stops for a fault; it ends the writer, so that the
    // follower's end comes through Finish. Must not wait for the follower.
    std::function<void(FollowFault)> onFault;
    // Whether the file system of the file has room left for it to grow; asked at most once
    // a second, after a pass that found nothing new. Null: never asked.
    std::function<bool(const std::string&)> hasRoom;
    // Told when the file was cut short or its path came to name another file, after the
    // follower read on from the start of the path's file. Null: the file is followed as
    // opened, whatever becomes of it.
    std::function<void(FileChange)> onFileChange;
};

class LogFollower {
public:
    LogFollower(LogEngine& engine, ILogView& view);
    ~LogFollower();
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;

    // Starts LogFollowThread on `path`, once a follower still running has stopped. It reads
    // while `bCapturing` is set and `bPaused` is not; both stay readable for as long as the
    // thread runs.
    void Start(const std::string& path, const std::atomic<bool>& bCapturing,
               const std::atomic<bool>& bPaused, FollowWatch watch = {});
    // The writer has ended: the thread reads the file to its end, shows those rows too,
    // then shows `endCaption` unless it is empty, and ends. Returns at once.
    void Finish(const WStr& endCaption = WStr());
    // Returns once the thread has ended; at once when none runs.
    void WaitUntilEnded();
    // Asks the thread to end after the batch in hand, read to the end or not; returns at once.
    void RequestStop();
    // RequestStop, and returns once the thread has ended.
    void Stop();
    // Why the follower stopped on its own; None while it did not.
    FollowFault GetFault() const { return m_nFault; }

private:
    void LogFollowThread();
    // The opening loop; false when the writer ended first.
    bool OpenCaptureFile();
    // Waits `ms` milliseconds; true when Finish asked for the end meanwhile.
    bool WaitOrFinish(int ms);
    // One pass while following, and what a pass that found nothing new leaves to check.
    void FollowOnce();
    void WatchFile();
    void ReportFault(FollowFault fault);

    LogEngine& m_engine;
    ILogView& m_view;
    std::unique_ptr<LogFollowPass> m_pass;
    const std::atomic<bool>* m_pCapturing = nullptr;
    std::atomic<bool> m_bStop{false};
    std::string m_strPath;
    FollowWatch m_watch;
    std::chrono::steady_clock::time_point m_lastRoomCheck;
    std::atomic<FollowFault> m_nFault{FollowFault::None};

    std::thread m_hFollowThread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_bFinish = false;
    WStr m_strEndCaption;
};
