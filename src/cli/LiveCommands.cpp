#include "cli/LiveCommands.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "capture/AdbCapture.h"
#include "capture/DeviceList.h"
#include "capture/LogFollower.h"
#include "cli/CrashWriter.h"
#include "cli/HeadlessView.h"
#include "cli/RecordWriter.h"
#include "cli/StdoutCheck.h"
#include "filter/LogEngine.h"
#include "platform/PathText.h"

namespace {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal closed) into the end of following, as STOP
// does; a later one also ends the reading of what is left (see LaterSignals). Made before any
// other thread, so that every thread inherits the blocked signals and only this one takes
// them. SIGPIPE is ignored: a reader that went away shows as a failed write, which ends
// following too.
class StopSignals {
public:
    explicit StopSignals(HeadlessView& view) {
        std::signal(SIGPIPE, SIG_IGN);
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_thread = std::thread([this, &view] {
            for (bool first = true;; first = false) {
                int signal = 0;
                sigwait(&m_signals, &signal);
                if (m_bDone) return;
                view.EndFollowing();
                std::lock_guard lock(m_laterLock);
                m_bLater = !first;
                if (m_bLater && m_onLater) m_onLater();
            }
        });
    }
    ~StopSignals() {
        m_bDone = true;
        pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
    }

    // What a signal after the first does, from now on; null: nothing more. Run at once when
    // one came already.
    void OnLaterSignals(std::function<void()> onLater) {
        std::lock_guard lock(m_laterLock);
        m_onLater = std::move(onLater);
        if (m_bLater && m_onLater) m_onLater();
    }

private:
    sigset_t m_signals;
    std::atomic<bool> m_bDone{false};
    std::mutex m_laterLock;
    std::function<void()> m_onLater;
    bool m_bLater = false;  // guarded by m_laterLock
    std::thread m_thread;
};

// Makes signals after the first run `onLater` for the scope, which must end before what
// `onLater` uses does.
class LaterSignals {
public:
    LaterSignals(StopSignals& signals, std::function<void()> onLater) : m_signals(signals) {
        m_signals.OnLaterSignals(std::move(onLater));
    }
    ~LaterSignals() { m_signals.OnLaterSignals(nullptr); }
    LaterSignals(const LaterSignals&) = delete;
    LaterSignals& operator=(const LaterSignals&) = delete;

private:
    StopSignals& m_signals;
};

// Prints the rows the follower shows beyond the first `printed`, or with `crashes` the
// crashes found beyond those printed.
class RowPrinter {
public:
    RowPrinter(LogEngine& engine, bool crashes)
        : m_engine(engine), m_crashWriter(engine), m_bCrashes(crashes) {}

    // Prints rows as they come until following ends or the output cannot be written.
    void PrintUntilEnded(HeadlessView& view) {
        for (;;) {
            const HeadlessView::FollowedRows followed = view.WaitForRows(m_nPrinted);
            Print(followed);
            if (followed.ended || m_bFailed) return;
        }
    }
    // Prints what the last pass added after following ended.
    void PrintRest(HeadlessView& view) {
        if (!m_bFailed) Print(view.WaitForRows(m_nPrinted));
    }
    // True once standard output could not be written.
    bool Failed() const { return m_bFailed; }

private:
    void Print(const HeadlessView::FollowedRows& followed) {
        if (m_bCrashes) {
            const std::vector<Crash> found = m_engine.m_crashes.CopyFrom(m_nCrashesPrinted);
            for (const Crash& crash : found) m_crashWriter.Write(crash);
            m_nCrashesPrinted += found.size();
            m_nPrinted = followed.count;
            std::fflush(stdout);
            m_bFailed = StdoutFailed();
            return;
        }
        LogInfo row;
        LineIndex line(0);
        for (; followed.rows && m_nPrinted < followed.count; ++m_nPrinted)
            if (m_engine.GetRow(*followed.rows, m_nPrinted, row, line)) m_writer.Write(row, line);
        m_writer.Flush();
        m_bFailed = StdoutFailed();
    }

    LogEngine& m_engine;
    RecordWriter m_writer;
    CrashWriter m_crashWriter;
    bool m_bCrashes;
    size_t m_nCrashesPrinted = 0;
    int32_t m_nPrinted = 0;
    bool m_bFailed = false;
};

// Prints why following `path` stopped on its own, if it did; true then.
bool ReportedFault(const std::string& path, FollowFault fault) {
    const char* why = FollowFaultText(fault);
    if (why) std::fprintf(stderr, "pellucor-cli: %s: %s\n", path.c_str(), why);
    return why != nullptr;
}

