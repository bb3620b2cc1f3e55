#include "capture/FollowReader.h"

#include <sys/stat.h>

bool FollowReader::Open(const std::string& path, int codePage) {
    Close();
    if (!m_file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return false;
    m_file.m_nFileCodePage = codePage;
    m_decoder.emplace(codePage, m_file.m_bUnicodeText);
    return true;
}

void FollowReader::Close() {
    m_file.Close();
    m_decoder.reset();
    m_nHeldBytes = 0;
    m_heldUnits.clear();
    m_bGiven = false;
    m_wrapped = {};
}

FileChange FollowReader::CheckFile(const std::string& path) const {
    struct stat open, named;
    if (!m_file.StatOpenFile(open) || ::stat(path.c_str(), &named) != 0) return FileChange::None;
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) return FileChange::Replaced;
    return uint64_t(open.st_size) < m_file.GetPosition() ? FileChange::Truncated : FileChange::None;
}

bool FollowReader::ReadLine(std::string_view& piece, bool bDrain) {
    if (m_bGiven) {
        m_nHeldBytes = 0;
        m_heldUnits.clear();
        m_bGiven = false;
    }
    if (!(m_file.m_bUnicodeText ? ReadUnicodeLine(bDrain) : ReadByteLine(bDrain))) return false;
    m_bGiven = true;
    piece = m_file.m_bUnicodeText ? BytesOfUnits(m_heldUnits)
                                  : std::string_view(m_heldBytes, m_nHeldBytes);
    return true;
}

bool FollowReader::ReadRecord(LogInfo& record, bool bDrain) {
    std::string_view piece;
    if (!ReadLine(piece, bDrain)) return false;
    record = ParseLogBytes(piece, *m_decoder, m_arena, &m_facts);
    m_wrapped.Take(record, m_facts);
    return true;
}

bool FollowReader::ReadByteLine(bool bDrain) {
    constexpr size_t kPiece = CStdioFileEx::kMaxPieceBytes;
    PieceEnd how = PieceEnd::EndOfData;
    const size_t held = m_nHeldBytes;
    if (held < kPiece)
        m_nHeldBytes += m_file.ReadLineBytes(m_heldBytes + held, kPiece - held, &how);
    // The text stream folds CR LF only when it reads both at once; a pair that a write cut
    // in two is folded here, so the line reads as it does from a saved file.
    if (held > 0 && m_nHeldBytes > held && m_heldBytes[held - 1] == '\r' &&
        m_heldBytes[held] == '\n') {
        m_heldBytes[held - 1] = '\n';
        --m_nHeldBytes;
    }
    if (m_nHeldBytes == 0) return false;
    // A piece as long as the reader's is given as a piece of its own, as a saved log's is.
    return how != PieceEnd::EndOfData || m_nHeldBytes == kPiece || bDrain;
}

bool FollowReader::ReadUnicodeLine(bool bDrain) {
    PieceEnd how = PieceEnd::EndOfData;
    if (m_file.ReadUnicodeLine(m_units, &how)) m_heldUnits += m_units;
    if (m_heldUnits.empty()) return false;
    return how != PieceEnd::EndOfData || bDrain;
}
