#pragma once
#include <string_view>

// A line without its line end: CR LF, or else one final CR or LF.
template <class Unit>
std::basic_string_view<Unit> TrimLineEnd(std::basic_string_view<Unit> line) {
    const size_t size = line.size();
    if (size >= 2 && line[size - 2] == Unit('\r') && line[size - 1] == Unit('\n'))
        return line.substr(0, size - 2);
    if (size > 0 && (line[size - 1] == Unit('\r') || line[size - 1] == Unit('\n')))
        return line.substr(0, size - 1);
    return line;
}
