#pragma once
// A live capture: adb's log written by the shell into a time-stamped file, and that file
// followed into the log store as it grows. The window owns one, and so does the
// command-line tool; both drive it the same way.
//
// Threads: the caller's (the window's) starts and stops captures; AdbCaptureThread lives for
// one capture, starts the shell, the follower and the questions about the device's
// processes, waits for the shell to end, and runs the ending steps; LogFollowThread lives
// while the capture does, and after it as long as it takes to read the lines adb wrote
// last; DeviceProcessesThread lives while the shell runs.
#include <atomic>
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

class AdbCapture {
public:
    // `onCaptureEnded` runs on the capture thread as its last step, once the shell, the
    // follower and the flags are all done with; it must not wait for the caller's thread.
    AdbCapture(LogEngine& engine, ILogView& view, std::function<void()> onCaptureEnded);
    ~AdbCapture() {
        StopCapture();
        StopFollowing();
    }
    AdbCapture(const AdbCapture&) = delete;
    AdbCapture& operator=(const AdbCapture&) = delete;

    // Creates the capture file, stops a follower still reading the last capture's file,
    // empties the store and starts AdbCaptureThread, with "-s
    // serial" when `serial` is not empty (its text turned back into bytes as a path's is).
    // Only while no capture is active. Returns 0, or the errno of a capture file that could
    // not be created: then nothing starts, the store is kept, and the caption says so.
    [[nodiscard]] int StartCapture(const WStr& serial);
    // Ends a running capture and returns once the shell and adb have ended; at once when no
    // capture runs. The follower goes on reading what adb wrote, in the background.
    void StopCapture();
    // Stops the follower after the batch in hand; the file keeps the lines it leaves. The
    // request alone returns at once.
    void RequestStopFollowing() { m_follower.RequestStop(); }
    void StopFollowing() { m_follower.Stop(); }
    // Returns once the follower has read the file to its end.
    void WaitForFollower() { m_follower.WaitUntilEnded(); }

    // Set when a capture starts, cleared by its ending steps.
    std::atomic<bool> m_bCaptureActive{false};
    // Set once the shell runs; cleared by StopCapture and by the ending steps.
    std::atomic<bool> m_bCapturing{false};
    // While set, the follower reads nothing.
    std::atomic<bool> m_bPaused{false};
    // The current or last capture's file; set by StartCapture, kept after the end.
    WStr m_strCaptureFile;
    // How the last capture ended, set before its ending steps run: by itself (adb or the
    // shell ended) rather than by StopCapture, and adb's exit status as the shell gives it
    // (128 + a signal's number; kNotStarted when the shell could not be started).
    static constexpr int kNotStarted = 127;
    std::atomic<bool> m_bEndedByItself{false};
    std::atomic<int> m_nExitCode{0};

    // Why the last capture's follower stopped on its own (the capture then ended for it);
    // None when it did not.
    FollowFault GetFault() const { return m_follower.GetFault(); }

    // Where capture files go; empty: ChooseCaptureDir().
    std::string m_strCaptureDir;
    // The clock that names capture files.
    std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
    // Where the shell's and adb's own messages go; the file gets adb's output either way.
    ChildOutput m_childMessages = ChildOutput::Discard;
    // The shell that runs the command.
    const char* m_pszInterpreter = "/bin/sh";
    // Whether the capture file's file system has room left for it to grow.
    std::function<bool(const std::string&)> m_hasRoom = HasRoomToGrow;
    // Names the device's processes while the shell runs.
    DeviceProcesses m_deviceProcesses;

private:
    void AdbCaptureThread(std::string command, std::string path, std::string serial);
    void OnCaptureEnded();
    // Waits for the shell to end by itself, or for a fault of the follower to end it.
    void WaitForShell();

    LogEngine& m_engine;
    ILogView& m_view;
    std::function<void()> m_onCaptureEnded;
    LogFollower m_follower;

    // Start and stop meet here, so a stop that comes before the shell runs still ends it.
    std::mutex m_startLock;
    bool m_bStopRequested = false;
    ChildProcess m_captureProcess;

    std::thread m_hCaptureThread;
    std::mutex m_endLock;
    std::condition_variable m_ended;
    bool m_bThreadEnded = false;
};
