/*
 * Centres a row by naming another, half a view past it, to scroll to.
 */
#include "list/RowCentering.h"

int32_t CenterTargetRow(int32_t row, int64_t rowTop, int64_t rowBottom, int listHeight,
                        int32_t visibleRows, int32_t rowCount) {
    if (rowTop >= 0 && rowBottom <= listHeight) return -1;
    const int32_t half = visibleRows / 2;
    if (int64_t(row) + half >= rowCount) return rowCount - 1;
    if (row < half) return 0;
    // With 22 rows visible, row 100 gives 90, so rows 90 to 111 show, just as when scrolling down
    // to 111.
    if (rowTop < 0) return row - half + (visibleRows + 1) % 2;
    return row + half;
}
