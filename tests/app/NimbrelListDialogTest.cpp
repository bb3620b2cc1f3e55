// The log list in the main window: its columns at start, the "Show column" boxes, and the
// last row the workers ask to select.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <vector>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "list/NimbrelList.h"
#include "platform/qt/DialogBuilder.h"
#include "res/Resource.h"

namespace {

// Reads the list's columns through their display order, widths and saved states, first as a new
// window has them and then after clicks on the boxes. The order array holds column indices by
// position on screen, while widths and states are looked up by column index. Tests that toggle
// columns compare against the start layout below, and each test opens its own window, so no column
// state carries over. The last test goes through the log view interface instead and flushes posted
// events before it reads the list.
const std::vector<int> kStartOrder = {6, 0, 1, 2, 3, 4, 5, 7};
// Indexed by column, not by position. Entry 6 is the width Bookmark gets when it is shown; until
// then its real width is 0.
const int kStartWidths[] = {50, 50, 100, 20, 50, 100, 100, 800};

// The headings of the columns that show, left to right.
QStringList ShownHeadings(const NimbrelList& list) {
    QStringList headings;
    // A hidden column stays in the order array with width 0, so the width decides what counts as
    // shown.
    for (const int column : list.GetColumnOrderArray())
        if (list.GetColumnWidth(column) > 0)
            headings
                << list.GetHeaderCtrl()->model()->headerData(column, Qt::Horizontal).toString();
    return headings;
}

TEST(NimbrelListInWindow, StartsWithBookmarkHiddenInFront) {
    ShownDialog shown;
    const NimbrelList& list = *shown.dlg.m_list;
    EXPECT_EQ(ShownHeadings(list),
              QStringList({"Line", "Date", "Time", "Log LV", "Pid", "Tag", "Message"}));
    EXPECT_EQ(list.GetColumnOrderArray(), kStartOrder);
    ASSERT_EQ(list.GetColumnStates().size(), 8u);
    for (int column = 0; column < 8; ++column) {
        SCOPED_TRACE(column);
        const ColumnState& state = list.GetColumnStates()[size_t(column)];
        const bool bBookmark = column == kColumnBookmark;
        EXPECT_EQ(list.GetColumnWidth(column), bBookmark ? 0 : kStartWidths[column]);
        EXPECT_EQ(state.bVisible, !bBookmark);
        EXPECT_EQ(state.bCopy, !bBookmark && column != kColumnLine);
        // A hidden column keeps what it needs to come back: here width 100 and position 6. A
        // visible one has nothing saved, which reads as 0 and -1.
        EXPECT_EQ(state.nSavedWidth, bBookmark ? 100 : 0);
        EXPECT_EQ(state.nSavedOrder, bBookmark ? 6 : -1);
    }
}

TEST(NimbrelListInWindow, ShowColumnBoxesHideAndShowTheirColumns) {
    const struct {
        int nId;
        int column;
    } boxes[] = {{IDC_CHK_SHOW_LINE, kColumnLine},       {IDC_CHK_SHOW_DATE, kColumnDate},
                 {IDC_CHK_SHOW_TIME, kColumnTime},       {IDC_CHK_SHOW_LEVEL, kColumnLevel},
                 {IDC_CHK_SHOW_PID, kColumnPid},         {IDC_CHK_SHOW_TAG, kColumnTag},
                 {IDC_CHK_SHOW_MESSAGE, kColumnMessage}, {IDC_CHK_SHOW_BOOKMARK, kColumnBookmark}};
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    NimbrelList& list = *dlg.m_list;
    // Each box is clicked twice, so every pass ends in the start layout that the next one relies
    // on.
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.nId);
        const bool bShownAtStart = box.column != kColumnBookmark;
        ASSERT_EQ(qobject_cast<QCheckBox*>(GetDlgItem(dlg, box.nId))->isChecked(), bShownAtStart);
        ClickBox(dlg, box.nId);
        EXPECT_EQ(list.GetColumnStates()[size_t(box.column)].bVisible, !bShownAtStart);
        if (bShownAtStart) {
            // Hiding moves a column to position 0, ahead of a Bookmark already parked there.
            EXPECT_EQ(list.GetColumnOrderArray()[0], box.column);
            EXPECT_EQ(list.GetColumnWidth(box.column), 0);
        } else {
            // Back between Tag and Message with its width.
            EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(list.GetColumnWidth(box.column), 100);
        }
        ClickBox(dlg, box.nId);
        EXPECT_EQ(list.GetColumnOrderArray(), kStartOrder);
        EXPECT_EQ(list.GetColumnWidth(box.column), bShownAtStart ? kStartWidths[box.column] : 0);
    }
}

TEST(NimbrelListInWindow, ColumnsComeBackAtTheirPositionsCountingHiddenOnes) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    NimbrelList& list = *dlg.m_list;
    // Differs from the start width of 50, so the last check can tell a restored width from a
    // default one.
    list.SetColumnWidth(kColumnLine, 64);
    ClickBox(dlg, IDC_CHK_SHOW_LINE);  // Line leaves position 1, behind the hidden Bookmark
    EXPECT_EQ(list.GetColumnStates()[kColumnLine].nSavedOrder, 1);
    // Bookmark returns to position 6, giving 0 1 2 3 4 5 6 7 with Line still hidden in front. Line
    // then leaves position 0 and goes in at its saved position 1, which now lies behind Date: 1 0
    // 2 3 4 5 6 7.
    ClickBox(dlg, IDC_CHK_SHOW_BOOKMARK);
    ClickBox(dlg, IDC_CHK_SHOW_LINE);
    EXPECT_EQ(ShownHeadings(list),
              QStringList({"Date", "Line", "Time", "Log LV", "Pid", "Tag", "Bookmark", "Message"}));
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), 64);
}

TEST(NimbrelListInWindow, LastRowIsSelectedAlone) {
    CNimbrelDlg dlg;
    dlg.Create();
    ILogView& view = dlg.m_logView;
    NimbrelList& list = *dlg.m_list;
    view.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    QApplication::sendPostedEvents();
    // Two selected rows, one of them focused, give SelectLastRow something to clear.
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(7, LVIS_SELECTED, LVIS_SELECTED);
    view.SelectLastRow();
    QApplication::sendPostedEvents();
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetItemState(999, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 999);
    // The last row ends up at the bottom of a full page: with 20 rows per page the top row is 980.
    EXPECT_EQ(list.GetTopIndex(), 1000 - list.GetCountPerPage());
    dlg.close();
}

}  // namespace
