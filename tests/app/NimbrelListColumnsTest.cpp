// The log list's columns: insertion, widths, hiding and showing, the header's dividers and
// drags, and the row height that follows the font.
#include "NimbrelListFixture.h"

namespace {

// The list with its header handlers in reach.
class ExposedList : public NimbrelList {
public:
    using NimbrelList::OnHeaderEndDrag;
};

// Presses at `from` on the header, moves there in steps with the button held, releases.
void DragOnHeader(QHeaderView& header, QPoint from, QPoint to) {
    QWidget* target = header.viewport();
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step) QTest::mouseMove(target, from + (to - from) * step / 8);
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
}

TEST_F(ListFixture, InsertedColumnsGetAStateAtTheirIndex) {
    ASSERT_EQ(list.GetColumnStates().size(), 8u);
    EXPECT_EQ(list.InsertColumn(-1, "refused", 10), -1);
    EXPECT_EQ(list.GetColumnStates().size(), 8u);
    EXPECT_EQ(Header().count(), 8);

    list.SetColumnCopy(3, false);
    EXPECT_EQ(list.InsertColumn(3, "new", 10), 3);
    ASSERT_EQ(list.GetColumnStates().size(), 9u);
    EXPECT_TRUE(list.GetColumnStates()[3].bCopy);
    EXPECT_TRUE(list.GetColumnStates()[3].bVisible);
    EXPECT_EQ(list.GetColumnStates()[3].nSavedWidth, 0);
    EXPECT_EQ(list.GetColumnStates()[3].nSavedOrder, -1);
    EXPECT_FALSE(list.GetColumnStates()[4].bCopy);  // the old column 3 moved up
    EXPECT_EQ(Header().model()->headerData(3, Qt::Horizontal).toString(), "new");

    EXPECT_EQ(list.InsertColumn(50, "last", 10), 9);  // beyond the end: appended
    EXPECT_EQ(list.GetColumnStates().size(), 10u);
}

TEST_F(ListFixture, HiddenColumnsRefuseWidths) {
    for (int column = 0; column < 8; ++column) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(list.ShowColumn(column, false));
        EXPECT_EQ(list.GetColumnWidth(column), 0);
        EXPECT_FALSE(list.SetColumnWidth(column, 77));
        list.AutoSizeColumn(column);
        EXPECT_EQ(list.GetColumnWidth(column), 0);
        ASSERT_TRUE(list.ShowColumn(column, true));
        EXPECT_EQ(list.GetColumnWidth(column), kColumnWidth);
        EXPECT_TRUE(list.SetColumnWidth(column, 77));
        EXPECT_EQ(list.GetColumnWidth(column), 77);
        // The width travels in 16 bits; other negative widths are refused.
        EXPECT_TRUE(list.SetColumnWidth(column, 0x10000 + kColumnWidth));
        EXPECT_EQ(list.GetColumnWidth(column), kColumnWidth);
        EXPECT_FALSE(list.SetColumnWidth(column, -5));
        EXPECT_EQ(list.GetColumnWidth(column), kColumnWidth);
    }
}

TEST_F(ListFixture, HiddenColumnDividerCannotBeDragged) {
    const int y = Header().height() / 2;
    // A shown column of width 0 in front: its divider is grabbed at the header's left edge.
    list.SetColumnWidth(kColumnLine, 0);
    DragOnHeader(Header(), {1, y}, {41, y});
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), 40);

    // Hidden, the same drag does nothing at all.
    list.ShowColumn(kColumnLine, false);
    DragOnHeader(Header(), {1, y}, {41, y});
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), 0);
    for (int column = 1; column < 8; ++column) EXPECT_EQ(list.GetColumnWidth(column), kColumnWidth);

    // A shown column's divider still drags.
    DragOnHeader(Header(), {kColumnWidth - 1, y}, {kColumnWidth + 29, y});
    EXPECT_EQ(list.GetColumnWidth(kColumnDate), kColumnWidth + 30);
}

