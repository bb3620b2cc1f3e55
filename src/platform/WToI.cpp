/*
 * Reads a decimal integer from the front of a text, accumulating in 64 bits and clamping to the
 * int range at the end.
 */
#include "platform/WToI.h"

#include <climits>
#include <cstdint>
#include <cwctype>

int WToI(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Stopping here prevents 64-bit overflow on long digit runs, yet lets 2147483648 through
        // so that its negative is exact.
        if (value > int64_t(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
