#pragma once
// The crashes grouped by signature: the lists show one row per fault, newest first.
#include <cstddef>
#include <vector>

#include "log/Crash.h"

struct CrashGroup {
    // Indexes of the group's crashes in the list grouped, oldest first.
    std::vector<size_t> occurrences;
};

// The groups of `crashes` (in the order their blocks ended), the group whose newest crash
// began last first.
std::vector<CrashGroup> GroupCrashes(const std::vector<Crash>& crashes);
