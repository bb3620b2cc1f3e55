// The live capture under load: a stand-in for adb writes 20,000 lines a second for 60 s,
// cut wherever its writes end, into a capture of the real window with a filter set.
// Reports how far the rows trail the file once it stops growing, lines lost or split
// against a load of the same file, how late a 5 ms timer on the window's thread fired, and
// the follower's CPU time. Plain threads that sleep 5 ms at a time, one held to each core,
// tell machine stalls (the virtual machine or a neighbour holding a core) from the window's
// own blocking; the window thread's CPU time says how much work the batches left it.
//   pellucor-bench-capture FEEDER [RATE SECONDS]
#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FeedStandIn.h"
#include "app/NimbrelDlg.h"
#include "app/PassWatch.h"
#include "cli/HeadlessView.h"
#include "list/NimbrelList.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU seconds of each thread of this process but the window's, busiest first.
std::vector<double> WorkerCpuSeconds() {
    std::vector<double> seconds;
    DIR* tasks = opendir("/proc/self/task");
    while (const dirent* entry = readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0 || tid == getpid()) continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        seconds.push_back(double(utime + stime) / double(sysconf(_SC_CLK_TCK)));
    }
    closedir(tasks);
    std::sort(seconds.rbegin(), seconds.rend());
    return seconds;
}

// A 5 ms tick that fired late: when it fired and by how much.
struct LateTick {
    Clock::time_point when;
    double lateMs;
};

// A late tick of the window's is put down to the machine when a tick of the idle thread was
// late too within this much of it.
constexpr double kCoincideMs = 20;
// Lateness of the idle thread's tick that counts as a stall; a quiet machine wakes it within
// a fraction of a millisecond.
constexpr double kStallMs = 5;

// How late a timer's ticks were: the latest, and how many were later than each step; the
// last step is the longest the window's thread may be blocked.
class Lateness {
public:
    void Add(double lateMs) {
        m_maxMs = std::max(m_maxMs, lateMs);
        for (size_t i = 0; i < std::size(kStepsMs); ++i) m_over[i] += lateMs > kStepsMs[i];
    }
    void Print(const char* what) const {
        std::printf("%s: latest by %.1f ms; late by over 5/10/20 ms %d/%d/%d times\n", what,
                    m_maxMs, m_over[0], m_over[1], m_over[2]);
    }

private:
    static constexpr double kStepsMs[] = {5, 10, 20};
    double m_maxMs = 0;
    int m_over[std::size(kStepsMs)] = {};
};

double ThreadCpuSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

// Sleeps 5 ms at a time on a thread of its own, held to one core, that does nothing else,
// noting every late wake-up, until stopped. A core the host takes away for a while shows
// as a late wake-up, though the guest counts that time as spent running its threads.
class ControlTicker {
public:
    explicit ControlTicker(int cpu)
        : m_thread([this, cpu] {
              cpu_set_t only;
              CPU_ZERO(&only);
              CPU_SET(cpu, &only);
              pthread_setaffinity_np(pthread_self(), sizeof only, &only);
              while (!m_stop.load(std::memory_order_relaxed)) {
                  const Clock::time_point before = Clock::now();
                  const timespec interval{0, 5'000'000};
                  clock_nanosleep(CLOCK_MONOTONIC, 0, &interval, nullptr);
                  const Clock::time_point now = Clock::now();
                  const double late = MsSince(before, now) - 5.0;
                  if (late > 0) m_late.push_back({now, late});
              }
          }) {}
    // Stops the thread; the figures may be read afterwards.
    void Stop() {
        m_stop = true;
        m_thread.join();
    }
    const std::vector<LateTick>& Late() const { return m_late; }

private:
    std::atomic<bool> m_stop{false};
    std::vector<LateTick> m_late;
    std::thread m_thread;
};

bool CoincidesWithStall(const LateTick& tick, const std::vector<LateTick>& idleTicks) {
    return std::any_of(idleTicks.begin(), idleTicks.end(), [&](const LateTick& idle) {
        return idle.lateMs > kStallMs && std::abs(MsSince(idle.when, tick.when)) <= kCoincideMs;
    });
}

