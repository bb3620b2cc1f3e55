#pragma once
// Where libarchive takes the bytes of an archive from: the file, or the text of the member of
// another archive that holds it.
#include <cstdint>
#include <memory>

struct archive;

class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;

    // Makes this the source of `a`, which is not open yet, from the first byte on.
    virtual void Attach(archive* a) = 0;
    // The last eight bytes, once the bytes have been read to their end; false when fewer came.
    virtual bool Tail(unsigned char (&bytes)[8]) const = 0;
    // Reads the bytes that the archive did not ask for, to their end, since a fault may be
    // told only there; the errno of a fault found in the bytes, or 0.
    virtual int Finish() = 0;
};

// The errno of the fault `a` met last; EIO when it gives none.
int ArchiveErrno(archive* a);

// The regular file `fd` of `size` bytes, read by offset, so that a zip's directory can be
// sought and the file read again from its start; `fd` stays the caller's.
std::unique_ptr<ArchiveSource> MakeFileSource(int fd, int64_t size);

// The data of the entry that `outer` stands at. `outer` is looked at on each read, since the
// archive that holds this one is started anew whenever this one is.
std::unique_ptr<ArchiveSource> MakeMemberSource(archive* const& outer);
