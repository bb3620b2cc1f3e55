/*
 * Maps and unmaps anonymous memory directly with the kernel, and faults pages in ahead of use.
 */
#include "platform/HugeAlloc.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

void* HugeAlloc(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only advice: the block is usable even if this fails, so the result is ignored.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void HugeFree(void* block, size_t bytes) noexcept {
    if (block) munmap(block, bytes);
}

void PrefaultForWriting(void* block, size_t bytes) noexcept {
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards to whole pages: with 4 KiB pages, 0x3000 bytes at 0x1100 cover 0x2000 to
    // 0x4000.
    const uintptr_t first = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end <= first) return;
    auto* pages = reinterpret_cast<void*>(first);
    madvise(pages, end - first, MADV_HUGEPAGE);
    if (madvise(pages, end - first, MADV_POPULATE_WRITE) == 0) return;
    // Kernels before 5.14 populate page by page, on a write to each.
    for (uintptr_t at = first; at < end; at += page) *reinterpret_cast<volatile char*>(at) = 0;
}
