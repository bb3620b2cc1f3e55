#pragma once
// Names the calling thread after its role, so that a look at the process (top -H, a debugger,
// /proc/self/task/*/comm) tells this program's own threads from those of its libraries.
#include <string_view>

// What the name of every thread the program starts begins with.
inline constexpr std::string_view kThreadNamePrefix = "pc-";

// The prefix, then `role`, cut to the 15 bytes the kernel keeps of a name.
void NameThisThread(std::string_view role);
