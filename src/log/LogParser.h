#pragma once
// Turns one logcat line into a record. Pure functions: no state, any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "log/LogFields.h"
#include "log/ProcessEvent.h"

class StrArena;

enum LineFormat { LINE_FORMAT_BRIEF = 0, LINE_FORMAT_TIME = 1, LINE_FORMAT_OTHER = 2 };

// A set of delimiter characters of the field cutter. All of them are below U+0040, so the
// set is a bit mask and testing a character costs one shift.
class DelimiterSet {
public:
    constexpr explicit DelimiterSet(std::u16string_view chars) {
        for (const char16_t c : chars) m_mask |= uint64_t(1) << c;
    }
    template <class Unit>
    constexpr bool Contains(Unit c) const {
        const auto code = static_cast<std::make_unsigned_t<Unit>>(c);
        return code < 64 && ((m_mask >> code) & 1) != 0;
    }
    // Bit c is set for each delimiter c.
    constexpr uint64_t Mask() const { return m_mask; }

private:
    uint64_t m_mask = 0;
};

namespace delim {
inline constexpr DelimiterSet kSpace{u" "};
inline constexpr DelimiterSet kSlash{u"/"};
inline constexpr DelimiterSet kSlashParens{u"/()"};
inline constexpr DelimiterSet kSlashParensColonSpace{u"/(): "};
}  // namespace delim

// Cuts the next token: skips delimiters, takes the run up to the next delimiter and moves
// `position` past that one delimiter; -1 marks an exhausted position.
std::u16string_view NextToken(std::u16string_view text, DelimiterSet delimiters, int32_t& position);
std::string_view NextToken(std::string_view text, DelimiterSet delimiters, int32_t& position);

bool IsTimeFormatLine(std::u16string_view line);
bool IsBriefFormatLine(std::u16string_view line);
LineFormat GetLineFormat(std::u16string_view line);

// The forms a line is read in beyond the time and brief rules of GetLineFormat.
enum class LogForm {
    None,        // none: the line reads as GetLineFormat says
    ThreadTime,  // time pid tid L tag: message, the time also in seconds
    Time,        // time L/tag(uid: pid): message, or a time with year, zone, usec or nsec
    Brief,       // L/tag(uid: pid): message
    Tag,         // L/tag: message
    Process,     // L(pid) message  (tag)
    Thread,      // L(pid: tid) message
    LongHeader,  // [ time pid: tid L/tag ], the message lines after it
    IdeOlder,    // time pid-tid/package L/tag: message
    IdeNewer,    // time pid-tid tag package L  message
};
// The first added form whose whole shape `line` has, most specific first.
LogForm FormOfLine(std::u16string_view line);

// The record of a line whose strings share the line's characters.
LogInfo ParseLogLine(const WStr& line);
// What a line tells beyond the fields of its record.
struct LineFacts {
    // A line of the IDE's log window, whose further lines it wraps as lines of their own.
    bool m_bIdeLine = false;
    // The header of a long entry: its row keeps the line alone, and m_header holds the date,
    // time, level, PID and tag that each message line after it takes.
    bool m_bLongHeader = false;
    LogInfo m_header;
    // The process or package the line names for PID m_nPid; empty where it names none.
    std::u16string m_strProcess;
    int32_t m_nPid = 0;
    // What the line tells of that process; None where it names none.
    ProcessEvent m_nProcessEvent = ProcessEvent::None;
};

// The record of a line whose characters are copied once into `arena`; with `facts`, what
// else the line tells.
LogInfo ParseLogLine(std::u16string_view line, StrArena& arena, LineFacts* facts = nullptr);
// The same for a line of plain ASCII bytes, which are its UTF-16 units as they stand.
LogInfo ParseLogLine(std::string_view asciiLine, StrArena& arena, LineFacts* facts = nullptr);
