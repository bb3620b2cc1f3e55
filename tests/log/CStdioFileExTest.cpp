/*
 * Checks how CStdioFileEx splits a file into lines and decodes them. Open looks for the UTF-16
 * mark when reading text, and ReadString then either takes 16-bit units or collects bytes and
 * decodes them with m_nFileCodePage, which the tests set between the two calls. The fixture writes
 * the bytes to a temporary file, and Load and ReadAll collect the lines. The later tests change
 * the thread's locale or add to the file while it is open.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "log/CStdioFileEx.h"

namespace {

using std::string_literals::operator""s;
using Lines = std::vector<std::u16string>;

constexpr unsigned kLoadFlags = CStdioFile::modeRead | CStdioFile::typeText;
const std::string kMark = "\xFF\xFE";
// "한글 로그" in code page 949.
const std::string kKorean949 = "\xC7\xD1\xB1\xDB \xB7\xCE\xB1\xD7";

class CStdioFileExTest : public testing::Test {
protected:
    // Uses one fixed name, so a test that needs two files at once has to name the second itself.
    std::string Write(std::string_view bytes) { return m_dir.Write("log.txt", bytes); }
    static void Append(const std::string& path, std::string_view bytes) {
        TempDir::Append(path, bytes);
    }

    // Every line of `bytes` as the loader reads them.
    Lines Load(std::string_view bytes, int codePage) {
        CStdioFileEx file;
        EXPECT_TRUE(file.Open(Write(bytes), kLoadFlags));
        file.m_nFileCodePage = codePage;
        return ReadAll(file);
    }

    static Lines ReadAll(CStdioFileEx& file) {
        // The cap of 1000 lines turns a reader that never reports the end into a failed comparison
        // instead of an endless loop.
        Lines lines;
        std::u16string line;
        while (lines.size() < 1000 && file.ReadString(line)) lines.push_back(line);
        return lines;
    }

    TempDir m_dir;
};

// The big-endian mark, the UTF-8 mark and half a mark do not count. A missing file and a directory
// give false rather than an error.
TEST_F(CStdioFileExTest, OnlyTheLittleEndianMarkCounts) {
    const struct {
        std::string bytes;
        bool marked;
    } cases[] = {
        {"", false},         {"\xFF", false},         {kMark, true},
        {kMark + "a", true}, {"\xFE\xFF\0a"s, false}, {"\xEF\xBB\xBF-", false},
        {"ab", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasUtf16Marker(Write(c.bytes)), c.marked) << testing::PrintToString(c.bytes);
    }
    EXPECT_FALSE(HasUtf16Marker(m_dir.Path("missing.txt")));
    EXPECT_FALSE(HasUtf16Marker(m_dir.Path("")));
}

TEST_F(CStdioFileExTest, OpenDetectsTheMarkOnlyWhenReadingText) {
    const std::string path = Write(kMark + LittleEndian(u"abc\n"));
    const struct {
        unsigned flags;
        bool unicode;
    } cases[] = {
        {kLoadFlags, true},
        {CStdioFile::modeRead, false},
        {CStdioFile::modeRead | CStdioFile::typeBinary, false},
    };
    for (const auto& c : cases) {
        CStdioFileEx file;
        // Starts from the opposite value, so the check proves that Open sets the flag in both
        // directions.
        file.m_bUnicodeText = !c.unicode;
        EXPECT_TRUE(file.Open(path, c.flags)) << c.flags;
        EXPECT_EQ(file.m_bUnicodeText, c.unicode) << c.flags;
    }
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, kLoadFlags));
    file.m_nFileCodePage = 949;
    EXPECT_EQ(ReadAll(file), Lines{u"abc"});
    EXPECT_FALSE(file.Open(m_dir.Path("missing.txt"), kLoadFlags));
    EXPECT_FALSE(file.Open(m_dir.Path(""), kLoadFlags));
    // The flag was true from the first Open, so a failed one must reset it.
    EXPECT_FALSE(file.m_bUnicodeText);
    // Two bytes of mark and four units of two bytes each make 10.
    EXPECT_EQ(std::filesystem::file_size(path), 10u) << "nothing was truncated";
}

// On the byte path all carriage returns before the line feed are dropped, one inside the line
// stays, and a NUL hides the rest of its line. A last line without a line feed still counts, but
// an empty file has no lines.
TEST_F(CStdioFileExTest, BytePathLines) {
    const struct {
        // The '-' after some escapes ends them: a hex escape takes every hex digit that follows,
        // so "abc" right after \xBF would become part of it. The s suffix keeps the bytes after a
        // NUL.
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"abc\r\n", {u"abc"}},
        {"abc\n", {u"abc"}},
        {"a\rb\n", {u"a\rb"}},
        {"abc\r\r\n", {u"abc"}},
        {"first\nabc", {u"first", u"abc"}},
        {"\n", {u""}},
        {"\n\n", {u"", u""}},
        {"", {}},
        {"x", {u"x"}},
        {"\xFF", {u"\uFFFD"}},
        {"abc\r", {u"abc"}},
        {"a\xFF-z\xC3\n", {u"a\uFFFD-z\uFFFD"}},
        {"\xEF\xBB\xBF-abc\n", {u"\uFEFF-abc"}},
        {"ab\0cd\nef\n"s, {u"ab", u"ef"}},
        {"\0abc\nxy\n"s, {u"", u"xy"}},
        {LittleEndian(u"ab\n"), {u"a", u""}},                             // UTF-16 without the mark
        {"\xFE\xFF" + LittleEndian(u"\u6100\u0A00"), {u"\uFFFD\uFFFD"}},  // big-endian
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.bytes, 65001), c.lines) << testing::PrintToString(c.bytes);
    }
}

// 10000 bytes come as 4095, 4095 and 1810, and the line break belongs to the last piece. Callers
// therefore see one long line as several.
TEST_F(CStdioFileExTest, LongByteLinesComeInPiecesOf4095Bytes) {
    for (const char* end : {"\n", "\r\n"}) {
        const Lines lines = Load(std::string(10000, 'a') + end + "next\n", 65001);
        ASSERT_EQ(lines.size(), 4u) << end;
        EXPECT_EQ(lines[0], std::u16string(4095, u'a'));
        EXPECT_EQ(lines[1], std::u16string(4095, u'a'));
        EXPECT_EQ(lines[2], std::u16string(1810, u'a'));
        EXPECT_EQ(lines[3], u"next");
    }
    // "한" is ED 95 9C: the cut leaves a broken half on each side.
    const Lines cut = Load(std::string(4094, 'a') + "\xED\x95\x9C\n", 65001);
    // The first piece holds 4094 letters and the byte ED, the second 95 and 9C. Each piece is
    // decoded alone, so the broken bytes give one replacement character and then two.
    EXPECT_EQ(cut, (Lines{std::u16string(4094, u'a') + u"\uFFFD", u"\uFFFD\uFFFD"}));
    // A NUL loses the rest of its piece only.
    const Lines nul = Load("ab"s + '\0' + std::string(5000, 'c') + "\n", 65001);
    // The line has 5003 bytes. The first piece shows "ab" and hides the rest up to byte 4095; the
    // second holds the remaining 908 letters.
    EXPECT_EQ(nul, (Lines{u"ab", std::u16string(5000 + 3 - 4095, u'c')}));
}

// Unlike the byte path, this one drops a single carriage return, so "abc\r\r\n" keeps one. An
// unpaired surrogate passes through unchanged, and the odd byte at the end is ignored.
TEST_F(CStdioFileExTest, MarkedFilesAreUtf16WhateverTheCodePage) {
    const std::string bytes = kMark + LittleEndian(u"abc\r\nabc\r\r\n한글\n\n\xD800z\nlast") + "x";
    for (const int codePage : {65001, 949, 12345, -1}) {
        EXPECT_EQ(Load(bytes, codePage),
                  (Lines{u"abc", u"abc\r", u"한글", u"", u"\xD800z", u"last"}))
            << codePage;
    }
    EXPECT_EQ(Load(kMark, 65001), Lines{});
    EXPECT_EQ(Load(kMark + "\n", 65001), Lines{}) << "half a unit is no line";
}

// The wrong code page spoils the characters but not the line count, because the line breaks are
// found in the bytes.
TEST_F(CStdioFileExTest, KoreanTextDecodesOnlyWith949) {
    const std::string bytes = kKorean949 + "\r\n" + kKorean949;
    EXPECT_EQ(Load(bytes, 949), (Lines{u"한글 로그", u"한글 로그"}));
    const Lines asUtf8 = Load(bytes, 65001);
    ASSERT_EQ(asUtf8.size(), 2u);
    EXPECT_NE(asUtf8[0], u"한글 로그");
    EXPECT_NE(asUtf8[0].find(u'\uFFFD'), std::u16string::npos);
}

// The number of lines still matches the file, so a caller gets blank rows rather than an early
// end.
TEST_F(CStdioFileExTest, UnknownCodePageGivesEmptyLinesButReadsOn) {
    EXPECT_EQ(Load("one\ntwo\nthree", 12345), (Lines{u"", u"", u""}));
}

// Code pages -1 and 0 both give the locale's result under UTF-8. In the "C" locale the two bytes
// of "é" become one replacement character each.
TEST_F(CStdioFileExTest, LocaleCodePageFollowsTheLocale) {
    const std::string bytes = "caf\xC3\xA9\n";
    {
        ThreadCType utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        EXPECT_EQ(Load(bytes, -1), Lines{u"café"});
        EXPECT_EQ(Load(bytes, 0), Lines{u"café"});
    }
    ThreadCType plain("C");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(Load(bytes, -1), Lines{u"caf\uFFFD\uFFFD"});
}

TEST_F(CStdioFileExTest, KoreanLocaleReads949) {
    // The locale has to be built before it can be selected, and both steps are asserted since the
    // decoding check means nothing without them.
    ASSERT_TRUE(CompileLocale("ko_KR.EUC-KR"));
    ThreadCType korean("ko_KR.EUC-KR");
    ASSERT_TRUE(korean.ok());
    EXPECT_EQ(Load(kKorean949 + "\n", -1), Lines{u"한글 로그"});
}

// Reaching the end must not be final: after an append the same open file reads on from where it
// stopped. A partial line is handed out at once, so "sec" and "ond" arrive as two lines and are
// not joined later.
TEST_F(CStdioFileExTest, AGrowingFileYieldsTheLinesWrittenMeanwhile) {
    const struct {
        const char* name;
        std::string start, partial, rest;
    } cases[] = {
        {"bytes", "first\n", "sec", "ond\r\nthird\n"},
        {"utf-16", kMark + LittleEndian(u"first\n"), LittleEndian(u"sec"),
         LittleEndian(u"ond\r\nthird\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.start);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, kLoadFlags));
        file.m_nFileCodePage = 65001;
        std::u16string line;
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, u"first");
        EXPECT_FALSE(file.ReadString(line));
        Append(path, c.partial);
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_EQ(line, u"sec");
        EXPECT_FALSE(file.ReadString(line));
        Append(path, c.rest);
        EXPECT_EQ(ReadAll(file), (Lines{u"ond", u"third"}));
        EXPECT_FALSE(file.ReadString(line));
    }
}

}  // namespace
