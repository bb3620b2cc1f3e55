// Select-all and copy in the real window: Ctrl+A on ten million rows, and Ctrl+A then Ctrl+C
// on one and on ten million rows, with the text checked, the memory the copy added at its
// peak, the wait cursor, and the longest time the window went without a paint while it asked
// for one every 16 ms.
#include <sys/resource.h>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/NimbrelDlg.h"
#include "app/PassWatch.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int32_t kSmall = 1'000'000;
constexpr int32_t kLarge = 10'000'000;

const char16_t* const kTags[] = {u"ActivityManager", u"WifiService", u"dalvikvm", u"Tag"};
const char16_t* const kPids[] = {u"1541", u"77", u"123456789", u"2"};
const char16_t* const kMessages[] = {
    u"setWifiEnabled: true pid=2415, uid=10175",
    u"Request cc631e59 failed: timeout (attempt 3)",
    u"\tat com.example.Foo.bar(Foo.java:42)",
    u"DNS query timeout for firebaseinstallations.googleapis.com",
};
const char16_t* const kLevels[] = {u"D", u"I", u"W", u"E"};

LogInfo Record(int32_t i) {
    LogInfo record;
    record.m_strDate = u"06-19";
    record.m_strTime = u"10:12:02.884";
    record.m_strLevel = kLevels[i % 4];
    record.m_strPid = kPids[(i / 3) % 4];
    record.m_strTag = kTags[(i / 7) % 4];
    record.m_strMessage = kMessages[(i / 5) % 4];
    return record;
}

// The copied line of row i with the start settings, made the plain way.
QString ExpectedLine(int32_t i, int tagWidth) {
    const LogInfo r = Record(i);
    const auto field = [](const WStr& text, int width) {
        return ToQString(text).leftJustified(width) + ' ';
    };
    return field(r.m_strDate, 5) + field(r.m_strTime, 12) + field(r.m_strLevel, 7) +
           field(r.m_strPid, 8) + field(r.m_strTag, tagWidth) + ToQString(r.m_strMessage) + "\r\n";
}

// Makes the store hold rows 0 to rows - 1 of Record; with `fresh`, none of what it held.
bool FillTo(CNimbrelDlg& dlg, int32_t rows, bool fresh) {
    dlg.m_engine.WriteStore([&](LogStore& store) {
        if (fresh) store.ResetLogStore();
        for (int32_t i = store.m_allLogs.GetSize(); i < rows; ++i) store.AppendToAll(Record(i));
    });
    const PassWatch pass(dlg);
    dlg.RequestRefilter();
    const bool done = pass.Wait(std::chrono::seconds(120));
    QApplication::sendPostedEvents();
    return done;
}

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// The processor time of every thread of the process so far, in milliseconds.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts a new peak of the resident memory at what is resident now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A key as the window's thread receives it, through the application's event filters.
void Press(NimbrelList& list, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&list, &press);
}

// Asks for a paint every 16 ms and notes the paints and whether the wait cursor showed.
class PaintWatch : public QObject {
public:
    PaintWatch(NimbrelList& list, QElapsedTimer& clock) : m_list(list), m_clock(clock) {
        list.viewport()->installEventFilter(this);
        connect(&m_ask, &QTimer::timeout, this, [this] {
            m_list.viewport()->update();
            const QCursor* cursor = QApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor) ++m_nWaitSamples;
        });
    }
    // Asks for paints from now on.
    void Start() { m_ask.start(16); }
    double LongestGapMs(qint64 from, qint64 to) const {
        qint64 last = from, longest = 0;
        for (const qint64 ns : m_paints) {
            if (ns < from || ns > to) continue;
            longest = std::max(longest, ns - last);
            last = ns;
        }
        return double(std::max(longest, to - last)) / 1e6;
    }
    int m_nWaitSamples = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_paints.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    NimbrelList& m_list;
    QElapsedTimer& m_clock;
    QTimer m_ask;
    std::vector<qint64> m_paints;
};

