// The list cursor without a widget: what clicks, keys and row-count changes do to the
// selection, the focus and the selection mark.
#include "list/ListCursor.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

using Ranges = std::vector<RowRange>;

// Copies the ranges, whose first and last rows both count, into a vector that can be compared with
// a step's list.
Ranges Selected(const ListCursor& cursor) {
    const auto ranges = cursor.GetSelection().GetRanges();
    return Ranges(ranges.begin(), ranges.end());
}

// One input and the cursor it leaves.
struct Step {
    const char* name;
    std::function<void(ListCursor&)> input;
    Ranges selected;
    // -1 when no row has the focus; the mark uses -1 the same way.
    int32_t focus;
    // The fixed end from which a Shift click or Shift key selects.
    int32_t mark;
};

// The steps share one cursor, so each starts from the state the one before it left. Moving or
// removing a step changes what the later ones must expect.
void Apply(ListCursor& cursor, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.input(cursor);
        EXPECT_EQ(Selected(cursor), step.selected);
        EXPECT_EQ(cursor.GetFocus(), step.focus);
        EXPECT_EQ(cursor.GetMark(), step.mark);
    }
}

std::function<void(ListCursor&)> Click(int32_t row, bool bShift = false, bool bCtrl = false) {
    // Captures by value, since the parameters are gone by the time the step runs.
    return [=](ListCursor& cursor) { cursor.Click(row, bShift, bCtrl); };
}

// A key with the view's top row and page size as they are when it is pressed.
std::function<void(ListCursor&)> Key(ListKey key, bool bShift, int32_t top, int32_t page,
                                     int32_t expected) {
    // Here expected is the row Navigate returns; Apply checks the focus, selection and mark
    // afterwards.
    return
        [=](ListCursor& cursor) { EXPECT_EQ(cursor.Navigate(key, bShift, top, page), expected); };
}

TEST(ListCursor, ClicksSelectFocusAndMark) {
    ListCursor cursor;
    cursor.SetCount(50);
    // Gives a focus without a mark, so the first Shift click has to take row 2 as its fixed end
    // and make it the mark.
    cursor.SetFocus(2);
    constexpr bool shift = true, ctrl = true, none = false;
    // A plain or Ctrl click moves the mark to its row; a Shift click keeps it and selects from it
    // to the clicked row, up or down. Ctrl switches one row, and focus and mark go there even when
    // it is taken out: {0, 2} without row 1 leaves {0, 0} and {2, 2}. Shift drops the rows outside
    // its range unless Ctrl is held: from mark 20, Shift+Ctrl on 22 keeps row 4, while Shift on 18
    // leaves 18 to 20.
    Apply(cursor,
          {
              {"Shift from the focused row", Click(5, shift), {{2, 5}}, 5, 2},
              {"Shift again, same mark", Click(8, shift), {{2, 8}}, 8, 2},
              {"plain", Click(2), {{2, 2}}, 2, 2},
              {"Shift down", Click(5, shift), {{2, 5}}, 5, 2},
              {"Shift up past the mark", Click(0, shift), {{0, 2}}, 0, 2},
              {"Ctrl adds", Click(7, none, ctrl), {{0, 2}, {7, 7}}, 7, 7},
              {"Ctrl takes out", Click(1, none, ctrl), {{0, 0}, {2, 2}, {7, 7}}, 1, 1},
              {"Shift from Ctrl's mark", Click(9, shift), {{1, 9}}, 9, 1},
              {"Shift+Ctrl", Click(11, shift, ctrl), {{1, 11}}, 11, 1},
              {"plain again", Click(4), {{4, 4}}, 4, 4},
              {"Ctrl adds far", Click(20, none, ctrl), {{4, 4}, {20, 20}}, 20, 20},
              {"Shift+Ctrl keeps the rest", Click(22, shift, ctrl), {{4, 4}, {20, 22}}, 22, 20},
              {"Shift without Ctrl drops it", Click(18, shift), {{18, 20}}, 18, 20},
          });
}

TEST(ListCursor, ShiftClickWithNeitherMarkNorFocusSelectsTheRowAlone) {
    ListCursor cursor;
    cursor.SetCount(10);
    // With no row to extend from, the clicked row becomes the mark as well.
    cursor.Click(6, true, false);
    EXPECT_EQ(Selected(cursor), (Ranges{{6, 6}}));
    EXPECT_EQ(cursor.GetMark(), 6);
}

