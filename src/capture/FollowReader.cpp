#include "capture/FollowReader.h"

#include "log/LineEnd.h"

bool CFollowReader::Open(const std::string& path, int codePage) {
    Close();
    if (!m_file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return false;
    m_file.m_nFileCodePage = codePage;
    return true;
}

void CFollowReader::Close() {
    m_file.Close();
    m_nHeldBytes = 0;
    m_heldUnits.clear();
}

bool CFollowReader::ReadLine(std::u16string& line, bool bDrain) {
    return m_file.m_bUnicodeText ? ReadUnicodeLine(line, bDrain) : ReadByteLine(line, bDrain);
}

bool CFollowReader::ReadByteLine(std::u16string& line, bool bDrain) {
    constexpr size_t kPiece = CStdioFileEx::kMaxPieceBytes;
    PieceEnd how = PieceEnd::EndOfData;
    if (m_nHeldBytes < kPiece)
        m_nHeldBytes +=
            m_file.ReadLineBytes(m_heldBytes + m_nHeldBytes, kPiece - m_nHeldBytes, &how);
    if (m_nHeldBytes == 0) return false;
    // A piece as long as the reader's is given as a piece of its own, as a saved log's is.
    const bool whole = how != PieceEnd::EndOfData || m_nHeldBytes == kPiece;
    if (!whole && !bDrain) return false;
    const size_t units =
        DecodeToUnicode(m_file.m_nFileCodePage, m_heldBytes, m_nHeldBytes, m_units);
    m_nHeldBytes = 0;
    line.assign(TrimLineEnd(std::u16string_view(m_units, units)));
    return true;
}

bool CFollowReader::ReadUnicodeLine(std::u16string& line, bool bDrain) {
    PieceEnd how = PieceEnd::EndOfData;
    std::u16string piece;
    if (!m_file.ReadString(piece, &how)) {
        if (!bDrain || m_heldUnits.empty()) return false;
        line = std::move(m_heldUnits);
        m_heldUnits.clear();
        return true;
    }
    m_heldUnits += piece;
    if (how == PieceEnd::EndOfData && !bDrain) return false;
    line = std::move(m_heldUnits);
    m_heldUnits.clear();
    return true;
}
