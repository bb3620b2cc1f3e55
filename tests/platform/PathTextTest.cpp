/*
 * Checks that a path turned from bytes into text and back loses nothing, even where the bytes are
 * not UTF-8, while valid UTF-8 becomes ordinary text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PathText.h"

namespace {

TEST(PathText, EveryByteSurvivesTheRoundTrip) {
    const std::string names[] = {
        "/tmp/plain.log",
        "/tmp/로그 파일.txt",
        "/tmp/emoji \xF0\x9F\x98\x80.log",
        "bad\xff"
        "name.log",
        "\xc0\xaf overlong, \xed\xa0\x80 surrogate, \xf4\x90\x80\x80 beyond U+10FFFF",
        "cut short \xe2\x82",
        "\xef\xbf\xbd is a real replacement character",
    };
    // Going through ToU16 means the UTF-16 units alone must carry the invalid bytes.
    for (const std::string& name : names)
        EXPECT_EQ(PathToBytes(PathFromBytes(name).ToU16()), name) << name;
}

TEST(PathText, ValidUtf8ReadsAsText) {
    EXPECT_EQ(PathFromBytes("/tmp/로그.txt"), u"/tmp/로그.txt");
    // An invalid byte is not the replacement character, so it cannot name that file.
    EXPECT_NE(PathFromBytes("bad\xff"), PathFromBytes("bad\xef\xbf\xbd"));
}

}  // namespace
