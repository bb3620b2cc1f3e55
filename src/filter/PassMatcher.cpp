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

// How many records, or matches handed over, go by between two looks for a newer request:
// a look costs as much as matching a short record.
constexpr int32_t kRecordsPerLook = 256;
// How many records ahead of the one being matched its message is fetched.
constexpr int32_t kFetchAhead = 8;

struct Block {
    std::vector<int32_t> matches;
    std::atomic<int> state{kPending};
};

}  // namespace

bool PassMatcher::Run(int32_t count, const OnMatch& onMatch, int helperThreads) const {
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
        const int32_t end = std::min(count, (b + 1) * kBlockRecords);
        int state = kDone;
        const bool prefetch = m_criteria.ReadsMessages();
        const bool prefetchPids = !prefetch && m_criteria.HasProcessTerms();
        try {
            for (int32_t i = b * kBlockRecords; i < end; ++i) {
                // The records lie in line order, which the cache follows by itself; their
                // messages lie in the arenas' chunks, which it does not.
                if (prefetch && i + kFetchAhead < end)
                    m_all.At(i + kFetchAhead).m_strMessage.Prefetch();
                // A Process pass reads only the PID of most records, which lies in the same
                // chunk as the message and no nearer to the cache.
                else if (prefetchPids && i + kFetchAhead < end)
                    m_all.At(i + kFetchAhead).m_strPid.Prefetch();
                if (i % kRecordsPerLook == 0 && stop()) {
                    state = kCut;
                    break;
                }
                if (m_criteria.PassesFilter(m_all.At(i), i)) block.matches.push_back(i);
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            state = kCut;
        }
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
            // A dense block holds thousands of matches: a newer request stops the hand-over
            // too, leaving a prefix of the matches as a walk stopped there would.
            for (size_t k = 0; k < block.matches.size(); ++k) {
                if (k % kRecordsPerLook == 0 && stop()) {
                    whole = false;
                    return;
                }
                try {
                    onMatch(block.matches[k]);
                } catch (const std::bad_alloc&) {
                    outOfMemory = true;
                    whole = false;
                    return;
                }
            }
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
