#include "platform/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/ArchiveSource.h"
#include "platform/CStdioFile.h"

namespace {

bool StartsWith(const unsigned char* head, size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
}

// A member's first bytes look like text when they hold no NUL, or begin with the UTF-16 mark.
bool LooksLikeText(const char* head, size_t size) {
    return (size >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
            static_cast<unsigned char>(head[1]) == 0xFE) ||
           std::memchr(head, 0, size) == nullptr;
}

// A bugreport's text, or the zip it comes in.
bool IsBugreportName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return name.starts_with("bugreport-") && (name.ends_with(".txt") || name.ends_with(".zip"));
}

// Up to `size` bytes from where `a` stands; -1 when the first read failed.
la_ssize_t ReadHead(archive* a, char* head, size_t size) {
    size_t got = 0;
    while (got < size) {
        const la_ssize_t n = archive_read_data(a, head + got, size - got);
        if (n < 0 && got == 0) return -1;
        if (n <= 0) break;
        got += size_t(n);
    }
    return la_ssize_t(got);
}

struct MemberChoice {
    int index = -1;
    ArchiveKind kind = ArchiveKind::None;  // what its first bytes say it is
};

// Reads the names, sizes and first bytes of the members of the zip `a` to its end.
MemberChoice ChooseMember(archive* a) {
    struct Candidate {
        MemberChoice choice;
        int64_t size = -1;
        int rank = -1;  // 3 a bugreport, 2 text, 1 an archive, 0 any other member
    } best;
    archive_entry* entry = nullptr;
    char head[4096];
    for (int index = 0; archive_read_next_header(a, &entry) == ARCHIVE_OK; ++index) {
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const char* name = archive_entry_pathname(entry);
        const int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        const la_ssize_t got = ReadHead(a, head, sizeof head);
        const ArchiveKind kind =
            got > 0 ? ArchiveKindOfHead(reinterpret_cast<unsigned char*>(head), size_t(got))
                    : ArchiveKind::None;
        int rank = 0;
        if (name && IsBugreportName(name)) {
            rank = 3;
        } else if (kind != ArchiveKind::None) {
            rank = 1;
        } else if (got < 0 || LooksLikeText(head, static_cast<size_t>(got))) {
            // A member that cannot be read, such as an encrypted one, may hold text too.
            rank = 2;
        }
        if (rank > best.rank || (rank == best.rank && size > best.size))
            best = {{index, kind}, size, rank};
    }
    return best.choice;
}

}  // namespace

