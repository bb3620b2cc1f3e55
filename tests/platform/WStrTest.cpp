/*
 * Checks WStr mainly by comparing it with a std::u16string that holds the same units, and by
 * comparing data pointers where storage must be shared. A text is narrow when every unit fits in
 * one byte and wide otherwise, and lengths just over kMaxChunkLength reach the path for long
 * texts. The later tests cover strings that outlive the arena and thread that made them, and the
 * UTF-8 decoder with its replacement of invalid input.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/StrArena.h"
#include "platform/Utf8.h"
#include "platform/WStr.h"

namespace {

TEST(WStr, CopiesAndSlicesShareUnits) {
    const WStr line(u"D/Tag( 1): hello");
    ASSERT_TRUE(line.IsNarrow());
    const WStr copy = line;
    EXPECT_EQ(copy.Narrow().data(), line.Narrow().data());
    const WStr tag = line.Mid(2, 3);
    EXPECT_EQ(tag.Narrow().data(), line.Narrow().data() + 2);
    const WStr wide(u"\uD55C\uAE00 text");
    ASSERT_FALSE(wide.IsNarrow());
    // Wide data is counted in char16_t, so skipping two Hangul units and the space moves the
    // pointer by 3, not by 6.
    EXPECT_EQ(wide.Mid(3).Wide().data(), wide.Wide().data() + 3);
    const std::u16string longText(WStr::kMaxChunkLength + 10, u'a');
    const WStr big(longText);
    EXPECT_EQ(WStr(big).Narrow().data(), big.Narrow().data());
}

// Every operation gives the model's result on either storage: one byte per unit, UTF-16,
// a chunk or a block of its own, and an ASCII slice of a UTF-16 text.
TEST(WStr, BothStoragesBehaveAsTheirUnits) {
    const std::u16string longLatin = std::u16string(WStr::kMaxChunkLength, u'x') + u"caf\u00E9!";
    // The only wide unit comes last, so a narrowness check that stops early would fail here.
    const std::u16string longKorean = std::u16string(WStr::kMaxChunkLength, u'y') + u"\uD55C";
    const struct {
        std::u16string model;
        bool narrow;
    } cases[] = {
        {u"12-15 08:00:00.000 I/Tag( 1): plain ASCII", true},
        {u"caf\u00E9 \u00FC\u00FF \u0080\u0001", true},
        {u"\uD55C\uAE00 \uB85C\uADF8", false},
        {u"mixed \u00E9 \uD55C end", false},
        {u"\U0001F600 emoji", false},
        {std::u16string(u"nul\0inside", 11), true},
        {longLatin, true},
        {longKorean, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.model.substr(0, 40)));
        const WStr text(c.model);
        EXPECT_EQ(text.IsNarrow(), c.narrow);
        EXPECT_EQ(FitsNarrow(c.model), c.narrow);
        EXPECT_EQ(text.size(), c.model.size());
        EXPECT_EQ(text.ToU16(), c.model);
        std::u16string buffer;
        EXPECT_EQ(text.View(buffer), c.model);
        EXPECT_EQ(text.ToUtf8(), EncodeUtf8(c.model));
        EXPECT_TRUE(text == c.model);
        EXPECT_TRUE(text == WStr(c.model));
        EXPECT_FALSE(text == c.model.substr(1));
        for (size_t i = 0; i < c.model.size(); i += 7) ASSERT_EQ(text[i], c.model[i]);
        const size_t n = c.model.size();
        // No model is empty, so n - 1 cannot wrap. Positions count units, not characters: position
        // 1 in the emoji text starts at the second half of a surrogate pair.
        for (const size_t pos : {size_t(0), size_t(1), n / 2, n - 1, n, n + 3})
            for (const size_t count : {size_t(0), size_t(1), size_t(5), std::u16string::npos}) {
                // substr throws when pos is past the end, while Mid must give an empty text, so n
                // + 3 needs its own expected value.
                const std::u16string part = pos <= n ? c.model.substr(pos, count) : u"";
                const WStr mid = text.Mid(pos, count);
                ASSERT_EQ(mid.ToU16(), part) << pos << " " << count;
                ASSERT_TRUE(mid == WStr(part));
                ASSERT_EQ(mid.empty(), part.empty());
            }
    }
    // An ASCII slice of a UTF-16 text stays UTF-16 and still equals the one-byte text.
    const WStr wide(u"\uD55C abc");
    const WStr slice = wide.Mid(2);
    EXPECT_FALSE(slice.IsNarrow());
    EXPECT_TRUE(slice == WStr(u"abc") && WStr(u"abc") == slice);
    // U+00E9 and U+01E9 share the low byte E9, so a comparison that cut wide units to a byte would
    // call these equal.
    EXPECT_FALSE(WStr(u"ab\u00E9") == WStr(u"ab\u01E9"));
}

TEST(WStr, LongTextsLiveOnTheirOwnAndSliceByCopy) {
    const std::u16string text(WStr::kMaxChunkLength + 10, u'a');
    const WStr big(text);
    EXPECT_EQ(big.ToU16(), text);
    EXPECT_EQ(big.Mid(5, 3), u"aaa");
    // This slice is itself one unit over the chunk limit, unlike the three-unit slice above.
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
    // The arena is destroyed when the thread's function ends, and join comes before the first read
    // of kept, so the strings must keep their own storage alive.
    std::thread([&] {
        StrArena arena;
        for (int i = 0; i < 200000; ++i) kept.push_back(arena.Copy(u"some text of a line"));
    }).join();
    // Copies and releases on two threads at once exercise the shared counts.
    std::vector<WStr> other(kept.begin(), kept.end());
    // Each thread changes only its own vector; what they share is the storage behind the strings.
    std::thread t([&] { other.clear(); });
    // Only even indexes are emptied, so kept[1] must still hold its text after the join.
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

// E2 82 is a proper start of a three-byte sequence, so it becomes one U+FFFD. C0 can never start a
// sequence and AF cannot stand alone, so they become two.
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
        // One unit per byte is always enough room: four valid bytes give two units, and an invalid
        // byte gives at most one. The returned count then trims the rest, so E2 82 61 shrinks from
        // 3 units to 2.
        std::u16string out(c.bytes.size(), u'\0');
        out.resize(DecodeUtf8(c.bytes.data(), c.bytes.size(), out.data()));
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

}  // namespace
