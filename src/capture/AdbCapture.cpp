#include "capture/AdbCapture.h"

#include <signal.h>

#include "capture/CaptureNames.h"
#include "filter/CaptionNote.h"
#include "filter/LogEngine.h"
#include "platform/PathText.h"
#include "platform/ThreadName.h"

namespace {

// How long the shell's group has after SIGTERM before SIGKILL.
constexpr std::chrono::seconds kStopGrace{2};

// The title once a capture ended without STOP: its file, and why it ended.
WStr EndCaption(const std::string& path, FollowFault fault) {
    const char* reason = fault == FollowFault::None ? "capture ended" : FollowFaultText(fault);
    return CaptionWithNote(PathFromBytes(path), WStr::FromUtf8(reason).ToU16());
}

}  // namespace

AdbCapture::AdbCapture(LogEngine& engine, ILogView& view, std::function<void()> onCaptureEnded)
    : m_deviceProcesses(engine),
      m_engine(engine),
      m_view(view),
      m_onCaptureEnded(std::move(onCaptureEnded)),
      m_follower(engine, view) {}

int AdbCapture::StartCapture(const WStr& serial) {
    // A capture that ended by itself has finished its thread already.
    if (m_hCaptureThread.joinable()) m_hCaptureThread.join();
    // Its rows would mix with the new capture's.
    m_follower.Stop();
    const std::string dir = m_strCaptureDir.empty() ? ChooseCaptureDir() : m_strCaptureDir;
    const CreatedFile file = CreateCaptureFile(dir, FormatTimeStamp(m_clock()));
    m_strCaptureFile = PathFromBytes(file.path);
    if (file.error != 0) {
        // Nothing is emptied: the log shown stays until a capture can start.
        m_view.SetCaption(CaptionWithNote(m_strCaptureFile, u"cannot create"));
        return file.error;
    }
    m_engine.ClearLogs();
    {
        std::lock_guard lock(m_startLock);
        m_bStopRequested = false;
    }
    {
        std::lock_guard lock(m_endLock);
        m_bThreadEnded = false;
    }
    m_bPaused = false;
    m_bCaptureActive = true;
    const std::string serialBytes = PathToBytes(serial.ToU16());
    m_hCaptureThread =
        std::thread(&AdbCapture::AdbCaptureThread, this, MakeCaptureCommand(file.path, serialBytes),
                    file.path, serialBytes);
    return 0;
}

void AdbCapture::AdbCaptureThread(std::string command, std::string path, std::string serial) {
    NameThisThread("capture");
    bool started;
    {
        std::lock_guard lock(m_startLock);
        started =
            !m_bStopRequested && m_captureProcess.Start(command, m_childMessages, m_pszInterpreter);
        if (started) m_bCapturing = true;
    }
    int exitCode = kNotStarted;
    if (started) {
        FollowWatch watch;
        // The shell's end wakes this thread, which ends what is left of the group.
        watch.onFault = [this](FollowFault) { m_captureProcess.SignalGroup(SIGTERM); };
        watch.hasRoom = m_hasRoom;
        m_follower.Start(path, m_bCapturing, m_bPaused, std::move(watch));
        m_deviceProcesses.Start(serial);
        WaitForShell();
        m_deviceProcesses.Stop();
        // What the shell left running, if anything, goes with it.
        exitCode = ExitCodeOf(m_captureProcess.EndGroup(kStopGrace));
        // The capture is over, so a pause no longer holds back its last lines.
        m_bPaused = false;
    }
    bool stopped;
    {
        std::lock_guard lock(m_startLock);
        stopped = m_bStopRequested;
    }
    m_nExitCode = exitCode;
    m_bEndedByItself = !stopped;
    const WStr endCaption = stopped ? WStr() : EndCaption(path, m_follower.GetFault());
    if (started)
        m_follower.Finish(endCaption);
    else if (!stopped)
        m_view.SetCaption(endCaption);
    OnCaptureEnded();
}

void AdbCapture::WaitForShell() {
    // A shell that ignores the fault's SIGTERM is ended here all the same, as STOP would.
    while (!m_captureProcess.WaitForExit(ChildProcess::Clock::now() + kStopGrace))
        if (m_follower.GetFault() != FollowFault::None) return;
}

void AdbCapture::OnCaptureEnded() {
    m_bCapturing = false;
    m_bCaptureActive = false;
    m_bPaused = false;
    if (m_onCaptureEnded) m_onCaptureEnded();
    {
        std::lock_guard lock(m_endLock);
        m_bThreadEnded = true;
    }
    m_ended.notify_all();
}

void AdbCapture::StopCapture() {
    {
        std::lock_guard lock(m_startLock);
        m_bStopRequested = true;
        m_bCapturing = false;
        m_captureProcess.SignalGroup(SIGTERM);
    }
    if (!m_hCaptureThread.joinable()) return;
    bool ended;
    {
        std::unique_lock lock(m_endLock);
        ended = m_ended.wait_for(lock, kStopGrace, [this] { return m_bThreadEnded; });
    }
    // A shell that will not end on SIGTERM ends on SIGKILL.
    if (!ended) m_captureProcess.SignalGroup(SIGKILL);
    m_hCaptureThread.join();
}
