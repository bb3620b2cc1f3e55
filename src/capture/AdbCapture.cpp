#include "capture/AdbCapture.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "capture/CaptureNames.h"
#include "capture/CaptureResume.h"
#include "capture/DeviceList.h"
#include "filter/CaptionNote.h"
#include "filter/LogEngine.h"
#include "platform/PathText.h"
#include "platform/ThreadName.h"

namespace {

// How long the shell's group has after SIGTERM before SIGKILL.
constexpr std::chrono::seconds kStopGrace{2};
// A resumed run's output is written at least this often.
constexpr std::chrono::milliseconds kCopyInterval{50};
constexpr size_t kCopyChunk = size_t(64) << 10;

// The title once a capture ended without STOP: its file, and why it ended.
WStr EndCaption(const std::string& path, FollowFault fault) {
    const char* reason = fault == FollowFault::None ? "capture ended" : FollowFaultText(fault);
    return CaptionWithNote(PathFromBytes(path), WStr::FromUtf8(reason).ToU16());
}

// "PATH (waiting for SERIAL)", or "PATH (waiting for SERIAL: STATE)" for a device that adb
// lists in a state other than ready.
WStr WaitingCaption(const std::string& path, const std::string& serial, const WStr& state) {
    std::u16string text =
        PathFromBytes(path).ToU16() + u" (waiting for " + PathFromBytes(serial).ToU16();
    if (!state.empty()) text += u": " + state.ToU16();
    return WStr(text + u")");
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

AdbCapture::AdbCapture(LogEngine& engine, ILogView& view, std::function<void()> onCaptureEnded)
    : m_engine(engine),
      m_view(view),
      m_onCaptureEnded(std::move(onCaptureEnded)),
      m_follower(engine, view),
      m_deviceProcesses(engine) {}

StartFailure AdbCapture::StartCapture(const WStr& serial) {
    // A capture that ended by itself has finished its thread already.
    if (m_hCaptureThread.joinable()) m_hCaptureThread.join();
    if (!CanStartAdb()) {
        m_view.SetCaption(kAdbMissingText);
        return StartFailure::AdbMissing;
    }
    // Its rows would mix with the new capture's.
    m_follower.Stop();
    const std::string dir =
        m_settings.strCaptureDir.empty() ? ChooseCaptureDir() : m_settings.strCaptureDir;
    const CreatedFile file = CreateCaptureFile(dir, FormatTimeStamp(m_settings.clock()));
    m_strCaptureFile = PathFromBytes(file.path);
    m_nCreateError = file.error;
    if (file.error != 0) {
        // Nothing is emptied: the log shown stays until a capture can start.
        m_view.SetCaption(CaptionWithNote(m_strCaptureFile, u"cannot create"));
        return StartFailure::FileNotCreated;
    }
    m_engine.ClearLogs();
    {
        std::lock_guard lock(m_startLock);
        m_bStopRequested = false;
        m_bFaulted = false;
    }
    {
        std::lock_guard lock(m_endLock);
        m_bThreadEnded = false;
    }
    m_bPaused = false;
    m_bCaptureActive = true;
    m_deviceProcesses.m_askInterval = m_settings.processAskInterval;
    m_deviceProcesses.m_answerLimit = m_settings.processAnswerLimit;
    m_hCaptureThread =
        std::thread(&AdbCapture::AdbCaptureThread, this, file.path, PathToBytes(serial.ToU16()));
    return StartFailure::None;
}

void AdbCapture::AdbCaptureThread(std::string path, std::string serial) {
    NameThisThread("capture");
    int exitCode = kNotStarted;
    bool bFollowing = false;
    std::optional<ResumePoint> resume;
    if (WaitForDevice(path, serial)) {
        for (;;) {
            const RunEnd run = RunAdb(path, serial, resume ? &*resume : nullptr, bFollowing);
            exitCode = run.exitCode;
            // Only an adb that ended well, for a device known by its serial, lost its device.
            // A resumed logcat gives at least the lines it gives again; one that gives
            // nothing at all and ends cannot be read on.
            if (exitCode != 0 || serial.empty() || run.bSilent || EndRequested()) break;
            const std::time_t gone = m_settings.clock();
            m_view.SetCaption(WaitingCaption(path, serial, WStr()));
            // Asked no sooner than this, so that a device whose logcat ends at once is not
            // read again in a loop.
            if (WaitForEnd(m_settings.devicePoll) || !WaitForDevice(path, serial)) break;
            resume = MarkGap(path, serial, gone);
        }
    }
    // The capture is over, so a pause no longer holds back its last lines.
    m_bPaused = false;
    bool stopped;
    {
        std::lock_guard lock(m_startLock);
        stopped = m_bStopRequested;
    }
    m_nExitCode = exitCode;
    m_bEndedByItself = !stopped;
    const WStr endCaption = stopped ? PathFromBytes(path) : EndCaption(path, GetFault());
    if (bFollowing)
        m_follower.Finish(endCaption);
    else
        m_view.SetCaption(endCaption);
    OnCaptureEnded();
}

bool AdbCapture::WaitForDevice(const std::string& path, std::string& serial) {
    std::optional<WStr> shownState;
    for (;;) {
        bool started;
        {
            std::lock_guard lock(m_startLock);
            if (m_bStopRequested || m_bFaulted) return false;
            started = m_captureProcess.Start(std::string(kDevicesCommand), ChildOutput::Pipe,
                                             m_settings.pszInterpreter);
        }
        // The run itself then shows what is wrong.
        if (!started) return true;
        const DeviceAnswer answer = CollectDeviceAnswer(m_captureProcess, kDeviceAnswerLimit);
        if (EndRequested()) return false;
        if (answer.exitCode != 0) return true;
        const std::vector<DeviceRow> rows = ParseDeviceList(answer.text);
        if (serial.empty()) {
            // With none or several, adb itself says what it waits for.
            const auto devices = std::count_if(
                rows.begin(), rows.end(), [](const DeviceRow& row) { return !row.serial.empty(); });
            if (devices != 1) return true;
            serial = PathToBytes(std::find_if(rows.begin(), rows.end(), [](const DeviceRow& row) {
                                     return !row.serial.empty();
                                 })->serial.ToU16());
        }
        const std::optional<DeviceRow> device = FindDevice(rows, PathFromBytes(serial));
        if (device && device->IsReady()) return true;
        const WStr state = device ? device->state : WStr();
        if (!shownState || !(*shownState == state)) {
            m_view.SetCaption(WaitingCaption(path, serial, state));
            shownState = state;
        }
        if (WaitForEnd(m_settings.devicePoll)) return false;
    }
}

AdbCapture::RunEnd AdbCapture::RunAdb(const std::string& path, const std::string& serial,
                                      const ResumePoint* resume, bool& bFollowing) {
    const std::string command =
        resume ? MakeResumeCommand(serial, resume->since) : MakeCaptureCommand(path, serial);
    {
        std::lock_guard lock(m_startLock);
        if (m_bStopRequested ||
            !m_captureProcess.Start(command, resume ? ChildOutput::Pipe : m_settings.childMessages,
                                    m_settings.pszInterpreter))
            return {kNotStarted, false};
        m_bCapturing = true;
    }
    if (!bFollowing) {
        FollowWatch watch;
        // The shell's end wakes this thread, which ends what is left of the group.
        watch.onFault = [this](FollowFault) { OnFault(); };
        watch.hasRoom = m_settings.hasRoom;
        m_follower.Start(path, m_bCapturing, m_bPaused, std::move(watch));
        bFollowing = true;
    }
    m_deviceProcesses.Start(serial);
    bool bSilent = false;
    if (resume) {
        const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        SeenLineFilter filter(*resume);
        bSilent = !CopyOutput(file, filter);
        if (file >= 0) ::close(file);
    } else {
        WaitForShell();
    }
    m_deviceProcesses.Stop();
    // What the shell left running, if anything, goes with it.
    return {ExitCodeOf(m_captureProcess.EndGroup(kStopGrace)), bSilent};
}

void AdbCapture::WaitForShell() {
    // A shell that ignores the fault's SIGTERM is ended here all the same, as STOP would.
    while (!m_captureProcess.WaitForExit(ChildProcess::Clock::now() + kStopGrace))
        if (GetFault() != FollowFault::None) return;
}

bool AdbCapture::CopyOutput(int file, SeenLineFilter& filter) {
    std::string buffer(kCopyChunk, '\0');
    std::string out;
    bool bWritable = file >= 0;
    bool bGave = false;
    for (;;) {
        size_t got = 0;
        const OutputEnd end = m_captureProcess.ReadOutput(
            buffer.data(), buffer.size(), ChildProcess::Clock::now() + kCopyInterval, got);
        bGave = bGave || got > 0;
        out.clear();
        filter.Filter(std::string_view(buffer.data(), got), out);
        if (end == OutputEnd::Closed) filter.Flush(out);
        // A file that cannot be written ends adb, as a full disk does.
        if (bWritable && !WriteAll(file, out)) {
            bWritable = false;
            m_captureProcess.SignalGroup(SIGTERM);
        }
        if (end == OutputEnd::Closed) return bGave;
        // A shell that ignores the fault's SIGTERM, or one that ended while what it started
        // holds the pipe, is ended by what follows.
        if (got == 0 && (GetFault() != FollowFault::None ||
                         m_captureProcess.WaitForExit(ChildProcess::Clock::now())))
            return bGave;
    }
}

ResumePoint AdbCapture::MarkGap(const std::string& path, const std::string& serial,
                                std::time_t gone) {
    ResumePoint resume = ReadResumePoint(path);
    const std::string gap = DescribeGap(serial, gone, m_settings.clock());
    // A line cut by the gap ends where it was cut.
    const std::string divider = (resume.endsInLine ? "\n" : "") + MakeGapDivider(gap);
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (file >= 0) {
        WriteAll(file, divider);
        ::close(file);
    }
    m_view.SetCaption(PathFromBytes(path));
    if (m_settings.onDeviceBack) m_settings.onDeviceBack(gap);
    return resume;
}

bool AdbCapture::WaitForEnd(std::chrono::milliseconds time) {
    std::unique_lock lock(m_startLock);
    return m_wake.wait_for(lock, time, [this] { return m_bStopRequested || m_bFaulted; });
}

bool AdbCapture::EndRequested() {
    std::lock_guard lock(m_startLock);
    return m_bStopRequested || m_bFaulted;
}

void AdbCapture::OnFault() {
    {
        std::lock_guard lock(m_startLock);
        m_bFaulted = true;
        m_captureProcess.SignalGroup(SIGTERM);
    }
    m_wake.notify_all();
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
    m_wake.notify_all();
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

void AdbCapture::EndCapture() {
    RequestStopFollowing();
    StopCapture();
    m_follower.Stop();
}

CaptureEnd AdbCapture::LastEnd() const {
    return {m_bEndedByItself, m_nExitCode};
}
