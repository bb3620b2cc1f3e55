/*
 * Finds a text by its number, scanning a constant table from the start.
 */
#include "res/StringTable.h"

#include "res/Resource.h"

namespace {

struct StringEntry {
    int nId;
    std::string_view text;
};

constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About Pellucor..."},
};

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view LoadResString(int nId) {
    for (const StringEntry& entry : kStrings)
        if (entry.nId == nId) return entry.text;
    return {};
}
