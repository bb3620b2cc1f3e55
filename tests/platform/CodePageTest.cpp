/*
 * Checks the conversion of bytes to UTF-16 by code page number: the mapping from code set names to
 * numbers, the iconv name of each number, and DecodeToUnicode on good, damaged, cut and overlong
 * input. Expected texts are written out or, for random mixtures, encoded with iconv first and
 * decoded back. The numbers -1 and 0 stand for the code page of the thread's locale, so those
 * tests set a locale before they decode. The last test decodes in several threads at once.
 */
#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>
#include "TestSupport.h"

#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/CodePage.h"

namespace {

std::u16string Decode(int codePage, std::string_view bytes) {
    // Filling the buffer with '#' makes a missing terminator visible; in a zeroed buffer the check
    // below would pass without one.
    std::vector<char16_t> output(kDecodeUnits, u'#');
    const size_t units = DecodeToUnicode(codePage, bytes.data(), bytes.size(), output.data());
    EXPECT_LT(units, kDecodeUnits);
    EXPECT_EQ(output[units], 0) << "no terminator";
    return std::u16string(output.data(), units);
}

TEST(CodePage, CodeSetsMapToNumbersThatDecode) {
    // Several names can share a number, as GBK and GB2312 do, and an unknown or empty name falls
    // back to 20127, the number of ASCII.
    const struct {
        const char* codeSet;
        int codePage;
    } cases[] = {
        {"UTF-8", 65001},       {"utf8", 65001},        {"EUC-KR", 949},
        {"CP949", 949},         {"ISO-8859-1", 28591},  {"ISO-8859-2", 28592},
        {"ISO-8859-15", 28605}, {"KOI8-R", 20866},      {"CP1251", 1251},
        {"WINDOWS-1252", 1252}, {"SHIFT_JIS", 932},     {"CP932", 932},
        {"GBK", 936},           {"GB2312", 936},        {"BIG5", 950},
        {"EUC-JP", 20932},      {"GB18030", 54936},     {"ANSI_X3.4-1968", 20127},
        {"ASCII", 20127},       {"NO-SUCH-SET", 20127}, {"", 20127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeSet);
        const int codePage = CodePageOfCodeSet(c.codeSet);
        EXPECT_EQ(codePage, c.codePage);
        if (codePage != kCodePageUtf8) {
            // A number other than that of UTF-8 has to have an iconv name, or the mapping would
            // return a code page that cannot be decoded.
            EXPECT_NE(IconvNameOfCodePage(codePage), nullptr);
        }
    }
}

TEST(CodePage, EveryNamedCodePageOpensInIconv) {
    int named = 0;
    for (int codePage = -2; codePage <= 70000; ++codePage) {
        const char* name = IconvNameOfCodePage(codePage);
        if (!name) continue;
        ++named;
        const iconv_t cd = iconv_open("UTF-16LE", name);
        // iconv_open reports failure as -1 and not as null, and such a value must not be passed to
        // iconv_close.
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << codePage << " " << name;
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    // Guards against a pass without work: if no number had a name, the loop would check nothing.
    EXPECT_GT(named, 30);
    EXPECT_STREQ(IconvNameOfCodePage(949), "CP949");
    EXPECT_STREQ(IconvNameOfCodePage(1252), "CP1252");
    EXPECT_STREQ(IconvNameOfCodePage(28595), "ISO-8859-5");
    EXPECT_EQ(IconvNameOfCodePage(12345), nullptr);
    EXPECT_EQ(IconvNameOfCodePage(0), nullptr);
}

TEST(CodePage, DecodesEachCodePageWithReplacementForBadBytes) {
    // A bad byte becomes one U+FFFD and decoding resumes at the next byte, so "\xC7\xD1" read as
    // UTF-8 gives two. Decoding ends at the first zero byte. The cases that start with one state
    // their length of 4, because a string_view made from a plain literal ends at its first zero.
    const struct {
        int codePage;
        std::string_view bytes;
        std::u16string_view text;
    } cases[] = {
        {65001, "plain", u"plain"},
        {65001, "\xED\x95\x9C\xEA\xB8\x80", u"한글"},
        {65001, "\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {65001, "a\xFF-z", u"a\uFFFD-z"},
        {65001, "a\xC7\xD1", u"a\uFFFD\uFFFD"},  // Korean 949 bytes are not UTF-8
        {65001, "\xEF\xBB\xBFx", u"\uFEFFx"},    // the mark of UTF-8 is a character like any
        {949, "\xC7\xD1\xB1\xDB log", u"한글 log"},
        {949, "\xB0\xA1\x81\x20z", u"가\uFFFD z"},  // a bad second byte costs only the first
        {949, "ab\xC7", u"ab\uFFFD"},               // a lead byte cut off at the end
        {949, "\xFF\xFF", u"\uFFFD\uFFFD"},
        {1252, "\x80 caf\xE9", u"€ café"},
        {28591, "\xE9\xFF", u"éÿ"},
        {20866, "\xF0\xD2\xC9", u"При"},
        {932, "\x82\xA0\x83\x41", u"あア"},
        {54936, "\x90\x30\x81\x30", u"\U00010000"},
        {20127, "A\x80", u"A\uFFFD"},
        {12345, "abc", u""},  // no such code page: nothing decodes
        {65001, "ab\0cd", u"ab"},
        {949, "ab\0\xC7\xD1", u"ab"},
        {65001, std::string_view("\0abc", 4), u""},
        {1252, std::string_view("\0abc", 4), u""},
        {65001, "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << testing::PrintToString(c.bytes));
        EXPECT_EQ(Decode(c.codePage, c.bytes), c.text);
    }
}

// Encodes with iconv itself, so that decoding must give the text back.
std::string Encode(const char* name, std::u16string_view text) {
    const iconv_t cd = iconv_open(name, "UTF-16LE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
    std::string bytes(text.size() * 8 + 16, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    char* out = bytes.data();
    size_t outLeft = bytes.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1)) << name;
    // A call without input writes what the converter still holds and the sequence that returns it
    // to its initial state. Without it, text in an encoding with shift states could lack its end.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    iconv_close(cd);
    // outLeft counts the unused bytes at the end of the buffer, so this leaves just what was
    // written.
    bytes.resize(bytes.size() - outLeft);
    return bytes;
}

TEST(CodePage, MixedTextRoundTripsThroughEachConverter) {
    // ASCII runs of every length meet national text at every offset, in converters that do
    // and do not keep plain ASCII as it is.
    const struct {
        int codePage;
        std::u16string_view national;
    } cases[] = {
        {949, u"한글로그값"},       {932, u"あア漢字"}, {936, u"中文日志"}, {950, u"中文日誌"},
        {54936, u"中文\U0001F600"}, {1252, u"éàü€"},    {20866, u"Привет"}, {1258, u"ếạĐ"},
        {50220, u"あア漢字"},       {65000, u"한글é+"}, {1361, u"한글"},    {864, u"\uFED3\uFEE3£"},
    };
    const std::u16string_view ascii = u"abc XYZ 0123:./()-\t";
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (const auto& c : cases) {
        const char* name = IconvNameOfCodePage(c.codePage);
        ASSERT_NE(name, nullptr) << c.codePage;
        for (int round = 0; round < 300; ++round) {
            std::u16string text;
            const int parts = 1 + static_cast<int>(random() % 6);
            for (int p = 0; p < parts; ++p) {
                const bool national = random() % 2 == 1;
                const std::u16string_view from = national ? c.national : ascii;
                for (size_t n = random() % 40; n > 0; --n) {
                    char16_t unit = from[random() % from.size()];
                    // Picking single units could tear the surrogate pair in the list for 54936.
                    // Lone halves become x or y here, and whole pairs are added after the loop
                    // instead.
                    if (unit >= 0xD800 && unit < 0xDC00) unit = u'x';  // keep pairs whole
                    if (unit >= 0xDC00 && unit < 0xE000) unit = u'y';
                    text += unit;
                }
            }
            if (c.codePage == 54936 && random() % 2 == 1) text += u"\U0001F600";
            SCOPED_TRACE(testing::Message() << c.codePage << " round " << round);
            EXPECT_EQ(Decode(c.codePage, Encode(name, text)), text);
        }
    }
}

TEST(CodePage, LongInputIsCutToTheBuffer) {
    const std::string bytes(10000, 'x');
    for (const int codePage : {65001, 1252, 949}) {
        // The 8 units beyond the buffer size show an overrun. The text may fill kDecodeUnits - 1
        // units, the terminator takes the last one, and the '#' after it must survive.
        std::vector<char16_t> output(kDecodeUnits + 8, u'#');
        EXPECT_EQ(DecodeToUnicode(codePage, bytes.data(), bytes.size(), output.data()),
                  kDecodeUnits - 1);
        EXPECT_EQ(output[kDecodeUnits - 1], 0);
        EXPECT_EQ(output[kDecodeUnits], u'#') << codePage;
    }
}

TEST(CodePage, LocaleCodePageFollowsTheThreadLocale) {
    {
        ThreadCType utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        EXPECT_EQ(GetACP(), 65001);
        EXPECT_EQ(Decode(-1, "caf\xC3\xA9"), u"café");
        EXPECT_EQ(Decode(0, "caf\xC3\xA9"), u"café");
    }
    {
        ThreadCType plain("C");
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(GetACP(), 20127);
        // The C locale decodes as ASCII, so the two bytes that made up one letter under UTF-8
        // above are each replaced.
        EXPECT_EQ(Decode(-1, "caf\xC3\xA9"), u"caf\uFFFD\uFFFD");
    }
}

TEST(CodePage, KoreanLocaleDecodesAs949) {
    // The locale must exist before the thread can switch to it, so it is compiled first.
    ASSERT_TRUE(CompileLocale("ko_KR.EUC-KR"));
    ThreadCType korean("ko_KR.EUC-KR");
    ASSERT_TRUE(korean.ok());
    EXPECT_EQ(GetACP(), 949);
    EXPECT_EQ(Decode(-1, "\xC7\xD1\xB1\xDB"), u"한글");
}

TEST(CodePage, ThreadsDecodeSideBySide) {
    const struct {
        int codePage;
        std::string_view bytes;
        std::u16string_view text;
    } work[] = {{949, "\xC7\xD1\xB1\xDB", u"한글"},
                {1251, "\xCF\xF0\xE8", u"При"},
                {932, "\x82\xA0", u"あ"},
                {949, "\xB0\xA1\xB0", u"가\uFFFD"}};
    const int others[] = {20866, 28591, 1252, 936, 950};
    // Keeps every converter module loaded while the threads run, so that no thread unloads
    // what another loaded: the dynamic loader's lock is invisible to ThreadSanitizer.
    std::vector<iconv_t> keepLoaded;
    for (const int codePage : {949, 1251, 932, 20866, 28591, 1252, 936, 950}) {
        keepLoaded.push_back(iconv_open("UTF-16LE", IconvNameOfCodePage(codePage)));
    }
    // Each thread counts in its own element, which needs no lock, and the counts are read after
    // the joins. An EXPECT in the loop is not needed.
    std::vector<int> failures(std::size(work), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(work); ++t) {
        threads.emplace_back([&, t] {
            std::vector<char16_t> output(kDecodeUnits);
            for (int i = 0; i < 2000; ++i) {
                // More code pages than the cache holds: descriptors get closed and reopened.
                const int codePage = i % 10 == 9 ? others[i / 10 % 5] : work[t].codePage;
                const size_t units = DecodeToUnicode(codePage, work[t].bytes.data(),
                                                     work[t].bytes.size(), output.data());
                if (codePage == work[t].codePage &&
                    std::u16string_view(output.data(), units) != work[t].text) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Closed after the joins, so the converters stay loaded for as long as a thread may use them.
    for (const iconv_t cd : keepLoaded) iconv_close(cd);
    for (size_t t = 0; t < std::size(work); ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
