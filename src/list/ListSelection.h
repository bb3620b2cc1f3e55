#pragma once
// The selected rows of the list, kept as sorted ranges: selecting millions of rows is one
// range, and asking whether a row is selected or which selected row comes next costs a
// search among the ranges, never a walk over the rows.
#include <cstdint>
#include <span>
#include <vector>

#include "log/LogIndex.h"

class ListSelection {
public:
    using Range = RowRange;

    void Clear() noexcept;
    // Rows outside [0, INT32_MAX] are not rows; empty ranges (first > last) change nothing.
    void Select(int32_t first, int32_t last);
    void Deselect(int32_t first, int32_t last);
    void Toggle(int32_t row);
    // Drops every row from `count` on, as rows go away at the end.
    void Truncate(int32_t count) { Deselect(count, INT32_MAX); }

    bool IsSelected(int32_t row) const noexcept;
    int64_t GetCount() const noexcept { return m_nCount; }
    // The first selected row at or after `from`, or -1.
    int32_t FirstFrom(int32_t from) const noexcept;

    std::span<const Range> GetRanges() const noexcept { return m_ranges; }

private:
    // The first range whose last row is not below `row`.
    std::vector<Range>::const_iterator LowerBound(int32_t row) const noexcept;

    std::vector<Range> m_ranges;  // sorted, disjoint and never adjacent
    int64_t m_nCount = 0;
};
