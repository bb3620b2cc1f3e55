#pragma once
// How a PID is read from text, wherever one stands: a log line's field, a process named in
// a message, the device's process list, a Process term. Decimal digits only, at most nine:
// Linux hands out none beyond 2^22, nine digits always fit, and a longer run is no PID
// rather than one cut short or wrapped round.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pid_field {

constexpr size_t kMaxDigits = 9;

// The PID whose digits begin at `pos`, which then moves past them; -1, and `pos` where it
// was, when no digit stands there or more than kMaxDigits do.
template <class Unit>
int32_t SkipPid(std::basic_string_view<Unit> text, size_t& pos) noexcept {
    size_t end = pos;
    int32_t pid = 0;
    while (end < text.size() && text[end] >= Unit('0') && text[end] <= Unit('9')) {
        if (end - pos == kMaxDigits) return -1;
        pid = pid * 10 + static_cast<int32_t>(text[end++] - Unit('0'));
    }
    if (end == pos) return -1;
    pos = end;
    return pid;
}

}  // namespace pid_field

// The PID a field holds, with the spaces logcat pads it with on either side; -1 when it
// holds anything else.
template <class Unit>
int32_t PidOfField(std::basic_string_view<Unit> field) noexcept {
    size_t pos = field.find_first_not_of(Unit(' '));
    if (pos == field.npos) return -1;
    const int32_t pid = pid_field::SkipPid(field, pos);
    while (pos < field.size() && field[pos] == Unit(' ')) ++pos;
    return pos == field.size() ? pid : -1;
}
