#include <gtest/gtest.h>

#include "list/RowCentering.h"

namespace {

TEST(RowCentering, ScrollsOnlyRowsOutOfView) {
    // 20 visible rows of 16 pixels in a view of 320.
    EXPECT_EQ(CenterTargetRow(100, 0, 16, 320, 20, 1000), -1);
    EXPECT_EQ(CenterTargetRow(100, 304, 320, 320, 20, 1000), -1);
    EXPECT_EQ(CenterTargetRow(500, 6000, 6016, 320, 20, 1000), 510);    // below the view
    EXPECT_EQ(CenterTargetRow(500, -6000, -5984, 320, 20, 1000), 491);  // above
    EXPECT_EQ(CenterTargetRow(995, 6000, 6016, 320, 20, 1000), 999);
    EXPECT_EQ(CenterTargetRow(5, -100, -84, 320, 20, 1000), 0);
}

}  // namespace