// Ctrl+A, then Ctrl+C; prints the times, the peak and whether the text is exact, and when the
// watch asks for paints, the longest time without one and whether the wait cursor showed.
bool SelectAllAndCopy(CNimbrelDlg& dlg, PaintWatch& watch, QElapsedTimer& clock, int32_t rows,
                      bool watching) {
    NimbrelList& list = *dlg.m_list;
    QGuiApplication::clipboard()->setText("before");
    list.SetItemState(-1, 0, LVIS_SELECTED);
    const int tagWidth = dlg.m_engine.m_nMaxTagLength;
    const long rssBefore = StatusKb("VmRSS:");
    ResetPeak();
    const int waitBefore = watch.m_nWaitSamples;
    const qint64 start = clock.nsecsElapsed();
    Press(list, Qt::Key_A);
    const qint64 selected = clock.nsecsElapsed();
    const double cpuBefore = CpuMs();
    Press(list, Qt::Key_C);
    const qint64 copied = clock.nsecsElapsed();
    const double cpu = CpuMs() - cpuBefore;
    const long peakKb = StatusKb("VmHWM:") - rssBefore;

    // The bytes a paste into another program is served, and the text they hold.
    const QByteArray bytes =
        QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8");
    const QString text = QString::fromUtf8(bytes);
    bool exact = list.GetSelectedCount() == rows;
    if (rows <= kSmall) {
        QString expected;
        for (int32_t i = 0; i < rows; ++i) expected += ExpectedLine(i, tagWidth);
        exact = exact && text == expected;
    } else {
        qsizetype length = 0;
        for (int32_t i = 0; i < 4 * 3 * 5 * 7; ++i) length += ExpectedLine(i, tagWidth).size();
        const int32_t period = 4 * 3 * 5 * 7;
        length *= rows / period;
        qsizetype tail = 0;
        for (int32_t i = rows - rows % period; i < rows; ++i)
            tail += ExpectedLine(i, tagWidth).size();
        // Line numbers are not copied, so every period of rows copies alike.
        exact = exact && text.size() == length + tail &&
                text.startsWith(ExpectedLine(0, tagWidth)) &&
                text.endsWith(ExpectedLine(rows - 1, tagWidth));
    }
    if (!watching) {
        std::printf(
            "%d rows: Ctrl+A %.2f ms, Ctrl+C %.0f ms, processor time %.0f ms (%.1f MB of text, "
            "%s); memory at the peak %.0f MB above before\n",
            rows, double(selected - start) / 1e6, double(copied - selected) / 1e6, cpu,
            double(bytes.size()) / 1e6, exact ? "exact" : "NOT EXACT", double(peakKb) / 1024);
        return exact;
    }
    std::printf(
        "%d rows, the window asking for a paint every 16 ms: Ctrl+A %.2f ms, Ctrl+C %.0f ms, "
        "processor time %.0f ms (%.1f MB of text, "
        "%s); memory at the peak "
        "%.0f MB above before (text %.0f MB); longest time without a paint %.1f ms; wait "
        "cursor seen in %d of the 16 ms ticks\n",
        rows, double(selected - start) / 1e6, double(copied - selected) / 1e6, cpu,
        double(bytes.size()) / 1e6, exact ? "exact" : "NOT EXACT", double(peakKb) / 1024,
        double(bytes.size()) / (1024 * 1024), watch.LongestGapMs(selected, copied),
        watch.m_nWaitSamples - waitBefore);
    return exact;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1200, 800);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    NimbrelList& list = *dlg.m_list;
    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(list, clock);

    // Each copy twice: the first into memory the process never had, the second into memory
    // it had and gave back. On a virtual machine the first touch of memory can cost far more
    // than the copy itself.
    if (!FillTo(dlg, kSmall, true) || list.GetItemCount() != kSmall) return 1;
    bool exact = true;
    for (int i = 0; i < 2; ++i) exact = SelectAllAndCopy(dlg, watch, clock, kSmall, false) && exact;

    if (!FillTo(dlg, kLarge, false) || list.GetItemCount() != kLarge) return 1;
    list.SetItemState(-1, 0, LVIS_SELECTED);
    std::vector<double> selects;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer one;
        one.start();
        Press(list, Qt::Key_A);
        selects.push_back(double(one.nsecsElapsed()) / 1e6);
        list.SetItemState(-1, 0, LVIS_SELECTED);
    }
    std::sort(selects.begin(), selects.end());
    std::printf("Ctrl+A on %d rows: median %.3f ms, worst %.3f ms\n", kLarge,
                selects[selects.size() / 2], selects.back());
    watch.Start();
    for (int i = 0; i < 2; ++i) exact = SelectAllAndCopy(dlg, watch, clock, kLarge, true) && exact;
    dlg.close();
    return exact ? 0 : 1;
}
