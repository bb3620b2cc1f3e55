// Copies out of the list in the window: Ctrl+C with the copy boxes, and the right click that
// copies one cell, read back from the real clipboard.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <vector>

#include "LogWindow.h"
#include "res/Resource.h"

namespace {

const QString kRow0 = "12-15 08:00:00.000 I       1541     ActivityManager Start proc\r\n";
const QString kRow1 = "12-15 08:00:01.250 D       77       Wifi            scan\tdone\r\n";
const QString kRow2 = "12-15 08:00:02.000 E       123456789 Tag             nine digits\r\n";
const QString kRow4 = "12-15 08:00:03.000 I       100      Tag             line 4\r\n";

using Copy = LogWindow;

TEST_F(Copy, CtrlCCopiesTheSelectedRowsInTheCheckedColumns) {
    const struct {
        const char* name;
        std::vector<int> rows;
        std::vector<int> boxes;  // clicked before the copy, and again after it
        QString expected;
    } cases[] = {
        {"one row with the start settings", {0}, {}, kRow0},
        {"rows that are not adjacent, in row order", {4, 0, 2}, {}, kRow0 + kRow2 + kRow4},
        {"a nine-digit pid and a tab in the message", {1, 2}, {}, kRow1 + kRow2},
        {"every box unchecked",
         {0, 1, 2},
         {IDC_CHK_COPY_DATE, IDC_CHK_COPY_TIME, IDC_CHK_COPY_LEVEL, IDC_CHK_COPY_PID,
          IDC_CHK_COPY_TAG, IDC_CHK_COPY_MESSAGE},
         "\r\n\r\n\r\n"},
        {"a hidden column copied, a shown one left out",
         {0},
         {IDC_CHK_SHOW_TIME, IDC_CHK_SHOW_LINE, IDC_CHK_COPY_LINE, IDC_CHK_COPY_DATE},
         "1      08:00:00.000 I       1541     ActivityManager Start proc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int nId : c.boxes) ClickBox(dlg, nId);
        Click(c.rows[0]);
        for (size_t i = 1; i < c.rows.size(); ++i) Click(c.rows[i], Qt::ControlModifier);
        list.setFocus();
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), c.expected);
        for (const int nId : c.boxes) ClickBox(dlg, nId);
    }
}

TEST_F(Copy, TheMemoIsNeverCopied) {
    ClickBox(dlg, IDC_CHK_SHOW_BOOKMARK);
    Click(0);
    Key(Qt::Key_F2, Qt::ControlModifier);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(0, kColumnBookmark));
    ASSERT_TRUE(list.IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), "my memo");
    Key(Qt::Key_Return);
    ASSERT_EQ(dlg.m_engine.m_allLogs.At(0).m_strMemo, u"my memo");
    // Its box is disabled; even set, it copies nothing.
    list.SetColumnCopy(kColumnBookmark, true);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), kRow0);
}

TEST_F(Copy, RightClickCopiesTheClickedColumnOfTheTopmostSelectedRow) {
    Click(2);
    Click(4, Qt::ShiftModifier);
    RightClick(list.viewport(), CellPoint(4, kColumnPid));
    EXPECT_EQ(Clipboard(), "123456789");
    EXPECT_EQ(list.GetSelectedCount(), 3);
    // A row outside the selection becomes the selection first.
    RightClick(list.viewport(), CellPoint(7, kColumnTime));
    EXPECT_EQ(Clipboard(), "08:00:03.000");
    EXPECT_EQ(list.GetSelectedCount(), 1);

    // Below the last row, the column under the click still counts.
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("digits"); });
    ASSERT_EQ(list.GetItemCount(), 1);
    Click(0);
    const QPoint below = CellPoint(0, kColumnLevel) + QPoint(0, 5 * list.GetRowHeight());
    RightClick(list.viewport(), below);
    EXPECT_EQ(Clipboard(), "E");
}

TEST_F(Copy, NothingSelectedLeavesTheClipboardAsItWas) {
    Click(3);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(list.GetSelectedCount(), 0);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "before");
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("digits"); });
    RightClick(list.viewport(), CellPoint(0, kColumnLevel) + QPoint(0, 5 * list.GetRowHeight()));
    EXPECT_EQ(Clipboard(), "before");
}

}  // namespace
