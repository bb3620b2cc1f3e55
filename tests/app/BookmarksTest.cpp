// Bookmarks, memos, the marker bars and the jumps to a row, driven by real events and
// checked by the pixels the window paints.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"
#include "log/LogStore.h"

namespace {

constexpr int kRows = 1000;
// A window this high has bars of 500 pixels, from y 192 to 692: half a pixel per row.
constexpr int kWindowHeight = 715;
constexpr int kBarTop = 192;
constexpr QColor kBlue(0, 0, 255);
constexpr QColor kRed(255, 0, 0);

// A thousand lines; every tenth, from the fourth on, is an error line.
std::string ThousandLines() {
    std::string text;
    for (int i = 0; i < kRows; ++i)
        text += std::string("12-15 08:00:00.000 ") + (i % 10 == 3 ? "E" : "I") +
                "/Tag( 100): line " + std::to_string(i) + "\n";
    return text;
}

class Bookmarks : public testing::Test {
protected:
    void SetUp() override {
        dlg.resize(dlg.width(), kWindowHeight);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.height() == kWindowHeight; }));
        Drop(dlg,
             {QUrl::fromLocalFile(QString::fromStdString(dir.Write("a.log", ThousandLines())))});
        ASSERT_EQ(list.GetItemCount(), kRows);
    }

    QPoint RowPoint(int row, int column = kColumnMessage) const {
        QRect cell;
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, cell));
        // Near the cell's left edge: a wide cell runs on beyond the view.
        return QPoint(cell.left() + 8, cell.center().y() - list.GetHeaderCtrl()->height());
    }
    // The window as it paints now, asked for through an ordinary repaint.
    QImage Picture() { return dlg.grab().toImage(); }
    // The colour of the bar at x for row `row` of the list.
    QColor BarPixel(int x, int row) { return Picture().pixelColor(x, kBarTop + row / 2); }
    int Selected() const { return list.GetNextItem(-1, LVNI_SELECTED); }

    TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    NimbrelList& list = *dlg.m_list;
};

TEST_F(Bookmarks, ADoubleClickBookmarksTheRowShadesItAndMarksTheBar) {
    EXPECT_NE(BarPixel(17, 400), kBlue);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4));
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(4).m_bBookmark);
    EXPECT_EQ(Selected(), 4);
    list.EnsureVisible(400, false);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(400));
    EXPECT_EQ(BarPixel(17, 400), kBlue);
    EXPECT_EQ(BarPixel(17, 4), kBlue);
    EXPECT_NE(BarPixel(17, 300), kBlue);
    // Once another row is selected, the bookmarked one shows its grey shade.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(401));
    const QPoint inRow =
        RowPoint(400, kColumnLine) + QPoint(list.GetColumnWidth(kColumnLine) / 2 - 2, 0);
    EXPECT_EQ(list.viewport()->grab().toImage().pixelColor(inRow), QColor(221, 221, 221));
    // A second double click takes the bookmark away again.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(400));
    EXPECT_FALSE(dlg.m_engine.m_allLogs.At(400).m_bBookmark);
    EXPECT_NE(BarPixel(17, 400), kBlue);
}

// The first press of a Ctrl+double-click adds the row to the selection; the second press
// must not take it out again before every selected row is toggled. The list sees a double
// click as the window delivers it: a press and release, then the double click in place of
// the second press.
TEST_F(Bookmarks, ACtrlDoubleClickBookmarksEverySelectedRow) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(5));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(8));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(8));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(8));
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(5).m_bBookmark);
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(8).m_bBookmark);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    const unsigned both = LVIS_SELECTED | LVIS_FOCUSED;
    EXPECT_EQ(list.GetItemState(8, both), both);
}

TEST_F(Bookmarks, WithAFilterTheLineIsBookmarkedInBothMaps) {
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("line 1"); });
    ASSERT_GT(list.GetItemCount(), 3);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(2));
    const int32_t line = dlg.m_engine.m_shownLogs.LineIndexAt(2);
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(line).m_bBookmark);
    RowIndex row(-1);
    ASSERT_TRUE(dlg.m_engine.m_allBookmarks.Lookup(LineIndex(line), row));
    EXPECT_EQ(row, RowIndex(2));
    ASSERT_TRUE(dlg.m_engine.m_shownBookmarks.Lookup(LineIndex(line), row));
    EXPECT_EQ(row, RowIndex(2));
    // Without the filter the mark sits at the line's own height.
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText(""); });
    EXPECT_EQ(BarPixel(17, line), kBlue);
}

