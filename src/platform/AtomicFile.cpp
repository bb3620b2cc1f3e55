/*
 * Gathers bytes in memory, writes them to a hidden temporary file and renames that over the
 * target. Create comes first, then Write as often as needed, then Commit once. The first error
 * sticks and makes later Write and Commit calls return false.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The mode a new file gets from open(2), which mkstemp's 0600 would narrow.
mode_t NewFileMode() {
    // umask(2) tells the mask only by replacing it, so it is put back at once; mask 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() {
    if (m_fd >= 0) ::close(m_fd);
    // Empty after a successful Commit, so the renamed file is not unlinked.
    if (!m_strTemp.empty()) ::unlink(m_strTemp.c_str());
}

bool AtomicFile::Create(const std::string& target) {
    m_strTarget = target;
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Target "a/b.txt" gives "a/.b.txt.XXXXXX": the same folder, since rename(2) cannot cross file
    // systems.
    std::string pattern = folder + "." + name + ".XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    m_strTemp = pattern;
    struct stat status {};
    // An existing target keeps its mode; a new one gets the usual one.
    const mode_t mode =
        ::stat(target.c_str(), &status) == 0 ? (status.st_mode & 07777) : NewFileMode();
    ::fchmod(m_fd, mode);
    m_buffer.reserve(kBufferBytes);
    return true;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (m_nError != 0 || m_fd < 0) return false;
    if (m_buffer.size() + bytes.size() > kBufferBytes && !Flush()) return false;
    if (bytes.size() >= kBufferBytes) {
        // The buffer is empty here: had it held even one byte, the sum above would have forced a
        // flush.
        m_buffer.assign(bytes);
        return Flush();
    }
    m_buffer += bytes;
    return true;
}

bool AtomicFile::Flush() {
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t wrote = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so ENOSPC stands in.
            Fail(wrote < 0 ? errno : ENOSPC);
            return false;
        }
        done += size_t(wrote);
    }
    m_buffer.clear();
    return true;
}

bool AtomicFile::Commit() {
    if (m_nError != 0 || m_fd < 0 || !Flush()) return false;
    // A file system that reserves blocks late reports a full disk here, not at the write.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL) {
        Fail(errno);
        return false;
    }
    const int fd = m_fd;
    // Cleared before the close, so that the destructor cannot close the descriptor again if it
    // fails.
    m_fd = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        return false;
    }
    if (::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    m_strTemp.clear();
    return true;
}

void AtomicFile::Fail(int error) noexcept {
    if (m_nError == 0) m_nError = error;
}
