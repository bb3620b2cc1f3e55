#include "list/ColumnOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The eight columns as the window starts: all shown but Bookmark (6), hidden in front.
struct Columns {
    Columns() {
        for (int c = 0; c < 8; ++c) order.push_back(c);
        Hide(6);
    }
    void Hide(int c) {
        states[size_t(c)].nSavedOrder = MoveColumnToFront(order, c);
        states[size_t(c)].bVisible = false;
    }
    void Show(int c) {
        MoveColumnToSavedOrder(order, c, states[size_t(c)].nSavedOrder, states);
        states[size_t(c)].bVisible = true;
    }

    std::vector<int> order;
    std::vector<ColumnState> states = std::vector<ColumnState>(8);
};

TEST(ColumnOrder, HidingParksInFrontAndShowingGivesThePositionBack) {
    // "-c" hides column c, "+c" shows it.
    const struct {
        const char* steps;
        std::vector<int> order;
    } cases[] = {
        {"", {6, 0, 1, 2, 3, 4, 5, 7}},
        {"+6", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"-0", {0, 6, 1, 2, 3, 4, 5, 7}},
        {"-0 +0", {6, 0, 1, 2, 3, 4, 5, 7}},
        // Positions count the hidden columns: Line left position 1, after Bookmark.
        {"-0 +6 +0", {1, 0, 2, 3, 4, 5, 6, 7}},
        {"-7", {7, 6, 0, 1, 2, 3, 4, 5}},
        {"-7 +7", {6, 0, 1, 2, 3, 4, 5, 7}},
        {"+6 -7 -0 +0 +7", {0, 1, 2, 3, 4, 5, 6, 7}},
        // Time comes back at position 3 while Pid is also parked in front: before Date.
        {"-2 -4 +2", {4, 6, 0, 2, 1, 3, 5, 7}},
        {"-2 -4 +2 +4", {6, 0, 2, 1, 3, 4, 5, 7}},
        // Hiding a hidden column records position 0: showing it leaves it in front.
        {"-6 +6", {6, 0, 1, 2, 3, 4, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Columns columns;
        const std::string steps = c.steps;
        for (size_t at = 0; at + 1 < steps.size(); at += 3) {
            const int column = steps[at + 1] - '0';
            if (steps[at] == '-')
                columns.Hide(column);
            else
                columns.Show(column);
        }
        EXPECT_EQ(columns.order, c.order);
    }
}

TEST(ColumnOrder, HidingRecordsThePositionItLeft) {
    Columns columns;
    EXPECT_EQ(columns.states[6].nSavedOrder, 6);
    columns.Hide(0);
    EXPECT_EQ(columns.states[0].nSavedOrder, 1);
    columns.Hide(7);
    EXPECT_EQ(columns.states[7].nSavedOrder, 7);
    columns.Hide(6);  // already hidden, at position 2 by now
    EXPECT_EQ(columns.states[6].nSavedOrder, 2);
    EXPECT_EQ(MoveColumnToFront(columns.order, 9), -1);
}

TEST(ColumnOrder, DropsInFrontOfHiddenColumnsAreRaised) {
    Columns columns;  // Bookmark hidden at 0
    const struct {
        int drop;
        int landing;
    } oneHidden[] = {{0, 1}, {1, 1}, {4, 4}, {7, 7}};
    for (const auto& c : oneHidden)
        EXPECT_EQ(RaiseDropOrder(columns.order, columns.states, c.drop), c.landing) << c.drop;

    columns.Hide(0);
    columns.Hide(1);
    EXPECT_EQ(RaiseDropOrder(columns.order, columns.states, 0), 3);
    EXPECT_EQ(RaiseDropOrder(columns.order, columns.states, 2), 3);
    EXPECT_EQ(RaiseDropOrder(columns.order, columns.states, 5), 5);

    columns.Show(0);
    columns.Show(1);
    columns.Show(6);
    EXPECT_EQ(RaiseDropOrder(columns.order, columns.states, 0), 0);
}

}  // namespace
