/*
 * GoogleTest finds the PrintTo overloads by argument lookup and calls them when a check on a
 * colour or rectangle fails.
 */
#pragma once
// Readable failure messages for the drawing types.
#include <ostream>
#include <string>
#include <string_view>

#include "list/render/Surface.h"

// Units of 0x80 and above become one '?' each, so a surrogate pair gives two.
inline std::string Narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
