// The log list's rows: counts, scrolling, cell texts, rectangles, hit tests and selection.
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <set>
#include <utility>

#include "NimbrelListFixture.h"

namespace {

// Checks that the list's counts, selection, scrolling, painting and hit tests agree, over rows
// that are counted as they are read. A row index is valid only below the count given to
// SetItemCountEx, so tests set that before they select, scroll or click. Selections are read back
// by stepping GetNextItem, which searches after the index it is given, from -1 until it returns
// -1. Rectangles and hit tests use list coordinates, which include the header; mouse events and
// grabbed images of the viewport start below it.
std::set<int> SelectedRows(const NimbrelList& list) {
    std::set<int> selected;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1;
         i = list.GetNextItem(i, LVNI_SELECTED))
        selected.insert(i);
    return selected;
}

TEST_F(ListFixture, PaintsOnlyTheVisibleRows) {
    list.SetItemCountEx(1000000, LVSICF_NOINVALIDATEALL);
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 5);
    // Reads made while the count was set are dropped, so the numbers below belong to the painting
    // alone.
    rows.ResetReads();
    list.grab();
    EXPECT_GT(rows.m_nReads, 0);
    // One more than a full page allows for the row cut by the bottom edge.
    EXPECT_LE(rows.m_nReads, perPage + 1);

    // The scroll bar counts rows: its end shows the last page.
    QScrollBar* bar = list.verticalScrollBar();
    // The largest value is the top row of the last page, not the last row: with 20 rows per page
    // it is 999980.
    EXPECT_EQ(bar->maximum(), 1000000 - perPage);
    EXPECT_EQ(bar->pageStep(), perPage);
    bar->setValue(bar->maximum());
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 1000000 - perPage);
    rows.ResetReads();
    list.grab();
    EXPECT_LE(rows.m_nReads, perPage + 1);
    // At the end of the scroll range the first row read is the top one, so nothing above the view
    // is touched.
    EXPECT_EQ(rows.m_nLowest, 1000000 - perPage);
}

TEST_F(ListFixture, TenMillionRowsSelectAsOneRange) {
    rows.m_nSize = 10000000;
    list.SetItemCountEx(rows.m_nSize, LVSICF_NOINVALIDATEALL);
    // From the middle, a jump to either end would change the top row, and a walk from row 0 would
    // lower m_nLowest.
    list.EnsureVisible(5000000, false);
    const int top = list.GetTopIndex();
    rows.ResetReads();
    // Index -1 addresses all rows at once.
    ASSERT_TRUE(list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED));
    list.grab();

    EXPECT_EQ(list.GetSelection().GetRanges().size(), 1u);
    EXPECT_EQ(list.GetSelectedCount(), 10000000);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetNextItem(9999998, LVNI_SELECTED), 9999999);
    EXPECT_EQ(list.GetNextItem(9999999, LVNI_SELECTED), -1);
    // Both bits are asked for and only the selected one comes back: selecting all gives no row the
    // focus.
    EXPECT_EQ(list.GetItemState(7654321, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);
    // Selecting all neither scrolls nor reads anything beyond the rows in view.
    EXPECT_EQ(list.GetTopIndex(), top);
    EXPECT_LE(rows.m_nReads, list.GetCountPerPage() + 1);
    EXPECT_GE(rows.m_nLowest, top);
    EXPECT_LE(rows.m_nHighest, top + list.GetCountPerPage());

    // Deselecting one row in the middle leaves two ranges.
    list.SetItemState(5000000, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelection().GetRanges().size(), 2u);
    EXPECT_EQ(list.GetNextItem(4999999, LVNI_SELECTED), 5000001);
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST_F(ListFixture, DrawsTheCellTexts) {
    list.SetItemCountEx(3, LVSICF_NOINVALIDATEALL);
    const QImage shot = list.viewport()->grab().toImage();
    // The bottom right corner lies right of the 480 pixels of columns and below the three rows, so
    // nothing is drawn there.
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);
    // The upper bounds are exclusive, so neighbouring cells can share an edge value: column 0 is 0
    // to 60 and column 1 starts at 60.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (shot.pixel(x, y) != background) return true;
        return false;
    };
    const int rowHeight = list.GetRowHeight();
    EXPECT_TRUE(inked(0, 60, 0, rowHeight));                             // "1" in column 0
    EXPECT_FALSE(inked(60, 420, 0, 3 * rowHeight));                      // columns 1 to 6 are empty
    EXPECT_TRUE(inked(420, 480, 2 * rowHeight, 3 * rowHeight));          // the message of row 2
    EXPECT_FALSE(inked(0, shot.width(), 3 * rowHeight, 4 * rowHeight));  // no row 3
}

