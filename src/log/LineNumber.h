#pragma once
// The text of a line number, as the Line column shows it: decimal digits, no separators.
#include <charconv>
#include <cstdint>
#include <string_view>

// Up to 20 digits and a sign, which any 64-bit number fits.
struct LineNumberText {
    char digits[24];
    size_t length;

    std::string_view View() const { return {digits, length}; }
};

inline LineNumberText FormatLineNumber(int64_t number) {
    LineNumberText text{};
    text.length = static_cast<size_t>(
        std::to_chars(text.digits, text.digits + sizeof text.digits, number).ptr - text.digits);
    return text;
}
