#include "platform/HugeAlloc.h"

#include <sys/mman.h>

#include <new>

void* HugeAlloc(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void HugeFree(void* block, size_t bytes) noexcept {
    if (block) munmap(block, bytes);
}
