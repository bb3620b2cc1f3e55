#pragma once
// Values inserted into a shell command: a path or a device serial must arrive at the
// program as one word, whatever it holds, and never run anything of its own.
#include <string>
#include <string_view>

// `value` in double quotes, with the four characters that stay special inside them ($, `, "
// and \) escaped by a backslash. A newline stays literal inside the quotes.
std::string ShellQuote(std::string_view value);
