// The window through a long capture: a stand-in for adb writes RATE lines a second for
// MINUTES minutes into a capture of the real window, which follows the end with no filter.
// Reports, for each minute, the CPU time of the window's thread and of the whole process, and
// the rows the list shows at its end; a window whose work grows with the rows it already
// holds shows as a rising figure.
//   pellucor-bench-soak FEEDER [RATE MINUTES]
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FeedStandIn.h"
#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"

namespace {

double ThreadCpuSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: pellucor-bench-soak FEEDER [RATE MINUTES]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string rate = argc == 4 ? argv[2] : "50000";
    const int minutes = argc == 4 ? std::atoi(argv[3]) : 10;

    // The feeder writes a little longer than the soak lasts.
    const std::string dir = InstallFeedStandIn("/tmp/pellucor-soak-bench-XXXXXX", argv[1], rate,
                                               std::to_string(minutes * 60 + 10));

    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1280, 900);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    dlg.m_capture.Settings().strCaptureDir = dir;

    std::printf("%s lines/s, the window following the end\n", rate.c_str());
    std::printf("minute  window thread CPU-s  process CPU-s  rows\n");
    int minute = 0;
    double windowFrom = ThreadCpuSeconds(), processFrom = ProcessCpuSeconds();
    QTimer perMinute;
    QObject::connect(&perMinute, &QTimer::timeout, [&] {
        const double window = ThreadCpuSeconds(), process = ProcessCpuSeconds();
        std::printf("%6d  %19.1f  %13.1f  %d\n", ++minute, window - windowFrom,
                    process - processFrom, dlg.m_list->GetItemCount());
        std::fflush(stdout);
        windowFrom = window;
        processFrom = process;
        if (minute == minutes) app.quit();
    });
    perMinute.start(60'000);
    dlg.m_btnStartCapture->click();
    app.exec();
    dlg.StopCapture();
    std::filesystem::remove_all(dir);
    return 0;
}
