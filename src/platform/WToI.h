#pragma once
#include <string_view>

// Decimal text to a number as the C run-time's _wtoi reads it: leading blanks, an optional
// sign, then digits up to the first other character; 0 when no digit follows. Values
// beyond the 32-bit range stop at its ends.
int WToI(std::u16string_view text);
