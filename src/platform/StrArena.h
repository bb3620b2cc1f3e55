#pragma once
// Chunks of text that many strings share, one byte or two per unit.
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

inline Header* HeaderOf(const void* chars) noexcept {
    return reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(chars) & ~(kChunkBytes - 1));
}

void AddRef(const void* chars) noexcept;
void Release(const void* chars) noexcept;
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

    // Room for `count` units of one or two bytes in the current chunk (a new chunk when it
    // is full); count must not exceed WStr::kMaxChunkLength. Commit then keeps the first
    // `used` of them.
    char* ReserveNarrow(size_t count) { return Reserve(count); }
    void CommitNarrow(size_t used) noexcept { m_pNext += used; }
    char16_t* ReserveWide(size_t count);
    void CommitWide(size_t used) noexcept { m_pNext += used * sizeof(char16_t); }
    // A string over units that Reserve handed out; empty for a zero length.
    WStr Make(const char* units, size_t length) noexcept { return Adopt(units, length); }
    WStr Make(const char16_t* units, size_t length) noexcept { return Adopt(units, length); }
    // A copy of any text, one byte per unit where the text allows; texts too long for a
    // chunk get a heap block of their own.
    WStr Copy(std::u16string_view text);

    // The arena used for strings made outside any loader (literals, typed texts).
    static StrArena& ForThisThread();

private:
    char* Reserve(size_t bytes);
    template <class Unit>
    WStr Adopt(const Unit* units, size_t length) noexcept {
        if (length == 0) return {};
        ++m_nPending;
        return WStr::AdoptChunkText(units, length);
    }
    void Retire() noexcept;

    char* m_pBegin = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    int64_t m_nPending = 0;
};
