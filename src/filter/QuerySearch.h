#pragma once
// The search of the search bar: a worker that walks the rows the list shows and keeps the
// rows that pass a query, so that the count grows while it runs and a jump to the next match
// reads the results instead of scanning again.
//
// A new search cuts the running one short within a batch of rows. The worker reads the rows
// a batch at a time (LogStore::ReadRows), so a paint waits for one batch at most, and it
// never waits for the window: it tells of its progress through `progress`, at most ten times
// a second and once at the end, and the window asks for what it needs.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "filter/Query.h"
#include "log/LogStore.h"

class QuerySearch {
public:
    // Runs on the worker; `generation` is the search it tells of.
    using Progress = std::function<void(uint64_t generation)>;

    // `threads` match each batch of rows between them.
    QuerySearch(const LogStore& store, Progress progress, int threads);
    ~QuerySearch();
    QuerySearch(const QuerySearch&) = delete;
    QuerySearch& operator=(const QuerySearch&) = delete;

    // Searches `rows` of the store for `query`; returns the search's generation.
    uint64_t Start(std::shared_ptr<const Query> query, const LogRows& rows);
    // Stops the running search and forgets every match.
    void Clear();
    // Ends the worker, as the window closes; the next Start starts it again. Called on the
    // thread that calls Start.
    void Stop();

    struct Count {
        uint64_t generation = 0;
        int64_t matches = 0;
        bool bDone = true;
    };
    Count GetCount() const;
    // Whether row `row` is a match found so far.
    bool IsMatch(int32_t row) const;
    // The first match at or after `row`, or -1.
    int32_t MatchAtOrAfter(int32_t row) const;
    // The number of matches before `row`.
    int64_t MatchesBefore(int32_t row) const;
    // The nearest match after `row` (forward) or before it, wrapping around; `wrapped` says
    // whether it did. -1 when there is none.
    int32_t NextMatch(int32_t row, bool forward, bool& wrapped) const;

    static constexpr int32_t kBatchRows = 65536;
    static constexpr std::chrono::milliseconds kProgressEvery{100};

private:
    void Run();
    // One search; false when a newer one cut it short.
    bool Search(uint64_t generation, const Query& query, const LogRows& rows);
    bool IsStale(uint64_t generation) const;

    // Matches rows [first, last) into `found`, in order, on m_nThreads threads.
    void MatchRows(const Query& query, const QueryFacts& facts, const LogRows& rows, int32_t first,
                   int32_t last, std::vector<int32_t>& found) const;

    const LogStore& m_store;
    Progress m_progress;
    const int m_nThreads;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    // Guarded by m_lock.
    uint64_t m_nGeneration = 0;
    std::shared_ptr<const Query> m_query;
    const LogRows* m_rows = nullptr;
    bool m_bPending = false;
    bool m_bStop = false;
    bool m_bDone = true;
    std::vector<int32_t> m_matches;  // in increasing order
    std::thread m_worker;            // started and joined by the thread that calls Start
};
