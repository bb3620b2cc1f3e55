#pragma once
// The two kinds of position the store and the list deal in. A line index is a record's place
// in m_allLogs (its line number minus 1); a row index is a place in the array the list shows.
// They are equal only while no filter is active, so they are kept apart as types: passing
// one where the other belongs does not compile.
#include <compare>
#include <cstdint>

struct LineIndex {
    constexpr explicit LineIndex(int32_t index) : value(index) {}
    friend constexpr auto operator<=>(LineIndex, LineIndex) = default;
    int32_t value;
};

struct RowIndex {
    constexpr explicit RowIndex(int32_t index) : value(index) {}
    friend constexpr auto operator<=>(RowIndex, RowIndex) = default;
    int32_t value;
};

// Rows first to last of the list, both included.
struct RowRange {
    int32_t first;
    int32_t last;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
