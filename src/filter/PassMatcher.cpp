#include "filter/PassMatcher.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/ThreadName.h"

namespace {

enum BlockState : int { kPending, kDone, kCut };

// How many records that may pass go by between two looks for a newer request: a look costs
// as much as matching a short record.
constexpr int32_t kRecordsPerLook = 256;
// How many records ahead of the one being matched its message is fetched.
constexpr int32_t kFetchAhead = 8;

// A cache line each: the threads that finish neighbouring blocks write their own lines.
struct alignas(64) Block {
    ShownRun run;
    std::atomic<int> state{kPending};
};

// Puts into `out` the lines from `first` to `end` (a block at most) that may pass, and
// returns how many. Most records of a level pass fail on their level, which a byte tells:
// those are left out here, without a branch, which would guess wrong as often as a level
// passes.
int32_t PickLines(const AllLogs& all, const FilterSnapshot& criteria, int32_t first, int32_t end,
                  int32_t* out) {
    int32_t count = 0;
    if (criteria.NeedsLevel()) {
        // Bit b tells whether level bit b passes, held where no store to `out` can change it.
        uint32_t passing = 0;
        for (int32_t bit = 0; bit <= kAllLevels; ++bit)
            if (criteria.MatchLevelBit(bit)) passing |= uint32_t(1) << bit;
        for (int32_t line = first; line < end; ++line) {
            out[count] = line;
            count += static_cast<int32_t>((passing >> all.LevelBitAt(line)) & 1);
        }
    } else {
        for (int32_t line = first; line < end; ++line) out[count++] = line;
    }
    return count;
}

}  // namespace

bool PassMatcher::Run(int32_t count, const OnRun& onRun, int helperThreads) const {
    const int32_t blockCount = (count + kBlockRecords - 1) / kBlockRecords;
    auto blocks = std::make_unique<Block[]>(static_cast<size_t>(blockCount));
    std::atomic<int32_t> nextBlock{0};
    // Memory running out on any thread cuts the pass short as a newer request would.
    std::atomic<bool> outOfMemory{false};
    auto stop = [&] { return outOfMemory.load(std::memory_order_relaxed) || m_cancelled(); };

    // Matches the next block nobody took yet; false when none is left or it was cut short.
    // Blocks are taken in order, so every block before a taken one is taken too.
    auto matchNextBlock = [&] {
        const int32_t b = nextBlock.fetch_add(1);
        if (b >= blockCount) return false;
        Block& block = blocks[b];
        int state = kDone;
        // Filled here and moved into the block at the end, away from the lines that the
        // threads matching the neighbouring blocks write.
        ShownRun run;
        const bool prefetch = m_criteria.ReadsMessages();
        const bool prefetchPids = !prefetch && m_criteria.HasProcessTerms();
        try {
            const auto picked = std::make_unique_for_overwrite<int32_t[]>(kBlockRecords);
            const int32_t end = PickLines(m_all, m_criteria, b * kBlockRecords,
                                          std::min(count, (b + 1) * kBlockRecords), picked.get());
            for (int32_t k = 0; k < end; ++k) {
                // The records lie in line order, which the cache follows by itself; their
                // messages lie in the arenas' chunks, which it does not.
                if (prefetch && k + kFetchAhead < end)
                    m_all.At(picked[k + kFetchAhead]).m_strMessage.Prefetch();
                // A Process pass reads only the PID of most records, which lies in the same
                // chunk as the message and no nearer to the cache.
                else if (prefetchPids && k + kFetchAhead < end)
                    m_all.At(picked[k + kFetchAhead]).m_strPid.Prefetch();
                if (k % kRecordsPerLook == 0 && stop()) {
                    state = kCut;
                    break;
                }
                const int32_t line = picked[k];
                if (m_criteria.PassesFilter(m_all.At(line), line, m_all.LevelBitAt(line)))
                    run.Add(m_all, line);
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            state = kCut;
        }
        block.run = std::move(run);
        block.state.store(state, std::memory_order_release);
        block.state.notify_all();
        return state == kDone;
    };

    std::vector<std::thread> helpers;
    if (blockCount > 1)
        for (int t = 0; t < helperThreads; ++t) {
            try {
                helpers.emplace_back([&] {
                    NameThisThread("match");
                    while (matchNextBlock()) {
                    }
                });
            } catch (const std::exception&) {
                // No thread (system_error) or no room to hold one (bad_alloc): the helpers
                // started so far will do.
                break;
            }
        }

    // Hands over finished blocks in order, up to and including the first one cut short.
    int32_t handed = 0;
    bool whole = true;
    auto handOver = [&](bool wait) {
        while (whole && handed < blockCount) {
            Block& block = blocks[handed];
            if (wait) block.state.wait(kPending, std::memory_order_acquire);
            const int state = block.state.load(std::memory_order_acquire);
            if (state == kPending) return;
            // A newer request stops the hand-over too, leaving the matches of the blocks
            // before as a walk stopped there would; a run's copy takes as long as matching
            // a few records.
            if (stop()) {
                whole = false;
                return;
            }
            try {
                if (!block.run.lines.empty()) onRun(block.run);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                whole = false;
                return;
            }
            block.run = ShownRun();
            whole = state == kDone;
            ++handed;
        }
    };
    // This thread matches too and hands over after each block, so the first matches
    // appear as soon as the first block is done.
    while (matchNextBlock()) handOver(false);
    handOver(true);
    for (auto& helper : helpers) helper.join();
    if (outOfMemory) throw std::bad_alloc();
    return whole;
}
