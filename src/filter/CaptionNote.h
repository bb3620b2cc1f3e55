#pragma once
// The window's caption with a note after it, in parentheses: which member of a zip it shows,
// or what went wrong with what it names (a load stopped, a file that does not open, a capture
// that ended, a copy without memory). Every such note is put together here.
#include <string>
#include <string_view>

#include "platform/WStr.h"

inline WStr CaptionWithNote(const WStr& caption, std::u16string_view note) {
    std::u16string text(caption.ToU16());
    text += u" (";
    text += note;
    text += u")";
    return WStr(text);
}
