// The list's keys in the window: its commands, the navigation keys, the keys it swallows and
// those it leaves to the memo editor; the viewport strips after every way of scrolling; the
// header's column menu.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

using ListKeys = LogWindow;

// The last row is far below the page, so its state shows that the selection reaches rows that are
// not in view.
TEST_F(ListKeys, CtrlASelectsEveryRowWithoutMovingFocusOrView) {
    Click(3);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectedCount(), kRows);
    EXPECT_TRUE(list.GetItemState(kRows - 1, LVIS_SELECTED));
    EXPECT_EQ(Focused(), 3);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListKeys, OtherKeysDoNothingInTheList) {
    Click(5);
    // Plain PageUp is a navigation key, so it is sent with Ctrl here, as are Home, End, Down and
    // Up below. Row 5 is clicked first because it leaves room to move both ways.
    const int keys[] = {Qt::Key_Escape, Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Left,
                        Qt::Key_Right,  Qt::Key_Space,  Qt::Key_Delete,  Qt::Key_Return,
                        Qt::Key_L,      Qt::Key_PageUp, Qt::Key_F5};
    for (const int key : keys)
        Key(key, key == Qt::Key_PageUp ? Qt::ControlModifier : Qt::NoModifier);
    for (const int key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Down, Qt::Key_Up})
        Key(key, Qt::ControlModifier);
    EXPECT_TRUE(dlg.isVisible());
    // Tab and Backtab are among the keys sent, so this also shows that they do not carry the focus
    // out of the list.
    EXPECT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(Focused(), 5);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);
}

TEST_F(ListKeys, NavigationKeysMoveFocusAndSelection) {
    // The first steps walk down to row 3 and expect the top row to stay 0, so the page must hold
    // more rows than that.
    const int page = list.GetCountPerPage();
    ASSERT_GT(page, 5);
    Click(0);
    // The steps build on one another, so their order matters. With a page of 20 rows, PageDown
    // goes from row 2 to 19, then to 38 with 19 as the top row; PageUp returns to 19, and
    // Shift+PageUp goes to 0 and selects 0 to 19. End then focuses 999 with 980 on top, and
    // Shift+Home selects all rows from there.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int focus, first, last, top;  // focus, selected rows first to last, top row
    } steps[] = {
        {Qt::Key_Up, {}, 0, 0, 0, 0},
        {Qt::Key_Down, {}, 1, 1, 1, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 2, 1, 2, 0},
        {Qt::Key_Down, Qt::ShiftModifier, 3, 1, 3, 0},
        {Qt::Key_Up, {}, 2, 2, 2, 0},
        // To the bottom of the page, then a page on, the old focus staying in view.
        {Qt::Key_PageDown, {}, page - 1, page - 1, page - 1, 0},
        {Qt::Key_PageDown, {}, 2 * page - 2, 2 * page - 2, 2 * page - 2, page - 1},
        {Qt::Key_PageUp, {}, page - 1, page - 1, page - 1, page - 1},
        {Qt::Key_PageUp, Qt::ShiftModifier, 0, 0, page - 1, 0},
        {Qt::Key_End, {}, kRows - 1, kRows - 1, kRows - 1, kRows - page},
        {Qt::Key_Down, {}, kRows - 1, kRows - 1, kRows - 1, kRows - page},
        {Qt::Key_Home, Qt::ShiftModifier, 0, 0, kRows - 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key | s.modifiers.toInt()).toString().toStdString());
        Key(s.key, s.modifiers);
        EXPECT_EQ(Focused(), s.focus);
        EXPECT_EQ(Selected(), s.first);
        EXPECT_EQ(list.GetSelectedCount(), s.last - s.first + 1);
        EXPECT_EQ(list.GetTopIndex(), s.top);
    }
}

// A capture batch that follows the end selects the newest line without focusing it; the keys
// then start from that line, not from the top and not from the row clicked before.
TEST_F(ListKeys, KeysWhileACaptureFollowsStartFromTheNewestLine) {
    // The newest line is row 999. Up goes from it to 998, Down has nowhere to go and only gives
    // 999 the focus, and Shift+Up selects 998 and 999 with the focus on 998.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int first, last;  // selected rows
        int focus;
    } cases[] = {
        {Qt::Key_Up, {}, kRows - 2, kRows - 2, kRows - 2},
        {Qt::Key_Down, {}, kRows - 1, kRows - 1, kRows - 1},
        {Qt::Key_Up, Qt::ShiftModifier, kRows - 2, kRows - 1, kRows - 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString());
        // Builds the same start for each case: a click on row 5 leaves an old position that the
        // keys must ignore, the count drops to 900 and the selection is cleared, then the follow
        // call grows the list to 1000. Row 5 is scrolled into view first because the case before
        // ended at the bottom.
        list.EnsureVisible(5, false);
        Click(5);
        list.SetItemCountEx(kRows - 100, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        list.SetItemState(-1, 0, LVIS_SELECTED);
        dlg.m_logView.SetItemCountFollow(kRows);
        QApplication::sendPostedEvents();
        ASSERT_EQ(Selected(), kRows - 1);
        ASSERT_EQ(Focused(), -1);
        Key(c.key, c.modifiers);
        EXPECT_EQ(Selected(), c.first);
        EXPECT_EQ(list.GetSelectedCount(), c.last - c.first + 1);
        EXPECT_EQ(Focused(), c.focus);
        // The view must still be at the end, give or take a row: with 20 rows to a page the top
        // has to be 979 or more, where End would make it 980.
        EXPECT_GT(list.GetTopIndex(), kRows - list.GetCountPerPage() - 2);
    }
}

