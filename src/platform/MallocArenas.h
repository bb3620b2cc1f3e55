#pragma once

// Bounds the C library's malloc arenas to a few for the whole process. glibc gives each
// allocating thread an arena of its own, and each reserves 64 MiB of address space, so a
// pool of one thread per CPU could spend an address-space limit before it stored a line,
// and how much of a log fits would depend on the machine's size. Our threads allocate
// their bulk (string chunks, the store's segments) with mmap, so sharing arenas costs
// next to nothing. Call it before starting threads that allocate; calls after the first do
// nothing.
void BoundMallocArenas();
