#pragma once
// The arithmetic of the marker bars' contents and of the jumps to a row: where a row's mark
// falls, which stretch the viewport strips cover, which row a press on the bars means, and
// which row a jump makes visible. Where the bars lie is the window's layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "list/render/Surface.h"

// The marks of one bar, one entry per pixel row of the bar: the result of filling the mark
// of every position given, kept so that any later paint can draw them again.
class BarMarks {
public:
    // Starts a bar of `barHeight` pixel rows for a list of `rowCount` rows, with no marks.
    void Reset(int barHeight, int32_t rowCount);
    void Clear() { m_rows.clear(); }
    // Marks the rows the mark of list row `position` covers: from position × scale, as a
    // 32-bit float and truncated, one pixel high, or bar height / row count + 1 when the bar
    // has more pixels than the list has rows; cut at the bar's bottom.
    void Add(int32_t position);
    // Marks the positions that `position` reads from the entries first to last, which do not
    // decrease, as Add would one by one; but it steps from one marked pixel row straight to
    // the first entry below it by a binary search, so that a walk costs the bar's height and
    // not the number of entries: a capture's batch costs no more as the error lines pile up.
    // Returns false when `stopped` ended the walk, which it asks before each step.
    template <typename It, typename Position, typename Stopped>
    bool AddSorted(It first, It last, Position position, Stopped stopped) {
        const int64_t n = static_cast<int64_t>(m_rows.size());
        while (first != last) {
            if (stopped()) return false;
            const int32_t at = position(*first);
            const int64_t top = MarkTop(at);
            if (top >= n) break;
            Add(at);
            first = std::partition_point(
                first, last, [&](const auto& entry) { return MarkTop(position(entry)) <= top; });
        }
        return true;
    }
    bool IsEmpty() const;
    // Runs of marked pixel rows, as [first, last) offsets from the bar's top.
    template <typename Fn>
    void ForEachRun(Fn fn) const {
        const int n = static_cast<int>(m_rows.size());
        for (int y = 0; y < n;) {
            if (!m_rows[static_cast<size_t>(y)]) {
                ++y;
                continue;
            }
            const int first = y;
            while (y < n && m_rows[static_cast<size_t>(y)]) ++y;
            fn(first, y);
        }
    }

private:
    int64_t MarkTop(int32_t position) const {
        return static_cast<int64_t>(static_cast<float>(position) * m_scale);
    }

    std::vector<uint8_t> m_rows;
    float m_scale = 0;
    int m_nMarkHeight = 1;
};

// The vertical stretch of the viewport strips: rows `topRow` on, `visibleRows` of them, of a
// list of `rowCount` rows, on bars `barTop` to `barBottom`. Empty (first == last) when the
// list has no rows or no row height.
struct StripSpan {
    int top = 0;
    int bottom = 0;
    bool IsEmpty() const { return top == bottom; }
};
StripSpan ComputeViewportSpan(const Rect& bar, int32_t rowCount, int rowHeight, int listHeight,
                              int32_t topRow);

// The row a press at height y on the bars stands for, in a list of `rowCount` rows.
int32_t RowAtBarHeight(const Rect& bar, int y, int32_t rowCount);

// The row a jump to row `target` makes visible: half a page beyond it in the jump's
// direction, kept inside the list, and the top row when the target lies in the first half
// page.
int32_t JumpVisibleRow(int32_t target, int32_t rowCount, int32_t halfPage, bool upwards);
