// pellucor-cli: prints the rows the viewer's list would show for a log, one record a line,
// fields separated by tabs: all of a log loaded as the viewer loads it, or, with a filter,
// the passing records as a stream that keeps none; a count streams too. It also
// lists adb's devices, captures a device's log and follows a growing file, as the window does.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CrashWriter.h"
#include "cli/FilterStream.h"
#include "cli/HeadlessView.h"
#include "cli/LiveCommands.h"
#include "cli/RecordWriter.h"
#include "cli/StdoutCheck.h"
#include "filter/FilterFile.h"
#include "filter/LogEngine.h"
#include "log/LogFields.h"
#include "log/SaveShownLines.h"
#include "platform/ArchiveReader.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"

namespace {

constexpr const char* kUsage =
    "usage: pellucor-cli [FILTER] [--count | --raw] FILE\n"
    "       pellucor-cli --crashes [--group] FILE\n"
    "       pellucor-cli --crashes --capture [--serial SERIAL] | --follow FILE\n"
    "       pellucor-cli [FILTER] --capture [--serial SERIAL]\n"
    "       pellucor-cli [FILTER] --follow FILE\n"
    "       pellucor-cli --devices\n"
    "       pellucor-cli --help | --version\n"
    "FILTER: [--filter FILTERFILE] [--codepage N] [--levels MASK] [--tag-show TEXT]\n"
    "        [--tag-remove TEXT]\n"
    "        [--find TEXT] [--remove TEXT] [--process TEXT] [--ignore-case] [--regex]\n";

constexpr const char* kOptionHelp =
    "Prints the rows of FILE that pass the filter, one record a line, fields separated by tabs;\n"
    "with --capture or --follow, prints each new record that passes as it arrives.\n"
    "\n"
    "  --filter FILE      apply a filter file as the window saves it; the options below are\n"
    "                     added to it, each box given there and here is an error\n"
    "  --codepage N       decode with code page N: 65001 UTF-8 (default), 949, -1 the locale's\n"
    "  --levels MASK      show the levels whose bits are set: V 1, D 2, I 4, W 8, E 16\n"
    "  --tag-show TEXT    show only records whose tag contains a term\n"
    "  --tag-remove TEXT  hide records whose tag is exactly a term\n"
    "  --find TEXT        show only records whose message contains a term\n"
    "  --remove TEXT      hide records whose message contains a term\n"
    "  --process TEXT     show only records of a process whose name, as the log knows it at\n"
    "                     the record, contains a term; a term of digits is a PID\n"
    "  --ignore-case      every TEXT matches ignoring case (Unicode simple case folding)\n"
    "  --regex            every TEXT is one regular expression (PCRE2 syntax), \"|\" included;\n"
    "                     with --tag-remove it must match a whole tag. A pattern that does\n"
    "                     not compile is an error\n"
    "  --query QUERY      show only records that pass QUERY as well (see below)\n"
    "  --match-case       QUERY matches case-sensitively; it ignores case otherwise\n"
    "  --count            print the number of rows instead of the rows\n"
    "  --crashes          print the crashes and ANRs instead of the rows, one a line: first\n"
    "                     line, time, PID, process, kind, signature and headline; with\n"
    "                     --capture or --follow, each as its block ends\n"
    "  --group            with --crashes: one line per signature, with its count first\n"
    "  --raw              print the lines of the rows as FILE has them: its bytes, its code\n"
    "                     page or UTF-16 with its mark, its line ends\n"
    "  --devices          print the serials of the devices adb lists, one a line; a device\n"
    "                     that is not ready has a tab and its state after its serial\n"
    "  --capture          capture the log of a device through adb until interrupted; a\n"
    "                     device that goes away is waited for and its log goes on\n"
    "  --serial SERIAL    with --capture: the device to capture from\n"
    "  --follow FILE      follow a growing log file until interrupted; one truncated\n"
    "                     or renamed and replaced is read again from its start\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "TEXT is a list of terms separated by \"|\"; terms match case-sensitively unless\n"
    "--ignore-case is given.\n"
    "A capture's file goes beside the program, or, for an installed program or one that may\n"
    "not write there, into $XDG_DATA_HOME/pellucor/captures (~/.local/share/pellucor/captures\n"
    "when XDG_DATA_HOME is not set); its path is printed on standard error as it starts.\n"
    "\n"
    "QUERY is terms separated by spaces; a value with spaces is quoted (message:\"two words\"):\n"
    "  word, \"two words\"      any field contains it     tag:T message:T line:T  field contains "
    "T\n"
    "  package:P process:P    the process name at that line contains P    pid:N  PID is N\n"
    "  level:L                L or more severe (V D I W E F A, or names: level:error)\n"
    "  is:crash               a line of a crash or ANR block  is:stacktrace  a stack frame\n"
    "  age:30s age:5m age:2h age:1d      within that span before the log's last timestamp\n"
    "  time:14:53:00..14:53:05, time:\"06-20 14:53:00..06-20 14:53:05.500\"   from A to B\n"
    "-key: negates, key~: takes a PCRE2 pattern, key=: compares the whole field. Terms of one\n"
    "key are alternatives; other keys, negated terms and words must all hold; &, | and\n"
    "parentheses take precedence. An invalid query is an error naming its offset.\n";

// Answers a lone --help or --version; false when the command line asks for work.
bool AnswerInfoRequest(int argc, char** argv) {
    // Beside other arguments neither word is answered here: ParseOptions then refuses it as an
    // unknown option, unless it stands as the value of the option before it.
    if (argc != 2) return false;
    const std::string_view arg = argv[1];
    if (arg == "--version")
        std::printf("pellucor-cli %s\n", PELLUCOR_VERSION);
    else if (arg == "--help")
        std::printf("%s\n%s", kUsage, kOptionHelp);
    else
        return false;
    return true;
}

enum class Mode { Load, Devices, Capture, Follow };

struct Options {
    Mode mode = Mode::Load;
    int codePage = kCodePageUtf8;
    int levels = kAllLevels;
    std::string tagShow, tagRemove, find, remove, process, file, serial, filterFile, query;
    MatchMode termMode;
    bool count = false;
    bool matchCase = false;
    bool crashes = false, group = false;
    bool raw = false;
};

// Takes a decimal number only when it fills the whole text: "-1" passes, while "", "12x" and
// "0x10" (which stops at the x) fail and leave `value` as it was.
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
        else if (arg == "--raw")
            options.raw = true;
        else if (arg == "--ignore-case")
            options.termMode.bIgnoreCase = true;
        else if (arg == "--regex")
            options.termMode.bRegex = true;
        else if (arg == "--match-case")
            options.matchCase = true;
        else if (arg == "--crashes")
            options.crashes = true;
        else if (arg == "--group")
            options.group = true;
        else if (arg == "--devices")
            options.mode = Mode::Devices;
        else if (arg == "--capture")
            options.mode = Mode::Capture;
        else if (arg == "--follow")
            options.mode = Mode::Follow;
        else if (arg == "--filter") {
            if (!(v = value())) return false;
            options.filterFile = v;
        } else if (arg == "--serial") {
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
        } else if (arg == "--process") {
            if (!(v = value())) return false;
            options.process = v;
        } else if (arg == "--query") {
            if (!(v = value())) return false;
            options.query = v;
        } else if (arg.size() > 1 && arg[0] == '-')
            return false;
        else if (options.file.empty())
            options.file = argv[i];
        else
            return false;
    }
    // The crashes are found in every line, whatever a filter would show.
    const bool filtered = options.levels != kAllLevels || !options.tagShow.empty() ||
                          !options.tagRemove.empty() || !options.find.empty() ||
                          !options.remove.empty() || !options.process.empty();
    if (options.crashes && (filtered || options.count)) return false;
    if (options.group && (!options.crashes || options.mode != Mode::Load)) return false;
    switch (options.mode) {
        case Mode::Load:
            return !options.file.empty() && options.serial.empty() &&
                   !(options.count && options.raw);
        case Mode::Follow:
            return !options.file.empty() && options.serial.empty() && !options.count &&
                   !options.raw;
        case Mode::Capture:
            return options.file.empty() && !options.count && !options.raw;
        case Mode::Devices:
            return options.file.empty() && options.serial.empty() && !options.count && !options.raw;
    }
    return false;
}

