#pragma once
// The lines of the system's log that name a process by its PID in their message:
//   ActivityManager  "Start proc 24091:uk.co.example/u0a214 for service ..."
//                    "Start proc com.android.systemui for service ...: pid=429 uid=10016 ..."
//                    "Process com.example (pid 1234) has died"
//                    "Killing 1234:com.example/u0a55 (adj 900): ..."
//   AndroidRuntime   "Process: com.whatsapp, PID: 10802"
// Only the tag is looked at for any other line, so the test costs a length compare for
// nearly every line of a log.
#include <cstdint>
#include <string_view>

#include "log/PidField.h"
#include "log/ProcessEvent.h"

namespace process_forms {

template <class Unit>
using Text = std::basic_string_view<Unit>;

template <class Unit>
bool EqualsAscii(Text<Unit> text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if (text[i] != Unit(static_cast<unsigned char>(ascii[i]))) return false;
    return true;
}

// Whether `ascii` stands at `pos`, which then moves past it.
template <class Unit>
bool Skip(Text<Unit> text, size_t& pos, std::string_view ascii) {
    if (pos > text.size() || !EqualsAscii(text.substr(pos, ascii.size()), ascii)) return false;
    pos += ascii.size();
    return true;
}

// Digits at `pos`, as a PID.
template <class Unit>
bool SkipPid(Text<Unit> text, size_t& pos, int32_t& pid) {
    pid = pid_field::SkipPid(text, pos);
    return pid >= 0;
}

// A process name at `pos`, up to the first of `stops` or a space.
template <class Unit>
Text<Unit> SkipName(Text<Unit> text, size_t& pos, std::string_view stops) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] != Unit(' ') &&
           (text[pos] > Unit(0x7f) || stops.find(static_cast<char>(text[pos])) == stops.npos))
        ++pos;
    return text.substr(start, pos - start);
}

template <class Unit>
struct Mention {
    ProcessEvent event = ProcessEvent::None;
    int32_t pid = 0;
    Text<Unit> name;
};

template <class Unit>
Mention<Unit> ReadActivityManager(Text<Unit> message) {
    Mention<Unit> found;
    size_t pos = 0;
    if (Skip(message, pos, "Start proc ")) {
        if (SkipPid(message, pos, found.pid)) {
            if (!Skip(message, pos, ":")) return {};
            found.name = SkipName(message, pos, "/");
        } else {
            found.name = SkipName(message, pos, "");
            // The older form tells the PID at the end.
            const Unit key[] = {Unit('p'), Unit('i'), Unit('d'), Unit('=')};
            const size_t at = message.find(Text<Unit>(key, 4), pos);
            if (at == Text<Unit>::npos) return {};
            pos = at + 4;
            if (!SkipPid(message, pos, found.pid)) return {};
        }
        found.event = ProcessEvent::Start;
    } else if (Skip(message, pos, "Process ")) {
        found.name = SkipName(message, pos, "");
        if (!Skip(message, pos, " (pid ") || !SkipPid(message, pos, found.pid) ||
            !Skip(message, pos, ") has died"))
            return {};
        found.event = ProcessEvent::End;
    } else if (Skip(message, pos, "Killing ")) {
        if (!SkipPid(message, pos, found.pid) || !Skip(message, pos, ":")) return {};
        found.name = SkipName(message, pos, "/");
        found.event = ProcessEvent::End;
    }
    if (found.name.empty()) return {};
    return found;
}

template <class Unit>
Mention<Unit> ReadAndroidRuntime(Text<Unit> message) {
    Mention<Unit> found;
    size_t pos = 0;
    if (!Skip(message, pos, "Process: ")) return {};
    found.name = SkipName(message, pos, ",");
    if (found.name.empty() || !Skip(message, pos, ", PID: ") || !SkipPid(message, pos, found.pid))
        return {};
    found.event = ProcessEvent::Mention;
    return found;
}

}  // namespace process_forms

// What the message of a line with tag `tag` tells of a process, if it is one of the forms.
template <class Unit>
process_forms::Mention<Unit> ReadProcessMention(std::basic_string_view<Unit> tag,
                                                std::basic_string_view<Unit> message) {
    if (process_forms::EqualsAscii(tag, "ActivityManager"))
        return process_forms::ReadActivityManager(message);
    if (process_forms::EqualsAscii(tag, "AndroidRuntime"))
        return process_forms::ReadAndroidRuntime(message);
    return {};
}
