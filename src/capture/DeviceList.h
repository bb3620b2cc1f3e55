#pragma once
// The device list: adb's answer to "adb devices", the devices it names and their states in
// words, and whether adb can be started at all.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WStr.h"

class ChildProcess;

// At most this much of the answer is read.
inline constexpr size_t kDeviceAnswerBytes = 4095;
// How long the answer may take before adb and its shell are ended.
inline constexpr std::chrono::seconds kDeviceAnswerLimit{10};
// The one row of the list, and the caption, when there is no adb to run.
inline constexpr std::u16string_view kAdbMissingText =
    u"adb not found: install Android's platform tools, Debian package adb";
// adb's state word for a device that a capture can read.
inline constexpr std::u16string_view kReadyState = u"device";

// Whether the shell would find an adb to run on the search path, as `exec adb` searches it.
bool CanStartAdb();

struct DeviceAnswer {
    std::string text;  // adb's output and errors, as they came
    int exitCode;      // adb's exit status, as the shell reports it
};

// Runs "adb devices" through the shell, its output and errors into one pipe, and returns
// what it wrote until it closed the pipe. When that takes longer than `limit`, the shell's
// group is ended and the answer is what came so far. nullopt when the shell did not start.
std::optional<DeviceAnswer> ReadDeviceAnswer(std::chrono::milliseconds limit = kDeviceAnswerLimit);
// The same for a shell that `shell` has just started on kDevicesCommand, so that another
// thread may end it meanwhile.
DeviceAnswer CollectDeviceAnswer(ChildProcess& shell, std::chrono::milliseconds limit);

// A row of the device list.
struct DeviceRow {
    WStr text;    // as the list shows it: the serial, and the state in words when not ready
    WStr serial;  // what a capture passes to adb; empty on a line of adb's own words
    WStr state;   // adb's word for the device's state, "device" when it is ready
    bool IsReady() const { return !serial.empty() && state == kReadyState; }
};

// The rows for an answer, in the order found: the text up to its first zero byte, cut into
// lines at CRs and LFs. "SERIAL<tab>STATE" names a device (the serial's bytes kept as a
// path's are); adb's header (with or without its trailing space), blank lines and lines that
// adb marks as its own notices (beginning with "* ") give no row; any other line is a row of
// adb's words, one character per byte.
std::vector<DeviceRow> ParseDeviceList(std::string_view text);
// What a state means for the user: "unauthorized: accept the prompt on the device".
WStr StateInWords(const WStr& state);
// The row named `serial`; nullopt when the answer names no such device.
std::optional<DeviceRow> FindDevice(const std::vector<DeviceRow>& rows, const WStr& serial);
