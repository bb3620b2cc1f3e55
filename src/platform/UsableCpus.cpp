#include "platform/UsableCpus.h"

#include <sched.h>

#include <cstdlib>
#include <thread>

namespace {

int FromEnvironment() {
    const char* text = std::getenv("PELLUCOR_THREADS");
    if (text == nullptr) return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 1024) return 0;
    return static_cast<int>(value);
}

int FromAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    // A mask wider than cpu_set_t (over 1024 CPUs) fails the call; the machine's count is then
    // the best answer left.
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int UsableCpus() {
    if (const int forced = FromEnvironment(); forced > 0) return forced;
    const int cpus = FromAffinity();
    return cpus > 0 ? cpus : 1;
}
