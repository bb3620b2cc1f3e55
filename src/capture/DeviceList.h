#pragma once
// The device list: adb's answer to "adb devices", and the rows it gives.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WStr.h"

// At most this much of the answer is read.
inline constexpr size_t kDeviceAnswerBytes = 4095;
// How long the answer may take before adb and its shell are ended.
inline constexpr std::chrono::seconds kDeviceAnswerLimit{10};

struct DeviceAnswer {
    std::string text;  // adb's output and errors, as they came
    int exitCode;      // adb's exit status, as the shell reports it
};

// Runs "adb devices" through the shell, its output and errors into one pipe, and returns
// what it wrote until it closed the pipe. When that takes longer than `limit`, the shell's
// group is ended and the answer is what came so far. nullopt when the shell did not start.
std::optional<DeviceAnswer> ReadDeviceAnswer(std::chrono::milliseconds limit = kDeviceAnswerLimit);

// The device list's rows for an answer, in the order found: the text up to its first zero
// byte, one character per byte, cut into tokens at tabs, CRs and LFs. adb's header (with or
// without its trailing space), the state word "device", and whole lines that adb marks as
// its own notices (beginning with "* ") give no row; any other token gives one.
std::vector<WStr> ParseDeviceList(std::string_view text);