TEST_F(ListFixture, PaintsSelectionBookmarksAndLevelsThroughTheRowPainter) {
    rows.m_records.resize(3);
    rows.m_records[0].m_strLevel = u"E";
    rows.m_records[1].m_strLevel = u"W";
    rows.m_records[1].m_bBookmark = true;
    rows.m_records[2].m_strLevel = u"D";
    for (LogInfo& record : rows.m_records) record.m_strMessage = u"WWWWWWWW";
    // Four rows over three records: row 3 shows record 3 % 3 = 0, the same level E as row 0. The
    // two rows differ only by selection, which shows that the selected colours win over the level
    // colour.
    list.SetItemCountEx(4, LVSICF_NOINVALIDATEALL);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    const QImage shot = list.viewport()->grab().toImage();
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor text = list.palette().color(QPalette::Active, QPalette::Text);
    // Selected text is drawn in the inverse of the normal text colour, black becoming white. The
    // mask drops the alpha byte, which the inversion flips too.
    const QColor selectedText(~text.rgb() & 0xFFFFFF);
    const struct {
        int row;
        QColor background;
        QColor ink;
    } cases[] = {
        {0, list.palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0)},
        {1, QColor(221, 221, 221), QColor(255, 154, 0)},
        {2, list.palette().color(QPalette::Active, QPalette::Base), QColor(0, 0, 170)},
        {3, highlight, selectedText},
    };
    const int h = list.GetRowHeight();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The background at the left of the empty Date cell; the ink in the Message cell.
        EXPECT_EQ(QColor(shot.pixel(70, c.row * h + h / 2)), c.background);
        // One pixel of the exact colour is enough. Smoothed glyph edges blend with the background
        // and do not match.
        bool bInked = false;
        for (int y = c.row * h; y < (c.row + 1) * h && !bInked; ++y)
            for (int x = 420; x < 480 && !bInked; ++x) bInked = QColor(shot.pixel(x, y)) == c.ink;
        EXPECT_TRUE(bInked);
    }
}

TEST_F(ListFixture, CellTextsComeFromTheirFields) {
    LogInfo& r = rows.m_records[0];
    r.m_strDate = u"11-02";
    r.m_strTime = u"10:00:00.000";
    r.m_strLevel = u"E";
    r.m_strPid = u"12";
    r.m_strTag = u"Tag";
    r.m_strMemo = u"memo";
    // The line number is the row's place in the log, whatever record it shows.
    const char16_t* expected[] = {u"5",  u"11-02", u"10:00:00.000", u"E",
                                  u"12", u"Tag",   u"memo",         u"hello"};
    WStr text;
    // The row array already has a million entries, but the list's own count is still 0 and that is
    // what refuses the row.
    EXPECT_FALSE(list.OnGetDispInfo(0, 0, text));  // no rows yet
    list.SetItemCountEx(10, LVSICF_NOINVALIDATEALL);
    for (int column = 0; column < 8; ++column) {
        // Row 4 gives line number "5", because rows count from 0 and line numbers from 1.
        ASSERT_TRUE(list.OnGetDispInfo(4, column, text));
        EXPECT_EQ(text, expected[column]);
    }
    // Columns run from 0 to 7, so 8 is the first one refused.
    EXPECT_FALSE(list.OnGetDispInfo(4, 8, text));
    EXPECT_FALSE(list.OnGetDispInfo(1000000, 0, text));  // beyond the array
}

