/*
 * Keeps a time of year as a count of milliseconds together with its text. Text() is a view of the
 * buffer that Render rewrites, so each change of the count must be followed by Render, and a view
 * shows the new time after the next Advance.
 */
#include "gen/LogClock.h"

namespace {

constexpr uint64_t kMsPerDay = 24ULL * 3600 * 1000;
constexpr uint32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The last millisecond of day 364, which lets the month loop in Render stop at December.
constexpr uint64_t kLastMs = 365 * kMsPerDay - 1;

// The value must be below 100, or the first character is no digit.
void TwoDigits(char* at, uint64_t value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

// The separators are set here once; Render writes only the digits between them.
LogClock::LogClock(Rng& rng)
    : m_milliseconds(rng.Below(180) * kMsPerDay + rng.Below64(kMsPerDay)), m_text{'0', '0', '-',
                                                                                  '0', '0', ' ',
                                                                                  '0', '0', ':',
                                                                                  '0', '0', ':',
                                                                                  '0', '0', '.',
                                                                                  '0', '0', '0'} {
    Render();
}

void LogClock::Advance(uint64_t milliseconds) {
    if (milliseconds == 0) return;
    // Past the year's end the clock stands still rather than wrap to January.
    m_milliseconds =
        m_milliseconds + milliseconds > kLastMs ? kLastMs : m_milliseconds + milliseconds;
    Render();
}

void LogClock::Render() {
    uint64_t day = m_milliseconds / kMsPerDay;
    uint64_t ms = m_milliseconds % kMsPerDay;
    uint32_t month = 0;
    while (day >= kDaysInMonth[month]) day -= kDaysInMonth[month++];
    TwoDigits(m_text, month + 1);
    TwoDigits(m_text + 3, day + 1);
    TwoDigits(m_text + 6, ms / 3600000);
    TwoDigits(m_text + 9, ms / 60000 % 60);
    TwoDigits(m_text + 12, ms / 1000 % 60);
    m_text[15] = static_cast<char>('0' + ms / 100 % 10);
    TwoDigits(m_text + 16, ms % 100);
}
