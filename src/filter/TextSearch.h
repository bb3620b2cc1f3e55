#pragma once
// Case-sensitive substring search on UTF-16 units, the inner loop of every word filter
// pass over millions of messages.
#include <string_view>

bool ContainsText(std::u16string_view text, std::u16string_view term) noexcept;
