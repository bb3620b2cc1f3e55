/*
 * Matches the rows of a log against a query on a background thread and answers lookups from the
 * sorted list of matching rows. Start posts a request under m_lock and wakes Run, which hands it
 * to Search; Search goes batch by batch, has MatchRows split each batch among threads, and appends
 * the result to m_matches. The generation number ties this together: Start, Clear and Stop raise
 * it, and the worker drops its results once its own number is no longer current. The rows are held
 * by plain pointer, so they must outlive the search.
 */
#include "filter/QuerySearch.h"

#include <algorithm>
#include <system_error>

#include "platform/ThreadName.h"

namespace {

// How many rows ahead of the one being matched its message is fetched.
constexpr int32_t kFetchAhead = 8;

}  // namespace

QuerySearch::QuerySearch(const LogStore& store, Progress progress, int threads)
    : m_store(store), m_progress(std::move(progress)), m_nThreads(std::max(threads, 1)) {}

QuerySearch::~QuerySearch() {
    // Destroying a thread that is still joinable would terminate the program.
    Stop();
}

void QuerySearch::Stop() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_lock);
        m_bStop = true;
        // The checks before publishing matches and before setting m_bDone compare only the
        // generation, so m_bStop alone would not hold them back.
        ++m_nGeneration;
    }
    m_wake.notify_all();
    m_worker.join();
    std::lock_guard lock(m_lock);
    // With the worker joined, the flag is lowered again; otherwise a worker started later would
    // leave Run at once.
    m_bStop = false;
    m_bPending = false;
    m_bDone = true;
}

uint64_t QuerySearch::Start(std::shared_ptr<const Query> query, const LogRows& rows) {
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        generation = ++m_nGeneration;
        m_query = std::move(query);
        m_rows = &rows;
        // There is one slot and no queue: of two Starts made before the worker wakes, only the
        // later is searched.
        m_bPending = true;
        m_bDone = false;
        m_matches.clear();
    }
    // The worker starts with the first search, so that a window never searched has none.
    if (!m_worker.joinable())
        m_worker = std::thread([this] {
            NameThisThread("search");
            Run();
        });
    m_wake.notify_all();
    return generation;
}

void QuerySearch::Clear() {
    std::lock_guard lock(m_lock);
    ++m_nGeneration;
    // A worker not yet awake must not take up the request, as m_query is null from here on.
    m_bPending = false;
    m_bDone = true;
    m_query = nullptr;
    m_matches.clear();
    // clear() alone keeps the capacity, which Start leaves in place for the next search.
    m_matches.shrink_to_fit();
}

bool QuerySearch::IsStale(uint64_t generation) const {
    std::lock_guard lock(m_lock);
    return generation != m_nGeneration || m_bStop;
}

void QuerySearch::Run() {
    for (;;) {
        std::shared_ptr<const Query> query;
        const LogRows* rows = nullptr;
        uint64_t generation = 0;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_bStop || m_bPending; });
            if (m_bStop) return;
            m_bPending = false;
            // This copy of the pointer keeps the query alive while Start or Clear replaces
            // m_query.
            query = m_query;
            rows = m_rows;
            generation = m_nGeneration;
        }
        if (!Search(generation, *query, *rows)) continue;
        {
            std::lock_guard lock(m_lock);
            // A Start may have come in since Search returned, and its search must not be marked as
            // done.
            if (generation != m_nGeneration) continue;
            m_bDone = true;
        }
        // Called without m_lock, which is not recursive, so the callback may call GetCount and the
        // other lookups.
        m_progress(generation);
    }
}

bool QuerySearch::Search(uint64_t generation, const Query& query, const LogRows& rows) {
    QueryFacts facts;
    m_store.ReadRows([&] {
        facts = query.Bind(m_store.m_processNames, &m_store.m_crashes, &m_store.m_allLogs,
                           m_store.m_allLogs.GetSize());
    });
    auto told = std::chrono::steady_clock::now();
    std::vector<int32_t> found;
    uint64_t resets = 0;
    for (int32_t first = 0;; first += kBatchRows) {
        if (IsStale(generation)) return false;
        bool end = false;
        bool emptied = false;
        found.clear();
        m_store.ReadRows([&] {
            // Taken in the same read as the first rows, so a later difference means rows already
            // matched have been reset.
            if (first == 0) resets = m_store.GetResetCount(rows);
            // Rows emptied by a pass are gone: the window searches again once it has ended.
            if (m_store.GetResetCount(rows) != resets) {
                emptied = true;
                return;
            }
            // The size is read anew for each batch, so rows added meanwhile are searched too. With
            // 150000 rows the batches end at 65536, 131072 and 150000, and the last falls short of
            // 196608, which ends the search. With exactly 131072 rows a third, empty batch ends
            // it.
            const int32_t last = std::min(rows.GetSize(), first + kBatchRows);
            MatchRows(query, facts, rows, first, last, found);
            end = last < first + kBatchRows;
        });
        if (emptied) return false;
        {
            std::lock_guard lock(m_lock);
            // The generation may have changed while the batch was matched; checking under the lock
            // that guards the append keeps old rows out of a new search's list.
            if (generation != m_nGeneration) return false;
            // Batches arrive in row order and each is sorted, so appending keeps the order the
            // binary searches rely on.
            m_matches.insert(m_matches.end(), found.begin(), found.end());
        }
        if (end) return true;
        if (const auto now = std::chrono::steady_clock::now(); now - told >= kProgressEvery) {
            told = now;
            m_progress(generation);
        }
    }
}

