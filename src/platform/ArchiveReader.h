#pragma once
// The text that a compressed file (gzip, xz, zstd, bzip2) or a zip holds, read as a stream
// through libarchive, so that a large log is never written out to a temporary copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

enum class ArchiveKind { None, Gzip, Compressed, Zip };

// What the first `size` bytes of a file say it is.
ArchiveKind ArchiveKindOfHead(const unsigned char* head, size_t size);
// What the first bytes of the open regular file `fd` say it is; the file offset is kept.
ArchiveKind ArchiveKindOfFile(int fd);
// The same for a path; None for anything that is not a readable regular file.
ArchiveKind ArchiveKindOfPath(const std::string& path);

class ArchiveReader {
public:
    ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();

    // Starts on the text of the regular file `fd` (which stays the caller's and must stay
    // open): the whole stream of a compressed file; of a zip, its member bugreport-*.txt (or
    // bugreport-*.zip), else its largest member that looks like text, else its largest
    // archive, else its largest member. When that text is itself an archive (a forwarded
    // bugreport's zip, a zip of a .gz), its text is read, chosen as above; an archive in that
    // one holds no log that is read. A damaged archive opens too, and a read fails. False
    // only when `kind` is None or memory ran out.
    bool Open(int fd, ArchiveKind kind);
    void Close() noexcept;

    // Up to `count` bytes of the text; 0 at its end, -1 with errno set when the archive is
    // damaged or encrypted, holds no log (ENODATA), or its text passes the limit (EFBIG).
    ssize_t Read(void* buffer, size_t count);

    // Bytes of the file that the unpacking has taken in so far.
    uint64_t PackedBytesRead() const noexcept;

    // The zip members being read, as their names are stored, joined by '/'; empty for a
    // compressed file.
    const std::string& MemberName() const noexcept { return m_strMember; }

    // Tests lower the limit (see TextLimitOfMemory) to make a small bomb.
    void SetTextLimit(uint64_t bytes) noexcept { m_nTextLimit = bytes; }

private:
    struct Level;

    // A text may be as long as twice the memory the process may use (the machine's, or less
    // where an address-space limit says so): the rows of a log take at least half its text's
    // size, so a longer text could never open whole, however well it packs. What comes past
    // that can only be a bomb, such as a run of zeros, whose rows hold nothing: it ends like a
    // failed read, early enough to keep the time it takes bounded. A bomb whose rows do take
    // memory ends where the load runs out of it, as a plain file of that text would.
    static uint64_t TextLimitOfMemory() noexcept;

    // Finds the text of the archive at `depth`, adding the level of an archive it holds;
    // 0, or the errno that reads fail with.
    int FindText(size_t depth);
    // Starts the archives down to `depth` again, each at the entry that holds the next.
    bool Rewind(size_t depth);

    // The errno of a fault of the archives that hold the text, read to their ends, since the
    // text may end before their checks; 0 when they pass.
    int HoldersFault();

    // libarchive leaves a gzip stream's checksum unchecked, so damage that still inflates
    // would pass unseen: the text's CRC-32 and size are held against the stream's last eight
    // bytes, which are those of a stream gzip wrote in one go (a stream of several gzip
    // members is let through when its size tells it apart).
    bool GzipTrailerMatches() const;

    // The file's archive first, then the one its text is, if any.
    std::vector<std::unique_ptr<Level>> m_levels;
    std::string m_strMember;
    int m_nOpenError = 0;  // a damaged archive's, given by the read after the text before it
    uint64_t m_nTextLimit = 0;
    uint64_t m_nInflated = 0;
    // What is left of the block the text came in last: libarchive hands the text over in
    // blocks, and one that is taken whole is never lost to an error found after it.
    const char* m_pBlock = nullptr;
    size_t m_nBlockLeft = 0;
    bool m_bGzip = false;
    unsigned long m_nCrc = 0;
};