TEST(ListCursor, NavigationKeysMoveFocusAndSelection) {
    ListCursor cursor;
    cursor.SetCount(100);
    cursor.Click(0, false, false);
    constexpr bool shift = true;
    constexpr int32_t page = 10;
    using enum ListKey;
    // Without Shift a key selects the new row alone and moves the mark there; with Shift the mark
    // stays. With top 0 and a page of 10, PageDown from 2 goes to the bottom row 9; from 9 it goes
    // 9 rows on, to 18. PageUp mirrors this: 18 to the top row 9, then to 0. Results stay within 0
    // to 99, and a page of 0 still moves one row.
    Apply(cursor,
          {
              {"Up at the top", Key(Up, false, 0, page, 0), {{0, 0}}, 0, 0},
              {"Down", Key(Down, false, 0, page, 1), {{1, 1}}, 1, 1},
              {"Shift+Down", Key(Down, shift, 0, page, 2), {{1, 2}}, 2, 1},
              {"Shift+Down again", Key(Down, shift, 0, page, 3), {{1, 3}}, 3, 1},
              {"Up", Key(Up, false, 0, page, 2), {{2, 2}}, 2, 2},
              // To the bottom of the page, then a page on, the old focus staying in view.
              {"PageDown to the page's bottom", Key(PageDown, false, 0, page, 9), {{9, 9}}, 9, 9},
              {"PageDown a page on", Key(PageDown, false, 0, page, 18), {{18, 18}}, 18, 18},
              {"PageUp to the page's top", Key(PageUp, false, 9, page, 9), {{9, 9}}, 9, 9},
              {"Shift+PageUp a page on", Key(PageUp, shift, 9, page, 0), {{0, 9}}, 0, 9},
              {"End", Key(End, false, 0, page, 99), {{99, 99}}, 99, 99},
              {"Down at the end", Key(Down, false, 90, page, 99), {{99, 99}}, 99, 99},
              {"Shift+Home", Key(Home, shift, 90, page, 0), {{0, 99}}, 0, 99},
              {"PageDown past the end", Key(PageDown, false, 95, page, 99), {{99, 99}}, 99, 99},
              {"PageUp with a page of none", Key(PageUp, false, 99, 0, 98), {{98, 98}}, 98, 98},
          });
}

