/*
 * Lets a failed write to standard output decide how the program ends: StdoutFailed keeps the first
 * failure's errno, by which CheckStdoutAtExit chooses between a message and a signal.
 */
#include "cli/StdoutCheck.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int g_nFirstError = 0;

}  // namespace

bool StdoutFailed() {
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (failed && g_nFirstError == 0) g_nFirstError = errno;
    return failed;
}

void CheckStdoutAtExit() {
    if (!StdoutFailed()) return;
    if (g_nFirstError == EPIPE) {
        // While SIGPIPE is still ignored, the raise would do nothing.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    std::fprintf(stderr, "pellucor-cli: cannot write the output: %s\n",
                 g_nFirstError != 0 ? std::strerror(g_nFirstError) : "write error");
    ::_exit(1);
}
