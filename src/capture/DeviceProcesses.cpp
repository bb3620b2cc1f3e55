#include "capture/DeviceProcesses.h"

#include <signal.h>

#include <algorithm>
#include <unordered_set>

#include "filter/LogEngine.h"
#include "filter/ProcessMatch.h"
#include "platform/ThreadName.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the lines that came are looked at for PIDs without a name.
constexpr std::chrono::milliseconds kLookInterval{200};
// The first question waits this long, so that the capture's own adb, which starts adb's
// server when none runs, and the follower go first.
constexpr std::chrono::milliseconds kFirstAskDelay{300};
// Lines looked at under one read of the store.
constexpr int32_t kLookBatch = 4096;
// A device has a few hundred processes, a line of the table each; more is not a table.
constexpr size_t kMaxAnswer = size_t(4) << 20;
constexpr size_t kReadChunk = size_t(64) << 10;

}  // namespace

void DeviceProcesses::Start(const std::string& serial) {
    Stop();
    {
        std::lock_guard lock(m_lock);
        m_bStop = false;
    }
    m_thread = std::thread(&DeviceProcesses::DeviceProcessesThread, this, serial);
}

void DeviceProcesses::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_bStop = true;
        m_ps.SignalGroup(SIGKILL);
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool DeviceProcesses::WaitForStop(std::chrono::milliseconds time) {
    std::unique_lock lock(m_lock);
    return m_wake.wait_for(lock, time, [this] { return m_bStop; });
}

void DeviceProcesses::DeviceProcessesThread(std::string serial) {
    NameThisThread("ps");
    m_form = PsForm::PidAndName;
    m_nLooked = 0;
    // A Clear on the window's thread counts resets under the store's lock.
    m_engine.ReadRows([this] { m_nResets = m_engine.GetResetCount(m_engine.m_allLogs); });
    m_unnamed.clear();
    if (WaitForStop(kFirstAskDelay)) return;
    Ask(serial);
    auto lastAsked = Clock::now();
    while (!WaitForStop(kLookInterval)) {
        LookAtNewLines();
        if (m_unnamed.empty() || Clock::now() - lastAsked < m_askInterval) continue;
        Ask(serial);
        lastAsked = Clock::now();
    }
}

void DeviceProcesses::Ask(const std::string& serial) {
    for (const PsForm form : {PsForm::PidAndName, PsForm::Plain}) {
        if (form == PsForm::PidAndName && m_form == PsForm::Plain) continue;
        const std::optional<std::string> answer = ReadAnswer(MakeProcessListCommand(serial, form));
        if (!answer) break;
        const ProcessList processes = ParseProcessList(*answer);
        if (processes.empty()) continue;
        m_form = form;
        m_engine.TellDeviceProcesses(processes);
        break;
    }
    // A PID the device did not name has ended since its lines came, and stays unnamed:
    // only lines that come later from an unnamed PID bring another question.
    m_unnamed.clear();
}

std::optional<std::string> DeviceProcesses::ReadAnswer(const std::string& command) {
    {
        std::lock_guard lock(m_lock);
        if (m_bStop || !m_ps.Start(command, ChildOutput::Pipe)) return std::nullopt;
    }
    const auto deadline = Clock::now() + m_answerLimit;
    std::string answer;
    OutputEnd end;
    do {
        const size_t size = answer.size();
        answer.resize(size + kReadChunk);
        size_t got = 0;
        end = m_ps.ReadOutput(answer.data() + size, kReadChunk, deadline, got);
        answer.resize(size + got);
    } while (end == OutputEnd::Full && answer.size() < kMaxAnswer);
    if (end == OutputEnd::Closed && m_ps.WaitForExit(deadline)) {
        m_ps.Release();
        return answer;
    }
    // Too slow, too long, or stopped: what it wrote so far may be cut anywhere.
    m_ps.SignalGroup(SIGKILL);
    m_ps.EndGroup();
    return std::nullopt;
}

void DeviceProcesses::LookAtNewLines() {
    std::unordered_set<int32_t> pids;
    for (bool bMore = true; bMore;) {
        m_engine.ReadRows([&] {
            const LogRows& all = m_engine.m_allLogs;
            // A clear or a new capture emptied the store: its lines start again from the top.
            const uint64_t resets = m_engine.GetResetCount(all);
            if (resets != m_nResets) {
                m_nResets = resets;
                m_nLooked = 0;
            }
            const int32_t end = std::min(all.GetSize(), m_nLooked + kLookBatch);
            // Read as the Process filter reads a record's PID.
            for (; m_nLooked < end; ++m_nLooked)
                pids.insert(ProcessMatch::PidOf(all.At(m_nLooked).m_strPid));
            bMore = end < all.GetSize();
        });
    }
    for (const int32_t pid : pids)
        if (pid > 0 && !m_engine.IsProcessNamed(pid)) m_unnamed.insert(pid);
}
