#include "cli/LiveCommands.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "capture/AdbCapture.h"
#include "capture/DeviceList.h"
#include "capture/LogFollower.h"
#include "cli/HeadlessView.h"
#include "cli/RecordWriter.h"
#include "filter/LogEngine.h"
#include "platform/PathText.h"

namespace {

// Turns SIGINT and SIGTERM into the end of following. Made before any other thread, so
// that every thread inherits the blocked signals and only this one takes them.
class CStopSignals {
public:
    explicit CStopSignals(CHeadlessView& view) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_thread = std::thread([this, &view] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            if (!m_bDone) view.EndFollowing();
        });
    }
    ~CStopSignals() {
        m_bDone = true;
        pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
    }

private:
    sigset_t m_signals;
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

// Prints the rows the follower shows beyond the first `printed`.
class CRowPrinter {
public:
    explicit CRowPrinter(CLogEngine& engine) : m_engine(engine) {}

    // Prints rows as they come until following ends.
    void PrintUntilEnded(CHeadlessView& view) {
        for (;;) {
            const CHeadlessView::FollowedRows followed = view.WaitForRows(m_nPrinted);
            Print(followed);
            if (followed.ended) return;
        }
    }
    // Prints what the last pass added after following ended.
    void PrintRest(CHeadlessView& view) { Print(view.WaitForRows(m_nPrinted)); }

private:
    void Print(const CHeadlessView::FollowedRows& followed) {
        LogInfo row;
        LineIndex line(0);
        for (; followed.rows && m_nPrinted < followed.count; ++m_nPrinted)
            if (m_engine.GetRow(*followed.rows, m_nPrinted, row, line)) m_writer.Write(row, line);
        m_writer.Flush();
    }

    CLogEngine& m_engine;
    RecordWriter m_writer;
    int32_t m_nPrinted = 0;
};

}  // namespace

int RunDevices() {
    const std::optional<std::string> answer = ReadDeviceAnswer();
    if (!answer) {
        std::fputs("pellucor-cli: cannot run adb devices\n", stderr);
        return 1;
    }
    for (const WStr& row : ParseDeviceList(*answer)) std::printf("%s\n", row.ToUtf8().c_str());
    return 0;
}

int RunCapture(CLogEngine& engine, CHeadlessView& view, const std::string& serial) {
    const CStopSignals stopSignals(view);
    CAdbCapture capture(engine, view, [&view] { view.EndFollowing(); });
    capture.m_childMessages = ChildOutput::ErrorsToMine;
    capture.StartCapture(WStr::FromUtf8(serial));
    std::fprintf(stderr, "%s\n", PathToBytes(capture.m_strCaptureFile.ToU16()).c_str());
    CRowPrinter printer(engine);
    printer.PrintUntilEnded(view);
    capture.StopCapture();
    printer.PrintRest(view);
    return 0;
}

int RunFollow(CLogEngine& engine, CHeadlessView& view, const std::string& path) {
    const CStopSignals stopSignals(view);
    std::atomic<bool> bFollowing{true};
    const std::atomic<bool> bPaused{false};
    CLogFollower follower(engine, view);
    follower.Start(path, bFollowing, bPaused);
    CRowPrinter printer(engine);
    printer.PrintUntilEnded(view);
    bFollowing = false;
    follower.Finish();
    printer.PrintRest(view);
    return 0;
}
