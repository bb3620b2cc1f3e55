#include "platform/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/CStdioFile.h"

namespace {

bool StartsWith(const unsigned char* head, size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
}

ArchiveKind KindOfHead(const unsigned char* head, size_t size) {
    using namespace std::string_view_literals;
    if (StartsWith(head, size, "\x1F\x8B"sv)) return ArchiveKind::Gzip;
    if (StartsWith(head, size,
                   "\xFD"
                   "7zXZ\0"sv) ||
        StartsWith(head, size, "\x28\xB5\x2F\xFD"sv))
        return ArchiveKind::Compressed;
    // "BZh" and a block size also begin text now and then; the block's own magic (or that of
    // the end of an empty stream) follows.
    if (size >= 10 && StartsWith(head, size, "BZh"sv) && head[3] >= '1' && head[3] <= '9' &&
        (std::memcmp(head + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
         std::memcmp(head + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0))
        return ArchiveKind::Compressed;
    if (StartsWith(head, size, "PK\x03\x04"sv) || StartsWith(head, size, "PK\x05\x06"sv))
        return ArchiveKind::Zip;
    return ArchiveKind::None;
}

// A member's first bytes look like text when they hold no NUL, or begin with the UTF-16 mark.
bool LooksLikeText(const char* head, size_t size) {
    return (size >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
            static_cast<unsigned char>(head[1]) == 0xFE) ||
           std::memchr(head, 0, size) == nullptr;
}

bool IsBugreportName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return name.starts_with("bugreport-") && name.ends_with(".txt");
}

}  // namespace

ArchiveKind ArchiveKindOfFile(int fd) {
    unsigned char head[10];
    ssize_t got;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? KindOfHead(head, static_cast<size_t>(got)) : ArchiveKind::None;
}

ArchiveKind ArchiveKindOfPath(const std::string& path) {
    if (!IsRegularFile(path)) return ArchiveKind::None;
    // Non-blocking, so that a file swapped for a named pipe answers at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ArchiveKind::None;
    const ArchiveKind kind = ArchiveKindOfFile(fd);
    ::close(fd);
    return kind;
}

// The file as libarchive reads it: by offset, so that a zip's directory can be sought and the
// file read again from its start.
struct ArchiveSource {
    int fd = -1;
    int64_t offset = 0;
    int64_t size = 0;
    char block[1 << 17];

    static la_ssize_t Read(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<ArchiveSource*>(data);
        *buffer = self->block;
        for (;;) {
            const ssize_t got = ::pread(self->fd, self->block, sizeof self->block, self->offset);
            if (got >= 0) {
                self->offset += got;
                return got;
            }
            if (errno != EINTR) {
                archive_set_error(a, errno, "read failed");
                return -1;
            }
        }
    }
    static la_int64_t Skip(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<ArchiveSource*>(data);
        const la_int64_t step = std::min<la_int64_t>(request, self->size - self->offset);
        self->offset += std::max<la_int64_t>(step, 0);
        return std::max<la_int64_t>(step, 0);
    }
    static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<ArchiveSource*>(data);
        const la_int64_t base = whence == SEEK_CUR   ? self->offset
                                : whence == SEEK_END ? self->size
                                                     : 0;
        if (base + offset < 0) return ARCHIVE_FATAL;
        self->offset = base + offset;
        return self->offset;
    }
};

ArchiveReader::ArchiveReader() = default;

ArchiveReader::~ArchiveReader() {
    Close();
}

void ArchiveReader::Close() noexcept {
    if (m_pArchive) archive_read_free(m_pArchive);
    m_pArchive = nullptr;
    m_pSource.reset();
    m_strMember.clear();
    m_nOpenError = 0;
    m_nInflated = 0;
    m_bGzip = false;
    m_nCrc = crc32(0, nullptr, 0);
}

