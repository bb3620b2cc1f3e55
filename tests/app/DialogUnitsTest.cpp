#include <gtest/gtest.h>

#include "platform/qt/DialogUnits.h"

namespace {

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {1, 1, 2, 1},   {-1, 1, 2, -1},    {3, 1, 4, 1},       {5, 1, 4, 1},  {7, 1, 4, 2},
        {1, -1, 2, -1}, {96, 80, 720, 11}, {96, 120, 720, 16}, {5, 7, 0, -1}, {INT32_MAX, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(DialogUnits, TemplateUnitsBecomePixelsEachOnItsOwn) {
    // The log list of the main window: its pixel place sits within a few pixels of where a
    // size change puts it (50, 172, width - 61, height - 195).
    EXPECT_EQ(DluToPixels(32, 106, 574, 181), QRect(48, 172, 861, 294));
    EXPECT_EQ(DluToPixelsX(614), 921);
    EXPECT_EQ(DluToPixelsY(304), 494);
    EXPECT_EQ(DluToPixelsY(1), 2);
}

}  // namespace
