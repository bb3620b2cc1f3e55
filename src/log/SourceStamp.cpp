/*
 * Turns a file's status, given or looked up by path, into a comparable stamp.
 */
#include "log/SourceStamp.h"

SourceStamp StampOfStatus(const struct stat& status) noexcept {
    // 2 s and 5 ns give 2000000005.
    return {status.st_dev, status.st_ino, status.st_size,
            int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::optional<SourceStamp> StampOfPath(const std::string& path) {
    struct stat status {};
    // Follows symbolic links; any failure, not just absence, gives none.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return StampOfStatus(status);
}
