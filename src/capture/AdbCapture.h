#pragma once
// A live capture: adb's log written into a time-stamped file, and that file followed into
// the log store as it grows. The window owns one, and so does the command-line tool; both
// drive it the same way, and neither reaches inside it.
//
// One capture is one session of one device. When adb ends because the device went away, the
// capture waits for the same serial to come back and goes on into the same store and file,
// with a divider row where the gap was.
//
// Threads: the caller's (the window's) starts and stops captures; AdbCaptureThread lives for
// one capture, waits for the device, starts the shell, the follower and the questions about
// the device's processes, waits for the shell to end, and runs the ending steps;
// LogFollowThread lives while the capture does, and after it as long as it takes to read the
// lines adb wrote last; DeviceProcessesThread lives while a shell runs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "capture/DeviceProcesses.h"
#include "capture/FreeSpace.h"
#include "capture/LogFollower.h"
#include "platform/ChildProcess.h"
#include "platform/WStr.h"

class LogEngine;
class ILogView;
class SeenLineFilter;
struct ResumePoint;

// What the window and the tool may change of a capture, before it starts.
struct CaptureSettings {
    // Where capture files go; empty: ChooseCaptureDir().
    std::string strCaptureDir;
    // The clock that names capture files and times a gap.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    // The shell that runs the command.
    const char* pszInterpreter = "/bin/sh";
    // Where the shell's own messages go; the file gets adb's output and messages either way.
    ChildOutput childMessages = ChildOutput::Discard;
    // Whether the capture file's file system has room left for it to grow.
    std::function<bool(const std::string&)> hasRoom = HasRoomToGrow;
    // How often adb is asked whether a device that is not ready has become so.
    std::chrono::milliseconds devicePoll{1000};
    // The least time between questions about the device's processes, and how long adb may
    // take to answer one.
    std::chrono::milliseconds processAskInterval{2000};
    std::chrono::milliseconds processAnswerLimit{5000};
    // Told on the capture thread once the device came back, with the divider's row.
    std::function<void(const std::string&)> onDeviceBack;
};

// Why a capture could not start.
enum class StartFailure {
    None,
    AdbMissing,      // no adb to run; the caption says so
    FileNotCreated,  // the capture file could not be made (CreateError() says why)
};

// How the last capture ended, once its ending steps ran.
struct CaptureEnd {
    // By itself (adb or the shell ended for good) rather than by StopCapture.
    bool bEndedByItself = false;
    // adb's last exit status as the shell gives it (128 + a signal's number; kNotStarted
    // when the shell could not be started).
    int nExitCode = 0;
};

class AdbCapture {
public:
    static constexpr int kNotStarted = 127;

    // `onCaptureEnded` runs on the capture thread as its last step, once the shell, the
    // follower and the flags are all done with; it must not wait for the caller's thread.
    AdbCapture(LogEngine& engine, ILogView& view, std::function<void()> onCaptureEnded);
    ~AdbCapture() { EndCapture(); }
    AdbCapture(const AdbCapture&) = delete;
    AdbCapture& operator=(const AdbCapture&) = delete;

    // Only while no capture is active.
    CaptureSettings& Settings() { return m_settings; }

    // Creates the capture file, stops a follower still reading the last capture's file,
    // empties the store and starts AdbCaptureThread, for device `serial` when it is not empty
    // (its text turned back into bytes as a path's is). Only while no capture is active.
    // When it fails, nothing starts, the store is kept, and the caption says why.
    [[nodiscard]] StartFailure StartCapture(const WStr& serial);
    // Ends a running capture, or its wait for a device, and returns once the shell and adb
    // have ended; at once when no capture runs. The follower goes on reading what adb wrote,
    // in the background.
    void StopCapture();
    // StopCapture, and the follower stopped after the batch in hand: for a capture that
    // gives way to something else. The file keeps the lines it leaves.
    void EndCapture();
    // Asks the follower to stop after the batch in hand; returns at once, from any thread.
    void RequestStopFollowing() { m_follower.RequestStop(); }
    // Returns once the follower has read the file to its end.
    void WaitForFollower() { m_follower.WaitUntilEnded(); }

    // From "ADB" to the ending steps, a wait for a device included.
    bool IsActive() const { return m_bCaptureActive; }
    // While a shell runs adb, or the device it ran for is waited for.
    bool IsCapturing() const { return m_bCapturing; }
    bool IsPaused() const { return m_bPaused; }
    // Holds the follower back while set; returns what it was.
    bool SetPaused(bool bPaused) { return m_bPaused.exchange(bPaused); }
    // The current or last capture's file; set by StartCapture, kept after the end.
    const WStr& CaptureFile() const { return m_strCaptureFile; }
    // The errno of the file that StartCapture could not create.
    int CreateError() const { return m_nCreateError; }
    CaptureEnd LastEnd() const;
    // Why the last capture's follower stopped on its own (the capture then ended for it);
    // None when it did not.
    FollowFault GetFault() const { return m_follower.GetFault(); }

private:
    void AdbCaptureThread(std::string path, std::string serial);
    // Until `serial` is ready, with the caption saying what is waited for; with no serial,
    // it becomes that of adb's only device. False when the capture is to end meanwhile.
    bool WaitForDevice(const std::string& path, std::string& serial);
    // How a run of adb ended.
    struct RunEnd {
        int exitCode;  // kNotStarted when the shell did not start
        bool bSilent;  // a run after a gap that gave not a byte
    };
    // One run of adb until it ends. A run after a gap starts from `resume` and writes
    // through a SeenLineFilter.
    RunEnd RunAdb(const std::string& path, const std::string& serial, const ResumePoint* resume,
                  bool& bFollowing);
    // Waits for the shell to end by itself, or for a fault of the follower to end it.
    void WaitForShell();
    // Copies the shell's output into `file` through `filter` until the shell has ended;
    // whether it gave any.
    bool CopyOutput(int file, SeenLineFilter& filter);
    // Writes the gap's divider into the file; where the resumed run starts.
    ResumePoint MarkGap(const std::string& path, const std::string& serial, std::time_t gone);
    // Waits `time`; true when the capture is to end.
    bool WaitForEnd(std::chrono::milliseconds time);
    bool EndRequested();
    void OnFault();
    void OnCaptureEnded();

    LogEngine& m_engine;
    ILogView& m_view;
    std::function<void()> m_onCaptureEnded;
    CaptureSettings m_settings;
    LogFollower m_follower;
    DeviceProcesses m_deviceProcesses;

    std::atomic<bool> m_bCaptureActive{false};
    std::atomic<bool> m_bCapturing{false};
    std::atomic<bool> m_bPaused{false};
    WStr m_strCaptureFile;
    int m_nCreateError = 0;
    std::atomic<bool> m_bEndedByItself{false};
    std::atomic<int> m_nExitCode{0};

    // Start and stop meet here, so a stop that comes before the shell runs still ends it,
    // and a stop or a fault ends a wait for the device at once.
    std::mutex m_startLock;
    std::condition_variable m_wake;
    bool m_bStopRequested = false;
    bool m_bFaulted = false;
    ChildProcess m_captureProcess;

    std::thread m_hCaptureThread;
    std::mutex m_endLock;
    std::condition_variable m_ended;
    bool m_bThreadEnded = false;
};
