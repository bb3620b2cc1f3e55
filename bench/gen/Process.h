#pragma once
// A process that writes to the log, as its lines and the messages about it name it.
#include <cstdint>
#include <string>
#include <vector>

struct Process {
    std::string name;  // package, daemon path or "system_server"
    uint32_t pid = 0;
    uint32_t uid = 0;               // 1000 for the system, 10000 and up for apps
    std::vector<uint32_t> threads;  // the first is the main thread, whose id is the pid
};