TEST_F(ListFixture, APidCellsTipNamesItsProcessAsKnownAtItsLine) {
    rows.m_records.resize(3);
    rows.m_records[0].m_strPid = u"1234";
    // The leading blank must not keep the text from being read as PID 1234.
    rows.m_records[1].m_strPid = u" 1234";
    // Not a number. The name stored for PID 0 at this line would appear if failed parsing were
    // taken as 0.
    rows.m_records[2].m_strPid = u"pid";
    list.SetItemCountEx(6, LVSICF_NOINVALIDATEALL);
    // The same PID names another process after a restart; line 3 was never named.
    owner.m_processNames[{0, 1234}] = u"com.example";
    owner.m_processNames[{1, 1234}] = u"com.example:remote";
    owner.m_processNames[{2, 0}] = u"nobody";
    // Sends the tooltip event straight to the middle of a cell, so no hover delay is involved, and
    // returns the text the tip then has.
    const auto tipAt = [&](int nItem, int nCol) {
        const QPoint point = RowPoint(nItem, nCol * kColumnWidth + kColumnWidth / 2);
        QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &help);
        return QToolTip::text().toStdString();
    };
    EXPECT_EQ(tipAt(0, kColumnPid), "com.example");
    EXPECT_EQ(tipAt(1, kColumnPid), "com.example:remote");
    // Four cells without a tip: another column, a PID that is no number, a line with no name for
    // its PID (row 3 shows record 0 again, so the PID is 1234), and a place below the six rows.
    for (const auto& [nItem, nCol] : {std::pair{0, kColumnTag}, std::pair{2, kColumnPid},
                                      std::pair{3, kColumnPid}, std::pair{7, kColumnPid}}) {
        SCOPED_TRACE(testing::Message() << "row " << nItem << ", column " << nCol);
        // A tip is put up first, so the next call has to take it down. Qt hides tips with a delay,
        // hence the wait.
        tipAt(0, kColumnPid);
        tipAt(nItem, nCol);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
    // Once the rows move under it (a capture following the end), the tip would name the
    // process of whatever row came under the pointer.
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    ASSERT_EQ(tipAt(0, kColumnPid), "com.example");
    ASSERT_TRUE(QToolTip::isVisible());
    list.EnsureVisible(900, false);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_F(ListFixture, CountChangesKeepTheScrollPositionOrShowTheFocusedRow) {
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    list.EnsureVisible(600, false);
    const int perPage = list.GetCountPerPage();
    // Scrolling goes no further than needed: a row below the view becomes the last full one. With
    // 20 rows per page, row 600 gives top row 581.
    EXPECT_EQ(list.GetTopIndex(), 600 - perPage + 1);
    list.EnsureVisible(10, false);
    // A row above the view becomes the top row.
    EXPECT_EQ(list.GetTopIndex(), 10);
    // With true a partly shown row counts as visible and nothing moves. With false, as in the next
    // call, it must be shown whole, which takes one row of scrolling.
    list.EnsureVisible(10 + perPage, true);  // the row cut by the bottom edge
    EXPECT_EQ(list.GetTopIndex(), 10);
    list.EnsureVisible(10 + perPage, false);
    EXPECT_EQ(list.GetTopIndex(), 11);

    // Selecting and focusing rows out of view does not scroll; the top row is still 11 after the
    // next count change.
    list.SetItemState(900, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    list.SetItemState(950, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemCountEx(5000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    EXPECT_EQ(list.GetTopIndex(), 11);
    // Without LVSICF_NOSCROLL a count change brings the focused row 900 into view, here as the
    // last full row.
    list.SetItemCountEx(5001, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetTopIndex(), 900 - perPage + 1);

    // Rows that go away take their selection and focus with them.
    list.SetItemCountEx(920, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(SelectedRows(list), std::set<int>{900});
    list.SetItemCountEx(12, LVSICF_NOINVALIDATEALL);
    // The top row is pulled back so that the last page stays full, or to 0 when all 12 rows fit.
    EXPECT_EQ(list.GetTopIndex(), std::max(12 - perPage, 0));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    // Row 900 exists again, but growing the list must not revive a selection that was cut off.
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetSelectedCount(), 0);

    // The same rule for emptying the list: row 5 comes back neither selected nor focused.
    list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.SetItemCountEx(10, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(list.GetItemState(5, LVIS_FOCUSED), 0u);
}

TEST_F(ListFixture, RowsFarBelowInAHugeFontStayBelow) {
    // Five million rows of a 400-point font lie billions of pixels below the top.
    QFont font = list.font();
    font.setPointSize(400);
    list.setFont(font);
    list.SetItemCountEx(0, LVSICF_NOINVALIDATEALL);
    // With rows of, say, 500 pixels the last one lies 2.5 billion pixels down, past the 2147483647
    // an int can hold. A wrapped product would turn negative and put the row above the view.
    list.SetItemCountEx(5'000'000, LVSICF_NOINVALIDATEALL);
    QRect rect;
    ASSERT_TRUE(list.GetItemRect(4'999'999, rect, LVIR_BOUNDS));
    EXPECT_GT(rect.top(), list.height());
    // The mirror case: with the last row in view, row 0 is as far above the top and its rectangle
    // must stay negative.
    list.EnsureVisible(4'999'999, false);
    ASSERT_TRUE(list.GetItemRect(0, rect, LVIR_BOUNDS));
    EXPECT_LT(rect.bottom(), 0);
}

TEST_F(ListFixture, ItemStatesOfOneRowOrAll) {
    list.SetItemCountEx(100, LVSICF_NOINVALIDATEALL);
    const unsigned both = LVIS_SELECTED | LVIS_FOCUSED;
    EXPECT_TRUE(list.SetItemState(40, both, both));
    EXPECT_TRUE(list.SetItemState(20, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(40, both), both);
    // The answer holds only the bits in the mask, although row 40 is selected as well.
    EXPECT_EQ(list.GetItemState(40, LVIS_FOCUSED), LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(20, both), LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 20);
    EXPECT_EQ(list.GetNextItem(20, LVNI_SELECTED), 40);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 40);
    // The search starts after the given row, so the focused row itself is not found again.
    EXPECT_EQ(list.GetNextItem(40, LVNI_FOCUSED), -1);
    EXPECT_EQ(list.GetNextItem(98, LVNI_ALL), 99);

    // Focus moves: one row holds it.
    EXPECT_TRUE(list.SetItemState(20, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_EQ(list.GetItemState(40, both), LVIS_SELECTED);
    // Combined flags must all hold: row 40 is selected too, but only row 20 also has the focus.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED), 20);

    EXPECT_FALSE(list.SetItemState(-1, LVIS_FOCUSED, LVIS_FOCUSED));  // not every row
    EXPECT_FALSE(list.SetItemState(100, LVIS_SELECTED, LVIS_SELECTED));
    // Clearing both bits on all rows is allowed, unlike focusing all of them, since at most one
    // row has the focus to lose.
    EXPECT_TRUE(list.SetItemState(-1, 0, both));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
}

TEST_F(ListFixture, RectanglesAndHitTestsFollowColumnsAndScrolling) {
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    list.ShowColumn(kColumnDate, false);  // parked in front with width 0
    // Scrolls so that the top row is not 0; the rectangles below have to count from it.
    list.EnsureVisible(100, false);
    const int top = list.GetTopIndex();
    const int h = list.GetRowHeight();
    const int header = Header().height();
    ASSERT_GT(header, 0);

    QRect rect;
    ASSERT_TRUE(list.GetItemRect(top + 2, rect, LVIR_BOUNDS));
    // The row spans seven columns of 60 pixels, 420 in all, as hidden Date adds nothing. Its top
    // is two rows below the header.
    EXPECT_EQ(rect, QRect(0, header + 2 * h, 7 * kColumnWidth, h));
    EXPECT_FALSE(list.GetItemRect(1000, rect, LVIR_BOUNDS));
    EXPECT_FALSE(list.GetItemRect(-1, rect, LVIR_BOUNDS));

    // Display order: Date (hidden), Line, Time, Log LV, ...
    const struct {
        int column;
        int left;
        int width;
    } cells[] = {{kColumnDate, 0, 0},
                 {kColumnLine, 0, kColumnWidth},
                 {kColumnTime, kColumnWidth, kColumnWidth},
                 {kColumnMessage, 6 * kColumnWidth, kColumnWidth}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        // Positions follow the display order: Date takes no width, so Time starts at 60 and
        // Message at 360.
        ASSERT_TRUE(list.GetSubItemRect(top + 3, c.column, LVIR_LABEL, rect));
        EXPECT_EQ(rect, QRect(c.left, header + 3 * h, c.width, h));
    }
    EXPECT_FALSE(list.GetSubItemRect(top, 8, LVIR_LABEL, rect));
    // For a whole row the label is the Line cell alone, not the full width.
    ASSERT_TRUE(list.GetItemRect(top, rect, LVIR_LABEL));
    EXPECT_EQ(rect, QRect(0, header, kColumnWidth, h));

    const struct {
        QPoint point;
        int item;
        int column;
    } hits[] = {
        {{1, header}, top, kColumnLine},
        {{kColumnWidth + 5, header + h * 4 + 1}, top + 4, kColumnTime},
        {{7 * kColumnWidth - 1, header + h - 1}, top, kColumnMessage},
        {{7 * kColumnWidth + 3, header + 1}, -1, -1},  // right of the last column
        {{10, header - 1}, -1, -1},                    // on the header
    };
    // The points sit at the edges: y = header is the first pixel of the top row, and x = 419 the
    // last pixel of Message. x = 65 is in Time because hidden Date has no pixels to hit.
    for (const auto& c : hits) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        LVHITTESTINFO info{c.point};
        EXPECT_EQ(list.SubItemHitTest(info), c.item);
        EXPECT_EQ(info.iItem, c.item);
        EXPECT_EQ(info.iSubItem, c.column);
        EXPECT_EQ(info.flags, c.item < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL);
        // LVHT_ONITEM is a mask of several flags, so it is tested for overlap and not for
        // equality.
        EXPECT_EQ((info.flags & LVHT_ONITEM) != 0, c.item >= 0);
    }

    // Below the last row there is no row.
    list.SetItemCountEx(3, LVSICF_NOINVALIDATEALL);
    LVHITTESTINFO below{{10, header + 3 * h + 1}};
    EXPECT_EQ(list.SubItemHitTest(below), -1);
    LVHITTESTINFO last{{10, header + 3 * h - 1}};
    EXPECT_EQ(list.SubItemHitTest(last), 2);
}

TEST_F(ListFixture, ClicksSelectAsAReportListDoes) {
    list.SetItemCountEx(50, LVSICF_NOINVALIDATEALL);
    const Qt::KeyboardModifiers none{}, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    // Each click starts from the state the one before left, so the order of entries matters.
    // Ctrl+click on 1 deselects that row yet makes it focus and anchor, so Shift+click on 9 gives
    // 1 to 9 and drops what was selected before.
    const struct {
        int row;  // -1: below the last row
        Qt::KeyboardModifiers modifiers;
        std::set<int> selected;
        int focused;
    } clicks[] = {
        {5, shift, {2, 3, 4, 5}, 5},  // from the focused row
        {8, shift, {2, 3, 4, 5, 6, 7, 8}, 8},
        {2, none, {2}, 2},
        {5, shift, {2, 3, 4, 5}, 5},
        {0, shift, {0, 1, 2}, 0},  // the anchor stays at the plain click
        {7, ctrl, {0, 1, 2, 7}, 7},
        {1, ctrl, {0, 2, 7}, 1},
        {9, shift, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},  // Ctrl+click moved the anchor
        {11, shift | ctrl, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11},
        {4, none, {4}, 4},
        {-1, ctrl, {4}, 4},
        {-1, none, {4}, 4},  // where there is no row, a click does nothing at all
    };
    // Row 2 has the focus without being selected and nothing was clicked yet, so the first
    // Shift+click has only the focus to start from.
    list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.modifiers.toInt());
        // For -1 the point is taken where row 12 would be, and the count is then cut to 10 so that
        // no row is there. Row 4, selected and focused, survives the cut, and the 50 rows return
        // after the checks.
        const QPoint at = RowPoint(c.row < 0 ? 12 : c.row);
        if (c.row < 0) list.SetItemCountEx(10, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, c.modifiers, at);
        EXPECT_EQ(SelectedRows(list), c.selected);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), c.focused);
        if (c.row < 0) list.SetItemCountEx(50, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
}

TEST_F(ListFixture, RightClickKeepsASelectionItFallsInto) {
    list.SetItemCountEx(50, LVSICF_NOINVALIDATEALL);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(3));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(6));
    // Row 4 lies inside the selection 3 to 6, which stays whole so that a command can act on all
    // of it; only the focus moves.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowPoint(4));
    EXPECT_EQ(SelectedRows(list), (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
    // Row 9 lies outside, so it replaces the selection.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowPoint(9));
    EXPECT_EQ(SelectedRows(list), std::set<int>{9});
}

TEST_F(ListFixture, ClickOnAPartlyShownRowScrollsItIntoView) {
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    // A view of ten and a half rows.
    const int h = list.GetRowHeight();
    // Height minus viewport height is what the header and frame take. Adding it to ten and a half
    // rows gives the viewport exactly that size.
    list.resize(list.width(), list.height() + 10 * h + h / 2 - list.viewport()->height());
    ASSERT_EQ(list.GetCountPerPage(), 10);
    // One pixel into row 10, the half row at the bottom.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(30, 10 * h + 1));
    EXPECT_EQ(SelectedRows(list), std::set<int>{10});
    // One row of scrolling is enough: rows 1 to 10 are now shown whole.
    EXPECT_EQ(list.GetTopIndex(), 1);
}

TEST(NimbrelList, KeepsItsMouseEventsFromTheWindowBehind) {
    // Counts the mouse events that reach the window.
    class Window : public QWidget {
    public:
        int m_nEvents = 0;

    protected:
        // Qt passes a mouse event that a child ignores on to its parent, so each one the list
        // fails to accept is counted here.
        void mousePressEvent(QMouseEvent*) override { ++m_nEvents; }
        void mouseMoveEvent(QMouseEvent*) override { ++m_nEvents; }
        void mouseReleaseEvent(QMouseEvent*) override { ++m_nEvents; }
        void mouseDoubleClickEvent(QMouseEvent*) override { ++m_nEvents; }
    } window;
    auto* list = new NimbrelList(&window);
    list->InsertColumn(0, "0", 60);
    list->resize(300, 200);
    StoreOwner owner;
    CountingRows rows;
    list->SetMainDlg(&owner);
    list->SetDisplayedLogs(&rows);
    list->SetItemCountEx(100, LVSICF_NOINVALIDATEALL);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = list->viewport();
    // A drag, a double click and clicks with the other two buttons, so buttons the list has no use
    // for are covered too.
    QTest::mousePress(viewport, Qt::LeftButton, {}, {10, 5});
    QTest::mouseMove(viewport, {20, 40});
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, {20, 40});
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, {10, 5});
    QTest::mouseClick(viewport, Qt::RightButton, {}, {10, 5});
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, {10, 5});
    EXPECT_EQ(window.m_nEvents, 0);
    // The events were handled and not merely swallowed: the right click at y = 5 leaves row 0
    // selected.
    EXPECT_EQ(list->GetSelectedCount(), 1);
}

}  // namespace
