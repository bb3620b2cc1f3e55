#include "capture/CaptureNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProgramDir.h"
#include "platform/ShellQuote.h"

namespace {

constexpr std::string_view kFilePrefix = "Nimbrel_ADB";
constexpr std::string_view kFileExtension = ".txt";

bool Exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

WStr FormatTimeStamp(std::time_t time) {
    std::tm local;
    if (!::localtime_r(&time, &local)) return {};
    char text[128];
    const size_t length = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return WStr::FromUtf8(std::string_view(text, length));
}

bool IsInstalledProgramDir(std::string_view dir) {
    for (const std::string_view system : {"/usr/bin", "/usr/local/bin", "/bin", PELLUCOR_BINDIR})
        if (dir == system) return true;
    return false;
}

std::string ChooseCaptureDir() {
    const std::string programDir = GetProgramDir();
    if (!programDir.empty() && !IsInstalledProgramDir(programDir) &&
        ::access(programDir.c_str(), W_OK | X_OK) == 0)
        return programDir;
    return GetWorkingDir();
}

std::string MakeCaptureFilePath(const std::string& dir, const WStr& stamp) {
    std::string stem = dir;
    if (stem.empty() || stem.back() != '/') stem += '/';
    stem += kFilePrefix;
    stem += '_';
    stem += stamp.ToUtf8();
    std::string path = stem + std::string(kFileExtension);
    for (int n = 2; Exists(path); ++n)
        path = stem + "_" + std::to_string(n) + std::string(kFileExtension);
    return path;
}

std::string MakeCaptureCommand(const std::string& file, const std::string& serial) {
    std::string command = "adb ";
    if (!serial.empty()) command += "-s " + ShellQuote(serial) + " ";
    command += "logcat -v time > " + ShellQuote(file);
    return command;
}
