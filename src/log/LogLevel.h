#pragma once
// The level vocabulary: the letter of the brief and time formats, the name some dumps
// spell out, and the level-mask bit of the filter. A level text matches a level when it is
// exactly its letter or exactly its name.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/WStr.h"

struct LogLevel {
    std::u16string_view letter;
    std::u16string_view name;
    int32_t bit;

    bool Matches(std::u16string_view level) const { return level == letter || level == name; }
    bool Matches(const WStr& level) const { return level == letter || level == name; }
};

inline constexpr LogLevel kLevelVerbose{u"V", u"VERBOSE", 1};
inline constexpr LogLevel kLevelDebug{u"D", u"DEBUG", 2};
inline constexpr LogLevel kLevelInfo{u"I", u"INFO", 4};
inline constexpr LogLevel kLevelWarn{u"W", u"WARN", 8};
inline constexpr LogLevel kLevelError{u"E", u"ERROR", 16};

// In bit order.
inline constexpr std::array<LogLevel, 5> kLogLevels = {kLevelVerbose, kLevelDebug, kLevelInfo,
                                                       kLevelWarn, kLevelError};
inline constexpr int32_t kAllLevels = 31;

// The level-mask bit of a level text, 0 for a text that is no level. The store keeps it for
// each record, so that a pass tests levels without reading their texts; it is worked out for
// each line a load parses, so a letter is told by its one unit alone.
inline int32_t LevelBitOf(const WStr& level) noexcept {
    const size_t size = level.size();
    for (const LogLevel& entry : kLogLevels)
        if (size == 1 ? level[0] == entry.letter[0]
                      : size == entry.name.size() && level == entry.name)
            return entry.bit;
    return 0;
}

// An error line is one the error bar marks.
inline bool IsErrorLevel(const WStr& level) noexcept {
    return LevelBitOf(level) == kLevelError.bit;
}
