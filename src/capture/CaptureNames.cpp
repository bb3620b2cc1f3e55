/*
 * Settles where a capture is kept and builds the shell commands that fill it. ChooseCaptureDir
 * gives the folder, CreateCaptureFile makes an empty file there from a FormatTimeStamp stamp, and
 * the command from MakeCaptureCommand appends to that path. MakeResumeCommand names no file, so
 * that output stays on the shell's own streams. No state is kept between calls.
 */
#include "capture/CaptureNames.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ProgramDir.h"
#include "platform/ShellQuote.h"

namespace {

constexpr std::string_view kFilePrefix = "Nimbrel_ADB";
constexpr std::string_view kFileExtension = ".txt";

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Makes `dir` and the folders above it that are missing; private, as captures may be.
void MakeDirs(const std::string& dir) {
    // Starting at index 1 skips the leading slash: "/a/b" makes "/a", then "/a/b" once no slash is
    // left. Results of mkdir are ignored because folders that exist fail too; a real failure shows
    // when CreateCaptureFile opens its file.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        ::mkdir(dir.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

WStr FormatLocalTime(std::time_t time, const char* format) {
    std::tm local;
    if (!::localtime_r(&time, &local)) return {};
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return WStr::FromUtf8(std::string_view(text, length));
}

}  // namespace

WStr FormatTimeStamp(std::time_t time) {
    return FormatLocalTime(time, "%Y%m%d_%H%M%S");
}

std::string FormatClockTime(std::time_t time) {
    return FormatLocalTime(time, "%H:%M:%S").ToUtf8();
}

bool IsInstalledProgramDir(std::string_view dir) {
    for (const std::string_view system : {"/usr/bin", "/usr/local/bin", "/bin", PELLUCOR_BINDIR})
        if (dir == system) return true;
    return false;
}

std::string ChooseCaptureDir() {
    const std::string programDir = GetProgramDir();
    // Creating a file in a folder takes both write and search permission on it, hence the two
    // access bits.
    if (!programDir.empty() && !IsInstalledProgramDir(programDir) &&
        ::access(programDir.c_str(), W_OK | X_OK) == 0)
        return programDir;
    const std::string dir = UserCaptureDir();
    MakeDirs(dir);
    return dir;
}

std::string UserCaptureDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string base = data && data[0] == '/' ? data : HomeDir() + "/.local/share";
    return base + "/pellucor/captures";
}

CreatedFile CreateCaptureFile(const std::string& dir, const WStr& stamp) {
    std::string stem = dir;
    if (stem.empty() || stem.back() != '/') stem += '/';
    stem += kFilePrefix;
    stem += '_';
    stem += stamp.ToUtf8();
    const std::string first = stem + std::string(kFileExtension);
    std::string path = first;
    // The plain name is tried first, so the first number used is 2: a taken "X.txt" leads to
    // "X_2.txt", then "X_3.txt".
    for (int n = 2;; ++n) {
        // Exclusive, so that of two captures started at once only one gets a name; a link
        // of that name counts as taken, even when it leads nowhere.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return {path, 0};
        }
        // Only a taken name is cured by another number; with a missing folder, for instance, the
        // loop would never end without this return.
        if (errno != EEXIST) return {first, errno};
        path = stem + "_" + std::to_string(n) + std::string(kFileExtension);
    }
}

std::string MakeCaptureCommand(const std::string& file, const std::string& serial) {
    std::string command = "exec adb ";
    if (!serial.empty()) command += "-s " + ShellQuote(serial) + " ";
    // The order of the redirections matters: "2>&1" copies the output's target as it is at that
    // point, so it has to follow ">>" for adb's messages to reach the file.
    command += "logcat -v time >> " + ShellQuote(file) + " 2>&1";
    return command;
}

std::string MakeResumeCommand(const std::string& serial, const std::string& since) {
    std::string command = "exec adb -s " + ShellQuote(serial) + " logcat -v time";
    // A time such as "12-15 08:00:10.123" holds a space; unquoted, the shell would pass it as two
    // arguments.
    if (!since.empty()) command += " -T " + ShellQuote(since);
    return command;
}

std::string DescribeGap(const std::string& serial, std::time_t gone, std::time_t back) {
    return "device " + serial + " gone " + FormatClockTime(gone) + ", back " +
           FormatClockTime(back);
}

std::string MakeGapDivider(const std::string& gap) {
    return "--------- " + gap + "\n";
}
