#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <future>

#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"

// Whether the window's next paint walks the marker maps; the window is not shown, so nothing
// paints and the request stays until a test forgets it.
struct MarkerBarsProbe {
    static bool& RedrawMarkers(CNimbrelDlg& dlg) { return dlg.m_markerBars.m_bRedrawMarkers; }
};

namespace {

using namespace std::chrono_literals;

// Runs `calls` on a thread of its own and waits for it, with a deadline: a call that waited
// for the user-interface thread would never return, since that thread is waiting here.
template <typename Calls>
bool RunOnWorker(Calls calls) {
    std::future<void> done = std::async(std::launch::async, calls);
    return done.wait_for(10s) == std::future_status::ready;
}

TEST(PostedLogView, WorkerCallsRunLaterOnTheUiThreadInCallOrder) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    MarkerBarsProbe::RedrawMarkers(dlg) = false;
    ASSERT_TRUE(RunOnWorker([&] {
        view.SetStatusText(u"Parsing...");
        view.DeleteAllItems();
        view.SetDisplayedLogs(&dlg.m_engine.m_shownLogs);
        view.SetItemCountEx(5, LVSICF_NOINVALIDATEALL);
        view.SetCaption(u"로그 파일");
        view.SetDisplayedLogs(&dlg.m_engine.m_allLogs);
        view.SetItemCountEx(3, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        view.SetStatusText(u"Complete");
        view.PostRedrawMarkers();
    }));
    // Nothing has happened yet: the worker only queued its requests.
    EXPECT_EQ(dlg.m_staticStatus->text(), "");
    EXPECT_EQ(dlg.m_list->GetItemCount(), 23);
    EXPECT_FALSE(MarkerBarsProbe::RedrawMarkers(dlg));

    QApplication::sendPostedEvents();
    EXPECT_EQ(dlg.m_staticStatus->text(), "Complete");
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("로그 파일"));
    EXPECT_EQ(dlg.m_list->GetItemCount(), 3);
    EXPECT_EQ(dlg.m_list->GetDisplayedLogs(), &dlg.m_engine.m_allLogs);
    EXPECT_EQ(dlg.m_list->GetMainDlg(), &dlg);
    EXPECT_TRUE(MarkerBarsProbe::RedrawMarkers(dlg));
    dlg.close();
}

TEST(PostedLogView, WaitCursorStaysBalanced) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    ASSERT_TRUE(RunOnWorker([&] {
        view.SetWaitCursor(true);
        view.SetWaitCursor(true);
    }));
    QApplication::sendPostedEvents();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(RunOnWorker([&] {
        view.SetWaitCursor(false);
        view.SetWaitCursor(false);
    }));
    QApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dlg.close();
}

TEST(PostedLogView, LastRowIsBroughtIntoView) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    view.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    view.SelectLastRow();
    QApplication::sendPostedEvents();
    const NimbrelList& list = *dlg.m_list;
    ASSERT_GT(list.GetCountPerPage(), 0);
    EXPECT_EQ(list.GetTopIndex(), 1000 - list.GetCountPerPage());
    EXPECT_EQ(view.GetRowHeight(), list.GetRowHeight());
    EXPECT_EQ(view.GetListHeight(), list.height());
    dlg.close();
}

// Carries out what the workers queued, and the window messages that posted in turn.
void CarryOut() {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents();
}

TEST(PostedLogView, FollowingTheEndSurvivesAWindowThatLagsBehind) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    NimbrelList& list = *dlg.m_list;
    // Several batches queued before the window carried out any: each follows the one before.
    ASSERT_TRUE(RunOnWorker([&] {
        view.SetItemCountFollow(100);
        view.SetItemCountFollow(200);
        view.SetItemCountFollow(300);
    }));
    MarkerBarsProbe::RedrawMarkers(dlg) = false;
    CarryOut();
    EXPECT_EQ(list.GetItemCount(), 300);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 299);
    EXPECT_EQ(list.GetNextItem(299, LVNI_SELECTED), -1) << "the only selected row";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1) << "selected, not focused";
    EXPECT_EQ(list.GetTopIndex(), 300 - list.GetCountPerPage());
    EXPECT_TRUE(MarkerBarsProbe::RedrawMarkers(dlg));

    // The user picked another row: new rows leave it and the view alone.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(10, LVIS_SELECTED, LVIS_SELECTED);
    list.EnsureVisible(10, false);
    const int top = list.GetTopIndex();
    view.SetItemCountFollow(400);
    CarryOut();
    EXPECT_EQ(list.GetItemCount(), 400);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 10);
    EXPECT_EQ(list.GetTopIndex(), top);

    // The same count again neither scrolls nor redraws the bars.
    MarkerBarsProbe::RedrawMarkers(dlg) = false;
    view.SetItemCountFollow(400);
    CarryOut();
    EXPECT_FALSE(MarkerBarsProbe::RedrawMarkers(dlg));
    dlg.close();
}

// Shows the lines of the store whose index has the parity given, as a pass does.
void ShowParity(LogStore& store, int parity) {
    store.ResetShown();
    for (int32_t line = parity; line < store.m_allLogs.GetSize(); line += 2)
        store.AppendToShown(line);
}

TEST(PostedLogView, AMoveOnRowsAlreadyGoneLeavesTheKeptPlaceAsItWas) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    NimbrelList& list = *dlg.m_list;
    LogEngine& engine = dlg.m_engine;
    engine.WriteStore([](LogStore& store) {
        store.ResetLogStore();
        for (int i = 0; i < 100; ++i) store.AppendToAll(LogInfo());
        ShowParity(store, 0);
    });
    list.SetDisplayedLogs(&engine.m_shownLogs);
    list.SetItemCountEx(50, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    list.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);  // line 20
    // A pass shows the odd lines instead; the window has not yet heard of it.
    ASSERT_TRUE(RunOnWorker([&] {
        view.DeleteAllItemsKeepingPlace();
        engine.WriteStore([](LogStore& store) { ShowParity(store, 1); });
        view.SetDisplayedLogs(&engine.m_shownLogs);
        view.SetItemCountEx(50, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        view.RestorePlace();
    }));
    // Row 30 was line 60 when the user saw it; the store has line 61 there now.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(30, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QApplication::sendPostedEvents();
    // Line 20 is hidden: line 19 takes its place.
    const int focus = list.GetNextItem(-1, LVNI_FOCUSED);
    EXPECT_EQ(focus, 9);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 9);
    EXPECT_EQ(engine.m_shownLogs.LineIndexAt(focus), 19);
    dlg.close();
}

TEST(PostedLogView, AMoveOfTheUsersDuringAPassWinsOverTheKeptPlace) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    NimbrelList& list = *dlg.m_list;
    LogEngine& engine = dlg.m_engine;
    engine.WriteStore([](LogStore& store) {
        store.ResetLogStore();
        for (int i = 0; i < 100; ++i) store.AppendToAll(LogInfo());
    });
    list.SetDisplayedLogs(&engine.m_allLogs);
    list.SetItemCountEx(100, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    list.SetItemState(50, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The pass has published its rows, not yet its end.
    ASSERT_TRUE(RunOnWorker([&] {
        view.DeleteAllItemsKeepingPlace();
        view.SetDisplayedLogs(&engine.m_allLogs);
        view.SetItemCountEx(100, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }));
    QApplication::sendPostedEvents();
    QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    ASSERT_TRUE(RunOnWorker([&] { view.RestorePlace(); }));
    QApplication::sendPostedEvents();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    dlg.close();
}

}  // namespace
