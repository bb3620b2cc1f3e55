#pragma once
// What a log's file was when it was read: a later look at the file tells whether its lines are
// still the ones the store holds.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

struct SourceStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;

    // The same file, unchanged; a file that only grows (a capture's) is the same while it keeps
    // its place.
    bool Matches(const SourceStamp& now, bool bGrowing) const noexcept {
        if (device != now.device || inode != now.inode) return false;
        return bGrowing ? now.size >= size : size == now.size && modifiedNs == now.modifiedNs;
    }
};

SourceStamp StampOfStatus(const struct stat& status) noexcept;
// None when `path` names nothing that is there.
std::optional<SourceStamp> StampOfPath(const std::string& path);
