#pragma once
// The time stamps of the log: "MM-DD HH:MM:SS.mmm", never going backwards. The clock
// starts in the first half of a (non-leap) year, so even hundreds of gigabytes of lines
// stay within one year and the text sorts like the time.
#include <cstdint>
#include <string_view>

#include "gen/Rng.h"

class LogClock {
public:
    explicit LogClock(Rng& rng);

    void Advance(uint64_t milliseconds);
    std::string_view Text() const noexcept { return {m_text, sizeof m_text}; }

private:
    void Render();

    uint64_t m_milliseconds;  // since January 1st, 00:00
    char m_text[18];
};
