#pragma once
#include <string_view>

// The text of string resource `nId` in UTF-8; empty when there is none.
std::string_view LoadResString(int nId);