// Gives the criteria the term options; false, after one line that names the option, when
// one of them is a pattern that does not compile.
bool SetTerms(const Options& options, FilterCriteria& criteria) {
    const struct {
        TermBox box;
        const char* option;
        const std::string& text;
    } terms[] = {
        {TermBox::TagShow, "--tag-show", options.tagShow},
        {TermBox::TagRemove, "--tag-remove", options.tagRemove},
        {TermBox::WordFind, "--find", options.find},
        {TermBox::WordRemove, "--remove", options.remove},
        {TermBox::Process, "--process", options.process},
    };
    for (const auto& term : terms) {
        // A box the filter file set keeps its terms, unless the command line names it too.
        if (term.text.empty()) continue;
        if (!criteria.Matcher(term.box)->Text().empty()) {
            std::fprintf(stderr, "pellucor-cli: %s: the filter file sets this box too\n",
                         term.option);
            return false;
        }
        criteria.SetMode(term.box, options.termMode);
        criteria.SetText(term.box, WStr::FromUtf8(term.text));
        if (const PatternFault* fault = criteria.Matcher(term.box)->Fault()) {
            std::fprintf(stderr, "pellucor-cli: %s: invalid pattern at offset %zu: %s\n",
                         term.option, fault->offset, WStr(fault->message).ToUtf8().c_str());
            return false;
        }
    }
    return true;
}

