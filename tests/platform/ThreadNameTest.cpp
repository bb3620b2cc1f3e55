// A thread's name as others read it from /proc: the prefix and its role, cut to what the
// kernel keeps rather than left unset.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/ThreadName.h"

namespace {

std::string NameOf(pid_t tid) {
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(ThreadName, IsThePrefixAndTheRoleCutToFifteenBytes) {
    const struct {
        const char* role;
        const char* name;
    } cases[] = {
        {"parse", "pc-parse"},
        {"twelve-chars", "pc-twelve-chars"},
        {"a role much longer than fits", "pc-a role much "},
    };
    for (const auto& c : cases) {
        std::string name;
        std::thread([&] {
            NameThisThread(c.role);
            name = NameOf(pid_t(syscall(SYS_gettid)));
        }).join();
        EXPECT_EQ(name, c.name) << c.role;
    }
}

}  // namespace
