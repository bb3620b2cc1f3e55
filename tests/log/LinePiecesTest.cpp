/*
 * Cuts the same bytes twice, in memory through LinePieces and from a file through CStdioFileEx,
 * and expects equal lists of pieces. Both helpers return owned strings, so the lists outlive the
 * buffers they were cut in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "log/CStdioFileEx.h"
#include "log/LinePieces.h"

namespace {

constexpr size_t kPiece = LinePieces::kPiece;

std::vector<std::string> CutInMemory(const std::string& text) {
    std::vector<std::string> pieces;
    char folded[kPiece];
    const char* const end = text.data() + text.size();
    for (const char* line = text.data(); line < end;) {
        const char* lineEnd = LinePieces::LineEnd(line, end);
        const size_t before = pieces.size();
        for (LinePieces piece(line, lineEnd); piece.Next(folded);) pieces.emplace_back(piece.bytes);
        // Count must foretell how many pieces Next has just given for this one line, hence the
        // difference from `before`.
        EXPECT_EQ(LinePieces::Count(line, lineEnd), int64_t(pieces.size() - before))
            << "line at " << line - text.data();
        // The next line begins right here, so LineEnd has to return a place beyond `line`, or the
        // loop would not end.
        line = lineEnd;
    }
    return pieces;
}

std::vector<std::string> CutByTheReader(const std::string& path) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
    std::vector<std::string> pieces;
    char buffer[kPiece];
    // Zero ends the file. The returned length, not a terminator, bounds the piece, so NULs within
    // it survive.
    for (size_t got; (got = file.ReadLineBytes(buffer, kPiece)) > 0;)
        pieces.emplace_back(buffer, got);
    return pieces;
}

// Lines in memory come in the pieces the reader cuts a file of the same bytes into, whatever
// stands where a piece ends.
TEST(LinePieces, CutsAsTheFilesReaderDoes) {
    const std::string nul(1, '\0');
    // With kPiece - 1 letters, the CR is byte kPiece and the LF falls just outside the piece.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR LF, lone CRs, CR CR LF, NULs", "a\r\nb\rc\n\r\r\n" + nul + "d" + nul + "\n\r\n\n"},
        {"CR last in a full piece, LF after it", std::string(kPiece - 1, 'a') + "\r\nz\n"},
        {"CR last in a full piece, no LF after it", std::string(kPiece - 1, 'a') + "\rz\n"},
        {"CR LF just after a full piece", std::string(kPiece, 'a') + "\r\nz\n"},
        {"LF just after a full piece", std::string(kPiece, 'a') + "\nz\n"},
        {"three pieces, CR LF", std::string(2 * kPiece + 5, 'a') + "\r\n"},
        {"no line end", "a\nlast"},
        {"a CR at the end", "a\nlast\r"},
        {"a long last line", "a\n" + std::string(kPiece + 1, 'b')},
    };
    const TempDir dir;
    for (const auto& c : cases)
        EXPECT_EQ(CutInMemory(c.text), CutByTheReader(dir.Write("cut.log", c.text))) << c.name;
}

}  // namespace
