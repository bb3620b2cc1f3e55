#pragma once
// Matches the records of a refilter pass on every core while handing the matches back
// in line order, so that the pass publishes exactly what a one-thread walk would.
//
// The records are cut into blocks that the threads take in turn; the thread that matches a
// block also works out what its matches bring to the shown maps, so that the calling thread
// hands over each block's run of matches as a copy, as soon as all blocks before it are done.
// A pass that is cut short stops every thread within a few hundred records, and its matches
// end where the first interrupted block was interrupted, as a single walk stopped there would
// end.
#include <cstdint>
#include <functional>

#include "filter/FilterCriteria.h"
#include "log/LogStore.h"

class PassMatcher {
public:
    using Cancelled = std::function<bool()>;
    using OnRun = std::function<void(const ShownRun&)>;

    PassMatcher(const AllLogs& all, const FilterSnapshot& criteria, Cancelled cancelled)
        : m_all(all), m_criteria(criteria), m_cancelled(std::move(cancelled)) {}

    // Calls `onRun` with the passing records among the first `count`, a run of them at a
    // time, in increasing order; false when the pass was cut short. Memory running out while
    // matching or in `onRun` cuts it short too, and throws std::bad_alloc once every thread
    // ended.
    bool Run(int32_t count, const OnRun& onRun, int helperThreads) const;

    static constexpr int32_t kBlockRecords = 16384;

private:
    const AllLogs& m_all;
    const FilterSnapshot& m_criteria;
    Cancelled m_cancelled;
};
