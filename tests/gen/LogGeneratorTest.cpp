/*
 * Checks generated logs through their bytes: a run collects what WriteLog hands to its sink, then
 * the tests look at the text. Generate does the collecting and checks the summary, Lines builds
 * the options, and SplitLines and DecodeToUtf8 bring the result to lines of UTF-8. The shape
 * helpers match a line against the printed log formats by column position. The seeds are fixed, so
 * the limits on shares and counts judge the same text on each run and do not fail by chance.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/LogWriter.h"

namespace {

// The sink appends the chunks in the order they come and returns true to ask for more. The checks
// are EXPECT, since the ASSERT macros return without a value and do not compile in a function that
// returns a string.
std::string Generate(const GenOptions& options) {
    std::string bytes;
    const GenSummary summary = WriteLog(options, [&bytes](std::string_view chunk) {
        bytes.append(chunk);
        return true;
    });
    EXPECT_TRUE(summary.complete);
    EXPECT_EQ(summary.bytes, bytes.size());
    return bytes;
}

GenOptions Lines(uint64_t count, LogFormat format = LogFormat::Time, uint64_t seed = 7) {
    GenOptions options;
    options.seed = seed;
    options.format = format;
    options.lineCount = count;
    return options;
}

// Cuts at '\n' only, so a CR stays at the end of its line for the CRLF checks. The loop leaves
// start just past the last '\n': for "a\nb\n" that is 4, the size of the text, while an unfinished
// last line would leave it smaller.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the text does not end with a line end";
    return lines;
}

// Converts the whole text in one iconv call and throws on failure, so a test cannot pass on text
// that was decoded in part.
std::string DecodeToUtf8(const std::string& bytes, const char* encoding) {
    const iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv converter");
    // Two bytes of UTF-16 or of code page 949 become at most three bytes of UTF-8, so twice the
    // input is room enough.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) throw std::runtime_error("undecodable bytes");
    // iconv counts outLeft down as it writes, so the difference is the number of bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

// Where the last line of `bytes`, which end with a line end, starts.
size_t LastLineStart(const std::string& bytes, TextEncoding encoding) {
    // Positions are signed because the search may start below zero: for a lone "\n" it starts at 1
    // - 2 = -1, the loop does not run and the result is 0.
    const auto unit = static_cast<ptrdiff_t>(encoding == TextEncoding::Utf16 ? 2 : 1);
    const ptrdiff_t first = encoding == TextEncoding::Utf16 ? 2 : 0;
    // Starts one unit before the closing line end, which would otherwise be found first. For
    // "ab\ncd\n" in UTF-8 it starts at 4, finds the '\n' at 2 and returns 3.
    for (ptrdiff_t at = std::ssize(bytes) - 2 * unit; at >= first; at -= unit) {
        // In UTF-16LE a byte 0x0A is a line end only when the high byte after it is zero; a
        // character such as U+AC0A has the same low byte.
        if (bytes[at] == '\n' && (unit == 1 || bytes[at + 1] == '\0')) return at + unit;
    }
    return first;
}

bool IsDivider(const std::string& line) {
    return line.starts_with("--------- beginning of ");
}

// True when `text` starts with `mask`, where '9' stands for a digit, 'L' for a level letter
// and every other character for itself.
bool StartsWithMask(std::string_view text, std::string_view mask) {
    if (text.size() < mask.size()) return false;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = text[i];
        const bool fits = mask[i] == '9' ? c >= '0' && c <= '9'
                          : mask[i] == 'L'
                              ? std::string_view("VDIWE").find(c) != std::string_view::npos
                              : c == mask[i];
        if (!fits) return false;
    }
    return true;
}

// A number right-aligned in five columns, as real devices print pids and tids.
bool IsPaddedId(std::string_view field) {
    // Looking for a non-digit from the first digit on rejects a space inside the number: " 1234"
    // fits, "12 34" does not. A blank field gives npos and is rejected too.
    const size_t digits = field.find_first_not_of(' ');
    return field.size() == 5 && digits != std::string_view::npos &&
           field.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

// "Tag    ( 1234): " after a tag padded to eight columns.
bool IsTagAndPid(std::string_view rest) {
    const size_t open = rest.find('(');
    // npos is also >= 8, so it needs its own test, before open + 9 could wrap. The 9 characters
    // are '(', five id columns and "): ". In "Wifi    ( 1234): " open is 8 and the size 17, just
    // enough.
    return open >= 8 && open != std::string_view::npos && rest.size() >= open + 9 &&
           IsPaddedId(rest.substr(open + 1, 5)) && rest.substr(open + 6, 3) == "): ";
}

// None is in no format's allowed list, so a line of that shape fails the shape test.
enum class Shape { Time, ThreadTime, Brief, None };

// The time stamp decides first: with it a line can be Time or ThreadTime, without it only Brief. A
// stamp followed by neither layout gives None.
Shape ShapeOf(std::string_view line) {
    constexpr std::string_view kTime = "99-99 99:99:99.999 ";
    if (StartsWithMask(line, kTime)) {
        const std::string_view rest = line.substr(kTime.size());
        if (StartsWithMask(rest, "L/") && IsTagAndPid(rest.substr(2))) return Shape::Time;
        // After the stamp come the pid in columns 0 to 4, the tid in 6 to 10, the level at 12 and
        // the tag from 14. The tag is padded to eight, so ": " must not come before column 22. The
        // size test goes first because rest[5] and the substr calls need those columns to exist.
        if (rest.size() > 14 && IsPaddedId(rest.substr(0, 5)) && rest[5] == ' ' &&
            IsPaddedId(rest.substr(6, 5)) && StartsWithMask(rest.substr(11), " L ") &&
            rest.find(": ", 14) >= 14 + 8 && rest.find(": ", 14) != std::string_view::npos) {
            return Shape::ThreadTime;
        }
        return Shape::None;
    }
    return StartsWithMask(line, "L/") && IsTagAndPid(line.substr(2)) ? Shape::Brief : Shape::None;
}

TEST(LogGenerator, SameSeedSameBytesOtherSeedOtherBytes) {
    for (LogFormat format :
         {LogFormat::Time, LogFormat::ThreadTime, LogFormat::Brief, LogFormat::Mixed}) {
        const std::string first = Generate(Lines(3000, format, 11));
        EXPECT_EQ(first, Generate(Lines(3000, format, 11)));
        EXPECT_NE(first, Generate(Lines(3000, format, 12)));
    }
}

TEST(LogGenerator, EveryEncodingHoldsTheSameText) {
    const std::string utf8 = Generate(Lines(30000));
    // Without a byte beyond ASCII the comparisons below would hold even if an encoding lost the
    // Korean text.
    ASSERT_TRUE(std::any_of(utf8.begin(), utf8.end(), [](char c) { return c & 0x80; }))
        << "no Korean text to carry through the encodings";
    ASSERT_EQ(utf8.substr(0, 3).find("\xEF\xBB\xBF"), std::string::npos) << "UTF-8 has no mark";

    GenOptions options = Lines(30000);
    options.encoding = TextEncoding::Utf16;
    const std::string utf16 = Generate(options);
    ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    // The mark is cut off first: a converter told the byte order by name would take it for a
    // character of the text.
    EXPECT_EQ(DecodeToUtf8(utf16.substr(2), "UTF-16LE"), utf8);

    options.encoding = TextEncoding::Cp949;
    const std::string cp949 = Generate(options);
    EXPECT_LT(cp949.size(), utf8.size())
        << "Hangul takes two bytes in code page 949, three in UTF-8";
    EXPECT_EQ(DecodeToUtf8(cp949, "CP949"), utf8);
}

TEST(LogGenerator, LinesHaveTheShapeOfTheirFormat) {
    const std::map<LogFormat, std::vector<Shape>> formats = {
        {LogFormat::Time, {Shape::Time}},
        {LogFormat::ThreadTime, {Shape::ThreadTime}},
        {LogFormat::Brief, {Shape::Brief}},
        {LogFormat::Mixed, {Shape::Time, Shape::ThreadTime, Shape::Brief}},
    };
    for (const auto& [format, allowed] : formats) {
        std::map<Shape, int> seen;
        // SplitLines copies the lines, so the temporary text from Generate may be gone when the
        // loop body runs.
        for (const std::string& line : SplitLines(Generate(Lines(20000, format)))) {
            if (IsDivider(line)) continue;
            const Shape shape = ShapeOf(line);
            ASSERT_NE(std::find(allowed.begin(), allowed.end(), shape), allowed.end())
                << "format " << static_cast<int>(format) << ": " << line.substr(0, 120);
            ++seen[shape];
        }
        if (format == LogFormat::Mixed) {
            // Asks for more than 14000 of the 20000 lines; dividers are among the 20000 but are
            // not counted in seen.
            EXPECT_GT(seen[Shape::Time], 20000 * 7 / 10) << "mostly time lines";
            EXPECT_GT(seen[Shape::ThreadTime], 0);
            EXPECT_GT(seen[Shape::Brief], 0);
        }
    }
}

TEST(LogGenerator, ContentLooksLikeABusyDevice) {
    const std::vector<std::string> lines = SplitLines(Generate(Lines(200000)));
    std::map<char, int> levels;
    std::map<std::string, int> tags;
    int timeouts = 0, korean = 0, frames = 0, dividers = 0, longLines = 0;
    std::string lastTime;
    for (const std::string& line : lines) {
        if (IsDivider(line)) {
            ++dividers;
            continue;
        }
        // "MM-DD HH:MM:SS.mmm L/Tag( PID): msg", as the shape test makes sure.
        const size_t open = line.find('(', 21);
        // When "): " is not found, npos + 3 wraps round to 2, which is below open, so the next
        // check catches it.
        const size_t messageStart = line.find("): ", open) + 3;
        ASSERT_TRUE(open != std::string::npos && messageStart > open) << line;
        const std::string time = line.substr(0, 18);
        // The stamp has a fixed width with its largest unit first, so comparing the strings
        // compares the times.
        EXPECT_GE(time, lastTime) << "time stamps never go back";
        lastTime = time;
        ++levels[line[19]];
        // The tag starts at 21 and its padding is left out: in "Wifi    (" the last letter is at
        // 24, and 24 - 20 gives the length 4.
        ++tags[line.substr(21, line.find_last_not_of(' ', open - 1) - 20)];
        const std::string_view message = std::string_view(line).substr(messageStart);
        // The comparison adds 0 or 1, so a line counts once however often the word occurs in it.
        timeouts += message.find("timeout") != std::string::npos;
        korean +=
            message.find("\xEB\xB0\xB0\xED\x84\xB0\xEB\xA6\xAC") != std::string::npos ||  // 배터리
            message.find("\xEC\x97\xB0\xEA\xB2\xB0") != std::string::npos;                // 연결
        frames += message.starts_with("\tat ");
        if (line.size() >= 5000) {
            ++longLines;
            EXPECT_LE(line.size(), 20500u);
        }
    }
    // Dividers are part of n but add no level or tag, so the shares are taken of all lines, not of
    // the log lines alone.
    const double n = static_cast<double>(lines.size());
    // From 3 to 5 percent, which is 6000 to 10000 of the 200000 lines.
    EXPECT_NEAR(levels['E'] / n, 0.04, 0.01);
    EXPECT_GT((levels['D'] + levels['I']) / n, 0.7);
    EXPECT_GT(levels['V'], 0);
    EXPECT_GT(levels['W'], 0);
    EXPECT_NEAR(timeouts / n, 0.01, 0.004);
    EXPECT_GT(korean, 0);
    EXPECT_GT(frames, 100);
    EXPECT_GT(dividers, 0);
    EXPECT_GT(longLines, 0);
    EXPECT_GE(tags.size(), 150u);
    const auto busiest = std::max_element(
        tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // The busiest tag must have between 6000 and 30000 lines. An even spread over 150 tags would
    // give it less than 1 percent, so the lower limit shows that the tags differ in frequency.
    EXPECT_LT(busiest->second / n, 0.15) << busiest->first;
    EXPECT_GT(busiest->second / n, 0.03) << "frequencies fall off steeply";
}

// The size is a lower limit in encoded bytes. The output must reach it and its last line must
// start before it, so only that line may cross it; with size 1 this means exactly one line.
TEST(LogGenerator, SizeStopsAtTheFirstLineEndPastIt) {
    struct Case {
        TextEncoding encoding;
        bool crlf;
        uint64_t size;
    };
    // UTF-16 output has an even number of bytes, so it cannot end at 250001 exactly and has to go
    // past it.
    for (const Case& c :
         {Case{TextEncoding::Utf8, false, 100000}, Case{TextEncoding::Utf8, true, 1},
          Case{TextEncoding::Utf16, true, 250001}, Case{TextEncoding::Cp949, false, 77777}}) {
        GenOptions options;
        options.encoding = c.encoding;
        options.crlf = c.crlf;
        options.sizeBytes = c.size;
        const std::string bytes = Generate(options);
        EXPECT_GE(bytes.size(), c.size);
        EXPECT_LT(LastLineStart(bytes, c.encoding), c.size) << "one line too many";

        const std::string text = c.encoding == TextEncoding::Utf16
                                     ? DecodeToUtf8(bytes.substr(2), "UTF-16LE")
                                 : c.encoding == TextEncoding::Cp949 ? DecodeToUtf8(bytes, "CP949")
                                                                     : bytes;
        const std::vector<std::string> lines = SplitLines(text);
        // Together with the check of the line ends below, this count rules out a CR inside a line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), c.crlf ? std::ssize(lines) : 0);
        for (const std::string& line : lines) ASSERT_EQ(line.ends_with('\r'), c.crlf);
    }
}

TEST(LogGenerator, LineCountIsExactAndARefusingSinkStopsTheWriting) {
    for (uint64_t count : {1u, 2u, 5000u}) {
        EXPECT_EQ(SplitLines(Generate(Lines(count))).size(), count);
    }
    int calls = 0;
    // A refused chunk ends the run at once and is not counted: one call, no bytes.
    const GenSummary summary = WriteLog(Lines(100000), [&calls](std::string_view) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(summary.complete);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(summary.bytes, 0u);
}

}  // namespace
