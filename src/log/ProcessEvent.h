#pragma once
#include <cstdint>

// What a line tells of a process: nothing, that a life of its PID begins with it, that it
// names the life it falls in, or that it ends that life (the next line begins another).
enum class ProcessEvent : uint8_t { None, Start, Mention, End };
