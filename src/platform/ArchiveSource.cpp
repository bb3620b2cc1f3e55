#include "platform/ArchiveSource.h"

#include <archive.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

class FileSource final : public ArchiveSource {
public:
    FileSource(int fd, int64_t size) : m_fd(fd), m_size(size) {}

    void Attach(archive* a) override {
        m_offset = 0;
        archive_read_set_read_callback(a, &FileSource::Read);
        archive_read_set_skip_callback(a, &FileSource::Skip);
        archive_read_set_seek_callback(a, &FileSource::Seek);
        archive_read_set_callback_data(a, this);
    }

    // A gzip file is read to its end, where its size and checksum stand.
    bool Tail(unsigned char (&bytes)[8]) const override {
        return m_size >= 8 && ::pread(m_fd, bytes, sizeof bytes, m_size - 8) == sizeof bytes;
    }
    // A file's bytes have no checks of their own.
    int Finish() override { return 0; }

private:
    static la_ssize_t Read(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<FileSource*>(data);
        *buffer = self->m_block;
        for (;;) {
            const ssize_t got =
                ::pread(self->m_fd, self->m_block, sizeof self->m_block, self->m_offset);
            if (got >= 0) {
                self->m_offset += got;
                return got;
            }
            if (errno != EINTR) {
                archive_set_error(a, errno, "read failed");
                return -1;
            }
        }
    }
    static la_int64_t Skip(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<FileSource*>(data);
        const la_int64_t step =
            std::max<la_int64_t>(std::min<la_int64_t>(request, self->m_size - self->m_offset), 0);
        self->m_offset += step;
        return step;
    }
    static la_int64_t Seek(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<FileSource*>(data);
        const la_int64_t base = whence == SEEK_CUR   ? self->m_offset
                                : whence == SEEK_END ? self->m_size
                                                     : 0;
        if (base + offset < 0) return ARCHIVE_FATAL;
        self->m_offset = base + offset;
        return self->m_offset;
    }

    int m_fd;
    int64_t m_size;
    int64_t m_offset = 0;
    char m_block[1 << 17];
};

class MemberSource final : public ArchiveSource {
public:
    explicit MemberSource(archive* const& outer) : m_outer(outer) {}

    // No seek: libarchive then reads a zip as a stream, by the headers before each member.
    void Attach(archive* a) override {
        m_nDelivered = 0;
        m_nFault = 0;
        archive_read_set_read_callback(a, &MemberSource::Read);
        archive_read_set_callback_data(a, this);
    }

    bool Tail(unsigned char (&bytes)[8]) const override {
        if (m_nDelivered < sizeof bytes) return false;
        std::memcpy(bytes, m_tail, sizeof bytes);
        return true;
    }

    int Finish() override {
        while (m_nFault == 0) {
            const void* block = nullptr;
            size_t size = 0;
            if (Next(&block, size) == ARCHIVE_EOF) break;
        }
        return m_nFault;
    }

private:
    // The outer archive's blocks are handed on as they come, so that a fault it finds at the
    // member's end (a wrong checksum, told with the last block) loses no byte of the block.
    static la_ssize_t Read(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<MemberSource*>(data);
        size_t size = 0;
        int status;
        // An empty block is not the end, which a read of 0 would tell.
        do {
            status = self->m_nFault != 0 ? ARCHIVE_FATAL : self->Next(buffer, size);
        } while (status == ARCHIVE_OK && size == 0);
        if (status == ARCHIVE_EOF) return 0;
        if (size == 0 && self->m_nFault != 0) {
            archive_set_error(a, self->m_nFault, "the archive that holds it failed");
            return -1;
        }
        return static_cast<la_ssize_t>(size);
    }

    // The next block; a fault is kept, to be told once the block it came with has been used.
    // A zip member holds no holes, so each block follows the one before.
    int Next(const void** block, size_t& size) {
        la_int64_t offset = 0;
        const int status = archive_read_data_block(m_outer, block, &size, &offset);
        if (status == ARCHIVE_EOF) return status;
        if (status != ARCHIVE_OK) {
            m_nFault = ArchiveErrno(m_outer);
            if (status != ARCHIVE_WARN) size = 0;
        }
        Keep(static_cast<const unsigned char*>(*block), size);
        return status;
    }

    // The bytes are not read again, so their last eight are kept as they pass.
    void Keep(const unsigned char* bytes, size_t size) {
        const size_t keep = std::min(size, sizeof m_tail);
        std::memmove(m_tail, m_tail + keep, sizeof m_tail - keep);
        if (keep > 0) std::memcpy(m_tail + sizeof m_tail - keep, bytes + size - keep, keep);
        m_nDelivered += size;
    }

    archive* const& m_outer;
    uint64_t m_nDelivered = 0;
    unsigned char m_tail[8] = {};
    int m_nFault = 0;
};

}  // namespace

int ArchiveErrno(archive* a) {
    const int error = archive_errno(a);
    return error > 0 ? error : EIO;
}

std::unique_ptr<ArchiveSource> MakeFileSource(int fd, int64_t size) {
    return std::make_unique<FileSource>(fd, size);
}

std::unique_ptr<ArchiveSource> MakeMemberSource(archive* const& outer) {
    return std::make_unique<MemberSource>(outer);
}