void QuerySearch::MatchRows(const Query& query, const QueryFacts& facts, const LogRows& rows,
                            int32_t first, int32_t last, std::vector<int32_t>& found) const {
    auto match = [&](int32_t from, int32_t to, std::vector<int32_t>& into) {
        for (int32_t i = from; i < to; ++i) {
            // The fields lie in the arenas' chunks, which the cache does not follow by itself.
            if (i + kFetchAhead < to) rows.At(i + kFetchAhead).m_strMessage.Prefetch();
            if (query.Matches(rows.At(i), rows.LineIndexAt(i), facts)) into.push_back(i);
        }
    };
    // Rounded up, so that the shares cover every row: 10 rows on 4 threads give shares of 3, 3, 3
    // and 1. With fewer rows than threads, the clamping to `last` leaves some shares empty.
    const int32_t share = (last - first + m_nThreads - 1) / m_nThreads;
    // Sized before any helper starts and never resized, so each helper fills its own vector
    // without a lock.
    std::vector<std::vector<int32_t>> parts(static_cast<size_t>(m_nThreads - 1));
    std::vector<std::thread> helpers;
    for (int t = 1; t < m_nThreads; ++t) {
        const int32_t from = std::min(last, first + t * share);
        const int32_t to = std::min(last, from + share);
        try {
            // The bounds and `t` are copied because they change or end with the loop step; the
            // rest is held by reference, which the joins below keep valid.
            helpers.emplace_back([&, from, to, t] {
                NameThisThread("search");
                match(from, to, parts[static_cast<size_t>(t - 1)]);
            });
        } catch (const std::system_error&) {
            // No thread: this one matches that share too, after its own.
            match(from, to, parts[static_cast<size_t>(t - 1)]);
        }
    }
    match(first, std::min(last, first + share), found);
    for (std::thread& helper : helpers) helper.join();
    // Appended in share order after this thread's own first share, so `found` stays increasing.
    for (const std::vector<int32_t>& part : parts)
        found.insert(found.end(), part.begin(), part.end());
}

QuerySearch::Count QuerySearch::GetCount() const {
    std::lock_guard lock(m_lock);
    // Read under one lock, so the count and the done flag belong to the generation returned.
    return {m_nGeneration, static_cast<int64_t>(m_matches.size()), m_bDone};
}

bool QuerySearch::IsMatch(int32_t row) const {
    std::lock_guard lock(m_lock);
    return std::binary_search(m_matches.begin(), m_matches.end(), row);
}

int32_t QuerySearch::MatchAtOrAfter(int32_t row) const {
    std::lock_guard lock(m_lock);
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), row);
    return at == m_matches.end() ? -1 : *at;
}

int64_t QuerySearch::MatchesBefore(int32_t row) const {
    std::lock_guard lock(m_lock);
    return std::lower_bound(m_matches.begin(), m_matches.end(), row) - m_matches.begin();
}

int32_t QuerySearch::NextMatch(int32_t row, bool forward, bool& wrapped) const {
    std::lock_guard lock(m_lock);
    wrapped = false;
    if (m_matches.empty()) return -1;
    if (forward) {
        // upper_bound steps past `row` itself: with matches 3, 7 and 9, going forward from 7 gives
        // 9, and from 9 wraps to 3.
        const auto after = std::upper_bound(m_matches.begin(), m_matches.end(), row);
        if (after != m_matches.end()) return *after;
        wrapped = true;
        return m_matches.front();
    }
    // lower_bound stops at `row` or the first match after it, so the one before is strictly
    // smaller: from 7 back to 3, from 3 around to 9.
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), row);
    if (at != m_matches.begin()) return *(at - 1);
    wrapped = true;
    return m_matches.back();
}
