#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <atomic>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "log/ILogView.h"
#include "log/LogStore.h"

namespace {

// A million rows that exist only as a count; every row read is recorded.
class CountingRows final : public LogRows {
public:
    int32_t GetSize() const noexcept override { return 1000000; }
    const LogInfo& At(int32_t index) const noexcept override {
        ++m_nReads;
        m_nLowest = std::min(m_nLowest.load(), index);
        return m_record;
    }
    int32_t LineIndexAt(int32_t index) const noexcept override { return index; }

    mutable std::atomic<int> m_nReads{0};
    mutable std::atomic<int32_t> m_nLowest{INT32_MAX};
    LogInfo m_record;
};

class StoreOwner final : public IListOwner {
public:
    const CLogStore& GetLogStore() const override { return m_store; }
    CLogStore m_store;
};

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i) list.InsertColumn(i, QString::number(i), 60);
        list.resize(600, 300);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list)) qFatal("the list never showed");
        list.m_pMainDlg = &owner;
        list.m_pDisplayedLogs = &rows;
        rows.m_record.m_strLine = u"7";
        rows.m_record.m_strMessage = u"hello";
    }

    StoreOwner owner;
    CountingRows rows;
    NimbrelList list;
};

TEST_F(ListFixture, PaintsOnlyTheVisibleRows) {
    list.SetItemCountEx(1000000, LVSICF_NOINVALIDATEALL);
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 5);
    list.grab();
    EXPECT_GT(rows.m_nReads, 0);
    EXPECT_LE(rows.m_nReads, perPage + 1);

    // The scroll bar counts rows: its end shows the last page.
    QScrollBar* bar = list.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 1000000 - perPage);
    EXPECT_EQ(bar->pageStep(), perPage);
    bar->setValue(bar->maximum());
    rows.m_nReads = 0;
    rows.m_nLowest = INT32_MAX;
    list.grab();
    EXPECT_LE(rows.m_nReads, perPage + 1);
    EXPECT_EQ(rows.m_nLowest, 1000000 - perPage);
}

TEST_F(ListFixture, DrawsTheCellTexts) {
    list.SetItemCountEx(3, LVSICF_NOINVALIDATEALL);
    const QImage shot = list.viewport()->grab().toImage();
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() - 2);
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (shot.pixel(x, y) != background) return true;
        return false;
    };
    const int rowHeight = list.GetRowHeight();
    EXPECT_TRUE(inked(0, 60, 0, rowHeight));                             // "7" in column 0
    EXPECT_FALSE(inked(60, 420, 0, 3 * rowHeight));                      // columns 1 to 6 are empty
    EXPECT_TRUE(inked(420, 480, 2 * rowHeight, 3 * rowHeight));          // the message of row 2
    EXPECT_FALSE(inked(0, shot.width(), 3 * rowHeight, 4 * rowHeight));  // no row 3
}

TEST_F(ListFixture, CellTextsComeFromTheirFields) {
    LogInfo& r = rows.m_record;
    r.m_strDate = u"11-02";
    r.m_strTime = u"10:00:00.000";
    r.m_strLevel = u"E";
    r.m_strPid = u"12";
    r.m_strTag = u"Tag";
    r.m_strMemo = u"memo";
    const char16_t* expected[] = {u"7",  u"11-02", u"10:00:00.000", u"E",
                                  u"12", u"Tag",   u"memo",         u"hello"};
    WStr text;
    EXPECT_FALSE(list.OnGetDispInfo(0, 0, text));  // no rows yet
    list.SetItemCountEx(10, LVSICF_NOINVALIDATEALL);
    for (int column = 0; column < 8; ++column) {
        ASSERT_TRUE(list.OnGetDispInfo(4, column, text));
        EXPECT_EQ(text, expected[column]);
    }
    EXPECT_FALSE(list.OnGetDispInfo(4, 8, text));
    EXPECT_FALSE(list.OnGetDispInfo(1000000, 0, text));  // beyond the array
}

TEST_F(ListFixture, CountChangesKeepTheScrollPosition) {
    list.SetItemCountEx(1000, LVSICF_NOINVALIDATEALL);
    list.EnsureVisible(600);
    const int top = list.GetTopIndex();
    EXPECT_EQ(top, 600 - list.GetCountPerPage() + 1);
    list.EnsureVisible(10);
    EXPECT_EQ(list.GetTopIndex(), 10);
    list.SetItemCountEx(5000, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    EXPECT_EQ(list.GetTopIndex(), 10);
    list.SetItemCountEx(12, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetTopIndex(), std::max(12 - list.GetCountPerPage(), 0));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

}  // namespace
