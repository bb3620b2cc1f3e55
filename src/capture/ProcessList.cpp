/*
 * Builds the shell line that asks a device for its processes, and turns the table that comes back
 * into pairs of PID and name. The two halves share no state: parsing goes by the header found in
 * the answer, not by the PsForm asked for.
 */
#include "capture/ProcessList.h"

#include "log/PidField.h"
#include "platform/ShellQuote.h"
#include "platform/WStr.h"

namespace {

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    for (;;) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) return words;
        // For the last word the search gives npos; the clamp makes its end the line's end, from
        // where the next search finds nothing and the loop returns.
        const size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
}

// The column of `heading` in a header's words, or -1.
int ColumnOf(const std::vector<std::string_view>& header, std::string_view heading) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == heading) return int(i);
    return -1;
}

}  // namespace

std::string MakeProcessListCommand(const std::string& serial, PsForm form) {
    // With exec the shell becomes adb instead of waiting for it as a child.
    std::string command = "exec adb ";
    if (!serial.empty()) command += "-s " + ShellQuote(serial) + " ";
    command += form == PsForm::PidAndName ? "shell ps -A -o PID,NAME" : "shell ps";
    return command + " 2>/dev/null";
}

ProcessList ParseProcessList(std::string_view answer) {
    ProcessList rows;
    int pidColumn = -1;
    size_t lineStart = 0;
    while (lineStart < answer.size()) {
        size_t lineEnd = answer.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = answer.size();
        // Older adb turns the device's line ends into CR LF.
        std::string_view line = answer.substr(lineStart, lineEnd - lineStart);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lineStart = lineEnd + 1;
        const std::vector<std::string_view> words = Words(line);
        if (pidColumn < 0) {
            // A line with NAME but no PID leaves -1, so the search goes on. "USER PID PPID NAME"
            // gives 1.
            if (ColumnOf(words, "NAME") >= 0) pidColumn = ColumnOf(words, "PID");
            continue;
        }
        // A row needs a word after its PID, or back() would take the PID as the name: with column
        // 1, two words are too few. This also keeps the index in range on blank lines.
        if (words.size() <= size_t(pidColumn) + 1) continue;
        const int32_t pid = PidOfField(words[size_t(pidColumn)]);
        const std::string_view name = words.back();
        if (pid <= 0 || name.starts_with('[')) continue;
        rows.emplace_back(pid, WStr::FromUtf8(name).ToU16());
    }
    return rows;
}