archive* ArchiveReader::Start(ArchiveKind kind) {
    archive* a = archive_read_new();
    if (!a) return nullptr;
    if (kind == ArchiveKind::Zip) {
        archive_read_support_format_zip(a);
    } else {
        archive_read_support_filter_gzip(a);
        archive_read_support_filter_xz(a);
        archive_read_support_filter_zstd(a);
        archive_read_support_filter_bzip2(a);
        archive_read_support_format_raw(a);
    }
    m_pSource->offset = 0;
    archive_read_set_read_callback(a, &ArchiveSource::Read);
    archive_read_set_skip_callback(a, &ArchiveSource::Skip);
    archive_read_set_seek_callback(a, &ArchiveSource::Seek);
    archive_read_set_callback_data(a, m_pSource.get());
    if (archive_read_open1(a) != ARCHIVE_OK) {
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

bool ArchiveReader::Open(int fd, ArchiveKind kind) {
    Close();
    if (kind == ArchiveKind::None) return false;
    struct stat status;
    if (fstat(fd, &status) != 0) return false;
    m_pSource = std::make_unique<ArchiveSource>();
    m_pSource->fd = fd;
    m_pSource->size = status.st_size;
    m_nInflateLimit = std::max(kMinInflateLimit, kMaxInflateRatio * uint64_t(status.st_size));
    m_pArchive = Start(kind);
    archive_entry* entry = nullptr;
    if (!m_pArchive) {
        m_nOpenError = EIO;
    } else if (kind != ArchiveKind::Zip) {
        m_bGzip = kind == ArchiveKind::Gzip;
        if (archive_read_next_header(m_pArchive, &entry) != ARCHIVE_OK) m_nOpenError = EIO;
    } else if (!ChooseMember()) {
        m_nOpenError = EIO;
    }
    return true;
}

bool ArchiveReader::ChooseMember() {
    // First pass: the names, sizes and first bytes of the members; the second stops at the one.
    struct Choice {
        int index = -1;
        int64_t size = -1;
        int rank = 0;  // 3 a bugreport, 2 text, 1 any other member
    } best;
    archive_entry* entry = nullptr;
    char head[4096];
    int index = 0;
    for (; archive_read_next_header(m_pArchive, &entry) == ARCHIVE_OK; ++index) {
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const char* name = archive_entry_pathname(entry);
        const int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        int rank = 1;
        if (name && IsBugreportName(name)) {
            rank = 3;
        } else {
            // A member that cannot be read, such as an encrypted one, may hold text too.
            const la_ssize_t got = archive_read_data(m_pArchive, head, sizeof head);
            if (got < 0 || LooksLikeText(head, static_cast<size_t>(got))) rank = 2;
        }
        if (rank > best.rank || (rank == best.rank && size > best.size)) best = {index, size, rank};
    }
    archive_read_free(m_pArchive);
    m_pArchive = best.index >= 0 ? Start(ArchiveKind::Zip) : nullptr;
    if (!m_pArchive) return false;
    for (int i = 0; i <= best.index; ++i)
        if (archive_read_next_header(m_pArchive, &entry) != ARCHIVE_OK) return false;
    if (const char* name = archive_entry_pathname(entry)) m_strMember = name;
    return true;
}

bool ArchiveReader::GzipTrailerMatches() const {
    unsigned char trailer[8];
    if (m_pSource->size < 8 ||
        ::pread(m_pSource->fd, trailer, sizeof trailer, m_pSource->size - 8) != sizeof trailer)
        return false;
    auto little = [&](int at) {
        return uint32_t(trailer[at]) | uint32_t(trailer[at + 1]) << 8 |
               uint32_t(trailer[at + 2]) << 16 | uint32_t(trailer[at + 3]) << 24;
    };
    // Gzip files joined end to end are one valid file whose trailer speaks for its last part
    // only: a size that differs tells of such parts, and the check is left to the inflater.
    if (little(4) != uint32_t(m_nInflated)) return true;
    return little(0) == uint32_t(m_nCrc);
}

ssize_t ArchiveReader::Read(void* buffer, size_t count) {
    if (m_nOpenError != 0 || !m_pArchive) {
        errno = m_nOpenError != 0 ? m_nOpenError : EBADF;
        return -1;
    }
    // libarchive drops what it copied in a call that then fails, so a damaged text is asked
    // for a little at a time, and the reader keeps all but the last of it.
    constexpr size_t kMaxReadBytes = size_t(64) << 10;
    // At the limit a single byte more tells a text that ends there from a bomb.
    const uint64_t room = m_nInflateLimit - m_nInflated;
    const la_ssize_t got =
        archive_read_data(m_pArchive, buffer,
                          static_cast<size_t>(std::min<uint64_t>(std::min(count, kMaxReadBytes),
                                                                 std::max<uint64_t>(room, 1))));
    if (got < 0) {
        const int error = archive_errno(m_pArchive);
        errno = error > 0 ? error : EIO;
        return -1;
    }
    if (room == 0 && got > 0) {
        errno = EFBIG;
        return -1;
    }
    if (m_bGzip && got > 0) {
        m_nCrc = crc32_z(m_nCrc, static_cast<const Bytef*>(buffer), static_cast<size_t>(got));
    } else if (m_bGzip && !GzipTrailerMatches()) {
        m_nOpenError = EIO;
        errno = EIO;
        return -1;
    }
    m_nInflated += static_cast<uint64_t>(got);
    return got;
}

uint64_t ArchiveReader::PackedBytesRead() const noexcept {
    if (!m_pArchive) return 0;
    const la_int64_t bytes = archive_filter_bytes(m_pArchive, -1);
    return bytes > 0 ? uint64_t(bytes) : 0;
}
