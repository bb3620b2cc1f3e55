/*
 * Checks a set of selected rows that is kept as sorted, separate, inclusive ranges. Each case is a
 * script of steps that Apply runs on a fresh selection, and the tests compare the resulting
 * ranges, row count or lookup answers with the expected ones. Order matters inside a script, since
 * a later step works on what the earlier ones left.
 */
#include "list/ListSelection.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Range = ListSelection::Range;

// Both ends are inclusive for 's' and 'd'. 't' and 'x' use only `first`, so the 4 or 0 that the
// tables give as `last` has no effect.
struct Step {
    char op;  // 's' select, 'd' deselect, 't' toggle first, 'x' truncate at first
    int32_t first;
    int32_t last;
};

// An op letter outside the four matches no case and leaves the selection as it was.
ListSelection Apply(const std::vector<Step>& steps) {
    ListSelection selection;
    for (const Step& step : steps) {
        switch (step.op) {
            case 's':
                selection.Select(step.first, step.last);
                break;
            case 'd':
                selection.Deselect(step.first, step.last);
                break;
            case 't':
                selection.Toggle(step.first);
                break;
            case 'x':
                selection.Truncate(step.first);
                break;
        }
    }
    return selection;
}

// Ranges merge when no row lies between them: 3-5 and 6-8 become 3-8, while 3-5 and 7-9 stay apart
// because row 6 is not selected. Truncating at 7 keeps the rows below 7, so 6-9 shrinks to 6-6.
TEST(ListSelection, KeepsSortedDisjointRangesAndTheirCount) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<Range> ranges;
    } cases[] = {
        {"apart", {{'s', 7, 9}, {'s', 3, 5}}, {{3, 5}, {7, 9}}},
        {"touching ranges merge", {{'s', 3, 5}, {'s', 6, 8}}, {{3, 8}}},
        {"a bridge merges both", {{'s', 3, 5}, {'s', 7, 9}, {'s', 5, 7}}, {{3, 9}}},
        {"covering many", {{'s', 1, 1}, {'s', 3, 3}, {'s', 5, 5}, {'s', 0, 6}}, {{0, 6}}},
        {"inside", {{'s', 0, 9}, {'s', 2, 4}}, {{0, 9}}},
        {"hole", {{'s', 0, 9}, {'d', 3, 4}}, {{0, 2}, {5, 9}}},
        {"deselect across ranges", {{'s', 0, 3}, {'s', 6, 9}, {'d', 2, 7}}, {{0, 1}, {8, 9}}},
        {"deselect all of it", {{'s', 0, 9}, {'d', 0, 9}}, {}},
        {"deselect elsewhere", {{'s', 3, 5}, {'d', 7, 9}}, {{3, 5}}},
        {"negative rows are not rows", {{'s', -3, 2}, {'d', -5, 0}}, {{1, 2}}},
        {"empty ranges", {{'s', 2, 1}, {'s', 4, 4}, {'d', 5, 4}}, {{4, 4}}},
        {"toggle splits and mends", {{'s', 0, 9}, {'t', 4, 4}}, {{0, 3}, {5, 9}}},
        {"toggle twice", {{'s', 0, 9}, {'t', 4, 4}, {'t', 4, 4}}, {{0, 9}}},
        {"truncate", {{'s', 0, 3}, {'s', 6, 9}, {'x', 7, 0}}, {{0, 3}, {6, 6}}},
        {"everything", {{'s', 0, INT32_MAX}, {'x', 10, 0}}, {{0, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListSelection selection = Apply(c.steps);
        const auto ranges = selection.GetRanges();
        EXPECT_EQ(std::vector<Range>(ranges.begin(), ranges.end()), c.ranges);
        int64_t count = 0;
        // Widened to 64 bits before the arithmetic, because 0 to INT32_MAX would hold 2147483648
        // rows, one more than an int32_t can count.
        for (const Range& range : c.ranges) count += int64_t(range.last) - range.first + 1;
        EXPECT_EQ(selection.GetCount(), count);
    }
}

TEST(ListSelection, AnswersMembershipAndNextSelectedRow) {
    const ListSelection selection = Apply({{'s', 3, 5}, {'s', 10, 12}});
    const struct {
        int32_t row;
        bool selected;
        // -1 when no selected row follows, as for row 13 after the range 10-12.
        int32_t next;  // first selected at or after row
    } cases[] = {{-1, false, 3}, {0, false, 3},  {3, true, 3},   {5, true, 5},
                 {6, false, 10}, {9, false, 10}, {12, true, 12}, {13, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(selection.IsSelected(c.row), c.selected);
        EXPECT_EQ(selection.FirstFrom(c.row), c.next);
    }
    // Ten million rows must still be one range, so the cost follows the number of ranges and not
    // of rows.
    const ListSelection all = Apply({{'s', 0, 9999999}});
    EXPECT_EQ(all.GetRanges().size(), 1u);
    EXPECT_EQ(all.GetCount(), 10000000);
    EXPECT_EQ(all.FirstFrom(1234567), 1234567);
}

}  // namespace
