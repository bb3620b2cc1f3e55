#pragma once
// The chunks of text that many strings share, one byte or two per unit.
//
// A chunk is a 2 MiB block aligned to 2 MiB, advised for transparent huge pages so that
// filling gigabytes of text does not fault in 4 KiB at a time. Its first bytes hold the
// reference count of every string cut from it; a string finds that count by masking its
// character pointer. The filler of a chunk holds a large bias on the count and settles the
// references it handed out in one atomic step when it moves on, so making a string costs no
// atomic operation.
#include <atomic>
#include <cstddef>
#include <cstdint>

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

// Fills chunks one after another with the units of new strings.
class Filler {
public:
    Filler() = default;
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    ~Filler() { Retire(); }

    // Room for `count` units of one or two bytes in the current chunk (a new chunk when it
    // is full); count must fit a chunk. Commit then keeps the first `used` of them.
    char* ReserveNarrow(size_t count) {
        if (static_cast<size_t>(m_pEnd - m_pNext) >= count) return m_pNext;
        return NextChunk();
    }
    void CommitNarrow(size_t used) noexcept { m_pNext += used; }
    char16_t* ReserveWide(size_t count);
    void CommitWide(size_t used) noexcept { m_pNext += used * sizeof(char16_t); }
    // Counts one string made over reserved units: the reference the chunk settles later.
    void CountString() noexcept { ++m_nPending; }

    // The filler of strings made outside any loader (literals, typed texts).
    static Filler& ForThisThread();

private:
    char* NextChunk();
    void Retire() noexcept;

    char* m_pBegin = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    int64_t m_nPending = 0;
};

}  // namespace strchunk