TEST_F(Bookmarks, F2AndF3WrapAndLeaveAVisibleTargetWhereItIs) {
    for (int row : {3, 10, 900}) {
        list.EnsureVisible(row, false);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    list.EnsureVisible(0, false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(3));
    list.GotoNextBookmark();
    EXPECT_EQ(Selected(), 10);
    EXPECT_EQ(list.GetTopIndex(), 0);  // fully visible: no scrolling
    list.GotoNextBookmark();
    EXPECT_EQ(Selected(), 900);
    EXPECT_LE(list.GetTopIndex(), 900);
    EXPECT_GT(list.GetTopIndex() + list.GetCountPerPage(), 900);
    list.GotoNextBookmark();
    EXPECT_EQ(Selected(), 3);  // wrapped to the first
    list.GotoPrevBookmark();
    EXPECT_EQ(Selected(), 900);  // and back over the top
    list.GotoPrevBookmark();
    EXPECT_EQ(Selected(), 10);
}

TEST_F(Bookmarks, AMemoTypedIntoTheBookmarkCellSurvivesEscape) {
    QTest::mouseClick(dlg.m_chkShowBookmark, Qt::LeftButton, {},
                      QPoint(6, dlg.m_chkShowBookmark->height() / 2));
    ASSERT_GT(list.GetColumnWidth(kColumnBookmark), 0);
    // A click on the memo cell of a row without a bookmark only selects it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(8, kColumnBookmark));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(Selected(), 8);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnMessage));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, "remember this");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(dlg.m_engine.m_allLogs.At(4).m_strMemo, u"remember this");
    WStr text;
    ASSERT_TRUE(list.OnGetDispInfo(4, kColumnBookmark, text));
    EXPECT_EQ(text, u"remember this");
    // Taking the bookmark away takes the memo with it.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnMessage));
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(4).m_strMemo.empty());
}

TEST_F(Bookmarks, AMemoEditEndsKeptWhenItsRowScrolls) {
    QTest::mouseClick(dlg.m_chkShowBookmark, Qt::LeftButton, {},
                      QPoint(6, dlg.m_chkShowBookmark->height() / 2));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnMessage));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), "kept");
    // A capture that follows the end scrolls the list the same way.
    list.verticalScrollBar()->setValue(list.GetTopIndex() + 50);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(dlg.m_engine.m_allLogs.At(4).m_strMemo, u"kept");
}

TEST_F(Bookmarks, AMemoOpenWhenTheStoreIsClearedGoesNowhere) {
    QTest::mouseClick(dlg.m_chkShowBookmark, Qt::LeftButton, {},
                      QPoint(6, dlg.m_chkShowBookmark->height() / 2));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnMessage));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), "old");
    AndSettle(
        dlg,
        [&] {
            Drop(
                dlg,
                {QUrl::fromLocalFile(QString::fromStdString(dir.Write("b.log", ThousandLines())))});
        },
        false);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_TRUE(dlg.m_engine.m_allLogs.At(4).m_strMemo.empty());
}

TEST_F(Bookmarks, ErrorMarksSurviveRepaintsThatDoNotAskForThem) {
    EXPECT_EQ(BarPixel(35, 3), kRed);
    EXPECT_EQ(BarPixel(35, 503), kRed);
    EXPECT_NE(BarPixel(35, 507), kRed);
    // A paint of the bars for another reason: a part of the window exposed again.
    dlg.repaint(QRect(0, 0, 60, dlg.height()));
    EXPECT_EQ(BarPixel(35, 503), kRed);
}

TEST_F(Bookmarks, EmptyingTheStoreTakesTheMarksOffTheBars) {
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(dir.Path("a.log")));
    const std::pair<const char*, std::function<void()>> empties[] = {
        // The open fails, so no pass follows to redraw the bars.
        {"a folder dropped",
         [&] { Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Path("")))}, false); }},
        {"the store cleared, as Clear and a capture's start do",
         [&] {
             AndSettle(
                 dlg, [&] { dlg.m_engine.ClearLogs(); }, false);
         }},
    };
    for (const auto& [what, empty] : empties) {
        Drop(dlg, {file});
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(4));
        ASSERT_EQ(BarPixel(17, 4), kBlue) << what;
        ASSERT_EQ(BarPixel(35, 3), kRed) << what;
        empty();
        ASSERT_EQ(list.GetItemCount(), 0) << what;
        EXPECT_NE(BarPixel(17, 4), kBlue) << what;
        EXPECT_NE(BarPixel(35, 3), kRed) << what;
    }
}

TEST_F(Bookmarks, PressesOnTheBarsSelectTheRowAtTheirHeight) {
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(15, kBarTop + 1));
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(15, kBarTop + 1));
    EXPECT_EQ(Selected(), 2);
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(15, kBarTop + 499));
    EXPECT_EQ(Selected(), 998);
    EXPECT_GT(list.GetTopIndex() + list.GetCountPerPage(), 998);
    // Outside the bars nothing happens.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(15, kBarTop));
    EXPECT_EQ(Selected(), 998);
}

TEST_F(Bookmarks, ViewportStripsFollowTheList) {
    // The strips' outlines run down x 3 on the left and x 44 on the right.
    EXPECT_EQ(Picture().pixelColor(3, kBarTop + 2), kRed);
    list.verticalScrollBar()->setValue(500);
    const QImage picture = Picture();
    EXPECT_NE(picture.pixelColor(3, kBarTop + 2), kRed);
    EXPECT_EQ(picture.pixelColor(3, kBarTop + 252), kRed);
    EXPECT_EQ(picture.pixelColor(44, kBarTop + 252), kRed);
}

TEST_F(Bookmarks, GotoSelectsTheRowOfTheCurrentView) {
    QTest::keyClicks(dlg.m_editGotoLine, "5");
    EXPECT_EQ(Selected(), 4);
    for (const char* text : {"0", "-3", "1001", "x"}) {
        dlg.m_editGotoLine->setText(text);
        EXPECT_EQ(Selected(), 4) << text;
    }
    dlg.m_editGotoLine->setText("1000");
    EXPECT_EQ(Selected(), 999);
}

}  // namespace
