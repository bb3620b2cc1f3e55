#pragma once
// The capture file's name and the command lines that run adb.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/WStr.h"

inline constexpr std::string_view kDevicesCommand = "adb devices";

// Local time as "%Y%m%d_%H%M%S"; empty when it cannot be converted or formatted.
WStr FormatTimeStamp(std::time_t time);

// Whether `dir` is a folder that installed programs live in. Those belong to the package
// manager even where the user may write them (root), so no capture file goes there.
bool IsInstalledProgramDir(std::string_view dir);

// Where capture files go: the program's folder, or the working directory for an installed
// program or one that may not write beside itself.
std::string ChooseCaptureDir();

// "<dir>/Nimbrel_ADB_<stamp>.txt". When a file of that name exists already, "_2", "_3" and
// so on go before ".txt", so that a capture never starts another one's file afresh.
std::string MakeCaptureFilePath(const std::string& dir, const WStr& stamp);

// "adb logcat -v time > FILE", or "adb -s SERIAL logcat -v time > FILE" when `serial` is
// not empty; both values quoted for the shell.
std::string MakeCaptureCommand(const std::string& file, const std::string& serial);
