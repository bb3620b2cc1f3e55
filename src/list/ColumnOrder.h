#pragma once
// The per-column state of the log list and the rules by which hiding and showing a column
// rearrange the header's display order. Plain data, so the rules are tested without a
// window.
//
// A display order is an array of column indexes: order[i] is the column shown at display
// position i.
#include <cstdint>
#include <span>

struct ColumnState {
    bool bVisible = true;      // a hidden column has width 0
    bool bCopy = true;         // the column takes part in copies of the selected rows
    int32_t nSavedWidth = 0;   // width when it was last hidden, given back when shown
    int32_t nSavedOrder = -1;  // display position when it was last hidden; -1 never hidden
};

// Moves column c to display position 0; the columns that stood in front of it move one
// position to the right. Returns the position c had, or -1 when c is not in the order.
int32_t MoveColumnToFront(std::span<int> order, int c);

// Moves column c, parked in front by MoveColumnToFront, back to the right: every column it
// passes moves one position to the left, until c stands at nSavedOrder; beyond that position
// it only trades places with hidden columns. columns[a] is the state of column a.
void MoveColumnToSavedOrder(std::span<int> order, int c, int32_t nSavedOrder,
                            std::span<const ColumnState> columns);

// The display position a dragged column is dropped at so that it lands behind every hidden
// column: nDropOrder, raised to the first position that holds a visible column.
int RaiseDropOrder(std::span<const int> order, std::span<const ColumnState> columns,
                   int nDropOrder);
