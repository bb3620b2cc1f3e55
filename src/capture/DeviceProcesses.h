#pragma once
// The names of the device's processes, asked of the device during a live capture. The log
// names an app only when it started, crashed or died while the log ran; an app that was
// already running when the capture began is named by the device's own list of processes,
// `adb shell ps`. It is asked as the capture starts, and again whenever lines have come from
// a PID that nothing has named yet, at most once every two seconds.
//
// Its thread asks and waits for adb; it never waits for the window's thread, and reads the
// store only as a reader, in short batches. A question that fails, or that adb does not
// answer in time (its adb is then killed), changes nothing.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

#include "capture/ProcessList.h"
#include "platform/ChildProcess.h"

class LogEngine;

class DeviceProcesses {
public:
    explicit DeviceProcesses(LogEngine& engine) : m_engine(engine) {}
    ~DeviceProcesses() { Stop(); }
    DeviceProcesses(const DeviceProcesses&) = delete;
    DeviceProcesses& operator=(const DeviceProcesses&) = delete;

    // Starts asking device `serial` (its bytes; empty: adb's only device), once a thread
    // still running has stopped.
    void Start(const std::string& serial);
    // Ends a question in hand, its adb killed, and returns once the thread has ended; at
    // once when none runs.
    void Stop();

    // How long adb may take to answer.
    std::chrono::milliseconds m_answerLimit{5000};
    // The least time between the end of one question and the start of the next.
    std::chrono::milliseconds m_askInterval{2000};

private:
    void DeviceProcessesThread(std::string serial);
    // Asks in the form that answered last, or in the older form when the newer gives no
    // rows, and tells the engine what the device answered.
    void Ask(const std::string& serial);
    // What adb wrote, once it has ended by itself in time; nullopt otherwise.
    std::optional<std::string> ReadAnswer(const std::string& command);
    // Adds the PIDs without a name of the lines that came since the last look to
    // m_unnamed.
    void LookAtNewLines();
    // Waits `time`; true when Stop came meanwhile.
    bool WaitForStop(std::chrono::milliseconds time);

    LogEngine& m_engine;
    std::thread m_thread;
    // Guards m_bStop, and the start of a question against a stop that comes meanwhile.
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    ChildProcess m_ps;

    // The thread's own.
    PsForm m_form = PsForm::PidAndName;
    int32_t m_nLooked = 0;  // the lines of m_allLogs looked at
    uint64_t m_nResets = 0;
    // The PIDs of lines that came without a name since the last question.
    std::unordered_set<int32_t> m_unnamed;
};
