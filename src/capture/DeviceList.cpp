/*
 * Runs adb's device query and turns its answer into rows. ReadDeviceAnswer collects raw bytes
 * under one deadline, shared by the reading and the wait for the exit; ParseDeviceList works on
 * text alone and starts no process. Neither keeps state between calls.
 */
#include "capture/DeviceList.h"

#include "capture/CaptureNames.h"
#include "platform/ChildProcess.h"

namespace {

bool IsSkippedToken(std::u16string_view token) {
    return token == u"List of devices attached " || token == u"List of devices attached" ||
           token == u"device";
}

}  // namespace

std::optional<DeviceAnswer> ReadDeviceAnswer(std::chrono::milliseconds limit) {
    ChildProcess shell;
    if (!shell.Start(std::string(kDevicesCommand), ChildOutput::Pipe)) return std::nullopt;
    const auto deadline = ChildProcess::Clock::now() + limit;
    DeviceAnswer answer{std::string(kDeviceAnswerBytes, '\0'), 0};
    size_t got = 0;
    const OutputEnd end = shell.ReadOutput(answer.text.data(), answer.text.size(), deadline, got);
    answer.text.resize(got);
    // Only a closed pipe leads to a wait for the exit; a full buffer or a passed deadline goes
    // straight to ending the shell's group.
    if (end == OutputEnd::Closed && shell.WaitForExit(deadline))
        answer.exitCode = ExitCodeOf(shell.Release());
    else
        answer.exitCode = ExitCodeOf(shell.EndGroup());
    return answer;
}

std::vector<WStr> ParseDeviceList(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // adb's answer is ASCII; any other byte becomes the character of the same value.
    std::u16string wide(text.size(), u'\0');
    // The cast keeps byte 0xE9 at U+00E9; where char is signed, sign extension would make it
    // U+FFE9.
    for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);

    std::vector<WStr> rows;
    const std::u16string_view all(wide);
    size_t lineStart = 0;
    while (lineStart < all.size()) {
        size_t lineEnd = all.find_first_of(u"\r\n", lineStart);
        if (lineEnd == std::u16string_view::npos) lineEnd = all.size();
        const std::u16string_view line = all.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.starts_with(u"* ")) continue;
        size_t tokenStart = 0;
        // In "emulator-5554", a tab and "device", 20 characters, tokens start at 0 and 14, then 21
        // ends the loop; one row results.
        while (tokenStart <= line.size()) {
            size_t tokenEnd = line.find(u'\t', tokenStart);
            if (tokenEnd == std::u16string_view::npos) tokenEnd = line.size();
            const std::u16string_view token = line.substr(tokenStart, tokenEnd - tokenStart);
            tokenStart = tokenEnd + 1;
            if (!token.empty() && !IsSkippedToken(token)) rows.emplace_back(token);
        }
    }
    return rows;
}