TEST_F(ListFixture, DividerDoubleClickSizesToTheRowsInView) {
    rows.m_records.resize(2);
    rows.m_records[1].m_strMessage = u"a longer\tmessage";
    list.SetItemCountEx(1000000, LVSICF_NOINVALIDATEALL);
    list.EnsureVisible(500000, false);
    const int y = Header().height() / 2;
    const QFontMetrics metrics(list.font());
    rows.ResetReads();
    const int messageEnd =
        Header().sectionViewportPosition(kColumnMessage) + Header().sectionSize(kColumnMessage);
    QTest::mouseDClick(Header().viewport(), Qt::LeftButton, {}, {messageEnd - 1, y});
    EXPECT_EQ(list.GetColumnWidth(kColumnMessage),
              metrics.horizontalAdvance("a longer    message") + 12);
    EXPECT_GE(rows.m_nLowest, list.GetTopIndex());
    EXPECT_LE(rows.m_nHighest, list.GetTopIndex() + list.GetCountPerPage() + 1);

    // The divider of a hidden column, reached at the left edge, changes nothing.
    list.ShowColumn(kColumnTag, false);
    QTest::mouseDClick(Header().viewport(), Qt::LeftButton, {}, {1, y});
    EXPECT_EQ(list.GetColumnWidth(kColumnTag), 0);
    EXPECT_FALSE(list.GetColumnStates()[kColumnTag].bVisible);
}

TEST_F(ListFixture, TheLineColumnMakesRoomForEveryDigit) {
    const auto fits = [&](const char* digits) {
        return list.GetColumnWidth(kColumnLine) >=
               QFontMetrics(list.font()).horizontalAdvance(digits) + 12;
    };
    rows.m_nSize = 99'999;
    list.SetItemCountEx(rows.m_nSize, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), kColumnWidth);
    // Hidden, it stays hidden; shown again, it has room for the numbers that came meanwhile.
    list.ShowColumn(kColumnLine, false);
    rows.m_nSize = 2'000'000'000;
    list.SetItemCountEx(rows.m_nSize, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), 0);
    list.ShowColumn(kColumnLine, true);
    EXPECT_TRUE(fits("2000000000"));
    // A width the user gives it stays while the numbers keep their length.
    list.SetColumnWidth(kColumnLine, 30);
    list.SetItemCountEx(rows.m_nSize - 1, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetColumnWidth(kColumnLine), 30);
    // A larger font needs more room for the same digits.
    QFont font = list.font();
    font.setPixelSize(30);
    list.setFont(font);
    EXPECT_TRUE(fits("1999999999"));
}

TEST_F(ListFixture, DraggedColumnStaysBehindHiddenOnes) {
    list.ShowColumn(kColumnDate, false);
    list.ShowColumn(kColumnPid, false);
    ASSERT_EQ(list.GetColumnOrderArray(), (std::vector<int>{4, 1, 0, 2, 3, 5, 6, 7}));
    const int y = Header().height() / 2;
    // Message, the last section, dropped at the header's left edge.
    DragOnHeader(Header(), {5 * kColumnWidth + 30, y}, {2, y});
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{4, 1, 7, 0, 2, 3, 5, 6}));
    DragOnHeader(Header(), {2 * kColumnWidth + 30, y}, {kColumnWidth - 5, y});
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{4, 1, 7, 2, 0, 3, 5, 6}));
}

TEST(NimbrelList, EndDragRaisesADropInFrontOfHiddenColumns) {
    ExposedList list;
    for (int i = 0; i < 8; ++i) list.InsertColumn(i, QString::number(i), 60);
    list.ShowColumn(kColumnBookmark, false);
    list.ShowColumn(kColumnLine, false);
    const struct {
        unsigned mask;
        int drop;
        int landing;
    } cases[] = {
        {HDI_ORDER, 0, 2}, {HDI_ORDER, 1, 2}, {HDI_ORDER, 2, 2}, {HDI_ORDER, 6, 6}, {0, 0, 0}};
    for (const auto& c : cases) {
        NMHEADER header{kColumnMessage, c.mask, c.drop};
        int nResult = 0;
        EXPECT_FALSE(list.OnHeaderEndDrag(header, nResult));
        EXPECT_EQ(header.iOrder, c.landing) << c.drop;
    }
}

TEST_F(ListFixture, RowsFollowANewFontAtOnce) {
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    for (const int pixels : {9, 16, 30, 12}) {
        SCOPED_TRACE(pixels);
        QFont font = list.font();
        font.setPixelSize(pixels);
        list.setFont(font);
        const QFontMetrics metrics(font);
        const int h = metrics.height() + std::max(metrics.leading(), 0) + 1;
        EXPECT_EQ(list.GetRowHeight(), h);
        QRect rect;
        ASSERT_TRUE(list.GetItemRect(3, rect, LVIR_BOUNDS));
        EXPECT_EQ(rect.height(), h);
        EXPECT_EQ(rect.top(), Header().height() + 3 * h);
        EXPECT_EQ(list.GetCountPerPage(), list.viewport()->height() / h);
        EXPECT_EQ(list.verticalScrollBar()->maximum(), 1000 - list.GetCountPerPage());
        EXPECT_GE(Header().height(), metrics.height());
    }
}

}  // namespace
