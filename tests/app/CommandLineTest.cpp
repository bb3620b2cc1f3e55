#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/NimbrelApp.h"
#include "platform/PathText.h"

namespace {

TEST(CommandLine, ArgumentsAfterTheProgramJoinedBySpaces) {
    auto text = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        return PathToBytes(CommandLineText(argv).ToU16());
    };
    EXPECT_EQ(text({"pellucor"}), "");
    EXPECT_EQ(text({"pellucor", "/tmp/a.log"}), "/tmp/a.log");
    EXPECT_EQ(text({"pellucor", "my log.txt", "\"x\""}), "my log.txt \"x\"");
    // Bytes that are not UTF-8 come back as they were.
    EXPECT_EQ(text({"pellucor", "bad\xffname.log"}), "bad\xffname.log");
}

}  // namespace
