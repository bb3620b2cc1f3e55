/*
 * Turns a client height and a row count into the pixel geometry of two vertical bars, and maps
 * between list rows and bar pixels by a linear scale. BarMarks holds one byte per pixel row, so
 * Reset must size and scale it before Add can mark anything. The jump and centring functions need
 * no bars: they pick the row to bring into view.
 */
#include "list/BarGeometry.h"

#include <algorithm>

namespace {

// Where the bars lie: 9 and 27 pixels from the left, each 16 wide, from 192 pixels below
// the top to 23 above the bottom.
constexpr int kBarTop = 192;
constexpr int kBarBottomMargin = 23;
constexpr int kStripGap = 6;

}  // namespace

BarRects ComputeBarRects(int clientHeight) {
    const int bottom = clientHeight - kBarBottomMargin;
    return {{9, kBarTop, 25, bottom}, {27, kBarTop, 43, bottom}};
}

Rect BarArea(const BarRects& bars) {
    return {bars.bookmark.left - kStripGap, bars.bookmark.top, bars.error.right + kStripGap,
            bars.bookmark.bottom + 4};
}

Rect LeftViewportStrip(const BarRects& bars) {
    return {bars.bookmark.left - kStripGap, bars.bookmark.top, bars.bookmark.left - 1,
            bars.bookmark.bottom};
}

Rect RightViewportStrip(const BarRects& bars) {
    return {bars.error.right + 1, bars.error.top, bars.error.right + kStripGap, bars.error.bottom};
}

void BarMarks::Reset(int barHeight, int32_t rowCount) {
    m_rows.assign(static_cast<size_t>(std::max(barHeight, 0)), 0);
    m_scale = rowCount > 0 ? static_cast<float>(barHeight) / static_cast<float>(rowCount) : 0.0f;
    // With 408 pixels for 100 rows a mark is 408 / 100 + 1 = 5 pixels high, so marks 4.08 pixels
    // apart leave no gap.
    m_nMarkHeight = rowCount > 0 && barHeight > rowCount ? barHeight / rowCount + 1 : 1;
}

void BarMarks::Add(int32_t position) {
    const int64_t top = static_cast<int64_t>(static_cast<float>(position) * m_scale);
    const int64_t n = static_cast<int64_t>(m_rows.size());
    if (top < 0 || top >= n) return;
    const int64_t bottom = std::min(top + m_nMarkHeight, n);
    std::fill(m_rows.begin() + top, m_rows.begin() + bottom, uint8_t(1));
}

bool BarMarks::IsEmpty() const {
    return std::find(m_rows.begin(), m_rows.end(), uint8_t(1)) == m_rows.end();
}

StripSpan ComputeViewportSpan(const Rect& bar, int32_t rowCount, int rowHeight, int listHeight,
                              int32_t topRow) {
    if (rowCount <= 0 || rowHeight <= 0) return {};
    const float scale = static_cast<float>(bar.Height()) / static_cast<float>(rowCount);
    const int32_t visible = std::min(listHeight / rowHeight - 1, rowCount);
    const int top = static_cast<int>(static_cast<float>(topRow) * scale + bar.top);
    int bottom = static_cast<int>(scale * static_cast<float>(visible) + top);
    // At least one pixel stays visible however many rows there are; the clip to the bar's end
    // comes after and wins.
    if (bottom <= top) bottom = top + 1;
    if (bottom > bar.bottom) bottom = bar.bottom;
    return {top, bottom};
}

bool IsOnBars(const BarRects& bars, int x, int y) {
    return bars.bookmark.left - kStripGap < x && x < bars.error.right + kStripGap &&
           bars.bookmark.top < y && y < bars.bookmark.bottom;
}

// The result is not clamped: a y at the bar's bottom gives rowCount, one past the last row. The
// bar's height must not be zero.
int32_t RowAtBarHeight(const Rect& bar, int y, int32_t rowCount) {
    const float ratio = static_cast<float>(y - bar.top) / static_cast<float>(bar.Height());
    return static_cast<int32_t>(static_cast<float>(rowCount) * ratio);
}

int32_t JumpVisibleRow(int32_t target, int32_t rowCount, int32_t halfPage, bool upwards) {
    int64_t row = upwards ? int64_t(target) - halfPage : int64_t(target) + halfPage;
    // With 1000 rows and a half page of 10, going down to 995 gives 1005, cut to 999; target 5
    // gives 0 in either direction.
    if (row >= rowCount)
        row = rowCount - 1;
    else if (target < halfPage)
        row = 0;
    return static_cast<int32_t>(row);
}

int32_t CenterTargetRow(int32_t row, int64_t rowTop, int64_t rowBottom, int listHeight,
                        int32_t visibleRows, int32_t rowCount) {
    if (rowTop >= 0 && rowBottom <= listHeight) return -1;
    const int32_t half = visibleRows / 2;
    if (int64_t(row) + half >= rowCount) return rowCount - 1;
    if (row < half) return 0;
    // For 20 visible rows and row 500 this gives 491, and the line below gives 510: the two ends
    // of the same page, 491 to 510. An odd count needs no extra row.
    if (rowTop < 0) return row - half + (visibleRows + 1) % 2;
    return row + half;
}
