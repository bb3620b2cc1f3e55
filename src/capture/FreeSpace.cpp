/*
 * Asks statvfs for free blocks, counting those reserved for root only under root.
 */
#include "capture/FreeSpace.h"

#include <sys/statvfs.h>
#include <unistd.h>

bool HasRoomToGrow(const std::string& path) {
    struct statvfs status;
    if (::statvfs(path.c_str(), &status) != 0) return true;
    return (::geteuid() == 0 ? status.f_bfree : status.f_bavail) > 0;
}
