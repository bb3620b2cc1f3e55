/*
 * Scales integers by a ratio in 64-bit arithmetic, so that the product can't overflow before the
 * division.
 */
#include "platform/qt/DialogUnits.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t product = int64_t(a) * b;
    // Half the divisor, added to the magnitude, does the rounding: 7 * 6 / 4 gives (42 + 2) / 4 =
    // 11.
    const int64_t half = std::llabs(int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t(c));
    if (magnitude > INT_MAX) return -1;
    return static_cast<int>(negative ? -magnitude : magnitude);
}
