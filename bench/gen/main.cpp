// pellucor-gen: writes a seeded, realistic logcat file for benchmarks and trials.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gen/LogWriter.h"

namespace {

constexpr std::string_view kUsage =
    "usage: pellucor-gen [--seed N] [--size BYTES | --lines N]\n"
    "                    [--format time|threadtime|brief|mixed|long|process|thread|tag]\n"
    "                    [--encoding utf8|utf16|cp949]\n"
    "                    [--crlf] -o FILE\n"
    "BYTES may end in K, M or G (powers of 1024); the file ends at the first line end past it.\n";

// The lengths go in as precisions because a string_view need not end in a NUL. The 2 returned here
// becomes the exit code, which keeps a wrong command line apart from a failed run's 1.
int UsageError(std::string_view why) {
    std::fprintf(stderr, "pellucor-gen: %.*s\n%.*s", static_cast<int>(why.size()), why.data(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
}

// A decimal count with an optional binary K, M or G suffix.
std::optional<uint64_t> ParseCount(std::string_view text) {
    uint64_t value = 0;
    // from_chars accepts no leading space or sign for an unsigned value and reports overflow as an
    // error. It leaves `end` at the first character that is not a digit, so "64K" gives 64 and the
    // suffix "K", while "1.5M" gives 1 and is refused below for the suffix ".5M".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    const std::string_view suffix(end, text.data() + text.size() - end);
    static const std::map<std::string_view, int> kShifts = {
        {"", 0}, {"K", 10}, {"M", 20}, {"G", 30}};
    const auto shift = kShifts.find(suffix);
    // The limit is tested before the shift, which would drop the high bits silently: with "G" the
    // largest count accepted is UINT64_MAX >> 30, or 17179869183.
    if (shift == kShifts.end() || value > (UINT64_MAX >> shift->second)) return std::nullopt;
    return value << shift->second;
}

template <typename T>
std::optional<T> Lookup(const std::map<std::string_view, T>& names, std::string_view name) {
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional<T>(found->second);
}

}  // namespace

// Exits with 0 after a complete file or the help text, 1 when the file cannot be opened, generated
// or written, and 2 for a bad command line.
int main(int argc, char** argv) {
    static const std::map<std::string_view, LogFormat> kFormats = {
        {"time", LogFormat::Time},     {"threadtime", LogFormat::ThreadTime},
        {"brief", LogFormat::Brief},   {"mixed", LogFormat::Mixed},
        {"long", LogFormat::Long},     {"process", LogFormat::Process},
        {"thread", LogFormat::Thread}, {"tag", LogFormat::Tag},
    };
    static const std::map<std::string_view, TextEncoding> kEncodings = {
        {"utf8", TextEncoding::Utf8},
        {"utf16", TextEncoding::Utf16},
        {"cp949", TextEncoding::Cp949},
    };

    GenOptions options;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return 0;
        }
        if (arg == "--crlf") {
            options.crlf = true;
            continue;
        }
        // Every option handled below takes a value, so an option without one belongs above this
        // line.
        if (i + 1 == argc) return UsageError(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        std::optional<uint64_t> count;
        // Each condition tests the value as well as the name, so a known option with a bad value
        // falls through to the last else. A size or line count of 0 ends there too, because 0
        // means "not given" in the checks after the loop; a seed of 0 is accepted.
        if (arg == "-o") {
            path = value;
        } else if (arg == "--seed" && (count = ParseCount(value))) {
            options.seed = *count;
        } else if (arg == "--size" && (count = ParseCount(value)) && *count > 0) {
            options.sizeBytes = *count;
        } else if (arg == "--lines" && (count = ParseCount(value)) && *count > 0) {
            options.lineCount = *count;
        } else if (const auto format = Lookup(kFormats, value); arg == "--format" && format) {
            options.format = *format;
        } else if (const auto encoding = Lookup(kEncodings, value);
                   arg == "--encoding" && encoding) {
            options.encoding = *encoding;
        } else {
            return UsageError("bad option " + std::string(arg) + " " + std::string(value));
        }
    }
    if (path.empty()) return UsageError("no output file (-o FILE)");
    if (options.sizeBytes != 0 && options.lineCount != 0)
        return UsageError("give --size or --lines, not both");
    if (options.sizeBytes == 0 && options.lineCount == 0)
        return UsageError("give --size or --lines");

    // Opening empties a file that already exists, so it waits until the whole command line has
    // passed. The "b" keeps the generated line ends as they are on platforms that translate them.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "pellucor-gen: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    GenSummary summary;
    try {
        summary = WriteLog(options, [file](std::string_view bytes) {
            return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        });
    } catch (const std::exception& error) {
        std::fclose(file);
        std::fprintf(stderr, "pellucor-gen: %s\n", error.what());
        return 1;
    }
    // fclose stands first in the condition so that it runs even when the log is incomplete. It
    // also writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !summary.complete) {
        std::fprintf(stderr, "pellucor-gen: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "pellucor-gen: %llu bytes, %llu lines\n",
                 static_cast<unsigned long long>(summary.bytes),
                 static_cast<unsigned long long>(summary.lines));
    return 0;
}
