// The live capture under load: a stand-in for adb writes 20,000 lines a second for 60 s,
// cut wherever its writes end, into a capture of the real window with a filter set.
// Reports how far the rows trail the file once it stops growing, lines lost or split
// against a load of the same file, how late a 5 ms timer on the window's thread fired, and
// the follower's CPU time.
//   pellucor-bench-capture FEEDER [RATE SECONDS]
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/NimbrelDlg.h"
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
    QApplication app(argc, argv);
    const std::string rate = argc == 4 ? argv[2] : "20000";
    const std::string seconds = argc == 4 ? argv[3] : "60";

    // The stand-in: "adb" first on PATH runs the feeder.
    char dirTemplate[] = "/tmp/pellucor-capture-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    {
        std::ofstream script(dir + "/adb");
        script << "#!/bin/sh\nexec '" << std::filesystem::absolute(argv[1]).string() << "'\n";
    }
    std::filesystem::permissions(dir + "/adb", std::filesystem::perms::owner_all);
    const std::string done = dir + "/done";
    setenv("PATH", (dir + ":" + getenv("PATH")).c_str(), 1);
    setenv("PELLUCOR_FEED_RATE", rate.c_str(), 1);
    setenv("PELLUCOR_FEED_SECONDS", seconds.c_str(), 1);
    setenv("PELLUCOR_FEED_DONE", done.c_str(), 1);

    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1280, 900);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    dlg.m_capture.m_strCaptureDir = dir;
    QTest::keyClicks(dlg.m_editWordFind, "Wifi|timeout|Activity");
    if (!QTest::qWaitFor([&] { return dlg.m_engine.m_nRefilterState == REFILTER_DONE; })) return 1;

    // Every change of the list's row count, and the window thread's timer.
    std::vector<std::pair<Clock::time_point, int>> counts;
    QObject::connect(dlg.m_list, &NimbrelList::itemsChanged, &dlg, [&] {
        if (counts.empty() || counts.back().second != dlg.m_list->GetItemCount())
            counts.emplace_back(Clock::now(), dlg.m_list->GetItemCount());
    });
    double maxLateMs = 0;
    int lateOver20 = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point feedDone{};
    std::vector<double> cpu;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const double late = MsSince(last, now) - 5.0;
        last = now;
        maxLateMs = std::max(maxLateMs, late);
        if (late > 20) ++lateOver20;
        if (feedDone == Clock::time_point{} && std::filesystem::exists(done)) {
            long long ns = 0;
            std::ifstream(done) >> ns;
            feedDone = Clock::time_point(std::chrono::nanoseconds(ns));
        }
        // Two seconds after the last write the follower has long caught up, or never will.
        if (feedDone != Clock::time_point{} && now - feedDone > std::chrono::seconds(2)) {
            cpu = WorkerCpuSeconds();
            app.quit();
        }
    });
    const Clock::time_point start = Clock::now();
    ticks.start(5);
    dlg.OnStartCapture();
    app.exec();
    ticks.stop();
    const double runSeconds = MsSince(start, feedDone) / 1000.0;
    dlg.StopCapture();
    QApplication::sendPostedEvents();

    // The same file, loaded as a dropped file is: the records the follower had to make.
    CHeadlessView view;
    CLogEngine loaded(view);
    const std::string file = dlg.m_capture.m_strCaptureFile.ToUtf8();
    loaded.LoadLogFile(WStr::FromUtf8(file));
    const int32_t expected = loaded.m_allLogs.GetSize();
    const int32_t got = dlg.m_engine.m_allLogs.GetSize();
    int32_t differing = 0;
    const FilterSnapshot criteria = dlg.m_engine.m_criteria.Snapshot();
    int32_t passing = 0;
    for (int32_t i = 0; i < expected; ++i) {
        const LogInfo& want = loaded.m_allLogs.At(i);
        if (criteria.PassesFilter(want)) ++passing;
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
    std::printf("5 ms timer on the window's thread: latest by %.1f ms, %d times over 20 ms\n",
                maxLateMs, lateOver20);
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
