#include "platform/StrChunk.h"

#include <sys/mman.h>

#include <new>

namespace strchunk {

// Large enough that the strings a filler hands out before it settles can never bring the
// count to zero, small enough that the count never overflows.
constexpr int64_t kFillerBias = int64_t(1) << 48;

namespace {

void Unmap(Header* header) noexcept {
    header->~Header();
    munmap(header, kChunkBytes);
}

}  // namespace

Header* MapChunk() {
    // Map twice the size and keep the aligned middle, so the header sits at a 2 MiB boundary.
    const size_t span = 2 * kChunkBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t tail = aligned + kChunkBytes;
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    madvise(reinterpret_cast<void*>(aligned), kChunkBytes, MADV_HUGEPAGE);
    auto* header = new (reinterpret_cast<void*>(aligned)) Header{};
    header->refs.store(kFillerBias, std::memory_order_relaxed);
    return header;
}

void AddRef(const void* chars) noexcept {
    HeaderOf(chars)->refs.fetch_add(1, std::memory_order_relaxed);
}

void Release(const void* chars) noexcept {
    ReleaseMany(HeaderOf(chars), 1);
}

void ReleaseMany(Header* header, int64_t count) noexcept {
    if (header->refs.fetch_sub(count, std::memory_order_acq_rel) == count) Unmap(header);
}

void Filler::Retire() noexcept {
    if (!m_pBegin) return;
    // Trade the bias for the references actually handed out; this frees the chunk when
    // they have all died already.
    ReleaseMany(HeaderOf(m_pBegin), kFillerBias - m_nPending);
    m_pBegin = m_pNext = m_pEnd = nullptr;
    m_nPending = 0;
}

char* Filler::NextChunk() {
    Retire();
    auto* base = reinterpret_cast<char*>(MapChunk());
    m_pBegin = m_pNext = base + kHeaderBytes;
    m_pEnd = base + kChunkBytes;
    return m_pNext;
}

char16_t* Filler::ReserveWide(size_t count) {
    // One-byte texts may have left the next free byte odd.
    m_pNext += reinterpret_cast<uintptr_t>(m_pNext) & 1;
    return reinterpret_cast<char16_t*>(ReserveNarrow(count * sizeof(char16_t)));
}

Filler& Filler::ForThisThread() {
    thread_local Filler filler;
    return filler;
}

}  // namespace strchunk
