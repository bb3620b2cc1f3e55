/*
 * Checks CStdioFile on real files in a temporary directory: which paths it opens, how it cuts text
 * into pieces and UTF-16 lines, what position it reports and how it goes on when a file grows.
 * Most reading tests repeat their cases with several internal buffer sizes, because a line end or
 * a UTF-16 unit split between two reads must give the same result as one read whole. ReadPieces
 * and ReadUtf16Lines drain a file until it has nothing more to give, and can be called again after
 * an append.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CStdioFile.h"

namespace {

using std::string_literals::operator""s;

constexpr unsigned kTextRead = CStdioFile::modeRead | CStdioFile::typeText;
constexpr unsigned kBinaryRead = CStdioFile::modeRead | CStdioFile::typeBinary;

// Buffer sizes that put the end of a read at every place of the short fixtures.
constexpr size_t kBufferSizes[] = {CStdioFile::kDefaultBufferBytes, 1, 2, 3, 5};

// GoogleTest builds a new fixture for each test, so tests do not see each other's files. Within a
// test, Write without a name uses file.txt again, which lets a loop start each round from known
// contents.
class CStdioFileTest : public testing::Test {
protected:
    std::string Write(std::string_view bytes, const char* name = "file.txt") {
        return m_dir.Write(name, bytes);
    }
    static void Append(const std::string& path, std::string_view bytes) {
        TempDir::Append(path, bytes);
    }

    TempDir m_dir;
};

std::vector<std::string> ReadPieces(CStdioFile& file, size_t maxBytes) {
    std::vector<std::string> pieces;
    std::string buffer(maxBytes, '\0');
    // Zero bytes mean that there is nothing more for now. The cap of 1000 pieces ends the loop
    // even if the reader never returns 0.
    while (pieces.size() < 1000) {
        const size_t n = file.ReadLineBytes(buffer.data(), maxBytes);
        if (n == 0) break;
        EXPECT_LE(n, maxBytes);
        pieces.emplace_back(buffer.data(), n);
    }
    return pieces;
}

std::vector<std::u16string> ReadUtf16Lines(CStdioFile& file) {
    std::vector<std::u16string> lines;
    std::u16string line;
    while (lines.size() < 1000 && file.ReadUtf16Line(line)) lines.push_back(line);
    // The same string is passed to each call, so a failed read has to clear it. If the cap of 1000
    // ended the loop instead, the last line is still in it and this check fails.
    EXPECT_TRUE(line.empty()) << "a false return leaves no text behind";
    return lines;
}

TEST_F(CStdioFileTest, OpensOnlyRegularFiles) {
    CStdioFile file;
    EXPECT_FALSE(file.Open(m_dir.Path("missing.txt"), kTextRead));
    // An empty name gives the path of the directory itself, which is no regular file either.
    EXPECT_FALSE(file.Open(m_dir.Path(""), kTextRead));
    const std::string fifo = m_dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(file.Open(fifo, kTextRead)) << "and must not wait for a writer";
    EXPECT_FALSE(file.IsOpen());
    char byte;
    // Reading from a file that did not open yields 0 bytes, the same as reading after Close below.
    EXPECT_EQ(file.ReadLineBytes(&byte, 1), 0u);

    ASSERT_TRUE(file.Open(Write("x\n"), kTextRead));
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST_F(CStdioFileTest, ANamedPipeIsRefusedWithoutBeingOpened) {
    // Opening a pipe for reading and closing it again would end the program writing to it.
    const std::string fifo = m_dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The watch has to be in place before Open, since it reports just the opens that follow. Being
    // non-blocking, its read returns -1 with EAGAIN when no event is queued; an open of the pipe
    // would make it return the bytes of an event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    CStdioFile file;
    EXPECT_FALSE(file.Open(fifo, kTextRead));
    char events[256];
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the pipe was opened";
    EXPECT_EQ(errno, EAGAIN);
    close(watch);
}

// With room for 8 bytes, "longer line" is cut after "longer l". The rest arrives as "ine" with its
// CR LF folded to one LF. "cut" has no line end and stops at the end of the data.
TEST_F(CStdioFileTest, PiecesSayHowTheyEnded) {
    CStdioFile file;
    ASSERT_TRUE(file.Open(Write("line\nlonger line\r\ncut"), kTextRead));
    char bytes[8];
    PieceEnd how;
    const struct {
        std::string bytes;
        PieceEnd how;
    } expected[] = {
        {"line\n", PieceEnd::LineEnd},
        {"longer l", PieceEnd::SizeLimit},
        {"ine\n", PieceEnd::LineEnd},
        {"cut", PieceEnd::EndOfData},
    };
    for (const auto& piece : expected) {
        const size_t got = file.ReadLineBytes(bytes, sizeof bytes, &how);
        EXPECT_EQ(std::string(bytes, got), piece.bytes);
        EXPECT_EQ(how, piece.how) << piece.bytes;
    }
}

TEST_F(CStdioFileTest, LineBytesFoldCrLfInTextMode) {
    // Just the CR directly before an LF is dropped: "abc\r\r\n" keeps its first CR. The size limit
    // counts folded bytes, so "abc\r\n" fits a limit of 4. In "abc\rx\n" the CR is ordinary text,
    // fills the fourth place and ends the piece. Zero bytes are ordinary text too.
    const struct {
        std::string bytes;
        size_t maxBytes;
        std::vector<std::string> pieces;
    } cases[] = {
        {"abc\r\n", 4095, {"abc\n"}},
        {"abc\n", 4095, {"abc\n"}},
        {"a\rb\n", 4095, {"a\rb\n"}},
        {"abc\r\r\n", 4095, {"abc\r\n"}},
        {"\r\r\r\n", 4095, {"\r\r\n"}},
        {"abc", 4095, {"abc"}},
        {"abc\r", 4095, {"abc\r"}},
        {"\n\r\n", 4095, {"\n", "\n"}},
        {"", 4095, {}},
        {"x\r\ny\rz\r\nlast", 4095, {"x\n", "y\rz\n", "last"}},
        {"a\0b\n\0\n"s, 4095, {"a\0b\n"s, "\0\n"s}},
        {"abcdefg\n", 4, {"abcd", "efg\n"}},
        {"abc\r\nx", 4, {"abc\n", "x"}},  // the CR in the last place still folds
        {"abcd\r\n", 4, {"abcd", "\n"}},
        {"abc\rx\n", 4, {"abc\r", "x\n"}},
        {"\r\n\r\n", 1, {"\n", "\n"}},
        {"ab\r\n", 1, {"a", "b", "\n"}},
    };
    for (const auto& c : cases) {
        for (const size_t bufferBytes : kBufferSizes) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(c.bytes) << " max "
                                            << c.maxBytes << " buffer " << bufferBytes);
            CStdioFile file(bufferBytes);
            ASSERT_TRUE(file.Open(Write(c.bytes), kTextRead));
            EXPECT_EQ(ReadPieces(file, c.maxBytes), c.pieces);
            // The position counts bytes of the file, not those delivered: "abc\r\n" gives 4 bytes
            // but moves it by 5.
            EXPECT_EQ(file.GetPosition(), c.bytes.size());
        }
    }
}

TEST_F(CStdioFileTest, BinaryModeKeepsCrLf) {
    for (const size_t bufferBytes : kBufferSizes) {
        CStdioFile file(bufferBytes);
        ASSERT_TRUE(file.Open(Write("a\r\nb\r"), kBinaryRead));
        EXPECT_EQ(ReadPieces(file, 4095), (std::vector<std::string>{"a\r\n", "b\r"}));
    }
}

TEST_F(CStdioFileTest, PositionCountsRawBytesAndReadDoesNotFold) {
    // A buffer of 3 first takes in "ab\r", so the LF that decides about the CR comes with the next
    // fill. The position must still be 4 after the first line, and Read must continue from exactly
    // there with "cd\r\n" unfolded, to 8, then to 11.
    CStdioFile file(3);
    ASSERT_TRUE(file.Open(Write("ab\r\ncd\r\nef\n"), kTextRead));
    char buffer[16];
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.ReadLineBytes(buffer, sizeof buffer), 3u);
    EXPECT_EQ(file.GetPosition(), 4u);
    ASSERT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string_view(buffer, 4), "cd\r\n");
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(file.GetPosition(), 11u);
}

TEST_F(CStdioFileTest, Utf16LinesEndAtU000AOnAUnitBoundary) {
    // The unit U+0A0A followed by U+0A00 is stored as 0A 0A 00 0A, which holds the bytes 0A 00
    // across two units. A line end counts only at an even offset. The CR is kept, a lone surrogate
    // passes through, and a single odd byte yields no line.
    const struct {
        std::string bytes;
        std::vector<std::u16string> lines;
    } cases[] = {
        {LittleEndian(u"ab\ncd"), {u"ab\n", u"cd"}},
        {LittleEndian(u"a\r\n\n"), {u"a\r\n", u"\n"}},
        {LittleEndian(u"\u0A0A\u0A00x\ny"), {u"\u0A0A\u0A00x\n", u"y"}},
        {"\x41\x0A\x00\x0A\x00"s, {u"\u0A41\u0A00"}},  // the odd last byte waits for its partner
        {LittleEndian(u"\xD800z\n"), {u"\xD800z\n"}},
        {LittleEndian(std::u16string(10000, u'y') + u"\n"), {std::u16string(10000, u'y') + u"\n"}},
        {LittleEndian(u"\0\n"s), {u"\0\n"s}},
        {"\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        for (const size_t bufferBytes : kBufferSizes) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(c.bytes.substr(0, 16))
                                            << " buffer " << bufferBytes);
            CStdioFile file(bufferBytes);
            ASSERT_TRUE(file.Open(Write(c.bytes), kBinaryRead));
            EXPECT_EQ(ReadUtf16Lines(file), c.lines);
            // Clearing the lowest bit rounds down to whole units: of 5 bytes, 4 are consumed and
            // the last stays for a later read.
            EXPECT_EQ(file.GetPosition(), c.bytes.size() & ~size_t(1));
        }
    }
}

TEST_F(CStdioFileTest, AGrowingFileYieldsWhatWasAppended) {
    for (const size_t bufferBytes : kBufferSizes) {
        SCOPED_TRACE(bufferBytes);
        const std::string path = Write("one\r\ntw");
        CStdioFile file(bufferBytes);
        ASSERT_TRUE(file.Open(path, kTextRead));
        EXPECT_EQ(ReadPieces(file, 4095), (std::vector<std::string>{"one\n", "tw"}));
        // Reaching the end is not final: a second attempt finds nothing, and after the append the
        // same open file reads on. The pieces "tw" and "o\n" arrive apart, so joining them is up
        // to the caller.
        EXPECT_EQ(ReadPieces(file, 4095), std::vector<std::string>{});
        Append(path, "o\r\nthree");
        EXPECT_EQ(ReadPieces(file, 4095), (std::vector<std::string>{"o\n", "three"}));
        Append(path, "\n");
        EXPECT_EQ(ReadPieces(file, 4095), std::vector<std::string>{"\n"});
        EXPECT_EQ(file.GetPosition(), std::filesystem::file_size(path));
    }
}

TEST_F(CStdioFileTest, AGrowingUtf16FileCompletesItsLastUnit) {
    for (const size_t bufferBytes : kBufferSizes) {
        SCOPED_TRACE(bufferBytes);
        // The file has 8 bytes of whole units and then the low byte of "d". The position stays at
        // 8 until the missing zero byte is appended.
        const std::string path = Write(LittleEndian(u"ab\nc") + "d");
        CStdioFile file(bufferBytes);
        ASSERT_TRUE(file.Open(path, kBinaryRead));
        EXPECT_EQ(ReadUtf16Lines(file), (std::vector<std::u16string>{u"ab\n", u"c"}));
        EXPECT_EQ(file.GetPosition(), 8u);
        // The s suffix keeps the zero byte; as a plain literal it would convert to an empty
        // string_view and append nothing.
        Append(path, "\x00"s);
        EXPECT_EQ(ReadUtf16Lines(file), std::vector<std::u16string>{u"d"});
        Append(path, "\n");
        EXPECT_EQ(ReadUtf16Lines(file), std::vector<std::u16string>{});
        Append(path, "\x00"s + LittleEndian(u"e"));
        EXPECT_EQ(ReadUtf16Lines(file), (std::vector<std::u16string>{u"\n", u"e"}));
        EXPECT_EQ(file.GetPosition(), std::filesystem::file_size(path));
    }
}

}  // namespace
