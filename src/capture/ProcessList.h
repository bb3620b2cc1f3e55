#pragma once
// The device's list of processes, as `adb shell ps` gives it: the command lines that ask for
// it and the PID and name of each row of its answer.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The two forms of the question: toybox's `ps -A -o PID,NAME` (Android 8 and later), and
// plain `ps` for the toolbox of older devices, which lists every process unasked and knows
// no column choice.
enum class PsForm { PidAndName, Plain };

// "exec adb [-s SERIAL] shell ps ... 2>/dev/null", the serial quoted for the shell. adb's
// own errors are left out: only the table is read.
std::string MakeProcessListCommand(const std::string& serial, PsForm form);

using ProcessList = std::vector<std::pair<int32_t, std::u16string>>;

// The rows of a `ps` answer, in order. The first line that has both a PID and a NAME
// heading is the header; below it, each row gives the word under PID and the row's last
// word as the name (NAME is the last column of both forms, and older devices print a state
// column that their header does not name). Rows whose PID is not a positive number, and
// kernel threads ("[kthreadd]"), are left out; an answer without a header gives none.
// Names are UTF-8.
ProcessList ParseProcessList(std::string_view answer);
