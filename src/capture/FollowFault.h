#pragma once
// Why a follower stopped before it was asked to: what it lost, or why the file it follows
// can no longer grow. A capture ends on any of them.
#include <cstdint>

#include "log/LogLoader.h"

enum class FollowFault : int32_t {
    None,
    OutOfMemory,  // the store could not take the next line; the lines before stay
    ReadError,    // the file could not be read on; the lines before stay
    DiskFull,     // no room is left where the file lies, so nothing more can reach it
};

// How the title and the command-line tool name the fault ("disk full"); null for None.
inline const char* FollowFaultText(FollowFault fault) {
    switch (fault) {
        case FollowFault::OutOfMemory:
            return LoadEndText(LoadEnd::OutOfMemory);
        case FollowFault::ReadError:
            return LoadEndText(LoadEnd::ReadError);
        case FollowFault::DiskFull:
            return "disk full";
        default:
            return nullptr;
    }
}