// Applies the filter file, when one is given; false, after a message, when it cannot be read
// or a line of it is wrong.
bool ApplyFilterFile(const Options& options, FilterCriteria& criteria) {
    if (options.filterFile.empty()) return true;
    std::ifstream in(options.filterFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof()) {
        std::fprintf(stderr, "pellucor-cli: cannot read %s\n", options.filterFile.c_str());
        return false;
    }
    const ParsedFilter parsed = ParseFilterFile(text);
    for (const std::string& key : parsed.unknownKeys)
        std::fprintf(stderr, "pellucor-cli: %s: unknown key %s ignored\n",
                     options.filterFile.c_str(), key.c_str());
    if (!parsed.settings) {
        std::fprintf(stderr, "pellucor-cli: %s:%d: %s\n", options.filterFile.c_str(),
                     parsed.errorLine, parsed.error.c_str());
        return false;
    }
    ApplySettings(*parsed.settings, criteria);
    return true;
}

// Gives the criteria the query; false, after one line that says where it failed, when it
// does not parse.
bool SetQuery(const Options& options, FilterCriteria& criteria) {
    auto query = std::make_shared<const Query>(
        Query::Parse(WStr::FromUtf8(options.query).ToU16(), !options.matchCase));
    if (const std::optional<QueryError>& error = query->Error()) {
        std::fprintf(stderr, "pellucor-cli: --query: %s at offset %zu\n",
                     WStr(error->message).ToUtf8().c_str(), error->offset);
        return false;
    }
    criteria.SetQuery(std::move(query));
    return true;
}

int CannotOpen(const Options& options) {
    std::fprintf(stderr, "pellucor-cli: cannot open %s\n", options.file.c_str());
    return 1;
}

// The exit status of a read that ended as `end`, once what was read has been printed: a read
// that lost lines says why, after those rows.
int ReadEndStatus(const Options& options, LoadEnd end) {
    const char* error = LoadEndText(end);
    if (!error) return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "pellucor-cli: %s: %s\n", options.file.c_str(), error);
    return 1;
}

// Prints the records of the file that pass the filter as they are parsed, keeping none; or
// only counts them.
int PrintStreamed(const Options& options, const FilterSnapshot& criteria) {
    StreamOutcome outcome;
    {
        RecordWriter writer;
        outcome = StreamFilteredRecords(options.file, options.codePage, criteria,
                                        options.count ? nullptr : &writer, DefaultParseThreads());
    }
    if (!outcome.opened) return CannotOpen(options);
    if (options.count) std::printf("%lld\n", static_cast<long long>(outcome.rows));
    return ReadEndStatus(options, outcome.end);
}

