#pragma once
// The crashes found in the store's lines, in the order their blocks ended. Its own lock is
// held only for a short step, so that the window can copy the table while a load or a
// capture adds to it.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "log/Crash.h"

class CrashLog {
public:
    // Writers: the store's writers, one at a time.
    size_t Add(Crash crash);
    // Takes the blocks of `other`, another source's report of crash `index`, into it.
    void Fold(size_t index, const Crash& other);
    void Clear();

    // Readers: any thread. The crashes from `from` on.
    std::vector<Crash> CopyFrom(size_t from = 0) const;
    // Changes whenever a crash is added or folded, or the table is emptied.
    uint64_t Version() const;
    // How many times the table has been emptied: a reader that sees it change knows that
    // the crashes it copied before are gone.
    uint64_t Clears() const;

private:
    mutable std::mutex m_lock;
    // Guarded by m_lock.
    std::vector<Crash> m_crashes;
    uint64_t m_nVersion = 0;
    uint64_t m_nClears = 0;
};