ArchiveKind ArchiveKindOfHead(const unsigned char* head, size_t size) {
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

ArchiveKind ArchiveKindOfFile(int fd) {
    unsigned char head[10];
    ssize_t got;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? ArchiveKindOfHead(head, static_cast<size_t>(got)) : ArchiveKind::None;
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

// One archive on the way to the text: the file's, or the one that its text is.
struct ArchiveReader::Level {
    ArchiveKind kind;
    std::unique_ptr<ArchiveSource> source;
    archive* reader = nullptr;
    int entry = 0;     // the index of the zip member that holds the text
    std::string name;  // that member's

    Level(ArchiveKind k, std::unique_ptr<ArchiveSource> s) : kind(k), source(std::move(s)) {}
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() { Free(); }

    void Free() noexcept {
        if (reader) archive_read_free(reader);
        reader = nullptr;
    }

    // A reader from the archive's start, for its kind; false when libarchive refused.
    bool Start() {
        Free();
        reader = archive_read_new();
        if (!reader) return false;
        if (kind == ArchiveKind::Zip) {
            archive_read_support_format_zip(reader);
        } else {
            archive_read_support_filter_gzip(reader);
            archive_read_support_filter_xz(reader);
            archive_read_support_filter_zstd(reader);
            archive_read_support_filter_bzip2(reader);
            archive_read_support_format_raw(reader);
        }
        source->Attach(reader);
        return archive_read_open1(reader) == ARCHIVE_OK;
    }

    // Starts again and stops at the entry that holds the text.
    bool StartAtEntry() {
        if (!Start()) return false;
        archive_entry* header = nullptr;
        for (int i = 0; i <= entry; ++i)
            if (archive_read_next_header(reader, &header) != ARCHIVE_OK) return false;
        const char* stored = kind == ArchiveKind::Zip ? archive_entry_pathname(header) : nullptr;
        name = stored ? stored : "";
        return true;
    }
};

ArchiveReader::ArchiveReader() = default;

ArchiveReader::~ArchiveReader() {
    Close();
}

void ArchiveReader::Close() noexcept {
    // An archive reads from the one before it, so the last goes first.
    while (!m_levels.empty()) m_levels.pop_back();
    m_strMember.clear();
    m_nOpenError = 0;
    m_nInflated = 0;
    m_pBlock = nullptr;
    m_nBlockLeft = 0;
    m_bGzip = false;
    m_nCrc = crc32(0, nullptr, 0);
}

uint64_t ArchiveReader::TextLimitOfMemory() noexcept {
    const long pages = sysconf(_SC_PHYS_PAGES), pageBytes = sysconf(_SC_PAGE_SIZE);
    uint64_t memory = pages > 0 && pageBytes > 0 ? uint64_t(pages) * uint64_t(pageBytes)
                                                 : std::numeric_limits<uint64_t>::max() / 2;
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        memory = std::min<uint64_t>(memory, limit.rlim_cur);
    return 2 * memory;
}

bool ArchiveReader::Open(int fd, ArchiveKind kind) {
    Close();
    if (kind == ArchiveKind::None) return false;
    struct stat status;
    if (fstat(fd, &status) != 0) return false;
    m_nTextLimit = TextLimitOfMemory();
    m_levels.push_back(std::make_unique<Level>(kind, MakeFileSource(fd, status.st_size)));
    m_nOpenError = FindText(0);
    for (const auto& level : m_levels) {
        if (level->name.empty()) continue;
        if (!m_strMember.empty()) m_strMember += '/';
        m_strMember += level->name;
    }
    m_bGzip = m_levels.back()->kind == ArchiveKind::Gzip;
    return true;
}

int ArchiveReader::FindText(size_t depth) {
    Level& level = *m_levels[depth];
    if (!level.Start()) return EIO;
    ArchiveKind inner = ArchiveKind::None;
    if (level.kind == ArchiveKind::Zip) {
        const MemberChoice choice = ChooseMember(level.reader);
        if (choice.index < 0) return EIO;
        level.entry = choice.index;
        inner = choice.kind;
    } else {
        archive_entry* header = nullptr;
        if (archive_read_next_header(level.reader, &header) != ARCHIVE_OK) return EIO;
        char head[16];
        const la_ssize_t got = ReadHead(level.reader, head, sizeof head);
        if (got > 0) inner = ArchiveKindOfHead(reinterpret_cast<unsigned char*>(head), size_t(got));
    }
    // The first pass read past the text's start.
    if (!Rewind(depth)) return EIO;
    if (inner == ArchiveKind::None) return 0;
    // One archive inside another is read as the outer one is; deeper lies no log.
    if (depth > 0) return ENODATA;
    m_levels.push_back(std::make_unique<Level>(inner, MakeMemberSource(level.reader)));
    return FindText(depth + 1);
}

bool ArchiveReader::Rewind(size_t depth) {
    for (size_t d = 0; d <= depth; ++d)
        if (!m_levels[d]->StartAtEntry()) return false;
    return true;
}

bool ArchiveReader::GzipTrailerMatches() const {
    unsigned char trailer[8];
    if (!m_levels.back()->source->Tail(trailer)) return false;
    auto little = [&](int at) {
        return uint32_t(trailer[at]) | uint32_t(trailer[at + 1]) << 8 |
               uint32_t(trailer[at + 2]) << 16 | uint32_t(trailer[at + 3]) << 24;
    };
    // Gzip streams joined end to end are one valid stream whose trailer speaks for its last
    // part only: a size that differs tells of such parts, and the check is left to the
    // inflater.
    if (little(4) != uint32_t(m_nInflated)) return true;
    return little(0) == uint32_t(m_nCrc);
}

int ArchiveReader::HoldersFault() {
    for (size_t d = 1; d < m_levels.size(); ++d)
        if (const int error = m_levels[d]->source->Finish()) return error;
    return 0;
}

ssize_t ArchiveReader::Read(void* buffer, size_t count) {
    archive* const text = m_levels.empty() ? nullptr : m_levels.back()->reader;
    if (!text && m_nOpenError == 0) {
        errno = EBADF;
        return -1;
    }
    // A fault comes with the block it was found in, or after it: the block is read first. The
    // entries read here hold no holes, so each block follows the one before.
    while (m_nBlockLeft == 0) {
        if (m_nOpenError != 0) {
            errno = m_nOpenError;
            return -1;
        }
        const void* block = nullptr;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(text, &block, &m_nBlockLeft, &offset);
        m_pBlock = static_cast<const char*>(block);
        if (status == ARCHIVE_EOF) {
            m_nBlockLeft = 0;
            m_nOpenError = HoldersFault();
            if (m_nOpenError == 0) break;
        } else if (status != ARCHIVE_OK) {
            m_nOpenError = ArchiveErrno(text);
            if (status != ARCHIVE_WARN) m_nBlockLeft = 0;
        }
    }
    // At the limit a single byte more tells a text that ends there from a bomb.
    const uint64_t room = m_nTextLimit - m_nInflated;
    const size_t got = std::min({count, m_nBlockLeft, size_t(std::max<uint64_t>(room, 1))});
    if (room == 0 && got > 0) {
        errno = EFBIG;
        return -1;
    }
    if (got > 0) {
        std::memcpy(buffer, m_pBlock, got);
        m_pBlock += got;
        m_nBlockLeft -= got;
        if (m_bGzip) m_nCrc = crc32_z(m_nCrc, static_cast<const Bytef*>(buffer), got);
    } else if (m_bGzip && !GzipTrailerMatches()) {
        m_nOpenError = EIO;
        errno = EIO;
        return -1;
    }
    m_nInflated += got;
    return static_cast<ssize_t>(got);
}

uint64_t ArchiveReader::PackedBytesRead() const noexcept {
    archive* const file = m_levels.empty() ? nullptr : m_levels.front()->reader;
    if (!file) return 0;
    const la_int64_t bytes = archive_filter_bytes(file, -1);
    return bytes > 0 ? uint64_t(bytes) : 0;
}
