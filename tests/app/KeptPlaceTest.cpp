// Where the user stood in the list survives a change of the filter: narrowing to find a line
// and widening again to read around it keeps the line focused, selected and in view.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>

#include "LogWindow.h"

namespace {

class KeptPlace : public LogWindow {
protected:
    void TypeFind(const QString& text) {
        for (const QChar c : text)
            AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, QString(c)); });
    }
    // Deletes the Find text letter by letter, a pass for each, as the user does.
    void ClearFind() {
        while (!dlg.m_editWordFind->text().isEmpty())
            AndSettle(dlg, [&] { QTest::keyClick(dlg.m_editWordFind, Qt::Key_Backspace); });
    }
    // The row's line number, from the Line column.
    std::string LineOf(int row) const {
        WStr text;
        EXPECT_TRUE(list.OnGetDispInfo(row, kColumnLine, text));
        return text.ToUtf8();
    }
    bool InView(int row) const {
        return row >= list.GetTopIndex() && row < list.GetTopIndex() + list.GetCountPerPage();
    }
};

TEST_F(KeptPlace, TheRowClickedInANarrowViewIsStillSelectedWhenFindIsCleared) {
    TypeFind("line 9");
    ASSERT_EQ(list.GetItemCount(), 111);  // "line 9", "line 90" to 99, "line 900" to 999
    ASSERT_EQ(LineOf(2), "92");
    Click(2);
    ClearFind();
    ASSERT_EQ(list.GetItemCount(), kRows);
    EXPECT_EQ(Focused(), 91);
    EXPECT_EQ(Selected(), 91);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_TRUE(InView(91));
    EXPECT_EQ(91 - list.GetTopIndex(), 2) << "at the height it had";
    list.setFocus();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "12-15 08:00:03.000 I       100      Tag             line 91\r\n");
}

TEST_F(KeptPlace, AHiddenFocusGivesWayToTheNearestShownLineBefore) {
    // Line 503 ("line 502") is focused in the middle of the page.
    list.verticalScrollBar()->setValue(495);
    Click(502);
    ASSERT_EQ(LineOf(Focused()), "503");
    // "line 50" shows lines 51 and 501 to 510: 503 is among them.
    TypeFind("line 50");
    ASSERT_EQ(LineOf(Focused()), "503");
    EXPECT_EQ(list.GetSelectedCount(), 1);
    // "line 501" hides it: the nearest line before it, 502, takes its place.
    TypeFind("1");
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(LineOf(Focused()), "502");
    EXPECT_EQ(Selected(), Focused());
}

TEST_F(KeptPlace, TheTopLineStaysAtTheTopWithNothingFocused) {
    list.verticalScrollBar()->setValue(300);
    ASSERT_EQ(Focused(), -1);
    ASSERT_EQ(LineOf(list.GetTopIndex()), "301");
    TypeFind("line 3");  // "line 3", 30 to 39, 300 to 399
    EXPECT_EQ(LineOf(list.GetTopIndex()), "301");
    ClearFind();
    EXPECT_EQ(list.GetTopIndex(), 300);
    EXPECT_EQ(Focused(), -1);
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

}  // namespace
