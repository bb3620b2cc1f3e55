#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/StrArena.h"
#include "platform/Utf8.h"
#include "platform/WStr.h"

namespace {

TEST(WStr, CopiesAndSlicesShareCharacters) {
    const WStr line(u"D/Tag( 1): hello");
    const WStr copy = line;
    EXPECT_EQ(copy.data(), line.data());
    const WStr tag = line.Mid(2, 3);
    EXPECT_EQ(tag, u"Tag");
    EXPECT_EQ(tag.data(), line.data() + 2);
    EXPECT_EQ(line.Mid(11), u"hello");
    EXPECT_TRUE(line.Mid(100).empty());
    EXPECT_TRUE(WStr().empty());
    EXPECT_EQ(WStr(u"").size(), 0u);
}

TEST(WStr, LongTextsLiveOnTheirOwnAndSliceByCopy) {
    const std::u16string text(WStr::kMaxChunkLength + 10, u'a');
    const WStr big(text);
    EXPECT_EQ(big.view(), text);
    const WStr copy = big;
    EXPECT_EQ(copy.data(), big.data());
    EXPECT_EQ(big.Mid(5, 3), u"aaa");
    EXPECT_EQ(big.Mid(0, WStr::kMaxChunkLength + 1).size(), WStr::kMaxChunkLength + 1);
}

TEST(WStr, Utf8RoundTripAndReplacement) {
    EXPECT_EQ(WStr::FromUtf8("한글 ok 😀").ToUtf8(), "한글 ok 😀");
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(EncodeUtf8(std::u16string_view(lone, 3)),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(WStr, StringsOutliveTheirArenaAndThreads) {
    std::vector<WStr> kept;
    std::thread([&] {
        StrArena arena;
        for (int i = 0; i < 200000; ++i) kept.push_back(arena.Copy(u"some text of a line"));
    }).join();
    // Copies and releases on two threads at once exercise the shared counts.
    std::vector<WStr> other(kept.begin(), kept.end());
    std::thread t([&] { other.clear(); });
    for (size_t i = 0; i < kept.size(); i += 2) kept[i] = WStr();
    t.join();
    EXPECT_EQ(kept[1], u"some text of a line");
    WStrReleaser releaser;
    for (auto& s : kept) releaser.Drop(s);
    releaser.Flush();
    EXPECT_TRUE(kept[1].empty());
}

struct Utf8Case {
    std::string bytes;
    std::u16string expected;
};

TEST(Utf8, DecodesAndReplacesMaximalInvalidSubparts) {
    const Utf8Case cases[] = {
        {"plain ascii text that is longer than sixteen bytes",
         u"plain ascii text that is longer than sixteen bytes"},
        {"\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE2\x82", u"\uFFFD"},  // truncated sequence: one replacement
        {"\xE2\x82"
         "a",
         u"\uFFFDa"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {std::string(20, 'x') + "\xEA\xB0\x80" + std::string(20, 'y'),
         std::u16string(20, u'x') + u"가" + std::u16string(20, u'y')},
    };
    for (const auto& c : cases) {
        std::u16string out(c.bytes.size(), u'\0');
        out.resize(DecodeUtf8(c.bytes.data(), c.bytes.size(), out.data()));
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

}  // namespace