// Times each event the window's thread delivers from its loop, and the list's paints within
// them, so the longest blocks can be told apart: painting, other work, or waiting.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    struct Block {
        double ms = 0;
        double atSeconds = 0;
        double cpuMs = 0;        // the thread's time on a core
        double listPaintMs = 0;  // of which painting the list's rows
    };
    bool notify(QObject* receiver, QEvent* event) override {
        const bool outermost = m_depth++ == 0;
        const bool listPaint = event->type() == QEvent::Paint && m_listViewport == receiver;
        if (outermost) m_listPaintMs = 0;
        const double cpuFrom = ThreadCpuSeconds();
        const Clock::time_point from = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const Clock::time_point to = Clock::now();
        --m_depth;
        if (m_recording && listPaint) {
            m_listPaintMs += MsSince(from, to);
            m_listPaints.push_back(MsSince(from, to));
        }
        if (m_recording && outermost) {
            m_longest.push_back({MsSince(from, to), MsSince(m_start, to) / 1000.0,
                                 (ThreadCpuSeconds() - cpuFrom) * 1000.0, m_listPaintMs});
            std::sort(m_longest.begin(), m_longest.end(),
                      [](const Block& a, const Block& b) { return a.ms > b.ms; });
            if (m_longest.size() > 5) m_longest.pop_back();
        }
        return handled;
    }
    void Record(const QObject* listViewport, Clock::time_point start) {
        m_listViewport = listViewport;
        m_start = start;
        m_recording = true;
    }
    void StopRecording() { m_recording = false; }
    void Print() {
        std::sort(m_listPaints.begin(), m_listPaints.end());
        if (!m_listPaints.empty())
            std::printf(
                "list paints: %zu, median %.1f ms, 99th percentile %.1f ms, longest %.1f ms\n",
                m_listPaints.size(), m_listPaints[m_listPaints.size() / 2],
                m_listPaints[m_listPaints.size() * 99 / 100], m_listPaints.back());
        std::printf("longest events on the window's thread:\n");
        for (const Block& block : m_longest)
            std::printf("  at %.1f s, %.1f ms: %.1f ms on a core, %.1f ms painting the list\n",
                        block.atSeconds, block.ms, block.cpuMs, block.listPaintMs);
    }

private:
    int m_depth = 0;
    bool m_recording = false;
    const QObject* m_listViewport = nullptr;
    Clock::time_point m_start;
    double m_listPaintMs = 0;
    std::vector<double> m_listPaints;
    std::vector<Block> m_longest;
};

