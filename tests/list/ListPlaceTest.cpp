// The place in the list, noted among one set of shown lines and found again among another,
// as a refilter pass replaces the rows.
#include "list/ListPlace.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "log/LogStore.h"

namespace {

using Ranges = std::vector<RowRange>;

// Shown rows whose lines follow a rule, with no memory per row; it counts the lines read.
class RuleRows final : public LogRows {
public:
    RuleRows(int32_t size, std::function<int32_t(int32_t)> lineOf)
        : m_nSize(size), m_lineOf(std::move(lineOf)) {}
    int32_t GetSize() const noexcept override { return m_nSize; }
    const LogInfo& At(int32_t) const noexcept override { return m_none; }
    int32_t LineIndexAt(int32_t row) const noexcept override {
        // Reads are counted here, inside a const method, so a test can tell a few binary searches
        // from a walk over the rows.
        ++m_nReads;
        return m_lineOf(row);
    }
    mutable int64_t m_nReads = 0;

private:
    int32_t m_nSize;
    std::function<int32_t(int32_t)> m_lineOf;
    LogInfo m_none;
};

// Every `step`th line from `first` on, `size` of them; All(n) is the unfiltered view.
RuleRows Every(int32_t step, int32_t size, int32_t first = 0) {
    return RuleRows(size, [=](int32_t row) { return first + row * step; });
}
RuleRows All(int32_t size) {
    return Every(1, size);
}
RuleRows Lines(std::vector<int32_t> lines) {
    // Taken before the vector is moved into the rule. The callers give their lines in ascending
    // order, which a binary search over them needs.
    const auto size = static_cast<int32_t>(lines.size());
    return RuleRows(size, [lines = std::move(lines)](int32_t row) { return lines[size_t(row)]; });
}

Ranges Selected(const ListCursor& cursor) {
    const auto ranges = cursor.GetSelection().GetRanges();
    return Ranges(ranges.begin(), ranges.end());
}

// A cursor over `rows` standing as given.
ListCursor CursorOn(const LogRows& rows, const Ranges& selected, int32_t focus, int32_t mark) {
    ListCursor cursor;
    cursor.SetCount(rows.GetSize());
    ListSelection selection;
    for (const RowRange& range : selected) selection.Select(range.first, range.last);
    cursor.Place(std::move(selection), focus, mark);
    return cursor;
}

// The numbers are rows, not lines, so the same line can have another number before and after. A
// focus or mark of -1 stands for none.
struct Stand {
    Ranges selected;
    int32_t focus;
    int32_t mark;
    int32_t top;
};

// Notes `before` among `from`, restores among `to` with a page of ten rows; `after` is where
// the cursor and the view stand then.
void Check(const LogRows& from, const Stand& before, const LogRows& to, const Stand& after) {
    ListPlace place;
    place.Note(CursorOn(from, before.selected, before.focus, before.mark), before.top, from);
    // A fresh cursor that knows only the new row count, so its selection, focus and mark
    // afterwards all come from Restore.
    ListCursor cursor;
    cursor.SetCount(to.GetSize());
    EXPECT_EQ(place.Restore(cursor, to, 10), after.top);
    EXPECT_EQ(Selected(cursor), after.selected);
    EXPECT_EQ(cursor.GetFocus(), after.focus);
    EXPECT_EQ(cursor.GetMark(), after.mark);
}

TEST(ListPlace, TheFocusedLineKeepsItsFocusSelectionAndHeight) {
    const struct {
        const char* name;
        RuleRows from;
        Stand before;
        RuleRows to;
        Stand after;
    } cases[] = {
        {"still shown", All(100), {{{50, 50}}, 50, 50, 45}, Every(2, 50), {{{25, 25}}, 25, 25, 20}},
        {"hidden: the nearest shown line before takes its place",
         All(100),
         {{{51, 51}}, 51, 51, 45},
         Every(2, 50),
         {{{25, 25}}, 25, -1, 19}},
        {"hidden with no line before it: the first row",
         All(100),
         {{{3, 3}}, 3, 3, 0},
         Every(1, 90, 10),
         {{{0, 0}}, 0, -1, 0}},
        {"a bookmark-only view",
         All(1000),
         {{{600, 600}}, 600, 600, 595},
         Lines({7, 500, 900}),
         {{{1, 1}}, 1, -1, 0}},
        {"unselected, it stays unselected",
         All(100),
         {{{10, 20}}, 30, 10, 25},
         Every(2, 50),
         {{{5, 10}}, 15, 5, 10}},
        {"above the view, it comes in at the top",
         All(1000),
         {{{100, 100}}, 100, 100, 500},
         All(1000),
         {{{100, 100}}, 100, 100, 100}},
        {"below the view, it comes in at the bottom",
         All(1000),
         {{{100, 100}}, 100, 100, 40},
         All(1000),
         {{{100, 100}}, 100, 100, 91}},
        {"near the end the view stops at the last page",
         All(100),
         {{{98, 98}}, 98, 98, 90},
         Every(2, 50),
         {{{49, 49}}, 49, 49, 40}},
        {"no line shown any more", All(100), {{{5, 5}}, 5, 5, 0}, All(0), {{}, -1, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.from, c.before, c.to, c.after);
    }
}

TEST(ListPlace, WithNothingFocusedTheTopLineStaysAtTheTop) {
    const struct {
        const char* name;
        int32_t top;
        int32_t after;
    } cases[] = {
        {"shown", 300, 100},
        {"hidden: the nearest line before it", 301, 100},
        {"beyond the last page", 995, 324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Check(All(1000), {{}, -1, -1, c.top}, Every(3, 334), {{}, -1, -1, c.after});
    }
}

TEST(ListPlace, SelectedRowsKeepTheirLines) {
    // Rows 2 to 5 are lines 4, 6, 8 and 10, row 10 is line 20; the focus is on line 10, the
    // mark on line 4, row 5 at the top of the view.
    const Stand before{{{2, 5}, {10, 10}}, 5, 2, 0};
    {
        SCOPED_TRACE("widened: the lines between stay unselected");
        Check(Every(2, 50), before, All(100),
              {{{4, 4}, {6, 6}, {8, 8}, {10, 10}, {20, 20}}, 10, 4, 5});
    }
    {
        SCOPED_TRACE("widened from runs of consecutive lines");
        Check(Lines({1, 2, 3, 7, 8, 20}), {{{0, 4}}, 4, 0, 0}, All(30),
              {{{1, 3}, {7, 8}}, 8, 1, 4});
    }
    {
        SCOPED_TRACE("narrowed: the lines still shown stay selected");
        Check(Every(2, 50), before, Every(4, 25), {{{1, 2}, {5, 5}}, 2, 1, 0});
    }
    {
        SCOPED_TRACE("runs none of whose lines are shown go, but for the focus's stand-in");
        Check(Every(2, 50), before, Lines({1, 3, 30}), {{{1, 1}}, 1, -1, 0});
    }
}

TEST(ListPlace, AMillionSelectedLinesCostAFewReads) {
    const RuleRows from = All(2'000'000);
    ListPlace place;
    place.Note(CursorOn(from, {{0, 999'999}}, 999'999, 0), 999'990, from);
    EXPECT_LT(from.m_nReads, 10);
    const RuleRows to = Every(2, 1'000'000);
    ListCursor cursor;
    cursor.SetCount(to.GetSize());
    EXPECT_EQ(place.Restore(cursor, to, 10), 499'990);
    EXPECT_EQ(Selected(cursor), (Ranges{{0, 499'999}}));
    EXPECT_EQ(cursor.GetFocus(), 499'999);
    EXPECT_LT(to.m_nReads, 200) << "binary searches, not a walk over the lines";
}

TEST(ListPlace, AMillionSelectedRowsOfAFilteredViewCostAFewReadsAndKeepTheirEnds) {
    const RuleRows from = Every(2, 1'000'000);
    ListPlace place;
    place.Note(CursorOn(from, {{0, 999'999}}, 0, 0), 0, from);
    EXPECT_LT(from.m_nReads, 10);
    const RuleRows to = All(2'000'000);
    ListCursor cursor;
    cursor.SetCount(to.GetSize());
    place.Restore(cursor, to, 10);
    // Too many rows to walk: the lines between their ends come in with them.
    EXPECT_EQ(Selected(cursor), (Ranges{{0, 1'999'998}}));
}

TEST(ListPlace, NoRowsToNoteFromKeepThePlace) {
    const RuleRows rows = All(100);
    ListPlace place;
    place.Note(CursorOn(rows, {{40, 40}}, 40, 40), 35, rows);
    // An empty view must not overwrite the place noted from the rows before it.
    place.Note(ListCursor(), 0, All(0));
    ListCursor cursor;
    cursor.SetCount(100);
    EXPECT_EQ(place.Restore(cursor, rows, 10), 35);
    EXPECT_EQ(cursor.GetFocus(), 40);

    // The cursor still has row 40 focused and selected from the first Restore, so the checks below
    // show that Restore after Forget clears a cursor rather than leaving it alone.
    place.Forget();
    EXPECT_EQ(place.Restore(cursor, rows, 10), 0);
    EXPECT_EQ(cursor.GetFocus(), -1);
    EXPECT_EQ(cursor.GetSelection().GetCount(), 0);
}

}  // namespace
