#pragma once
#include <string_view>

// A line without its line end: CR LF, or else one final CR or LF.
inline std::u16string_view TrimLineEnd(std::u16string_view line) {
    const size_t size = line.size();
    if (size >= 2 && line[size - 2] == u'\r' && line[size - 1] == u'\n')
        return line.substr(0, size - 2);
    if (size > 0 && (line[size - 1] == u'\r' || line[size - 1] == u'\n'))
        return line.substr(0, size - 1);
    return line;
}
