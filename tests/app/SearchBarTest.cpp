// The search bar: Ctrl+F from any control, a count that grows on a worker, Enter and
// Shift+Enter through the matches with wrap, the Filter toggle and its reminder, the
// history of the run's queries, and an invalid query that applies nothing.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "LogWindow.h"
#include "app/SearchBar.h"

namespace {

class SearchBarTest : public LogWindow {
protected:
    SearchBar& Bar() { return *dlg.m_searchBar; }
    QString Count() { return Bar().CountLabel()->text(); }
    // The count comes from a worker, so this runs the event loop until the label has the text, or
    // gives false after 20 seconds. Wait here after changing a query, before relying on its
    // matches.
    bool CountBecomes(const QString& text) {
        return QTest::qWaitFor([&] { return Count() == text; }, 20000);
    }
    // Keys go in one by one, so the bar sees each shorter query on the way to the full one.
    void Type(const QString& text) {
        Bar().Edit()->clear();
        QTest::keyClicks(Bar().Edit(), text);
    }
};

TEST_F(SearchBarTest, EnterAndShiftEnterGoThroughTheMatchesCountedAndWrap) {
    // Ctrl+F must open the bar from a list and from a text box alike, and Escape gives the focus
    // to the list whichever it came from.
    for (QWidget* control :
         {static_cast<QWidget*>(&list), static_cast<QWidget*>(dlg.m_editTagShow)}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F, Qt::ControlModifier);
        ASSERT_FALSE(Bar().isHidden());
        EXPECT_EQ(QApplication::focusWidget(), Bar().Edit());
        Key(Qt::Key_Escape);
        EXPECT_TRUE(Bar().isHidden());
        EXPECT_EQ(QApplication::focusWidget(), &list);
    }
    Key(Qt::Key_F, Qt::ControlModifier);
    // Ignore case starts on: rows 99 and 990 to 999.
    Type("\"LINE 99\"");
    ASSERT_TRUE(CountBecomes("1 of 11"));
    // Each step starts where the one before ended, so the order matters: forward to 990, back to
    // 99, back again past the first match to 999, then forward past the last to 99.
    const struct {
        Qt::KeyboardModifiers modifiers;
        int focused;
        const char* count;
    } steps[] = {
        {{}, 99, "1 of 11"},
        {{}, 990, "2 of 11"},
        {Qt::ShiftModifier, 99, "1 of 11"},
        {Qt::ShiftModifier, 999, "11 of 11, wrapped to the bottom"},
        {{}, 99, "1 of 11, wrapped to the top"},
    };
    for (const auto& step : steps) {
        Key(Qt::Key_Return, step.modifiers);
        EXPECT_EQ(Focused(), step.focused);
        EXPECT_EQ(Selected(), step.focused);
        EXPECT_EQ(Count(), step.count);
        // Brought into view as Goto brings a row, with rows around it where there are.
        EXPECT_GE(step.focused, list.GetTopIndex() + 2);
        // With a top row of 90 and 20 rows per page, rows 92 to 109 would pass: two rows above the
        // match, and the match itself within the page.
        EXPECT_LT(step.focused, list.GetTopIndex() + list.GetCountPerPage()) << step.focused;
    }
    EXPECT_TRUE(Bar().IsMatch(990));
    EXPECT_FALSE(Bar().IsMatch(98));
    Bar().IgnoreCaseToggle()->trigger();
    EXPECT_TRUE(CountBecomes("- of 0"));
}

TEST_F(SearchBarTest, TheBarMovesOffTheMatchItGoesTo) {
    Key(Qt::Key_F, Qt::ControlModifier);
    // Taken before the search: the checks at the end need the bar to start in the lower half of
    // the list and finish in the upper half.
    const int top = Bar().geometry().top();
    Type("\"line 999\"");
    ASSERT_TRUE(CountBecomes("1 of 1"));
    // The last row comes into view at the bottom of the list, where the bar is.
    Key(Qt::Key_Return);
    ASSERT_EQ(Focused(), 999);
    EXPECT_LT(Bar().geometry().top(), list.geometry().center().y());
    EXPECT_GT(top, list.geometry().center().y());
}

