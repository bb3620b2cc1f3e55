/*
 * Scales list rows to a bar's pixel rows and back by the ratio of bar height to row count; Reset
 * must come before Add, since it sets the size and scale that Add works with.
 */
#include "app/BarGeometry.h"

#include <algorithm>

void BarMarks::Reset(int barHeight, int32_t rowCount) {
    m_rows.assign(static_cast<size_t>(std::max(barHeight, 0)), 0);
    m_scale = rowCount > 0 ? static_cast<float>(barHeight) / static_cast<float>(rowCount) : 0.0f;
    // The + 1 closes the gaps that truncation would leave: 30 rows on 100 pixels give a height of
    // 4, so row 1 covers pixels 3 to 6 and row 2 starts at 6.
    m_nMarkHeight = rowCount > 0 && barHeight > rowCount ? barHeight / rowCount + 1 : 1;
}

void BarMarks::Add(int32_t position) {
    const int64_t top = MarkTop(position);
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
    // In a long list the viewport shrinks below a pixel: 20 visible rows of 100000 on a 500-pixel
    // bar come to 0.1, which is widened to 1.
    if (bottom <= top) bottom = top + 1;
    if (bottom > bar.bottom) bottom = bar.bottom;
    return {top, bottom};
}

int32_t RowAtBarHeight(const Rect& bar, int y, int32_t rowCount) {
    const float ratio = static_cast<float>(y - bar.top) / static_cast<float>(bar.Height());
    return static_cast<int32_t>(static_cast<float>(rowCount) * ratio);
}

int32_t JumpVisibleRow(int32_t target, int32_t rowCount, int32_t halfPage, bool upwards) {
    // 64 bits keep the sum from overflowing. With 1000 rows and a half page of 20, target 500
    // gives 480 or 520, 990 downwards gives 999, and 5 gives 0 either way.
    int64_t row = upwards ? int64_t(target) - halfPage : int64_t(target) + halfPage;
    if (row >= rowCount)
        row = rowCount - 1;
    else if (target < halfPage)
        row = 0;
    return static_cast<int32_t>(row);
}