TEST_F(ListKeys, BookmarkKeysToggleAndMoveShiftOrNot) {
    // Two bookmarks far apart, so that a jump to the second has to scroll as well. From row 0, F3
    // reaches 3, Shift+F3 goes on to 600 and F2 comes back to 3, where Ctrl+Shift+F2 takes the
    // bookmark off as Ctrl+F2 had set it.
    for (const int row : {3, 600}) {
        list.EnsureVisible(row, false);
        Click(row);
        Key(Qt::Key_F2, Qt::ControlModifier);
    }
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(3).m_bBookmark);
    list.EnsureVisible(0, false);
    Click(0);
    Key(Qt::Key_F3);
    EXPECT_EQ(Selected(), 3);
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), 600);
    EXPECT_LE(list.GetTopIndex(), 600);
    Key(Qt::Key_F2);
    EXPECT_EQ(Selected(), 3);
    Key(Qt::Key_F2, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(dlg.m_engine.m_allLogs.At(3).m_bBookmark);
}

TEST_F(ListKeys, KeysGoToTheMemoEditorWhileItIsOpen) {
    // The Bookmark column starts hidden, and the memo editor is opened by a click on its cell.
    ClickBox(dlg, IDC_CHK_SHOW_BOOKMARK);
    // Row 4 comes last so that it is the selected one when its memo is opened. The bookmark on row
    // 8 gives F3 a target: were the key to reach the list, the selection would leave row 4.
    for (const int row : {8, 4}) {
        Click(row);
        Key(Qt::Key_F2, Qt::ControlModifier);
    }
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(4, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "note");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);  // the editor's copy of its own text
    Key(Qt::Key_F3);
    Key(Qt::Key_Down);
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "note");
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(Selected(), 4);
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(4).m_bBookmark);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // Escape closes the editor and keeps what was typed; it does not discard the memo.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(dlg.m_engine.m_allLogs.At(4).m_strMemo, u"note");
    EXPECT_TRUE(dlg.isVisible());
}

// The strips are painted straight to the screen, so they are read from what the window
// shows, without a repaint.
TEST_F(ListKeys, ViewportStripsFollowKeysWheelAndScrollBar) {
    const auto onScreen = [&](int y) {
        return dlg.screen()->grabWindow(dlg.winId()).toImage().pixelColor(3, y) ==
               QColor(255, 0, 0);
    };
    // A point near the lower end of the bar, below the handle while the view is still near the
    // top, so that the click there scrolls down.
    const QPoint pageArea(list.verticalScrollBar()->width() / 2,
                          list.verticalScrollBar()->height() - 40);
    // The moves run in this order, each from where the last one ended: the wheel and the click on
    // the bar both go down and need the room that Home has made.
    const struct {
        const char* name;
        std::function<void()> scroll;
    } moves[] = {
        {"End", [&] { Key(Qt::Key_End); }},
        {"Home", [&] { Key(Qt::Key_Home); }},
        {"the wheel",
         [&] {
             // A wheel notch is 120 units, so this turns it 40 notches down in one event.
             QWheelEvent wheel(QPointF(50, 50), list.viewport()->mapToGlobal(QPointF(50, 50)), {},
                               QPoint(0, -120 * 40), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(list.viewport(), &wheel);
         }},
        {"a click on the scroll bar",
         [&] { QTest::mouseClick(list.verticalScrollBar(), Qt::LeftButton, {}, pageArea); }},
        {"a capture batch that follows the end",
         [&] {
             list.SetItemCountEx(kRows - 100, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
             // Scrolled away, the view would stay: the selection goes, and the view is
             // brought back as End brings it.
             list.SetItemState(-1, 0, LVIS_SELECTED);
             list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
             dlg.m_logView.SetItemCountFollow(kRows);
             // The batch, then the repaint of the bars it asked for.
             QApplication::sendPostedEvents();
             QApplication::sendPostedEvents();
         }},
    };
    Click(0);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const int before = list.GetTopIndex();
        move.scroll();
        const int after = list.GetTopIndex();
        // A row is half a pixel on the bar, so 7 rows shift the strip by at least 3 pixels, enough
        // to uncover the pixel 2 below its old top. Going from top row 0 to 980, y 684 must turn
        // red and y 194 must lose its red.
        ASSERT_GT(std::abs(after - before), 6);
        EXPECT_TRUE(onScreen(kBarTop + after / 2 + 2));
        EXPECT_FALSE(onScreen(kBarTop + before / 2 + 2));
    }
}

// A folder empties the list and starts no pass: the strips must still go with the rows.
TEST_F(ListKeys, ViewportStripsGoWithTheRowsADroppedFolderEmpties) {
    const auto stripOnScreen = [&] {
        return dlg.screen()->grabWindow(dlg.winId()).toImage().pixelColor(3, kBarTop + 2) ==
               QColor(255, 0, 0);
    };
    ASSERT_TRUE(stripOnScreen());
    const std::string folder = dir.Path("folder");
    std::filesystem::create_directory(folder);
    // The load waits for the store while the window paints the rows it still holds.
    std::promise<void> held, release;
    std::thread holder([&] {
        dlg.m_engine.WriteStore([&](LogStore&) {
            held.set_value();
            release.get_future().wait();
        });
    });
    // The drop must not start before the other thread holds the store, or the load would not have
    // to wait.
    held.get_future().wait();
    // Drop keeps this thread busy, so the timer fires from inside the load's wait. It first lets
    // the window paint the old rows, then frees the store; without it the load would wait for
    // ever.
    QTimer::singleShot(0, &dlg, [&] {
        QApplication::sendPostedEvents();
        release.set_value();
    });
    Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(folder))}, false);
    // The thread refers to the two promises of this function, so it has to end before they do.
    holder.join();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stripOnScreen(); }, 2000));
}