TEST_F(SearchBarTest, MatchesGetABackgroundOfTheirOwn) {
    Key(Qt::Key_F, Qt::ControlModifier);
    Type("\"line 1\"");  // rows 10 to 19 are in view, rows 3 to 9 are not matches
    ASSERT_TRUE(CountBecomes("1 of 110"));
    QApplication::processEvents();
    const QImage image = list.viewport()->grab().toImage();
    // Samples a pixel near the right edge at the middle of the row. The row's rectangle is
    // measured with the header above it, while the image holds the viewport alone, so the header's
    // height is taken off.
    auto background = [&](int row) {
        QRect rect;
        EXPECT_TRUE(list.GetItemRect(row, rect, LVIR_BOUNDS));
        return image.pixelColor(list.viewport()->width() - 4,
                                rect.center().y() - list.GetHeaderCtrl()->height());
    };
    EXPECT_EQ(background(12), QColor(255, 236, 150));
    // Row 8 is in view but no match, so it keeps the ordinary background.
    EXPECT_EQ(background(8), list.palette().color(QPalette::Base));
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    // Closing the bar without the filter on drops its matches.
    EXPECT_FALSE(Bar().IsMatch(12));
}

TEST_F(SearchBarTest, FilterKeepsOnlyTheMatchesAndStaysInForceWithAReminder) {
    Key(Qt::Key_F, Qt::ControlModifier);
    Type("\"line 99\"");
    ASSERT_TRUE(CountBecomes("1 of 11"));
    AndSettle(dlg, [&] { Key(Qt::Key_Return, Qt::AltModifier); });
    EXPECT_TRUE(Bar().FilterButton()->isChecked());
    EXPECT_EQ(list.GetItemCount(), 11);
    // With the filter on, the label tells how many lines are kept instead of the place among the
    // matches.
    EXPECT_EQ(Count(), "11 of 1000 lines");
    // With the Find box, as one more criterion.
    AndSettle(dlg, [&] { QTest::keyClicks(dlg.m_editWordFind, "9"); });
    EXPECT_EQ(list.GetItemCount(), 11);
    AndSettle(dlg, [&] { dlg.m_editWordFind->setText("5"); });
    EXPECT_EQ(list.GetItemCount(), 1);
    AndSettle(dlg, [&] { dlg.m_editWordFind->clear(); });
    Bar().Edit()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Bar().isHidden());
    // Hiding the bar doesn't lift the filter, so the reminder takes over the query and the count,
    // and a click on it brings the bar back.
    ASSERT_FALSE(Bar().Reminder()->isHidden());
    EXPECT_TRUE(Bar().Reminder()->text().contains("\"line 99\""));
    EXPECT_TRUE(Bar().Reminder()->text().contains("11 of 1000 lines"));
    EXPECT_EQ(list.GetItemCount(), 11);
    QTest::mouseClick(Bar().Reminder(), Qt::LeftButton);
    EXPECT_FALSE(Bar().isHidden());
    EXPECT_TRUE(Bar().Reminder()->isHidden());
    // Clearing the query drops the filter.
    AndSettle(dlg, [&] { Bar().Edit()->clear(); });
    EXPECT_EQ(list.GetItemCount(), kRows);
}

TEST_F(SearchBarTest, AnInvalidQuerySaysWhereAndAppliesNothing) {
    Key(Qt::Key_F, Qt::ControlModifier);
    // The filter is switched on while the query is empty, so the text set next narrows the list at
    // once.
    AndSettle(
        dlg, [&] { Bar().FilterButton()->click(); }, false);
    AndSettle(dlg, [&] { Bar().Edit()->setText("tag:Wifi"); });
    EXPECT_EQ(list.GetItemCount(), 1);
    Bar().Edit()->setText("tag:Wifi colour:red");
    QApplication::processEvents();
    // Positions count from 1: "tag:Wifi " takes up nine characters, so the unknown key starts at
    // 10.
    EXPECT_EQ(Count(), "unknown key \"colour:\" at 10");
    EXPECT_EQ(Bar().Edit()->toolTip(), "unknown key \"colour:\"");
    // The last valid query stays in force, so its one row is still shown.
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST_F(SearchBarTest, UpAndDownRecallTheQueriesOfTheRun) {
    Key(Qt::Key_F, Qt::ControlModifier);
    // Enter is what puts a query in the history; "pid:77" below is typed but never entered.
    for (const char* query : {"tag:Wifi", "level:E"}) {
        Type(query);
        Key(Qt::Key_Return);
    }
    Type("pid:77");
    // The newest comes first, and a third Up stays on the oldest.
    const char* expected[] = {"level:E", "tag:Wifi", "tag:Wifi"};
    for (const char* text : expected) {
        Key(Qt::Key_Up);
        EXPECT_EQ(Bar().Edit()->text(), text);
    }
    Key(Qt::Key_Down);
    EXPECT_EQ(Bar().Edit()->text(), "level:E");
    // Going down past the newest entry empties the box; the unentered "pid:77" doesn't come back.
    Key(Qt::Key_Down);
    EXPECT_EQ(Bar().Edit()->text(), "");
}

}  // namespace
