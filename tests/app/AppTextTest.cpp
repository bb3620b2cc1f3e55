/*
 * Checks two text helpers that need no window: one reads an int from the start of a UTF-16 string,
 * the other joins the program's arguments into one text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/NimbrelApp.h"
#include "app/WToI.h"
#include "platform/PathText.h"

namespace {

// Leading blanks are skipped, one sign may touch the digits, and reading stops at the first other
// character: "12abc" gives 12, while "- 5" gives 0. Values out of range stop at the int limits
// instead of wrapping.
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

TEST(CommandLine, ArgumentsAfterTheProgramJoinedBySpaces) {
    auto text = [](std::vector<std::string> args) {
        // The pointers lead into args, which the lambda owns by value, so they hold until it
        // returns.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        return PathToBytes(CommandLineText(argv).view());
    };
    EXPECT_EQ(text({"pellucor"}), "");
    EXPECT_EQ(text({"pellucor", "/tmp/a.log"}), "/tmp/a.log");
    EXPECT_EQ(text({"pellucor", "my log.txt", "\"x\""}), "my log.txt \"x\"");
    // Bytes that are not UTF-8 come back as they were.
    EXPECT_EQ(text({"pellucor", "bad\xffname.log"}), "bad\xffname.log");
}

}  // namespace
