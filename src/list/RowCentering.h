#pragma once
// Which row the list makes visible so that a row it moved to comes to the middle of the view.
#include <cstdint>

// The row to make visible so that row `row`, whose whole-row rectangle runs from
// `rowTop` to `rowBottom`, comes to the middle of a view `listHeight` pixels high that shows
// `visibleRows` rows; -1 when the row is fully in view already.
int32_t CenterTargetRow(int32_t row, int64_t rowTop, int64_t rowBottom, int listHeight,
                        int32_t visibleRows, int32_t rowCount);
