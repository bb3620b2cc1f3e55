#pragma once
// File names as the program's UTF-16 text and back, without losing a byte. Linux names are
// bytes; most are UTF-8, but not all. A byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC00 + byte, which no valid UTF-8 can give, so turning the text back
// yields exactly the bytes it came from. Such a name shows a replacement character.
#include <string>
#include <string_view>

#include "platform/WStr.h"

WStr PathFromBytes(std::string_view bytes);
std::string PathToBytes(std::u16string_view text);