// There is no adb to run: the shell's status for a command it cannot find.
int ReportAdbMissing() {
    std::fprintf(stderr, "pellucor-cli: %s\n", WStr(kAdbMissingText).ToUtf8().c_str());
    return 127;
}

// Why `path` cannot be followed; null when it can.
const char* WhyNotFollowable(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    return S_ISREG(status.st_mode) ? nullptr : "not a regular file";
}

}  // namespace

int RunDevices() {
    if (!CanStartAdb()) return ReportAdbMissing();
    const std::optional<DeviceAnswer> answer = ReadDeviceAnswer();
    if (!answer) {
        std::fputs("pellucor-cli: cannot run adb devices\n", stderr);
        return 1;
    }
    if (answer->exitCode != 0) {
        // adb's message, not a device.
        std::fputs(answer->text.c_str(), stderr);
        if (!answer->text.empty() && answer->text.back() != '\n') std::fputc('\n', stderr);
        return 1;
    }
    for (const DeviceRow& row : ParseDeviceList(answer->text)) {
        if (row.serial.empty()) continue;
        std::string line = PathToBytes(row.serial.ToU16());
        if (!row.IsReady()) line += "\t" + StateInWords(row.state).ToUtf8();
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

int RunCapture(LogEngine& engine, HeadlessView& view, const std::string& serial, bool crashes) {
    StopSignals stopSignals(view);
    AdbCapture capture(engine, view, [&view] { view.EndFollowing(); });
    // The first signal stops adb; another stops the reading of the lines it wrote last.
    const LaterSignals laterSignals(stopSignals, [&capture] { capture.RequestStopFollowing(); });
    capture.Settings().childMessages = ChildOutput::ErrorsToMine;
    capture.Settings().onDeviceBack = [](const std::string& gap) {
        std::fprintf(stderr, "pellucor-cli: %s\n", gap.c_str());
    };
    const StartFailure failure = capture.StartCapture(PathFromBytes(serial));
    if (failure == StartFailure::AdbMissing) return ReportAdbMissing();
    const std::string path = PathToBytes(capture.CaptureFile().ToU16());
    if (failure == StartFailure::FileNotCreated) {
        std::fprintf(stderr, "pellucor-cli: cannot create %s: %s\n", path.c_str(),
                     std::strerror(capture.CreateError()));
        return 1;
    }
    std::fprintf(stderr, "%s\n", path.c_str());
    RowPrinter printer(engine, crashes);
    printer.PrintUntilEnded(view);
    capture.StopCapture();
    // The lines adb wrote before it ended are printed too.
    capture.WaitForFollower();
    printer.PrintRest(view);
    if (printer.Failed()) return 1;
    if (ReportedFault(path, capture.GetFault())) return 1;
    const CaptureEnd end = capture.LastEnd();
    if (!end.bEndedByItself) return 0;
    if (end.nExitCode == 0) {
        std::fputs("pellucor-cli: capture ended\n", stderr);
        return 0;
    }
    std::fprintf(stderr, "pellucor-cli: capture ended: adb exited with status %d\n", end.nExitCode);
    return end.nExitCode;
}

int RunFollow(LogEngine& engine, HeadlessView& view, const std::string& path, bool crashes) {
    // Only a regular file grows by appending; anything else would be waited on for ever.
    if (const char* why = WhyNotFollowable(path)) {
        std::fprintf(stderr, "pellucor-cli: cannot follow %s: %s\n", path.c_str(), why);
        return 2;
    }
    const StopSignals stopSignals(view);
    std::atomic<bool> bFollowing{true};
    const std::atomic<bool> bPaused{false};
    LogFollower follower(engine, view);
    FollowWatch watch;
    watch.onFault = [&view](FollowFault) { view.EndFollowing(); };
    // As `tail -F` does: a file cut short is read again from its start, and a file renamed
    // and replaced (rotated) is read to its end before the new one is followed.
    watch.onFileChange = [&path](FileChange change) {
        std::fprintf(stderr, "pellucor-cli: %s: %s\n", path.c_str(),
                     change == FileChange::Truncated ? "file truncated"
                                                     : "file replaced; following the new file");
    };
    follower.Start(path, bFollowing, bPaused, std::move(watch));
    RowPrinter printer(engine, crashes);
    printer.PrintUntilEnded(view);
    // The file has no end to wait for: a signal stops following after the batch in hand.
    bFollowing = false;
    follower.Stop();
    printer.PrintRest(view);
    if (printer.Failed()) return 1;
    return ReportedFault(path, follower.GetFault()) ? 1 : 0;
}
