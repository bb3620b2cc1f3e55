#pragma once
// Chunks of UTF-16 text that many strings share.
//
// A chunk is a 2 MiB block aligned to 2 MiB, advised for transparent huge pages so that
// filling gigabytes of text does not fault in 4 KiB at a time. Its first bytes hold the
// reference count of every string cut from it; a string finds that count by masking its
// character pointer. The arena that fills a chunk holds a large bias on the count and
// settles the references it handed out in one atomic step when it moves on, so making a
// string costs no atomic operation.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WStr.h"

namespace strchunk {

constexpr size_t kChunkBytes = size_t(2) << 20;
constexpr size_t kHeaderBytes = 64;

struct Header {
    std::atomic<int64_t> refs;
};

inline Header* HeaderOf(const char16_t* chars) noexcept {
    return reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(chars) & ~(kChunkBytes - 1));
}

void AddRef(const char16_t* chars) noexcept;
void Release(const char16_t* chars) noexcept;
// Drops `count` references of the chunk at once (used when many strings of one chunk die).
void ReleaseMany(Header* header, int64_t count) noexcept;
Header* MapChunk();

}  // namespace strchunk

class StrArena {
public:
    StrArena() = default;
    StrArena(const StrArena&) = delete;
    StrArena& operator=(const StrArena&) = delete;
    ~StrArena();

    // Room for `count` units in the current chunk (a new chunk when it is full); count
    // must not exceed WStr::kMaxChunkLength. Commit then keeps the first `used` of them.
    char16_t* Reserve(size_t count);
    void Commit(size_t used) noexcept { m_pNext += used; }
    // A string over units that Reserve handed out; empty for a zero length.
    WStr Make(const char16_t* chars, size_t length) noexcept;
    // A copy of any text; texts too long for a chunk get a heap block of their own.
    WStr Copy(std::u16string_view text);

    // The arena used for strings made outside any loader (literals, typed texts).
    static StrArena& ForThisThread();

private:
    void Retire() noexcept;

    char16_t* m_pBegin = nullptr;
    char16_t* m_pNext = nullptr;
    char16_t* m_pEnd = nullptr;
    int64_t m_nPending = 0;
};