// Opens the menu with a right click at `point` of `widget`, notes what it shows and picks
// `choice` in it by a click; false when no menu opened.
class HeaderMenu : public LogWindow {
protected:
    // The timer looks for the menu every 10 ms, which also works while the menu runs a loop of its
    // own. It stops before it clicks, so the handler is not entered twice. The texts and ticks are
    // noted before the choice is made, so they show the menu as it opened; when no entry has the
    // text of the choice, Escape closes it.
    bool RightClickMenu(const QWidget* widget, QPoint point, const QString& choice = {}) {
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            poll.stop();
            opened = true;
            texts.clear();
            checked.clear();
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->isChecked()) checked << action->text();
            }
            for (QAction* action : menu->actions())
                if (action->text() == choice) {
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    return;
                }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        poll.start(10);
        RightClick(widget, point);
        QApplication::processEvents();
        return opened;
    }
    QPoint HeaderPoint(int column) const {
        QHeaderView& header = *list.GetHeaderCtrl();
        return QPoint(header.sectionViewportPosition(column) + 5, header.height() / 2);
    }
    bool Visible(int column) const { return list.GetColumnStates()[size_t(column)].bVisible; }
    bool BoxChecked(int nId) { return qobject_cast<QCheckBox*>(GetDlgItem(dlg, nId))->isChecked(); }

    QStringList texts;
    QStringList checked;
};

TEST_F(HeaderMenu, ShowsTheColumnsAndTogglesThemLeavingTheBoxes) {
    const QWidget* header = list.GetHeaderCtrl()->viewport();
    ASSERT_TRUE(RightClickMenu(header, HeaderPoint(kColumnTag), "Bookmark"));
    EXPECT_EQ(texts,
              QStringList({"Line", "Date", "Time", "Log LV", "Pid", "Tag", "Bookmark", "Message"}));
    // Bookmark was picked from this very menu but has no tick here, since the ticks were read
    // before the click; the next menu shows it.
    EXPECT_EQ(checked, QStringList({"Line", "Date", "Time", "Log LV", "Pid", "Tag", "Message"}));
    EXPECT_TRUE(Visible(kColumnBookmark));
    const std::vector<int> order = list.GetColumnOrderArray();
    const auto at = [&](int column) { return std::find(order.begin(), order.end(), column); };
    // The order array lists the columns as they stand from left to right, so neighbouring
    // iterators mean neighbouring columns: Tag, Bookmark, Message.
    EXPECT_EQ(at(kColumnBookmark), at(kColumnTag) + 1);
    EXPECT_EQ(at(kColumnMessage), at(kColumnBookmark) + 1);
    // The menu changes the columns only. The box for Bookmark stays off although the column is
    // shown, and the one for Time stays on although it is hidden.
    EXPECT_FALSE(BoxChecked(IDC_CHK_SHOW_BOOKMARK));

    ASSERT_TRUE(RightClickMenu(header, HeaderPoint(kColumnTag), "Time"));
    EXPECT_TRUE(checked.contains("Bookmark"));
    EXPECT_FALSE(Visible(kColumnTime));
    EXPECT_EQ(list.GetColumnWidth(kColumnTime), 0);
    EXPECT_TRUE(BoxChecked(IDC_CHK_SHOW_TIME));
}

TEST_F(HeaderMenu, OpensNeitherOverRowsNorFromTheKeyboard) {
    EXPECT_FALSE(RightClickMenu(list.viewport(), CellPoint(2)));
    bool opened = false;
    // Set before the request is sent, so that a menu with its own loop would be seen and closed
    // from inside it and could not hang the test. With no menu it runs in the processEvents call
    // below.
    QTimer::singleShot(0, [&] {
        opened = QApplication::activePopupWidget() != nullptr;
        if (opened) QApplication::activePopupWidget()->close();
    });
    const QWidget* header = list.GetHeaderCtrl()->viewport();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(10, 5),
                              header->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(const_cast<QWidget*>(header), &request);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

}  // namespace
