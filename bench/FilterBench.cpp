// Refilter benchmark: loads a file, then times refilter passes, the first published
// screenful, the stop of a running pass and how long a painting reader waits meanwhile.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TimingView.h"
#include "filter/LogEngine.h"

namespace {

struct Filter {
    const char* name;
    int levels;
    const char16_t* tagShow;
    const char16_t* tagRemove;
    const char16_t* find;
    std::u16string process = {};
    MatchMode findMode = {};
};

double RunPass(LogEngine& engine, TimingView& view, const Filter& f) {
    engine.m_criteria.m_nLevelMask = f.levels;
    engine.m_criteria.SetTagShow(WStr(f.tagShow));
    engine.m_criteria.SetTagRemove(WStr(f.tagRemove));
    engine.m_criteria.SetMode(TermBox::WordFind, f.findMode);
    engine.m_criteria.SetWordFind(WStr(f.find));
    engine.m_criteria.SetProcess(WStr(f.process));
    view.Reset();
    const int passes = view.Passes();
    const auto start = Clock::now();
    engine.RequestRefilter();
    view.WaitPasses(passes + 1);
    const double total = Ms(view.PassEnd() - start);
    std::printf("pass %-44s %8.1f ms, %d rows", f.name, total, view.Count());
    if (view.FirstRows() != Clock::time_point{})
        std::printf(", first screenful after %.2f ms", Ms(view.FirstRows() - start));
    std::printf("\n");
    return total;
}

// Passes with the Process box set, beside the Find pass of one word that they should cost
// about as much as: one app's name (the log's own start, death and kill lines name its
// PIDs' lives), every app of a common prefix, and a PID.
void RunProcessPasses(LogEngine& engine, TimingView& view, const Filter& find) {
    const std::vector<std::u16string> names = engine.KnownProcessNames();
    std::printf("process table: %zu names, %zu bytes\n", names.size(),
                engine.m_processNames.TableBytes());
    // Without names there is no app to filter by, and the index below would be out of range.
    if (names.empty()) return;
    const std::u16string app = names[names.size() / 2];
    LogInfo row;
    engine.GetRow(engine.m_allLogs, engine.m_allLogs.GetSize() / 2, row);
    std::u16string buffer;
    const std::u16string pid(row.m_strPid.View(buffer));
    const std::string appName = WStr(app).ToUtf8(), pidText = row.m_strPid.ToUtf8();
    const std::string oneApp = "Process \"" + appName + "\"";
    const std::string prefix = "Process \"" + appName.substr(0, 4) + "\" (many apps)";
    const std::string onePid = "Process \"" + pidText + "\" (a PID)";
    // The Find pass must stay first: the loop recognises it by its address, and the other rows are
    // divided by its time.
    const Filter passes[] = {
        find,
        {oneApp.c_str(), kAllLevels, u"", u"", u"", app},
        {prefix.c_str(), kAllLevels, u"", u"", u"", app.substr(0, 4)},
        {onePid.c_str(), kAllLevels, u"", u"", u"", pid},
    };
    double findMs = 0;
    // The first round only warms up. The second times the Find pass anew before printing ratios,
    // so a 30 ms pass beside a 24 ms Find pass shows as 1.25.
    for (int round = 0; round < 2; ++round)
        for (const Filter& f : passes) {
            const double ms = RunPass(engine, view, f);
            if (&f == &passes[0])
                findMs = ms;
            else if (round == 1)
                std::printf("  %.2f x the Find pass\n", ms / findMs);
        }
}

// Find passes on two threads, the medians of three: one word case-sensitive, the same word
// ignoring case, and a regular expression; bench/run-benchmarks prints them beside rg's
// counts of the same.
void RunMatcherPasses(LogEngine& engine, TimingView& view) {
    const int helpers = engine.m_nHelperThreads;
    engine.m_nHelperThreads = 1;
    const Filter passes[] = {
        {"Find \"timeout\", 2 threads", kAllLevels, u"", u"", u"timeout"},
        {"Find \"timeout\" ignoring case, 2 threads",
         kAllLevels,
         u"",
         u"",
         u"timeout",
         {},
         {.bIgnoreCase = true}},
        {"Find /E.*timeout|SIGSEGV/, 2 threads",
         kAllLevels,
         u"",
         u"",
         u"E.*timeout|SIGSEGV",
         {},
         {.bRegex = true}},
        // A common word as a pattern: its first screenful should come as fast as a term's.
        {"Find /time(out)?/, 2 threads", kAllLevels, u"", u"", u"time(out)?", {}, {.bRegex = true}},
    };
    for (const Filter& f : passes) {
        std::vector<double> ms;
        for (int round = 0; round < 3; ++round) ms.push_back(RunPass(engine, view, f));
        std::sort(ms.begin(), ms.end());
        std::printf("median %s: %.1f ms\n", f.name, ms[1]);
    }
    engine.m_nHelperThreads = helpers;
    engine.m_criteria.SetMode(TermBox::WordFind, {});
}

// The passes whose work grows with the cores, at 2 threads and at 15, the medians of three:
// a rare word, a common word (about a million matches in the generated log) and a level mask,
// which reads no text; bench/run-benchmarks prints them beside rg's counts of the same.
void RunScalingPasses(LogEngine& engine, TimingView& view) {
    const int helpers = engine.m_nHelperThreads;
    const Filter passes[] = {
        {"Find \"SIGSEGV\"", kAllLevels, u"", u"", u"SIGSEGV"},
        {"Find \"uid\"", kAllLevels, u"", u"", u"uid"},
        {"levels W+E", 8 | 16, u"", u"", u""},
    };
    for (const int threads : {2, 15})
        for (const Filter& f : passes) {
            engine.m_nHelperThreads = threads - 1;
            std::vector<double> ms;
            for (int round = 0; round < 3; ++round) ms.push_back(RunPass(engine, view, f));
            std::sort(ms.begin(), ms.end());
            std::printf("median %s, %d threads: %.1f ms\n", f.name, threads, ms[1]);
        }
    engine.m_nHelperThreads = helpers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pellucor-bench-filter FILE\n");
        return 2;
    }
    TimingView view;
    LogEngine engine(view);
    engine.StartRefilterThread();
    const auto loadStart = Clock::now();
    engine.LoadLogFile(WStr::FromUtf8(argv[1]));
    view.WaitPasses(1);
    std::printf("load %.0f ms, %d records\n", Ms(Clock::now() - loadStart),
                engine.m_allLogs.GetSize());

