#include "platform/StrArena.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace strchunk {

// Large enough that the strings an arena hands out before it settles can never bring the
// count to zero, small enough that the count never overflows.
constexpr int64_t kArenaBias = int64_t(1) << 48;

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
    header->refs.store(kArenaBias, std::memory_order_relaxed);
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

}  // namespace strchunk

StrArena::~StrArena() {
    Retire();
}

void StrArena::Retire() noexcept {
    if (!m_pBegin) return;
    // Trade the bias for the references actually handed out; this frees the chunk when
    // they have all died already.
    strchunk::ReleaseMany(strchunk::HeaderOf(m_pBegin), strchunk::kArenaBias - m_nPending);
    m_pBegin = m_pNext = m_pEnd = nullptr;
    m_nPending = 0;
}

char* StrArena::Reserve(size_t bytes) {
    if (static_cast<size_t>(m_pEnd - m_pNext) >= bytes) return m_pNext;
    Retire();
    auto* base = reinterpret_cast<char*>(strchunk::MapChunk());
    m_pBegin = m_pNext = base + strchunk::kHeaderBytes;
    m_pEnd = base + strchunk::kChunkBytes;
    return m_pNext;
}

char16_t* StrArena::ReserveWide(size_t count) {
    // One-byte texts may have left the next free byte odd.
    m_pNext += reinterpret_cast<uintptr_t>(m_pNext) & 1;
    return reinterpret_cast<char16_t*>(Reserve(count * sizeof(char16_t)));
}

WStr StrArena::Copy(std::u16string_view text) {
    if (text.empty()) return {};
    if (text.size() > WStr::kMaxChunkLength) return WStr(text);
    if (FitsNarrow(text)) {
        char* units = ReserveNarrow(text.size());
        NarrowUnits(text, units);
        CommitNarrow(text.size());
        return Make(units, text.size());
    }
    char16_t* units = ReserveWide(text.size());
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    CommitWide(text.size());
    return Make(units, text.size());
}

StrArena& StrArena::ForThisThread() {
    thread_local StrArena arena;
    return arena;
}
