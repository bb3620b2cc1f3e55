/*
 * Reads a log line by line into UTF-16: Open settles m_bUnicodeText, and ReadString follows it to
 * take either UTF-16 units or code-page bytes through one LineDecoder.
 */
#include "log/CStdioFileEx.h"

#include "log/LogBytes.h"

bool HasUtf16Marker(const std::string& path) {
    // A small buffer: only the first two bytes of the file, or of the text it holds, count.
    CStdioFile file(64);
    if (!file.Open(path, CStdioFile::typeBinary)) return false;
    unsigned char mark[2];
    // With fewer than two bytes read, the size test fails before the unset part of mark is looked
    // at.
    return file.Read(mark, sizeof mark) == sizeof mark && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool CStdioFileEx::Open(const std::string& path, unsigned flags) {
    m_bUnicodeText = false;
    if (flags & typeText) {
        m_bUnicodeText = HasUtf16Marker(path);
        if (m_bUnicodeText) flags = (flags & ~typeText) | typeBinary;
    }
    return CStdioFile::Open(path, flags);
}

bool CStdioFileEx::ReadUnicodeLine(std::u16string& units, PieceEnd* how) {
    // Only a read from the very start meets the mark, which would otherwise become the first
    // line's first unit.
    if (GetPosition() == 0) {
        char mark[2];
        Read(mark, sizeof mark);
    }
    return ReadUtf16Line(units, how);
}

bool CStdioFileEx::ReadString(std::u16string& line, PieceEnd* how) {
    std::string_view piece;
    if (m_bUnicodeText) {
        if (!ReadUnicodeLine(line, how)) return false;
        piece = BytesOfUnits(line);
    } else {
        const size_t bytes = ReadLineBytes(m_pieceBytes, kMaxPieceBytes, how);
        if (bytes == 0) return false;
        piece = std::string_view(m_pieceBytes, bytes);
    }
    LineDecoder decoder(m_nFileCodePage, m_bUnicodeText);
    // For UTF-16, piece views line's own characters; Decode copies them into the decoder's buffer
    // first, so line can be overwritten.
    line.assign(decoder.Decode(piece));
    return true;
}