    const Filter filters[] = {
        {"Find \"timeout\"", kAllLevels, u"", u"", u"timeout"},
        {"levels W+E, Tag Show Wifi, Remove dalvikvm", 8 | 16, u"Wifi", u"dalvikvm", u""},
        {"Find \"e\" (dense)", kAllLevels, u"", u"", u"e"},
    };
    for (const Filter& f : filters) RunPass(engine, view, f);
    RunPass(engine, view, filters[0]);  // again, with the page cache and store warm
    RunProcessPasses(engine, view, filters[0]);
    RunMatcherPasses(engine, view);
    RunScalingPasses(engine, view);

    // A newer request during a dense pass: how long until the running pass gives up.
    for (int round = 0; round < 3; ++round) {
        engine.m_criteria.SetWordFind(WStr(u"e"));
        const int passes = view.Passes();
        const int starts = view.MatchingStarts();
        engine.RequestRefilter();
        view.WaitMatchingStarts(starts + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it run a while
        engine.m_criteria.SetWordFind(WStr(u"timeout"));
        const auto request = Clock::now();
        engine.RequestRefilter();
        view.WaitPasses(passes + 1);
        std::printf("cut short: running pass ended %.3f ms after the newer request\n",
                    Ms(view.PassEnd() - request));
        view.WaitPasses(passes + 2);
    }

    // A painter copying 60 rows every 16 ms while a full pass runs.
    std::atomic<bool> painting{true};
    double worstWait = 0;
    std::thread painter([&] {
        LogInfo row;
        while (painting) {
            const auto start = Clock::now();
            const LogRows* rows = view.m_pRows.load();
            for (int32_t i = 0; rows && i < 60; ++i) engine.GetRow(*rows, i, row);
            worstWait = std::max(worstWait, Ms(Clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
    RunPass(engine, view, filters[2]);
    RunPass(engine, view, filters[0]);
    painting = false;
    painter.join();
    std::printf("painter: longest wait for 60 rows during passes %.3f ms\n", worstWait);
    return 0;
}
