/*
 * Serves text from one buffer over a file descriptor, or over an ArchiveReader when the file's
 * first bytes show a packed format. Open sets up the source, and the three reading methods drain
 * the unread bytes between m_nPos and m_nEnd, calling Fill when too few are left. Fill is the one
 * place where the buffer is loaded, so it also keeps the file offset and the read error. Positions
 * are worked out from that offset less what is still unread, which lets the reading methods be
 * mixed on one open file.
 */
#include "platform/CStdioFile.h"

#include "platform/ArchiveReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "UTF-16 lines are copied from the file as they stand");

// A UTF-16 unit needs two bytes side by side: with room for one, Fill would ask for zero bytes and
// take the answer for the end of the data.
CStdioFile::CStdioFile(size_t bufferBytes) : m_nBufferBytes(std::max<size_t>(bufferBytes, 2)) {}

CStdioFile::~CStdioFile() {
    Close();
}

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool CStdioFile::Open(const std::string& path, unsigned flags) {
    Close();
    if (!IsRegularFile(path)) return false;
    // Non-blocking, so that a file swapped for a named pipe meanwhile fails the check below
    // instead of hanging here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat status;
    // Checked again on the descriptor, since the path may have come to name something else after
    // the first check. Setting the flags to 0 takes O_NONBLOCK off for the reads that follow.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return false;
    }
    if (const ArchiveKind kind = ArchiveKindOfFile(fd); kind != ArchiveKind::None) {
        m_pArchive = std::make_unique<ArchiveReader>();
        if (!m_pArchive->Open(fd, kind)) {
            m_pArchive.reset();
            ::close(fd);
            return false;
        }
    }
    // Close leaves the buffer in place, so an object that opens file after file allocates it once.
    if (!m_pBuffer) m_pBuffer = std::make_unique_for_overwrite<char[]>(m_nBufferBytes);
    m_fd = fd;
    m_bTextMode = (flags & typeBinary) == 0;
    return true;
}

void CStdioFile::Close() noexcept {
    // The reader goes before the descriptor it reads through is closed.
    m_pArchive.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_nPos = m_nEnd = 0;
    m_nFileOffset = 0;
    m_nReadError = 0;
}

uint64_t CStdioFile::GetSourcePosition() const noexcept {
    return m_pArchive ? m_pArchive->PackedBytesRead() : GetPosition();
}

const std::string& CStdioFile::GetMemberName() const noexcept {
    static const std::string none;
    return m_pArchive ? m_pArchive->MemberName() : none;
}

bool CStdioFile::StatOpenFile(struct stat& status) const noexcept {
    return m_fd >= 0 && ::fstat(m_fd, &status) == 0;
}

ssize_t CStdioFile::ReadFromFile(int fd, void* buffer, size_t count) {
    return ::read(fd, buffer, count);
}

bool CStdioFile::Fill() {
    if (m_fd < 0 || m_nReadError != 0) return false;
    char* const buffer = m_pBuffer.get();
    const size_t kept = Available();
    // At most one byte is kept here, the odd half of a UTF-16 unit, as the byte readers call only
    // with an empty buffer.
    if (kept > 0 && m_nPos > 0) std::memmove(buffer, buffer + m_nPos, kept);
    m_nPos = 0;
    m_nEnd = kept;
    ssize_t got;
    do {
        got = m_pArchive ? m_pArchive->Read(buffer + kept, m_nBufferBytes - kept)
                         : ReadFromFile(m_fd, buffer + kept, m_nBufferBytes - kept);
    } while (got < 0 && errno == EINTR);
    // An error sticks until Close, and later calls fail at the top. A plain end of data leaves no
    // mark, so the next call asks the file again.
    if (got < 0) m_nReadError = errno;
    if (got <= 0) return false;
    m_nEnd += static_cast<size_t>(got);
    m_nFileOffset += static_cast<uint64_t>(got);
    return true;
}

size_t CStdioFile::Read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (Available() == 0 && !Fill()) break;
        const size_t take = std::min(Available(), count - done);
        std::memcpy(out + done, m_pBuffer.get() + m_nPos, take);
        m_nPos += take;
        done += take;
    }
    return done;
}

size_t CStdioFile::ReadLineBytes(char* buffer, size_t maxBytes, PieceEnd* how) {
    PieceEnd end = PieceEnd::SizeLimit;
    size_t done = 0;
    while (done < maxBytes) {
        if (Available() == 0 && !Fill()) {
            end = PieceEnd::EndOfData;
            break;
        }
        const char* from = m_pBuffer.get() + m_nPos;
        const size_t window = std::min(Available(), maxBytes - done);
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', window));
        const size_t take = lf ? static_cast<size_t>(lf - from) + 1 : window;
        std::memcpy(buffer + done, from, take);
        m_nPos += take;
        done += take;
        if (lf) {
            // An LF ends the line, so the byte before it is the only place left to fold.
            if (m_bTextMode && done >= 2 && buffer[done - 2] == '\r') {
                // With "ab\r\n" done goes from 4 to 3 and the LF lands on the CR, giving "ab\n".
                --done;
                buffer[done - 1] = '\n';
            }
            end = PieceEnd::LineEnd;
            break;
        }
        if (m_bTextMode && buffer[done - 1] == '\r') {
            // The folding stream delivers CR LF as one LF, even in the last place allowed.
            if (Available() == 0 && !Fill()) {  // at the end of the data the CR stays
                end = PieceEnd::EndOfData;
                break;
            }
            // The LF is only looked at first: if it is there, it replaces the CR and done does not
            // grow, so maxBytes holds. Any other byte stays unread and the CR is kept as text.
            if (m_pBuffer[m_nPos] == '\n') {
                ++m_nPos;
                buffer[done - 1] = '\n';
                end = PieceEnd::LineEnd;
                break;
            }
        }
    }
    if (how) *how = end;
    return done;
}

bool CStdioFile::ReadUtf16Line(std::u16string& line, PieceEnd* how) {
    line.clear();
    for (;;) {
        while (Available() < 2) {
            if (!Fill()) {
                if (how) *how = PieceEnd::EndOfData;
                return !line.empty();
            }
        }
        const char* from = m_pBuffer.get() + m_nPos;
        // Whole units only: of 7 bytes 6 are taken, and the last waits for Fill to move it to the
        // front.
        const size_t bytes = Available() & ~size_t(1);
        size_t take = bytes;
        bool bLineEnd = false;
        // U+000A is the byte pair 0A 00 on a unit boundary.
        for (const char* search = from;;) {
            const auto* lf =
                static_cast<const char*>(std::memchr(search, '\n', bytes - (search - from)));
            if (!lf) break;
            const size_t offset = static_cast<size_t>(lf - from);
            // An 0A at an odd offset is the high half of a unit, as in U+0A41, stored 41 0A. At an
            // even offset lf[1] is still inside the window, because bytes is even.
            if (offset % 2 == 0 && lf[1] == 0) {
                take = offset + 2;
                bLineEnd = true;
                break;
            }
            search = lf + 1;
        }
        const size_t old = line.size();
        line.resize(old + take / 2);
        std::memcpy(line.data() + old, from, take);
        m_nPos += take;
        if (bLineEnd) {
            if (how) *how = PieceEnd::LineEnd;
            return true;
        }
    }
}
