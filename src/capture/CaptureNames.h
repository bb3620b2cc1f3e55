#pragma once
// The capture file's name and the command lines that run adb.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/WStr.h"

// adb takes the shell's place, so that it is the program's own child.
inline constexpr std::string_view kDevicesCommand = "exec adb devices";

// Local time as "%Y%m%d_%H%M%S"; empty when it cannot be converted or formatted.
WStr FormatTimeStamp(std::time_t time);

// Whether `dir` is a folder that installed programs live in. Those belong to the package
// manager even where the user may write them (root), so no capture file goes there.
bool IsInstalledProgramDir(std::string_view dir);

// The user's own folder for capture files: "$XDG_DATA_HOME/pellucor/captures", or
// "~/.local/share/pellucor/captures" when XDG_DATA_HOME is unset or not an absolute path.
std::string UserCaptureDir();

// Where capture files go: the program's folder, or UserCaptureDir() (made when missing) for
// an installed program or one that may not write beside itself.
std::string ChooseCaptureDir();

// A new, empty capture file, or why none could be made.
struct CreatedFile {
    std::string path;  // the file made; on failure, the first name tried
    int error;         // 0, or the errno of the failure
};

// Creates "<dir>/Nimbrel_ADB_<stamp>.txt" exclusively. When a file of that name exists
// already, "_2", "_3" and so on go before ".txt", so that a capture never shares another
// one's file, even one started at the same moment.
CreatedFile CreateCaptureFile(const std::string& dir, const WStr& stamp);

// "exec adb logcat -v time >> FILE 2>&1", with "-s SERIAL" after "adb" when `serial` is not
// empty; both values quoted for the shell. adb takes the shell's place and appends its
// output and its messages to the file that CreateCaptureFile made.
std::string MakeCaptureCommand(const std::string& file, const std::string& serial);

// "exec adb -s SERIAL logcat -v time -T SINCE" for a device that came back, its output and
// messages left to the shell's own: logcat gives the lines from `since` on, or its whole
// buffer when `since` is empty.
std::string MakeResumeCommand(const std::string& serial, const std::string& since);

// Local time as "%H:%M:%S", as the divider of a gap shows it.
std::string FormatClockTime(std::time_t time);

// How a gap is told: "device SERIAL gone HH:MM:SS, back HH:MM:SS".
std::string DescribeGap(const std::string& serial, std::time_t gone, std::time_t back);
// The row that marks a gap in the capture file, in the form of the lines logcat itself
// prints ("--------- beginning of main"), line end included.
std::string MakeGapDivider(const std::string& gap);
