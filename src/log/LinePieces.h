#pragma once
// Lines held in memory, cut into the pieces the log reader cuts a file's lines into: a line
// ends after its LF, a CR LF line end folds into one LF, and a line longer than a piece comes
// in pieces of CStdioFileEx::kMaxPieceBytes bytes, the folded LF counted in the last.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "log/CStdioFileEx.h"

class LinePieces {
public:
    static constexpr size_t kPiece = CStdioFileEx::kMaxPieceBytes;

    // The pieces of the line [line, lineEnd), its line end included.
    LinePieces(const char* line, const char* lineEnd)
        : m_line(line),
          m_bFolded(lineEnd - line >= 2 && lineEnd[-1] == '\n' && lineEnd[-2] == '\r'),
          m_nLength(size_t(lineEnd - line) - (m_bFolded ? 1 : 0)) {}

    // Moves to the next piece; false past the last. A folded last piece is copied to `folded`.
    bool Next(char (&folded)[kPiece]) {
        if (m_nAt >= m_nLength) return false;
        const size_t length = std::min(kPiece, m_nLength - m_nAt);
        bytes = std::string_view(m_line + m_nAt, length);
        if (m_bFolded && m_nAt + length == m_nLength) {
            std::memcpy(folded, m_line + m_nAt, length - 1);
            folded[length - 1] = '\n';
            bytes = std::string_view(folded, length);
        }
        m_nAt += length;
        return true;
    }

    // Where the line at `p` ends: past its LF, or at `end`.
    static const char* LineEnd(const char* p, const char* end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        return lf ? lf + 1 : end;
    }

    // How many pieces the line [line, lineEnd) comes in, without cutting them.
    static int64_t Count(const char* line, const char* lineEnd) {
        const size_t length = size_t(lineEnd - line);
        if (length <= kPiece) return 1;
        const bool folded = lineEnd[-1] == '\n' && lineEnd[-2] == '\r';
        return static_cast<int64_t>((length - (folded ? 1 : 0) + kPiece - 1) / kPiece);
    }

    std::string_view bytes;

private:
    const char* m_line;
    bool m_bFolded;
    size_t m_nLength;
    size_t m_nAt = 0;
};
