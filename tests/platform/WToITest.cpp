/*
 * Checks that WToI skips leading blanks, takes a sign only directly before digits, stops at the
 * first non-digit, gives 0 without digits and clamps to the int range.
 */
#include "platform/WToI.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(WToI, ReadsLikeTheRunTime) {
    struct Case {
        std::u16string_view text;
        int expected;
    } cases[] = {
        {u"12", 12},
        {u"  7", 7},
        {u"\t3", 3},
        {u"-12", -12},
        {u"+5", 5},
        {u"12abc", 12},
        {u"abc", 0},
        {u"", 0},
        {u"- 5", 0},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
        {u"0012", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(WToI(c.text), c.expected);
}

}  // namespace
