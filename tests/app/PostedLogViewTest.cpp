#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <future>

#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"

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
    dlg.m_bRedrawMarkers = false;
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
    EXPECT_FALSE(dlg.m_bRedrawMarkers);

    QApplication::sendPostedEvents();
    EXPECT_EQ(dlg.m_staticStatus->text(), "Complete");
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("로그 파일"));
    EXPECT_EQ(dlg.m_list->GetItemCount(), 3);
    EXPECT_EQ(dlg.m_list->m_pDisplayedLogs, &dlg.m_engine.m_allLogs);
    EXPECT_EQ(dlg.m_list->m_pMainDlg, &dlg);
    EXPECT_TRUE(dlg.m_bRedrawMarkers);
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

}  // namespace