bool SameRecord(const LogInfo& a, const LogInfo& b) {
    return a.m_strDate == b.m_strDate && a.m_strTime == b.m_strTime &&
           a.m_strLevel == b.m_strLevel && a.m_strPid == b.m_strPid && a.m_strTag == b.m_strTag &&
           a.m_strMessage == b.m_strMessage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: pellucor-bench-capture FEEDER [RATE SECONDS]\n");
        return 2;
    }
    TimedApplication app(argc, argv);
    const std::string rate = argc == 4 ? argv[2] : "20000";
    const std::string seconds = argc == 4 ? argv[3] : "60";

    const std::string dir =
        InstallFeedStandIn("/tmp/pellucor-capture-bench-XXXXXX", argv[1], rate, seconds);
    const std::string done = dir + "/done";

    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1280, 900);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    dlg.m_capture.Settings().strCaptureDir = dir;
    const PassWatch filtered(dlg);
    QTest::keyClicks(dlg.m_editWordFind, "Wifi|timeout|Activity");
    if (!filtered.Wait()) return 1;

    // Every change of the list's row count, and the window thread's timer.
    std::vector<std::pair<Clock::time_point, int>> counts;
    QObject::connect(dlg.m_list, &NimbrelList::itemsChanged, &dlg, [&] {
        if (counts.empty() || counts.back().second != dlg.m_list->GetItemCount())
            counts.emplace_back(Clock::now(), dlg.m_list->GetItemCount());
    });
    std::vector<LateTick> late;
    Clock::time_point last = Clock::now();
    Clock::time_point feedDone{};
    std::vector<double> cpu;
    double windowCpuSeconds = 0;
    Clock::time_point cpuTaken{};
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const double lateMs = MsSince(last, now) - 5.0;
        last = now;
        if (lateMs > 0) late.push_back({now, lateMs});
        if (feedDone == Clock::time_point{} && std::filesystem::exists(done)) {
            long long ns = 0;
            std::ifstream(done) >> ns;
            feedDone = Clock::time_point(std::chrono::nanoseconds(ns));
        }
        // Two seconds after the last write the follower has long caught up, or never will.
        if (feedDone != Clock::time_point{} && now - feedDone > std::chrono::seconds(2)) {
            cpu = WorkerCpuSeconds();
            windowCpuSeconds += ThreadCpuSeconds();
            cpuTaken = now;
            app.quit();
        }
    });
    const Clock::time_point start = Clock::now();
    app.Record(dlg.m_list->viewport(), start);
    windowCpuSeconds = -ThreadCpuSeconds();
    std::vector<std::unique_ptr<ControlTicker>> controls;
    for (int cpu = 0; cpu < int(sysconf(_SC_NPROCESSORS_ONLN)); ++cpu)
        controls.push_back(std::make_unique<ControlTicker>(cpu));
    ticks.start(5);
    dlg.m_btnStartCapture->click();
    app.exec();
    app.StopRecording();
    ticks.stop();
    std::vector<LateTick> stalls;
    for (const auto& control : controls) {
        control->Stop();
        stalls.insert(stalls.end(), control->Late().begin(), control->Late().end());
    }
    const double runSeconds = MsSince(start, feedDone) / 1000.0;
    dlg.StopCapture();
    QApplication::sendPostedEvents();

    // The same file, loaded as a dropped file is: the records the follower had to make.
    HeadlessView view;
    LogEngine loaded(view);
    const std::string file = dlg.m_capture.CaptureFile().ToUtf8();
    loaded.LoadLogFile(WStr::FromUtf8(file));
    const int32_t expected = loaded.m_allLogs.GetSize();
    const int32_t got = dlg.m_engine.m_allLogs.GetSize();
    int32_t differing = 0;
    const FilterSnapshot criteria = dlg.m_engine.m_criteria.Snapshot();
    int32_t passing = 0;
    for (int32_t i = 0; i < expected; ++i) {
        const LogInfo& want = loaded.m_allLogs.At(i);
        if (criteria.PassesFilter(want, i)) ++passing;
        if (i < got && !SameRecord(want, dlg.m_engine.m_allLogs.At(i))) ++differing;
    }
    double lagMs = -1;
    for (const auto& [when, count] : counts)
        if (count == passing) {
            lagMs = std::max(0.0, MsSince(feedDone, when));
            break;
        }

    std::printf("capture at %s lines/s for %.1f s, filter Find \"Wifi|timeout|Activity\"\n",
                rate.c_str(), runSeconds);
    std::printf("records: %d of %d in the file's load (lost %d), differing %d\n", got, expected,
                expected - got, differing);
    std::printf("rows shown: %d, passing the filter: %d\n", dlg.m_list->GetItemCount(), passing);
    std::printf("row count reached its final value %.1f ms after the file's last byte\n", lagMs);
    Lateness all, own, idle;
    for (const LateTick& tick : late) {
        all.Add(tick.lateMs);
        if (!CoincidesWithStall(tick, stalls)) own.Add(tick.lateMs);
    }
    for (const LateTick& tick : stalls) idle.Add(tick.lateMs);
    all.Print("5 ms timer on the window's thread");
    char excluded[80];
    std::snprintf(excluded, sizeof excluded,
                  "  without the ticks within %.0f ms of a machine stall", kCoincideMs);
    own.Print(excluded);
    idle.Print("5 ms sleeps on idle threads, one on each core");
    app.Print();
    std::printf("window thread CPU: %.2f s = %.1f%% of one core\n", windowCpuSeconds,
                100.0 * windowCpuSeconds / (MsSince(start, cpuTaken) / 1000.0));
    if (!cpu.empty())
        std::printf("follower CPU: %.2f s = %.1f%% of one core (other workers: %.2f s)\n", cpu[0],
                    100.0 * cpu[0] / runSeconds, [&] {
                        double rest = 0;
                        for (size_t i = 1; i < cpu.size(); ++i) rest += cpu[i];
                        return rest;
                    }());
    std::filesystem::remove_all(dir);
    return 0;
}
