#pragma once
// Where the running program lives.
#include <string>

// The folder of the program's executable file, without a trailing slash unless it is the
// root; empty when the system does not tell.
std::string GetProgramDir();

// The process's current working directory; empty when it cannot be had.
std::string GetWorkingDir();
