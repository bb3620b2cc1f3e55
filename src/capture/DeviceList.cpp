/*
 * Asks adb for its devices and turns the answer into rows. ReadDeviceAnswer starts the shell and
 * hands it to CollectDeviceAnswer, which gathers the text and exit code under one time limit.
 * ParseDeviceList works on the text alone, and FindDevice searches the rows it gives. CanStartAdb
 * looks along the search path without running anything.
 */
#include "capture/DeviceList.h"

#include <unistd.h>

#include <cstdlib>

#include "capture/CaptureNames.h"
#include "platform/ChildProcess.h"
#include "platform/PathText.h"

namespace {

// dash's search path when PATH is not set.
constexpr std::string_view kDefaultSearchPath =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

bool IsHeader(std::string_view line) {
    return line == "List of devices attached" || line == "List of devices attached ";
}

// Each byte as the character of the same value: adb's own words are ASCII.
WStr BytesAsCharacters(std::string_view bytes) {
    std::u16string wide(bytes.size(), u'\0');
    // Without the cast, a byte such as 0xC3 would become 0xFFC3 where char is signed.
    for (size_t i = 0; i < bytes.size(); ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
    return WStr(wide);
}

// adb follows "no permissions" with its advice on udev rules and a web address.
std::string_view StateWord(std::string_view state) {
    constexpr std::string_view kNoPermissions = "no permissions";
    // Cut to the bare words because StateInWords compares the whole state and would miss it with
    // the advice attached.
    return state.starts_with(kNoPermissions) ? kNoPermissions : state;
}

}  // namespace

bool CanStartAdb() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? std::string_view(path) : kDefaultSearchPath;
    for (;;) {
        const size_t colon = dirs.find(':');
        // With no colon left, the count is npos and takes the last entry whole. "/a::/b" is tried
        // as "/a/adb", "./adb" and "/b/adb".
        const std::string_view dir = dirs.substr(0, colon);
        // An empty entry is the working directory.
        const std::string file = (dir.empty() ? std::string(".") : std::string(dir)) + "/adb";
        if (::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

std::optional<DeviceAnswer> ReadDeviceAnswer(std::chrono::milliseconds limit) {
    ChildProcess shell;
    if (!shell.Start(std::string(kDevicesCommand), ChildOutput::Pipe)) return std::nullopt;
    return CollectDeviceAnswer(shell, limit);
}

DeviceAnswer CollectDeviceAnswer(ChildProcess& shell, std::chrono::milliseconds limit) {
    // Reading and waiting for the exit share this deadline, so together they get `limit` once, not
    // twice.
    const auto deadline = ChildProcess::Clock::now() + limit;
    DeviceAnswer answer{std::string(kDeviceAnswerBytes, '\0'), 0};
    size_t got = 0;
    const OutputEnd end = shell.ReadOutput(answer.text.data(), answer.text.size(), deadline, got);
    // Cuts off the zero bytes that the buffer was filled with beyond what was read.
    answer.text.resize(got);
    // A shell that closed its output but does not exit in time is ended as well, like one whose
    // answer ran out of time or filled the buffer.
    if (end == OutputEnd::Closed && shell.WaitForExit(deadline))
        answer.exitCode = ExitCodeOf(shell.Release());
    else
        answer.exitCode = ExitCodeOf(shell.EndGroup());
    return answer;
}

std::vector<DeviceRow> ParseDeviceList(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<DeviceRow> rows;
    while (!text.empty()) {
        // Without a line end, the rest of the text is the line. A CR LF pair gives an empty line
        // between its two characters, which is skipped below.
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t last = line.find_last_not_of(" \t");
        line = line.substr(0, last == std::string_view::npos ? 0 : last + 1);
        if (line.empty() || IsHeader(line) || line.starts_with("* ")) continue;
        const size_t tab = line.find('\t');
        // Trailing tabs are already trimmed and the line is not empty, so both searches for a
        // character other than a tab succeed. "ABC" followed by only a tab has become "ABC" and
        // lands here as adb's words.
        if (tab == 0 || tab == std::string_view::npos) {
            rows.push_back({BytesAsCharacters(line.substr(line.find_first_not_of('\t'))), {}, {}});
            continue;
        }
        DeviceRow row{{}, PathFromBytes(line.substr(0, tab)), {}};
        const std::string_view state = line.substr(line.find_first_not_of('\t', tab));
        row.state = BytesAsCharacters(StateWord(state));
        // IsReady reads the serial and the state, so both must be set before the text. An
        // unauthorized ABC shows as "ABC (unauthorized: accept the prompt on the device)".
        row.text = row.IsReady()
                       ? row.serial
                       : WStr(row.serial.ToU16() + u" (" + StateInWords(row.state).ToU16() + u")");
        rows.push_back(std::move(row));
    }
    return rows;
}

WStr StateInWords(const WStr& state) {
    if (state == u"unauthorized") return u"unauthorized: accept the prompt on the device";
    if (state == u"no permissions") return u"no permissions: see the udev rules";
    // Other states, such as "offline", are shown in adb's own word.
    return state;
}

std::optional<DeviceRow> FindDevice(const std::vector<DeviceRow>& rows, const WStr& serial) {
    for (const DeviceRow& row : rows)
        if (!row.serial.empty() && row.serial == serial) return row;
    return std::nullopt;
}
