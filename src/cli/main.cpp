// pellucor-cli: loads a log as the viewer does, filters it with one refilter pass and
// prints the rows the list would show, one record a line, fields separated by tabs. It also
// lists adb's devices, captures a device's log and follows a growing file, as the window does.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/HeadlessView.h"
#include "cli/LiveCommands.h"
#include "cli/RecordWriter.h"
#include "filter/LogEngine.h"
#include "log/LogFields.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"

namespace {

constexpr const char* kUsage =
    "usage: pellucor-cli [FILTER] [--count] FILE\n"
    "       pellucor-cli [FILTER] --capture [--serial SERIAL]\n"
    "       pellucor-cli [FILTER] --follow FILE\n"
    "       pellucor-cli --devices\n"
    "FILTER: [--codepage N] [--levels MASK] [--tag-show TEXT] [--tag-remove TEXT]\n"
    "        [--find TEXT] [--remove TEXT]\n";

enum class Mode { Load, Devices, Capture, Follow };

struct Options {
    Mode mode = Mode::Load;
    int codePage = kCodePageUtf8;
    int levels = kAllLevels;
    std::string tagShow, tagRemove, find, remove, file, serial;
    bool count = false;
};

bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--count")
            options.count = true;
        else if (arg == "--devices")
            options.mode = Mode::Devices;
        else if (arg == "--capture")
            options.mode = Mode::Capture;
        else if (arg == "--follow")
            options.mode = Mode::Follow;
        else if (arg == "--serial") {
            if (!(v = value())) return false;
            options.serial = v;
        } else if (arg == "--codepage") {
            if (!(v = value()) || !ParseInt(v, options.codePage)) return false;
        } else if (arg == "--levels") {
            if (!(v = value()) || !ParseInt(v, options.levels)) return false;
        } else if (arg == "--tag-show") {
            if (!(v = value())) return false;
            options.tagShow = v;
        } else if (arg == "--tag-remove") {
            if (!(v = value())) return false;
            options.tagRemove = v;
        } else if (arg == "--find") {
            if (!(v = value())) return false;
            options.find = v;
        } else if (arg == "--remove") {
            if (!(v = value())) return false;
            options.remove = v;
        } else if (arg.size() > 1 && arg[0] == '-')
            return false;
        else if (options.file.empty())
            options.file = argv[i];
        else
            return false;
    }
    switch (options.mode) {
        case Mode::Load:
            return !options.file.empty() && options.serial.empty();
        case Mode::Follow:
            return !options.file.empty() && options.serial.empty() && !options.count;
        case Mode::Capture:
            return options.file.empty() && !options.count;
        case Mode::Devices:
            return options.file.empty() && options.serial.empty() && !options.count;
    }
    return false;
}

const char* LoadEndError(LoadEnd end) {
    switch (end) {
        case LoadEnd::OutOfMemory:
            return "out of memory";
        case LoadEnd::ReadError:
            return "read error";
        default:
            return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Code pages -1 and 0 follow the user's locale, as the window's do.
    std::setlocale(LC_ALL, "");
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!CanDecodeCodePage(options.codePage)) {
        std::fprintf(stderr, "pellucor-cli: code page %d cannot be decoded here\n",
                     options.codePage);
        return 2;
    }
    if (options.mode == Mode::Devices) return RunDevices();
    CHeadlessView view;
    CLogEngine engine(view);
    engine.m_nCodePage = options.codePage;
    engine.m_criteria.m_nLevelMask = options.levels;
    engine.m_criteria.SetTagShow(WStr::FromUtf8(options.tagShow));
    engine.m_criteria.SetTagRemove(WStr::FromUtf8(options.tagRemove));
    engine.m_criteria.SetWordFind(WStr::FromUtf8(options.find));
    engine.m_criteria.SetWordRemove(WStr::FromUtf8(options.remove));
    if (options.mode == Mode::Capture) return RunCapture(engine, view, options.serial);
    if (options.mode == Mode::Follow) return RunFollow(engine, view, options.file);
    engine.StartRefilterThread();
    const CLogEngine::LoadOutcome outcome = engine.LoadLogFile(PathFromBytes(options.file));
    if (!outcome.opened) {
        std::fprintf(stderr, "pellucor-cli: cannot open %s\n", options.file.c_str());
        return 1;
    }
    const LogRows* rows = view.WaitForPass();
    engine.StopRefilterThread();
    if (const char* error = LoadEndError(outcome.end)) {
        std::fprintf(stderr, "pellucor-cli: %s: %s\n", options.file.c_str(), error);
        return 1;
    }
    if (options.count) {
        std::printf("%d\n", rows->GetSize());
        return 0;
    }
    RecordWriter writer;
    LogInfo row;
    for (int32_t i = 0; i < rows->GetSize(); ++i)
        if (engine.GetRow(*rows, i, row)) writer.Write(row);
    return 0;
}
