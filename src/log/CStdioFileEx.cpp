#include "log/CStdioFileEx.h"

#include "log/LineEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool HasUtf16Marker(const std::string& path) {
    if (!IsRegularFile(path)) return false;
    // Non-blocking, so that a file swapped for a named pipe answers at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char mark[2];
    ssize_t got;
    do {
        got = ::pread(fd, mark, sizeof mark, 0);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

bool CStdioFileEx::Open(const std::string& path, unsigned flags) {
    m_bUnicodeText = false;
    if (flags & typeText) {
        m_bUnicodeText = HasUtf16Marker(path);
        if (m_bUnicodeText) flags = (flags & ~typeText) | typeBinary;
    }
    return CStdioFile::Open(path, flags);
}

bool CStdioFileEx::ReadString(std::u16string& line, PieceEnd* how) {
    if (m_bUnicodeText) {
        if (GetPosition() == 0) {
            char mark[2];
            Read(mark, sizeof mark);
        }
        if (!ReadUtf16Line(line, how)) return false;
        if (!line.empty() && line.back() == u'\n') line.pop_back();
    } else {
        const size_t bytes = ReadLineBytes(m_pieceBytes, kMaxPieceBytes, how);
        if (bytes == 0) return false;
        const size_t units = DecodeToUnicode(m_nFileCodePage, m_pieceBytes, bytes, m_pieceUnits);
        line.assign(m_pieceUnits, units);
    }
    line.resize(TrimLineEnd(std::u16string_view(line)).size());
    return true;
}
