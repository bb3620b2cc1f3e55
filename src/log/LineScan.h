#pragma once
// The small steps every line form is read with, on UTF-16 units or on the bytes of a plain
// ASCII line, which are the same units one byte each. Each step that matches moves the
// position past what it matched; one that does not leaves it where it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace line_scan {

template <class Unit>
using Text = std::basic_string_view<Unit>;

template <class Unit>
[[gnu::always_inline]] inline bool IsDigit(Unit c) {
    return c >= Unit('0') && c <= Unit('9');
}

template <class Unit>
bool IsLetter(Unit c) {
    return (c >= Unit('a') && c <= Unit('z')) || (c >= Unit('A') && c <= Unit('Z'));
}

// The letters logcat writes for a line's priority: V D I W E F A, one bit each from 'A'.
template <class Unit>
[[gnu::always_inline]] inline bool IsLevelLetter(Unit c) {
    constexpr uint32_t kLetters = 1u << ('V' - 'A') | 1u << ('D' - 'A') | 1u << ('I' - 'A') |
                                  1u << ('W' - 'A') | 1u << ('E' - 'A') | 1u << ('F' - 'A') | 1u;
    const auto offset =
        static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(c)) - uint32_t('A');
    return offset < 32 && (kLetters >> offset & 1) != 0;
}

template <class Unit>
[[gnu::always_inline]] inline bool At(Text<Unit> line, size_t pos, char c) {
    return pos < line.size() && line[pos] == Unit(c);
}

// Skips the character `c` at `pos`.
template <class Unit>
[[gnu::always_inline]] inline bool Skip(Text<Unit> line, size_t& pos, char c) {
    if (!At(line, pos, c)) return false;
    ++pos;
    return true;
}

// Skips the ASCII text `ascii` at `pos`.
template <class Unit>
bool SkipText(Text<Unit> line, size_t& pos, std::string_view ascii) {
    if (line.size() < pos || line.size() - pos < ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if (line[pos + i] != Unit(ascii[i])) return false;
    pos += ascii.size();
    return true;
}

// Skips a run of characters accepted by `pred` from `pos`; returns how many were skipped.
template <class Unit, typename Pred>
[[gnu::always_inline]] inline size_t SkipRun(Text<Unit> line, size_t& pos, Pred pred) {
    const size_t start = pos;
    while (pos < line.size() && pred(line[pos])) ++pos;
    return pos - start;
}

template <class Unit>
[[gnu::always_inline]] inline size_t SkipSpaces(Text<Unit> line, size_t& pos) {
    return SkipRun(line, pos, [](Unit c) { return c == Unit(' '); });
}

template <class Unit>
[[gnu::always_inline]] inline size_t SkipDigits(Text<Unit> line, size_t& pos) {
    return SkipRun(line, pos, [](Unit c) { return IsDigit(c); });
}

// Exactly `count` digits, not followed by another.
template <class Unit>
[[gnu::always_inline]] inline bool SkipDigitsExactly(Text<Unit> line, size_t& pos, size_t count) {
    size_t end = pos;
    if (SkipDigits(line, end) != count) return false;
    pos = end;
    return true;
}

// A number as printf's "%5d" writes it after a separator: spaces, then digits. Gives the
// digits.
template <class Unit>
[[gnu::always_inline]] inline Text<Unit> SkipPaddedNumber(Text<Unit> line, size_t& pos) {
    size_t end = pos;
    SkipSpaces(line, end);
    const size_t digits = end;
    if (SkipDigits(line, end) == 0) return {};
    pos = end;
    return line.substr(digits, end - digits);
}

// The text in [start, end) without the spaces that pad it on the right.
template <class Unit>
[[gnu::always_inline]] inline Text<Unit> TrimmedRight(Text<Unit> line, size_t start, size_t end) {
    while (end > start && line[end - 1] == Unit(' ')) --end;
    return line.substr(start, end - start);
}

// Where ": " first stands at or after `from`, or where a ':' ends the line: the end of a tag
// that a colon closes, whose message may be empty and its space then trimmed away. npos
// when neither.
template <class Unit>
[[gnu::always_inline]] inline size_t TagColon(Text<Unit> line, size_t from) {
    for (size_t i = from; i + 1 < line.size(); ++i) {
        const Unit* colon =
            std::char_traits<Unit>::find(line.data() + i, line.size() - 1 - i, Unit(':'));
        if (!colon) break;
        i = static_cast<size_t>(colon - line.data());
        if (line[i + 1] == Unit(' ')) return i;
    }
    return !line.empty() && line.size() > from && line.back() == Unit(':') ? line.size() - 1
                                                                           : Text<Unit>::npos;
}

// The message after a tag's colon at `colon`: past the colon and its space.
template <class Unit>
[[gnu::always_inline]] inline Text<Unit> AfterColon(Text<Unit> line, size_t colon) {
    return colon + 2 <= line.size() ? line.substr(colon + 2) : Text<Unit>();
}

}  // namespace line_scan
