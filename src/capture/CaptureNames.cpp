/*
 * Chooses the folder and name of a capture file, creates it, and builds the shell command that
 * fills it. The path CreateCaptureFile returns goes into MakeCaptureCommand, whose redirection
 * appends to the file already claimed. No state is kept between calls; the exclusive creation
 * alone settles which capture owns a name.
 */
#include "capture/CaptureNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ProgramDir.h"
#include "platform/ShellQuote.h"

namespace {

constexpr std::string_view kFilePrefix = "Nimbrel_ADB";
constexpr std::string_view kFileExtension = ".txt";

}  // namespace

WStr FormatTimeStamp(std::time_t time) {
    std::tm local;
    if (!::localtime_r(&time, &local)) return {};
    char text[128];
    // strftime returns 0 when the text does not fit, which gives an empty string.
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

CreatedFile CreateCaptureFile(const std::string& dir, const WStr& stamp) {
    std::string stem = dir;
    if (stem.empty() || stem.back() != '/') stem += '/';
    stem += kFilePrefix;
    stem += '_';
    stem += stamp.ToUtf8();
    const std::string first = stem + std::string(kFileExtension);
    std::string path = first;
    for (int n = 2;; ++n) {
        // Exclusive, so that of two captures started at once only one gets a name; a link
        // of that name counts as taken, even when it leads nowhere.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return {path, 0};
        }
        // Only a taken name is worth another number: after stem S come S_2, then S_3. Other errors
        // end the loop, which has no limit of its own.
        if (errno != EEXIST) return {first, errno};
        path = stem + "_" + std::to_string(n) + std::string(kFileExtension);
    }
}

std::string MakeCaptureCommand(const std::string& file, const std::string& serial) {
    std::string command = "exec adb ";
    if (!serial.empty()) command += "-s " + ShellQuote(serial) + " ";
    // The order matters: 2>&1 after the file's redirection sends adb's errors to the file too.
    command += "logcat -v time >> " + ShellQuote(file) + " 2>&1";
    return command;
}
