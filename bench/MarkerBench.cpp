// Bookmarks and marker bars at scale, in the real window: ten million rows with half a
// million error lines and a hundred thousand bookmarks. Reports the bars' repaint with and
// without a walk of the maps, toggling a million selected rows, F2/F3 across the whole
// list, and the first screenful of the bookmark-only view.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

#include "Stopwatch.h"
#include "app/NimbrelDlg.h"
#include "app/PassWatch.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"

namespace {

constexpr int32_t kRows = 10'000'000;

void Fill(LogEngine& engine) {
    engine.WriteStore([](LogStore& store) {
        store.ResetLogStore();
        const WStr error(u"E"), info(u"I"), tag(u"Tag"), message(u"a message of the log");
        for (int32_t i = 0; i < kRows; ++i) {
            LogInfo record;
            record.m_strLevel = i % 20 == 7 ? error : info;
            record.m_strTag = tag;
            record.m_strMessage = message;
            store.AppendToAll(std::move(record));
        }
    });
}

void SelectOnly(NimbrelList& list, int first, int last) {
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row = first; row <= last; row += std::max(1, last - first)) {
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CNimbrelDlg dlg;
    dlg.Create();
    dlg.resize(1200, 1000);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
    NimbrelList& list = *dlg.m_list;
    Fill(dlg.m_engine);
    const PassWatch filled(dlg);
    dlg.RequestRefilter();
    if (!filled.Wait(std::chrono::seconds(60))) return 1;
    QApplication::sendPostedEvents();
    std::printf("%d rows, %zu error lines\n", list.GetItemCount(),
                dlg.m_engine.m_allErrors.GetCount());

    // A hundred thousand bookmarks, one every hundred rows, in one toggle.
    std::vector<RowRange> every100;
    for (int32_t row = 50; row < kRows; row += 100) every100.push_back({row, row});
    dlg.m_engine.ToggleBookmarks(dlg.m_engine.m_allLogs, every100);
    std::printf("%zu bookmarks\n", dlg.m_engine.m_allBookmarks.GetCount());

    double walk = 0, paint = 0;
    for (int i = 0; i < 5; ++i) {
        walk += Ms([&] { dlg.RedrawMarkerBars(); });
        paint += Ms([&] { dlg.repaint(0, 0, 60, dlg.height()); });
    }
    std::printf(
        "bars: repaint with a walk of the maps %.1f ms, repaint of the kept marks %.1f ms\n",
        walk / 5, paint / 5);

    // A million selected rows toggled on and off again (over rows that hold bookmarks too).
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    for (int row = 1; row < 1'000'000; ++row) {
        if (row % 100000 == 0) QApplication::processEvents();
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    const double on = Ms([&] { list.ToggleBookmarks(); });
    const double off = Ms([&] { list.ToggleBookmarks(); });
    std::printf("ToggleBookmarks over %d selected rows: %.0f ms, and back %.0f ms\n",
                list.GetSelectedCount(), on, off);

    // One bookmark at the far end: F3 from the top, F2 back.
    dlg.m_engine.ToggleBookmarks(dlg.m_engine.m_allLogs, every100);  // all off again
    const RowRange last[] = {{kRows - 1, kRows - 1}};
    dlg.m_engine.ToggleBookmarks(dlg.m_engine.m_allLogs, last);
    SelectOnly(list, 0, 0);
    const double next = Ms([&] { list.GotoNextBookmark(); });
    const int found = list.GetNextItem(-1, LVNI_SELECTED);
    SelectOnly(list, 1, 1);
    const double prev = Ms([&] { list.GotoPrevBookmark(); });
    std::printf("F3 across %d rows to row %d: %.2f ms; F2 back round the top: %.2f ms\n", kRows,
                found, next, prev);

    // The bookmark-only view with a hundred thousand bookmarks.
    dlg.m_engine.ToggleBookmarks(dlg.m_engine.m_allLogs, last);
    dlg.m_engine.ToggleBookmarks(dlg.m_engine.m_allLogs, every100);
    QElapsedTimer clock;
    clock.start();
    const PassWatch bookmarkOnly(dlg);
    dlg.m_chkBookmarkOnly->click();
    // Polled without sleeping, so that the time is not rounded up to a wait's step.
    while (!(list.GetItemCount() > 0 && list.GetItemCount() < kRows)) {
        if (clock.elapsed() > 60000) return 1;
        QCoreApplication::processEvents();
    }
    const double first = double(clock.nsecsElapsed()) / 1e6;
    if (!bookmarkOnly.Wait(std::chrono::seconds(60))) return 1;
    std::printf("bookmark-only view: first screenful after %.1f ms, the whole pass %.0f ms\n",
                first, double(clock.nsecsElapsed()) / 1e6);
    dlg.close();
    return 0;
}
