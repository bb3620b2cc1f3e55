// Saving shown lines: loads one file into the store as the viewer does, then writes the lines
// of a million records spread over it, as the file has them, and prints the save's time.
//   pellucor-bench-save FILE TARGET
#include <chrono>
#include <cstdio>

#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "log/SaveShownLines.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pellucor-bench-save FILE TARGET\n");
        return 2;
    }
    constexpr int32_t kShown = 1'000'000;
    LogStore store;
    CStdioFileEx file;
    if (!file.Open(argv[1], CStdioFile::typeText)) return 1;
    LoadRecords(file, store, DefaultParseThreads());
    const int32_t records = store.m_allLogs.GetSize();
    if (records < kShown) return 1;
    SaveRequest request;
    request.source = argv[1];
    request.stamp = *StampOfPath(argv[1]);
    request.records = records;
    request.target = argv[2];
    for (int32_t i = 0; i < kShown; ++i)
        request.lineIndexes.push_back(int32_t(int64_t(i) * records / kShown));
    const auto start = std::chrono::steady_clock::now();
    const SaveOutcome outcome = SaveShownLines(request);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome.end != SaveEnd::Written) return 1;
    std::printf("saved %lld of %d lines in %.3f s (target 2 s)\n",
                static_cast<long long>(outcome.lines), records, seconds);
    return 0;
}
