#pragma once
// A record's timestamp as a number, and the time spans of a query, in the log's own date and
// time. A date keeps its month and day: a log's year, when it writes one, is left out, so
// that every date is compared the same way.
#include <cstdint>
#include <optional>
#include <string_view>

#include "log/LogInfo.h"

struct LogStamp {
    static constexpr int64_t kDayMs = 86'400'000;
    bool bDated = false;
    int64_t ms = 0;  // since the year's start when dated, else since midnight

    int64_t TimeOfDay() const { return ms % kDayMs; }
};

// The record's date and time; none when its time is not a clock time.
std::optional<LogStamp> StampOf(const LogInfo& record);

// A span from A to B, both included at the precision written ("14:53:05" covers up to
// 14:53:05.999). Without a date it holds on every day, across midnight when B is before A.
struct StampRange {
    LogStamp first, last;
    bool Holds(const LogStamp& stamp) const;
};

// "14:53:00..14:53:05" or "06-20 14:53:00..06-20 14:53:05.500"; none when it is neither.
std::optional<StampRange> ParseStampRange(std::u16string_view text);

// "30s", "5m", "2h", "1d" in milliseconds; none for anything else.
std::optional<int64_t> ParseAge(std::u16string_view text);

// Whether `stamp` lies within `span` ms before `last`.
bool WithinAge(const LogStamp& stamp, const LogStamp& last, int64_t span);