// A capture that follows the end selects the newest row without focusing it, and leaves
// the mark where the user last clicked.
TEST(ListCursor, WithoutAFocusKeysStartFromTheFirstSelectedRow) {
    constexpr bool shift = true;
    const struct {
        const char* name;
        std::vector<int32_t> selected;  // before the key
        ListKey key;
        bool bShift;
        int32_t focus;
        Ranges after;
        int32_t mark;
    } cases[] = {
        {"Up", {99}, ListKey::Up, false, 98, {{98, 98}}, 98},
        {"Down stays at the end", {99}, ListKey::Down, false, 99, {{99, 99}}, 99},
        {"Shift+Up extends from it", {99}, ListKey::Up, shift, 98, {{98, 99}}, 99},
        {"Shift+Home", {99}, ListKey::Home, shift, 0, {{0, 99}}, 99},
        {"PageUp to the page's top", {99}, ListKey::PageUp, false, 90, {{90, 90}}, 90},
        {"the first of several", {40, 99}, ListKey::Down, false, 41, {{41, 41}}, 41},
        {"nothing selected", {}, ListKey::Down, false, 0, {{0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListCursor cursor;
        cursor.SetCount(100);
        // Sets the mark to 5, which stays when selection and focus are cleared below. The Shift
        // cases show that this old mark is not used: Shift+Up from 99 selects {98, 99} with mark
        // 99, not 5 to 98.
        cursor.Click(5, false, false);
        cursor.SelectAll(false);
        cursor.SetFocus(-1);
        for (const int32_t row : c.selected) cursor.SetSelected(row, true);
        // The view shows rows 90 to 99, so PageUp from 99 stops at 90. With 40 and 99 selected the
        // lower row counts, and Down gives 41; with nothing selected Down goes to row 0.
        EXPECT_EQ(cursor.Navigate(c.key, c.bShift, 90, 10), c.focus);
        EXPECT_EQ(cursor.GetFocus(), c.focus);
        EXPECT_EQ(Selected(cursor), c.after);
        EXPECT_EQ(cursor.GetMark(), c.mark);
    }
}

TEST(ListCursor, PagesNearTheLastPossibleRowStayInside) {
    ListCursor cursor;
    // The largest count an int32_t holds, which makes INT32_MAX - 1 the last row.
    cursor.SetCount(INT32_MAX);
    cursor.Click(INT32_MAX - 2, false, false);
    // The page's bottom row, INT32_MAX - 11 + 9, is the focused row itself, so the key goes 9 rows
    // on. That would be INT32_MAX + 7, which overflows int32_t unless the step is limited before
    // adding or computed in a wider type.
    EXPECT_EQ(cursor.Navigate(ListKey::PageDown, false, INT32_MAX - 11, 10), INT32_MAX - 1);
    EXPECT_EQ(cursor.Navigate(ListKey::PageDown, false, INT32_MAX - 10, 10), INT32_MAX - 1);
    // One row on is INT32_MAX, which still fits the type but is not a row.
    EXPECT_EQ(cursor.Navigate(ListKey::Down, false, INT32_MAX - 10, 10), INT32_MAX - 1);
}

// Without rows there is nothing to focus, so Navigate returns -1, also for Home and End, and the
// selection stays empty.
TEST(ListCursor, KeysOnAnEmptyListMoveNothing) {
    ListCursor cursor;
    for (const ListKey key : {ListKey::Up, ListKey::Down, ListKey::PageUp, ListKey::PageDown,
                              ListKey::Home, ListKey::End})
        EXPECT_EQ(cursor.Navigate(key, false, 0, 10), -1);
    EXPECT_EQ(cursor.GetFocus(), -1);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
}

// Inside the selection a right click moves just the focus: rows 3 to 6 stay selected and the mark
// stays at 3. Outside it does what a plain click does.
TEST(ListCursor, RightClickKeepsASelectionItFallsInto) {
    ListCursor cursor;
    cursor.SetCount(50);
    Apply(cursor,
          {
              {"click", Click(3), {{3, 3}}, 3, 3},
              {"Shift+click", Click(6, true), {{3, 6}}, 6, 3},
              {"right click inside", [](ListCursor& c) { c.RightClick(4); }, {{3, 6}}, 4, 3},
              {"right click outside", [](ListCursor& c) { c.RightClick(9); }, {{9, 9}}, 9, 9},
          });
}

TEST(ListCursor, StatesOfOneRowOrAll) {
    ListCursor cursor;
    cursor.SetCount(1000);
    cursor.Click(40, false, false);
    cursor.SelectAll(true);
    EXPECT_EQ(Selected(cursor), (Ranges{{0, 999}}));
    EXPECT_EQ(cursor.GetFocus(), 40);  // selecting all leaves focus and mark
    EXPECT_EQ(cursor.GetMark(), 40);
    // Taking out a row in the middle splits the range in two.
    EXPECT_TRUE(cursor.SetSelected(500, false));
    EXPECT_EQ(Selected(cursor), (Ranges{{0, 499}, {501, 999}}));
    // With 1000 rows the last one is 999; a row outside the list is refused with false.
    EXPECT_FALSE(cursor.SetSelected(1000, true));
    EXPECT_FALSE(cursor.SetSelected(-1, true));
    cursor.SelectAll(false);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
    // An invalid row clears the focus instead of leaving it at 40.
    cursor.SetFocus(1000);  // not a row
    EXPECT_EQ(cursor.GetFocus(), -1);
}

TEST(ListCursor, RowsThatGoAwayTakeTheirStatesWithThem) {
    ListCursor cursor;
    cursor.SetCount(1000);
    cursor.Click(950, false, false);
    // The Ctrl click moves focus and mark to 900, so both survive the cut to 920 rows while the
    // selected row 950 goes.
    cursor.Click(900, false, true);
    ASSERT_EQ(Selected(cursor), (Ranges{{900, 900}, {950, 950}}));

    cursor.SetCount(920);
    EXPECT_EQ(Selected(cursor), (Ranges{{900, 900}}));
    EXPECT_EQ(cursor.GetFocus(), 900);
    EXPECT_EQ(cursor.GetMark(), 900);

    // Row 900 is now gone as well. Focus and mark become -1 and do not move to the new last row.
    cursor.SetCount(12);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
    EXPECT_EQ(cursor.GetFocus(), -1);
    EXPECT_EQ(cursor.GetMark(), -1);

    // Rows that come back come unselected; rows added keep what there is.
    cursor.SetCount(1000);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
    cursor.Click(5, false, false);
    // Growing the list leaves selection and focus alone, so rows can arrive while the user has
    // some selected.
    cursor.SetCount(2000);
    EXPECT_EQ(Selected(cursor), (Ranges{{5, 5}}));
    EXPECT_EQ(cursor.GetFocus(), 5);

    cursor.Reset();
    EXPECT_EQ(cursor.GetCount(), 0);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
    EXPECT_EQ(cursor.GetFocus(), -1);
    EXPECT_EQ(cursor.GetMark(), -1);
    // A negative count is taken as 0.
    cursor.SetCount(-3);
    EXPECT_EQ(cursor.GetCount(), 0);
}

}  // namespace
