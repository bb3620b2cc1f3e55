#pragma once
// Whether a file can still grow where it lies.
#include <string>

// True while the file system holding `path` has a free block for this program's user (the
// blocks kept for root count for root); also when that cannot be told.
bool HasRoomToGrow(const std::string& path);
