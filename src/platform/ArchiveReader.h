#pragma once
// The text that a compressed file (gzip, xz, zstd, bzip2) or a zip holds, read as a stream
// through libarchive, so that a large log is never written out to a temporary copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <sys/types.h>

struct archive;
struct ArchiveSource;

enum class ArchiveKind { None, Gzip, Compressed, Zip };

// What the first bytes of the open regular file `fd` say it is; the file offset is kept.
ArchiveKind ArchiveKindOfFile(int fd);
// The same for a path; None for anything that is not a readable regular file.
ArchiveKind ArchiveKindOfPath(const std::string& path);

class ArchiveReader {
public:
    // A stream of zeros packs into a thousandth of its size or less, while a log rarely packs
    // into a twentieth; a text more than this many times the file's size (and more than
    // kMinInflateLimit bytes) is taken to be a bomb and ends like a failed read.
    static constexpr uint64_t kMaxInflateRatio = 100;
    static constexpr uint64_t kMinInflateLimit = uint64_t(64) << 20;

    ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();

    // Starts on the text of the regular file `fd` (which stays the caller's and must stay
    // open): the whole stream of a compressed file; of a zip, its member bugreport-*.txt, else
    // its largest member that looks like text, else its largest member. A damaged archive
    // opens too, and a read fails. False only when `kind` is None or memory ran out.
    bool Open(int fd, ArchiveKind kind);
    void Close() noexcept;

    // Up to `count` bytes of the text; 0 at its end, -1 with errno set when the archive is
    // damaged, encrypted or inflates past the limit.
    ssize_t Read(void* buffer, size_t count);

    // Bytes of the file that the unpacking has taken in so far.
    uint64_t PackedBytesRead() const noexcept;

    // The zip member being read, as its name is stored; empty for a compressed file.
    const std::string& MemberName() const noexcept { return m_strMember; }

    // Tests lower the limit to make a small bomb.
    void SetInflateLimit(uint64_t bytes) noexcept { m_nInflateLimit = bytes; }

private:
    // A reader over the file from its start, for the kind; null when libarchive refused.
    archive* Start(ArchiveKind kind);
    // Lists the zip's members, then reads it again up to the chosen one; false when none.
    bool ChooseMember();

    // libarchive leaves a gzip stream's checksum unchecked, so damage that still inflates
    // would pass unseen: the text's CRC-32 and size are held against the file's last eight
    // bytes, which are those of a file gzip wrote in one go (a file of several gzip members
    // is let through when its size tells it apart).
    bool GzipTrailerMatches() const;

    std::unique_ptr<ArchiveSource> m_pSource;
    archive* m_pArchive = nullptr;
    std::string m_strMember;
    int m_nOpenError = 0;  // a damaged zip's, given by the first read
    uint64_t m_nInflateLimit = 0;
    uint64_t m_nInflated = 0;
    bool m_bGzip = false;
    unsigned long m_nCrc = 0;
};
