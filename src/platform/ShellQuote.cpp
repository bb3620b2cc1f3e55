/*
 * Builds one double-quoted shell word in a single pass: a$b becomes "a\$b", quotes included.
 */
#include "platform/ShellQuote.h"

std::string ShellQuote(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    for (const char c : value) {
        if (c == '$' || c == '`' || c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}
