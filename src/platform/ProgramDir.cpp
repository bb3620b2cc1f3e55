/*
 * Asks the kernel for the executable's folder and the working directory.
 */
#include "platform/ProgramDir.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

std::string GetProgramDir() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts silently, so a full buffer counts as failure.
    if (length <= 0 || size_t(length) >= sizeof path) return {};
    std::string dir(path, size_t(length));
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    // "/tool" keeps its slash and gives "/".
    dir.resize(slash == 0 ? 1 : slash);
    return dir;
}

std::string GetWorkingDir() {
    const std::unique_ptr<char, decltype(&std::free)> dir(::getcwd(nullptr, 0), &std::free);
    return dir ? std::string(dir.get()) : std::string();
}
