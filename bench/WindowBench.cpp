// The window under load: drops a large file onto the real dialog, opens the Crashes window,
// then types into Find, and reports how long the Crashes window took, when rows are first
// painted and the longest time the window went without a
// paint while it asked for one every 16 ms (as an animation or a moving mouse would).
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/CrashWindow.h"
#include "app/NimbrelDlg.h"
#include "app/PassWatch.h"
#include "list/NimbrelList.h"

namespace {

// Notes every paint of the list with the row count it showed.
class PaintWatch : public QObject {
public:
    PaintWatch(NimbrelList& list, QElapsedTimer& clock) : m_list(list), m_clock(clock) {
        list.viewport()->installEventFilter(this);
        QObject::connect(&m_ask, &QTimer::timeout, this, [this] { m_list.viewport()->update(); });
        m_ask.start(16);
    }
    struct Sample {
        qint64 ns;
        int count;
    };
    // First paint after `from` that shows the first screenful of a new pass: a few rows,
    // where the view before held far more.
    double FirstScreenfulMs(qint64 from) const {
        for (const Sample& s : m_paints)
            if (s.ns > from && s.count > 0 && s.count <= 1000) return double(s.ns - from) / 1e6;
        return -1;
    }
    // First paint after `from` that shows any rows.
    double FirstRowsMs(qint64 from) const {
        for (const Sample& s : m_paints)
            if (s.ns > from && s.count > 0) return double(s.ns - from) / 1e6;
        return -1;
    }
    double LongestGapMs(qint64 from, qint64 to) const {
        qint64 last = from, longest = 0;
        for (const Sample& s : m_paints) {
            if (s.ns < from || s.ns > to) continue;
            longest = std::max(longest, s.ns - last);
            last = s.ns;
        }
        return double(std::max(longest, to - last)) / 1e6;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_paints.push_back({m_clock.nsecsElapsed(), m_list.GetItemCount()});
        return false;
    }

private:
    NimbrelList& m_list;
    QElapsedTimer& m_clock;
    QTimer m_ask;
    std::vector<Sample> m_paints;
};

bool WaitForPassEnd(const PassWatch& pass) {
    const bool ended = pass.Wait(std::chrono::seconds(60));
    QTest::qWait(100);  // let the window take the last posted rows and paint them
    return ended;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pellucor-bench-window FILE\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1200, 800);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(*dlg.m_list, clock);

    // The drop: the handler returns once the file is read.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const qint64 dropAt = clock.nsecsElapsed();
    const PassWatch loaded(dlg);
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &enter);
    QDropEvent drop(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &drop);
    if (!QTest::qWaitFor([&] { return dlg.m_staticStatus->text() == "Complete"; }, 60000)) return 1;
    const qint64 completeAt = clock.nsecsElapsed();
    if (!WaitForPassEnd(loaded)) return 1;
    const double loadMs = double(completeAt - dropAt) / 1e6;
    std::printf(
        "drop of %.0f MB, %d records: \"Complete\" after %.0f ms (%.0f MB/s); first rows "
        "painted after %.0f ms; longest time without a paint %.1f ms\n",
        double(QFileInfo(path).size()) / 1e6, dlg.m_engine.m_allLogs.GetSize(), loadMs,
        double(QFileInfo(path).size()) / 1e3 / loadMs, watch.FirstRowsMs(dropAt),
        watch.LongestGapMs(dropAt, completeAt));

    // Ctrl+K: the Crashes window, filled from every crash of the load.
    dlg.m_list->setFocus();
    const qint64 crashesAt = clock.nsecsElapsed();
    QTest::keyClick(dlg.m_list, Qt::Key_K, Qt::ControlModifier);
    CrashWindow* crashes = dlg.GetCrashWindow();
    if (!crashes || !QTest::qWaitForWindowExposed(crashes)) return 1;
    std::printf("Ctrl+K: \"%s\" with %d signatures, shown after %.1f ms\n",
                crashes->windowTitle().toUtf8().constData(), crashes->Tree().topLevelItemCount(),
                double(clock.nsecsElapsed() - crashesAt) / 1e6);
    dlg.activateWindow();

    // Typing into Find: a dense first letter, then one more letter.
    dlg.m_editWordFind->setFocus();
    for (const char* key : {"e", "r", "r"}) {
        const qint64 keyAt = clock.nsecsElapsed();
        const PassWatch pass(dlg);
        QTest::keyClicks(dlg.m_editWordFind, key);
        if (!WaitForPassEnd(pass)) return 1;
        const qint64 doneAt = clock.nsecsElapsed();
        std::printf(
            "Find \"%s\": %d rows; first screenful painted %.1f ms after the key; "
            "longest time without a paint while the pass ran %.1f ms\n",
            dlg.m_editWordFind->text().toUtf8().constData(), dlg.m_list->GetItemCount(),
            watch.FirstScreenfulMs(keyAt), watch.LongestGapMs(keyAt, doneAt));
    }
    dlg.close();
    return 0;
}
