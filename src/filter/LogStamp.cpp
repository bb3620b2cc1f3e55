/*
 * Turns the date and time texts of log records, and the time spans of a query, into millisecond
 * counts that compare as plain integers. The general readers take a text and a position and move
 * the position past what they consumed, so the caller decides whether text may follow. StampOf
 * tries a fixed-layout reader first and falls back to the general ones, which ParseStampRange uses
 * for both ends of a span, so records and queries land on the same scale. StampRange::Holds and
 * WithinAge then compare the results.
 */
#include "filter/LogStamp.h"

#include <array>
#include <initializer_list>
#include <type_traits>

namespace {

// Days before each month, counted from 0 with a leap day: 02-29 is day 59 and 03-01 is day 60.
constexpr std::array<int, 12> kMonthStarts = {0,   31,  60,  91,  121, 152,
                                              182, 213, 244, 274, 305, 335};

template <class Unit>
bool IsDigit(Unit unit) {
    return unit >= Unit('0') && unit <= Unit('9');
}

// Reads digits at `pos` into `value`; false when fewer than `least` or more than `most`.
template <class Text>
bool ReadNumber(const Text& text, size_t& pos, size_t least, size_t most, int64_t& value,
                size_t* count = nullptr) {
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < most && IsDigit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    if (count) *count = pos - start;
    // A digit left over after `most` fails the read, but `value`, `pos` and `count` keep what was
    // read; ReadTime relies on this for long fractions.
    return pos - start >= least && (pos == text.size() || !IsDigit(text[pos]));
}

template <class Text>
bool Expect(const Text& text, size_t& pos, char unit) {
    if (pos >= text.size() || text[pos] != static_cast<unsigned char>(unit)) return false;
    ++pos;
    return true;
}

// "MM-DD" or "YYYY-MM-DD" as the day of a year with 29 days in February.
template <class Text>
std::optional<int64_t> ReadDate(const Text& text, size_t& pos) {
    int64_t first = 0, month = 0, day = 0;
    size_t digits = 0;
    // The digit count tells a year from a month: after four digits the month is read next and
    // replaces `first`, and three digits are refused. "06-20" gives 152 + 20 - 1 = 171.
    if (!ReadNumber(text, pos, 2, 4, first, &digits) || !Expect(text, pos, '-')) return {};
    month = first;
    if (digits == 4 && (!ReadNumber(text, pos, 2, 2, month) || !Expect(text, pos, '-'))) return {};
    if (digits == 3 || !ReadNumber(text, pos, 2, 2, day)) return {};
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    return kMonthStarts[static_cast<size_t>(month - 1)] + day - 1;
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff…" in ms since midnight, with the length of the
// span its precision covers.
template <class Text>
std::optional<int64_t> ReadTime(const Text& text, size_t& pos, int64_t* precision) {
    using Unit = typename Text::value_type;
    int64_t hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!ReadNumber(text, pos, 1, 2, hours) || !Expect(text, pos, ':') ||
        !ReadNumber(text, pos, 2, 2, minutes))
        return {};
    int64_t unit = 60'000;
    if (pos < text.size() && text[pos] == Unit(':')) {
        ++pos;
        if (!ReadNumber(text, pos, 2, 2, seconds)) return {};
        unit = 1000;
        if (pos < text.size() && text[pos] == Unit('.')) {
            ++pos;
            size_t digits = 0;
            // Past milliseconds the digits are read and dropped.
            if (!ReadNumber(text, pos, 1, 3, fraction, &digits)) {
                // With three digits counted, the read failed because more follow: ".123456" keeps
                // 123. Fewer than three here means that no digit followed the point.
                if (digits < 3) return {};
                while (pos < text.size() && IsDigit(text[pos])) ++pos;
            }
            // Scales a short fraction to milliseconds: ".5" becomes 500 with a precision of 100,
            // so it covers 500 to 599.
            for (size_t k = digits; k < 3; ++k) fraction *= 10;
            unit = digits >= 3 ? 1 : (digits == 2 ? 10 : 100);
        }
    }
    // Second 60 passes, as a leap second is written; 14:59:60 gives the same number as 15:00:00.
    if (hours > 23 || minutes > 59 || seconds > 60) return {};
    if (precision) *precision = unit;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

struct Endpoint {
    LogStamp start;
    int64_t precision;
};

std::optional<Endpoint> ParseEndpoint(std::u16string_view text) {
    size_t pos = 0;
    Endpoint end{};
    std::optional<int64_t> day;
    // A space is what announces a date, so a time with a space before or after it is refused:
    // ReadDate fails on it.
    if (text.find(u' ') != std::u16string_view::npos) {
        if (!(day = ReadDate(text, pos)) || !Expect(text, pos, ' ')) return {};
        while (pos < text.size() && text[pos] == u' ') ++pos;
    }
    const std::optional<int64_t> time = ReadTime(text, pos, &end.precision);
    if (!time || pos != text.size()) return {};
    end.start.bDated = day.has_value();
    end.start.ms = day.value_or(0) * LogStamp::kDayMs + *time;
    return end;
}

// A field read in its own units: nearly every field keeps one byte per unit, read without
// a test per unit of which storage it has.
template <class Read>
auto InUnits(const WStr& field, const Read& read) {
    // `read` is instantiated for both views and must return the same type for each.
    if (field.IsNarrow()) return read(field.Narrow());
    return read(field.Wide());
}

// The digits at `at` of "HH:MM:SS.mmm" and "MM-DD", as nearly every log writes them; -1
// when one is no digit.
int64_t FixedDigits(std::string_view text, std::initializer_list<size_t> at) {
    int64_t value = 0;
    for (const size_t pos : at) {
        // The unsigned subtraction wraps characters below '0' to huge values, so one comparison
        // refuses both sides. The caller makes sure the positions exist.
        const unsigned digit = static_cast<unsigned char>(text[pos]) - unsigned('0');
        if (digit > 9) return -1;
        value = value * 10 + digit;
    }
    return value;
}

// "HH:MM:SS.mmm" read without a loop, as a time search reads millions of them.
std::optional<int64_t> FixedTime(const WStr& field) {
    // None here means another layout or a bad value, and StampOf then lets ReadTime decide. What
    // is accepted must give the number ReadTime would.
    if (!field.IsNarrow() || field.size() != 12) return {};
    const std::string_view text = field.Narrow();
    if (text[2] != ':' || text[5] != ':' || text[8] != '.') return {};
    const int64_t h = FixedDigits(text, {0, 1}), m = FixedDigits(text, {3, 4}),
                  sec = FixedDigits(text, {6, 7}), ms = FixedDigits(text, {9, 10, 11});
    if (h < 0 || m < 0 || sec < 0 || ms < 0 || h > 23 || m > 59 || sec > 60) return {};
    return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

}  // namespace

std::optional<LogStamp> StampOf(const LogInfo& record) {
    std::optional<int64_t> time = FixedTime(record.m_strTime);
    if (!time)
        time = InUnits(record.m_strTime, [](auto text) {
            // The end position is not checked, so text after a readable time is ignored; the date
            // below must be read to its end.
            size_t pos = 0;
            return ReadTime(text, pos, nullptr);
        });
    if (!time) return {};
    LogStamp stamp;
    stamp.ms = *time;
    const std::optional<int64_t> day =
        InUnits(record.m_strDate, [](auto text) -> std::optional<int64_t> {
            if constexpr (std::is_same_v<decltype(text), std::string_view>)
                if (text.size() == 5 && text[2] == '-') {
                    const int64_t month = FixedDigits(text, {0, 1}),
                                  date = FixedDigits(text, {3, 4});
                    // This layout is decided here without a second try. The lower bounds also
                    // refuse the -1 that FixedDigits gives for a non-digit.
                    if (month < 1 || month > 12 || date < 1 || date > 31) return {};
                    return kMonthStarts[static_cast<size_t>(month - 1)] + date - 1;
                }
            size_t pos = 0;
            const std::optional<int64_t> read = ReadDate(text, pos);
            return pos == text.size() ? read : std::nullopt;
        });
    // An empty or unreadable date still leaves a stamp, an undated one holding the time of day.
    if (day) {
        stamp.bDated = true;
        stamp.ms += *day * LogStamp::kDayMs;
    }
    return stamp;
}

bool StampRange::Holds(const LogStamp& stamp) const {
    // A dated span never holds an undated stamp, while an undated span tests the time of day of
    // dated stamps too.
    if (first.bDated) return stamp.bDated && first.ms <= stamp.ms && stamp.ms <= last.ms;
    const int64_t t = stamp.TimeOfDay();
    if (first.ms <= last.ms) return first.ms <= t && t <= last.ms;
    // The span crosses midnight: 23:50..00:10 holds 23:55 by the first test and 00:05 by the
    // second.
    return t >= first.ms || t <= last.ms;
}

std::optional<StampRange> ParseStampRange(std::u16string_view text) {
    const size_t dots = text.find(u"..");
    if (dots == std::u16string_view::npos) return {};
    const std::optional<Endpoint> a = ParseEndpoint(text.substr(0, dots));
    std::optional<Endpoint> b = ParseEndpoint(text.substr(dots + 2));
    if (!a || !b) return {};
    // An end without a date falls on the start's date, or on the next day when its time
    // comes before the start's.
    if (a->start.bDated && !b->start.bDated) {
        b->start.bDated = true;
        // Adds the midnight of the start's date. For "06-20 23:50..00:10" the end becomes 06-20
        // 00:10, which lies before the start and so moves to 06-21.
        b->start.ms += a->start.ms - a->start.TimeOfDay();
        if (b->start.ms < a->start.ms) b->start.ms += LogStamp::kDayMs;
    }
    if (!a->start.bDated && b->start.bDated) return {};
    // The end becomes the last millisecond its precision covers: "14:53" ends at 14:53:59.999.
    return StampRange{a->start, {b->start.bDated, b->start.ms + b->precision - 1}};
}

std::optional<int64_t> ParseAge(std::u16string_view text) {
    if (text.size() < 2) return {};
    int64_t unit = 0;
    switch (text.back()) {
        case u's':
            unit = 1000;
            break;
        case u'm':
            unit = 60'000;
            break;
        case u'h':
            unit = 3'600'000;
            break;
        case u'd':
            unit = LogStamp::kDayMs;
            break;
        default:
            return {};
    }
    size_t pos = 0;
    int64_t count = 0;
    const std::u16string_view digits = text.substr(0, text.size() - 1);
    // Nine digits at most keep the product within 64 bits, even when counted in days.
    if (!ReadNumber(digits, pos, 1, 9, count) || pos != digits.size()) return {};
    return count * unit;
}

bool WithinAge(const LogStamp& stamp, const LogStamp& last, int64_t span) {
    int64_t before = 0;
    if (stamp.bDated && last.bDated) {
        before = last.ms - stamp.ms;
    } else {
        // Without dates the span may reach back across midnight.
        before = (last.TimeOfDay() - stamp.TimeOfDay() + LogStamp::kDayMs) % LogStamp::kDayMs;
    }
    // A dated stamp later than `last` gives a negative distance and is refused.
    return before >= 0 && before <= span;
}
