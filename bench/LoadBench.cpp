// Whole-process load benchmark: loads one file into the store as the viewer does and
// prints throughput and memory. Run it in a fresh process per measurement.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "log/CStdioFileEx.h"
#include "log/LogLoader.h"
#include "log/LogStore.h"
#include "platform/CodePage.h"

// Exits with 2 on bad usage and 1 if the file can't be opened. The last argument that is not an
// option wins as the path; an option with no value after it is taken for the path too.
int main(int argc, char** argv) {
    int threads = DefaultParseThreads();
    int codePage = kCodePageUtf8;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--codepage") && i + 1 < argc)
            codePage = std::atoi(argv[++i]);
        else
            path = argv[i];
    }
    struct stat info {};
    // This stat both proves that the path exists and supplies the byte count for the throughput.
    if (!path || stat(path, &info) != 0) {
        std::fprintf(stderr, "usage: pellucor-bench-load [--threads N] [--codepage N] FILE\n");
        return 2;
    }
    LogStore store;
    CStdioFileEx file;
    // The clock starts before Open, so opening the file counts as part of the load.
    const auto start = std::chrono::steady_clock::now();
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return 1;
    // The code page has to be set before LoadRecords starts to read through the file.
    file.m_nFileCodePage = codePage;
    const int64_t records = LoadRecords(file, store, threads).records;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double bytes = static_cast<double>(info.st_size);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, not of the store
    // alone.
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double perRecord = peak / static_cast<double>(records);
    // The average line length sets the budget: 1,000,000,000 bytes in 10,000,000 records make 100
    // bytes a line and a budget of 180.
    const double lineBytes = bytes / static_cast<double>(records);
    std::printf(
        "load threads=%d: %.0f bytes, %lld records in %.3f s = %.1f MB/s, %.2f M lines/s\n"
        "  peak RSS %.0f MB = %.1f bytes/record; budget 1 x %.1f (line) + 80 = %.1f bytes/record\n",
        threads, bytes, static_cast<long long>(records), seconds, bytes / seconds / 1e6,
        static_cast<double>(records) / seconds / 1e6, peak / 1e6, perRecord, lineBytes,
        lineBytes + 80);
    return 0;
}
