#include "capture/LogFollower.h"

#include "capture/LogFollowPass.h"
#include "filter/ILogView.h"
#include "platform/ThreadName.h"

namespace {

constexpr int kPassIntervalMs = 50;
constexpr int kOpenRetryMs = 100;

}  // namespace

LogFollower::LogFollower(LogEngine& engine, ILogView& view) : m_engine(engine), m_view(view) {}

LogFollower::~LogFollower() {
    Stop();
}

void LogFollower::Start(const std::string& path, const std::atomic<bool>& bCapturing,
                        const std::atomic<bool>& bPaused, FollowWatch watch) {
    Stop();
    m_pass = std::make_unique<LogFollowPass>(m_engine, m_view, path, bCapturing, bPaused, m_bStop);
    m_pCapturing = &bCapturing;
    m_strPath = path;
    m_watch = std::move(watch);
    m_lastRoomCheck = std::chrono::steady_clock::now();
    m_nFault = FollowFault::None;
    m_bStop = false;
    m_bFinish = false;
    m_strEndCaption = WStr();
    m_hFollowThread = std::thread([this] { LogFollowThread(); });
}

void LogFollower::Finish(const WStr& endCaption) {
    {
        std::lock_guard lock(m_wakeLock);
        m_bFinish = true;
        m_strEndCaption = endCaption;
    }
    m_wake.notify_all();
}

void LogFollower::WaitUntilEnded() {
    if (m_hFollowThread.joinable()) m_hFollowThread.join();
}

void LogFollower::RequestStop() {
    m_bStop = true;
    Finish();
}

void LogFollower::Stop() {
    RequestStop();
    WaitUntilEnded();
}

bool LogFollower::WaitOrFinish(int ms) {
    std::unique_lock lock(m_wakeLock);
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bFinish; });
}

void LogFollower::LogFollowThread() {
    NameThisThread("follow");
    if (OpenCaptureFile()) {
        // A pass cut short by its time limit goes on at once: lines are waiting.
        // After a fault no pass runs: the writer is being ended, and Finish comes.
        while (!WaitOrFinish(m_pass->CutShort() ? 0 : kPassIntervalMs))
            if (*m_pCapturing && m_nFault == FollowFault::None) FollowOnce();
    }
    // The writer has ended: its last lines are in the file by now, and may have come
    // before the file could even be opened. They are read a batch at a time, so that a
    // stop need not wait for a long backlog. A full disk stops nothing being read.
    if (!m_bStop && m_pass->Fault() == FollowFault::None && m_pass->OpenCaptureFile()) {
        do m_pass->FollowPass(true);
        while (m_pass->CutShort() && !m_bStop);
        if (m_pass->Fault() != FollowFault::None) ReportFault(m_pass->Fault());
    }
    WStr endCaption;
    {
        std::lock_guard lock(m_wakeLock);
        endCaption = m_strEndCaption;
    }
    if (!m_bStop && !endCaption.empty()) m_view.SetCaption(endCaption);
    m_pass.reset();
}

void LogFollower::FollowOnce() {
    const int32_t added = m_pass->FollowPass(false);
    if (m_pass->Fault() != FollowFault::None)
        ReportFault(m_pass->Fault());
    else if (added == 0 && !m_pass->CutShort())
        WatchFile();
}

void LogFollower::WatchFile() {
    if (m_watch.onFileChange)
        if (const FileChange change = m_pass->ReopenIfChanged(); change != FileChange::None)
            m_watch.onFileChange(change);
    if (m_pass->Fault() != FollowFault::None) return ReportFault(m_pass->Fault());
    const auto now = std::chrono::steady_clock::now();
    if (!m_watch.hasRoom || now - m_lastRoomCheck < std::chrono::seconds(1)) return;
    m_lastRoomCheck = now;
    if (!m_watch.hasRoom(m_strPath)) ReportFault(FollowFault::DiskFull);
}

void LogFollower::ReportFault(FollowFault fault) {
    FollowFault none = FollowFault::None;
    if (m_nFault.compare_exchange_strong(none, fault) && m_watch.onFault) m_watch.onFault(fault);
}

bool LogFollower::OpenCaptureFile() {
    m_view.SetCaption(WStr());
    m_view.SetCaption(u"Try open file");
    for (;;) {
        if (*m_pCapturing && m_pass->OpenCaptureFile()) return true;
        m_view.SetCaption(m_pass->GetCaptureFile());
        if (WaitOrFinish(kOpenRetryMs)) return false;
        m_view.SetCaption(u"Try open file");
    }
}