// Prints the lines of `rows` as the file has them, read again; false, after a message, when
// the file changed meanwhile or could not be read.
bool PrintRaw(const Options& options, const LogEngine& engine, const LogRows& rows) {
    const std::optional<LogEngine::LoadedSource> loaded = engine.GetLoadedSource();
    if (!loaded) return true;
    SaveRequest request;
    request.source = options.file;
    request.stamp = loaded->stamp;
    request.bGrowing = !loaded->bWhole;
    request.codePage = options.codePage;
    engine.ReadRows([&] {
        request.records = engine.m_allLogs.GetSize();
        for (int32_t row = 0; row < rows.GetSize(); ++row)
            request.lineIndexes.push_back(rows.LineIndexAt(row));
    });
    const SaveOutcome outcome = WriteShownLines(request, [](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    });
    if (outcome.end == SaveEnd::Written || outcome.end == SaveEnd::WriteFailed) return true;
    std::fflush(stdout);
    std::fprintf(stderr, "pellucor-cli: %s: %s\n", options.file.c_str(),
                 outcome.end == SaveEnd::ReadFailed ? std::strerror(outcome.error)
                                                    : "changed while it was read");
    return false;
}

// Prints the rows of the file loaded into the store, as the window would show them, or their
// count, or their lines as the file has them, or the crashes found in them.
int PrintLoaded(const Options& options, LogEngine& engine, HeadlessView& view) {
    engine.StartRefilterThread();
    const LogEngine::LoadOutcome outcome = engine.LoadLogFile(PathFromBytes(options.file));
    if (!outcome.opened) return CannotOpen(options);
    const LogRows* rows = view.WaitForPass();
    engine.StopRefilterThread();
    if (options.count) {
        std::printf("%d\n", rows->GetSize());
    } else if (options.crashes) {
        CrashWriter crashes(engine);
        const std::vector<Crash> found = engine.m_crashes.CopyFrom();
        if (options.group)
            crashes.WriteGroups(found);
        else
            for (const Crash& crash : found) crashes.Write(crash);
    } else if (options.raw) {
        if (!PrintRaw(options, engine, *rows)) return 1;
    } else {
        RecordWriter writer;
        LogInfo row;
        LineIndex line(0);
        for (int32_t i = 0; i < rows->GetSize(); ++i)
            if (engine.GetRow(*rows, i, row, line)) writer.Write(row, line);
    }
    return ReadEndStatus(options, outcome.end);
}

}  // namespace

int main(int argc, char** argv) {
    std::atexit(CheckStdoutAtExit);
    // Code pages -1 and 0 follow the user's locale, as the window's do.
    std::setlocale(LC_ALL, "");
    if (AnswerInfoRequest(argc, argv)) return 0;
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
    if (options.mode == Mode::Follow && ArchiveKindOfPath(options.file) != ArchiveKind::None) {
        std::fprintf(stderr, "pellucor-cli: %s is compressed and cannot be followed\n",
                     options.file.c_str());
        return 2;
    }
    if (options.mode == Mode::Devices) return RunDevices();
    HeadlessView view;
    LogEngine engine(view);
    engine.m_nCodePage = options.codePage;
    if (!ApplyFilterFile(options, engine.m_criteria)) return 2;
    engine.m_criteria.m_nLevelMask &= options.levels;
    if (!SetTerms(options, engine.m_criteria) || !SetQuery(options, engine.m_criteria)) return 2;
    // The capture's rows are printed as they come: a line that a name from the device shows
    // later has been passed over for good.
    engine.m_bRefilterOnNaming = false;
    if (options.mode == Mode::Capture)
        return RunCapture(engine, view, options.serial, options.crashes);
    if (options.mode == Mode::Follow) return RunFollow(engine, view, options.file, options.crashes);
    // A process may be named only by a later line, so the Process terms need the whole log
    // in the store, as do the lines printed raw and a query's age, counted from the last
    // line; every other filter, and a count, streams.
    if (const FilterSnapshot criteria = engine.m_criteria.Snapshot();
        !options.crashes && !options.raw && (options.count || criteria.IsFilterActive()) &&
        !criteria.HasProcessTerms() && !criteria.QueryNeedsLog())
        return PrintStreamed(options, criteria);
    return PrintLoaded(options, engine, view);
}
