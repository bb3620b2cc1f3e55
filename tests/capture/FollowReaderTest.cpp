/*
 * Tests that lines come out whole from a file that is still being written. Each test writes part
 * of a text, reads what there is, appends more and reads again. A line without its end is held
 * back until the end arrives, or until a read with bDrain set hands it over as it is.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "capture/FollowReader.h"
#include "platform/CodePage.h"

namespace {

std::vector<std::u16string> ReadAll(FollowReader& reader, bool bDrain = false) {
    std::vector<std::u16string> lines;
    // A piece is only a view of the bytes, so it is decoded before the next ReadLine. The reader's
    // own decoder is used, as the encoding may come from the file's mark.
    for (std::string_view piece; reader.ReadLine(piece, bDrain);)
        lines.emplace_back(reader.Decoder().Decode(piece));
    return lines;
}

using Lines = std::vector<std::u16string>;

TEST(FollowReader, ALineCutAnywhereByTheWriterArrivesWhole) {
    // "é" and "ö" are two bytes each in UTF-8: some cuts fall inside a character.
    const std::string line = "12-15 08:00:01.000 I/Tag( 1): h\xc3\xa9llo w\xc3\xb6rld\r\n";
    // Both parts hold at least one byte. The last cut falls between CR and LF, where the CR must
    // neither end the line nor show up in it.
    for (size_t cut = 1; cut < line.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TempDir dir;
        const std::string path = dir.Write("capture.txt", "first\n" + line.substr(0, cut));
        FollowReader reader;
        ASSERT_TRUE(reader.Open(path, kCodePageUtf8));
        EXPECT_EQ(ReadAll(reader), Lines{u"first"});
        TempDir::Append(path, line.substr(cut) + "next");
        EXPECT_EQ(ReadAll(reader), Lines{u"12-15 08:00:01.000 I/Tag( 1): h\u00e9llo w\u00f6rld"});
        EXPECT_EQ(ReadAll(reader, true), Lines{u"next"}) << "the writer ended: the rest as is";
        EXPECT_EQ(ReadAll(reader, true), Lines{});
    }
}

TEST(FollowReader, LongLinesStillComeInPiecesOfTheReadersSize) {
    const TempDir dir;
    const std::string longLine(5000, 'x');
    const std::string path = dir.Write("capture.txt", longLine.substr(0, 3000));
    FollowReader reader;
    ASSERT_TRUE(reader.Open(path, kCodePageUtf8));
    // 3000 bytes neither end a line nor fill a piece, so nothing comes yet. With all 5000 there,
    // the line is split at the piece limit, just as in a file read at once.
    EXPECT_EQ(ReadAll(reader), Lines{});
    TempDir::Append(path, longLine.substr(3000) + "\n");
    const Lines lines = ReadAll(reader);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), CStdioFileEx::kMaxPieceBytes);
    EXPECT_EQ(lines[1].size(), 5000 - CStdioFileEx::kMaxPieceBytes);
}

TEST(FollowReader, Utf16LinesAreHeldBackToo) {
    const TempDir dir;
    const std::string path = dir.Write("capture.txt", "\xff\xfe" + LittleEndian(u"one\r\ntw"));
    FollowReader reader;
    // The mark at the start of the file outweighs the code page given here.
    ASSERT_TRUE(reader.Open(path, kCodePageUtf8));
    EXPECT_EQ(ReadAll(reader), Lines{u"one"});
    TempDir::Append(path, LittleEndian(u"o\r\nthr"));
    EXPECT_EQ(ReadAll(reader), Lines{u"two"});
    EXPECT_EQ(ReadAll(reader, true), Lines{u"thr"});
}

}  // namespace
