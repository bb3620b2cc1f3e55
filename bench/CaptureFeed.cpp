// pellucor-bench-adb: stands in for "adb logcat" in the capture benchmark. It writes seeded,
// realistic lines to standard output at a steady rate, in writes that end wherever adb's
// would - mostly inside a line - then notes when it wrote its last byte and waits to be ended.
//   PELLUCOR_FEED_RATE     lines per second (20000)
//   PELLUCOR_FEED_SECONDS  how long (60)
//   PELLUCOR_FEED_DONE     file that gets the steady clock's nanoseconds at the last write
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "gen/LogGenerator.h"
#include "gen/Rng.h"
#include "gen/TextBuffer.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : fallback;
}

void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n <= 0) std::exit(1);
        bytes.remove_prefix(size_t(n));
    }
}

}  // namespace

int main() {
    const uint64_t rate = EnvNumber("PELLUCOR_FEED_RATE", 20000);
    const uint64_t total = rate * EnvNumber("PELLUCOR_FEED_SECONDS", 60);
    LogGenerator generator(7, LogFormat::Time, false);
    Rng rng(11);
    TextBuffer line;
    std::string pending;  // generated, not yet written
    uint64_t generated = 0;
    const Clock::time_point start = Clock::now();
    while (generated < total) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const uint64_t due = std::min<uint64_t>(total, uint64_t(elapsed * double(rate)));
        size_t lastLength = 0;
        for (; generated < due; ++generated) {
            line.clear();
            generator.AppendLine(line);
            pending.append(line.data(), line.size());
            lastLength = line.size();
        }
        // Hold back a few bytes of the last line, as adb's buffer would end inside it.
        const size_t held =
            generated < total && lastLength > 1 ? 1 + rng.Below(uint32_t(lastLength - 1)) % 40 : 0;
        WriteAll(std::string_view(pending).substr(0, pending.size() - held));
        pending.erase(0, pending.size() - held);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WriteAll(pending);
    const auto done =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    if (const char* path = std::getenv("PELLUCOR_FEED_DONE")) {
        const std::string temporary = std::string(path) + ".part";
        if (FILE* file = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(done));
            std::fclose(file);
            std::rename(temporary.c_str(), path);
        }
    }
    // adb keeps running after the device went quiet; the capture ends it.
    for (;;) ::pause();
}
