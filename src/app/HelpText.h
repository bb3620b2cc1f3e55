#pragma once
#include <span>

// The lines shown in the list before any log is loaded, in UTF-8.
std::span<const char* const> HelpLines();
