#pragma once
// Large blocks advised for transparent huge pages: the store fills gigabytes of fresh
// memory, which faults in about five times faster in 2 MiB pages than in 4 KiB pages.
#include <cstddef>

// `bytes` rounded up to whole pages; throws std::bad_alloc when no memory is left.
void* HugeAlloc(size_t bytes);
void HugeFree(void* block, size_t bytes) noexcept;

// Maps the pages of fresh memory in [block, block + bytes) now, in huge pages where it can,
// so that filling it later costs no page faults: for memory about to be filled while a lock
// is held. The memory's contents are unspecified afterwards.
void PrefaultForWriting(void* block, size_t bytes) noexcept;
