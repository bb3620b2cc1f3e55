// Query benchmark: loads a file, then times the search bar's count of a query over every
// row, a jump to the next match from its results, and query filter passes on two threads
// beside a Find pass; bench/run-benchmarks prints them beside rg's counts of the same.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TimingView.h"
#include "filter/LogEngine.h"
#include "filter/QuerySearch.h"

namespace {

double Pass(LogEngine& engine, TimingView& view) {
    const int passes = view.Passes();
    const auto start = Clock::now();
    engine.RequestRefilter();
    view.WaitPasses(passes + 1);
    return Ms(Clock::now() - start);
}

double MedianOf3(const std::function<double()>& run) {
    std::vector<double> ms;
    for (int round = 0; round < 3; ++round) ms.push_back(run());
    std::sort(ms.begin(), ms.end());
    return ms[1];
}

// The time of the last record, for a range that ends there.
std::u16string LastTime(const LogEngine& engine) {
    LogInfo row;
    engine.GetRow(engine.m_allLogs, engine.m_allLogs.GetSize() - 1, row);
    std::u16string buffer;
    return std::u16string(row.m_strTime.View(buffer));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pellucor-bench-query FILE\n");
        return 2;
    }
    TimingView view;
    LogEngine engine(view);
    engine.m_nHelperThreads = 1;  // two threads match: the worker and one helper
    engine.StartRefilterThread();
    const auto loadStart = Clock::now();
    engine.LoadLogFile(WStr::FromUtf8(argv[1]));
    view.WaitPasses(1);
    std::printf("load %.0f ms, %d records\n", Ms(Clock::now() - loadStart),
                engine.m_allLogs.GetSize());

    // The search bar's count over every row: one literal word ignoring case.
    std::mutex mutex;
    std::condition_variable told;
    QuerySearch search(
        engine,
        [&](uint64_t) {
            std::lock_guard lock(mutex);
            told.notify_all();
        },
        2);
    const auto query = std::make_shared<const Query>(Query::Parse(u"timeout", true));
    const double countMs = MedianOf3([&] {
        const auto start = Clock::now();
        search.Start(query, engine.m_allLogs);
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return search.GetCount().bDone; });
        return Ms(Clock::now() - start);
    });
    std::printf("median search count \"timeout\" ignoring case, 2 threads: %.1f ms, %lld matches\n",
                countMs, static_cast<long long>(search.GetCount().matches));
    // Enter to the next match, from rows spread over the whole log.
    double worstNext = 0;
    bool wrapped = false;
    for (int32_t row = 0; row < engine.m_allLogs.GetSize();
         row += engine.m_allLogs.GetSize() / 97) {
        const auto start = Clock::now();
        search.NextMatch(row, true, wrapped);
        search.MatchesBefore(row);
        worstNext = std::max(worstNext, Ms(Clock::now() - start));
    }
    std::printf("next match from the results: worst %.4f ms\n", worstNext);
    search.Clear();

    const double findMs = MedianOf3([&] {
        engine.m_criteria.SetWordFind(WStr(u"timeout"));
        return Pass(engine, view);
    });
    engine.m_criteria.SetWordFind(WStr());
    std::printf("median Find \"timeout\" pass, 2 threads: %.1f ms, %d rows\n", findMs,
                view.Count());

    const std::u16string last = LastTime(engine);
    const std::u16string range = u"time:\"" + last.substr(0, 5) + u".." + last.substr(0, 5) + u"\"";
    const std::vector<std::pair<std::string, std::u16string>> queries = {
        {"level:W tag:Wifi", u"level:W tag:Wifi"},
        {"message~:E.*timeout|SIGSEGV", u"message~:\"E.*timeout|SIGSEGV\""},
        {"time: the last minute", range},
        {"age:1m", u"age:1m"},
    };
    for (const auto& [name, text] : queries) {
        engine.m_criteria.SetQuery(std::make_shared<const Query>(Query::Parse(text, false)));
        const double ms = MedianOf3([&] { return Pass(engine, view); });
        std::printf("median query %s pass, 2 threads: %.1f ms, %d rows, %.2f x the Find pass\n",
                    name.c_str(), ms, view.Count(), ms / findMs);
    }
    return 0;
}
