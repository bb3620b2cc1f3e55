#pragma once
// Turns one logcat line into a record. Pure functions: no state, any thread.
#include <cstdint>
#include <string_view>

#include "log/LogInfo.h"

class StrArena;

enum LineFormat { LINE_FORMAT_BRIEF = 0, LINE_FORMAT_TIME = 1, LINE_FORMAT_OTHER = 2 };

// The fields of one line as views into it; a record before its strings are made.
struct LogFields {
    std::u16string_view m_strDate, m_strTime, m_strLevel, m_strPid, m_strTag, m_strMessage;
};

// Delimiter sets of the field cutter.
namespace delim {
inline constexpr std::u16string_view kSpace = u" ";
inline constexpr std::u16string_view kSlash = u"/";
inline constexpr std::u16string_view kSlashParens = u"/()";
inline constexpr std::u16string_view kSlashParensColonSpace = u"/(): ";
}  // namespace delim

// Cuts the next token: skips delimiters, takes the run up to the next delimiter and moves
// `position` past that one delimiter; -1 marks an exhausted position.
std::u16string_view NextToken(std::u16string_view text, std::u16string_view delimiters,
                              int32_t& position);

bool IsTimeFormatLine(std::u16string_view line);
bool IsBriefFormatLine(std::u16string_view line);
LineFormat GetLineFormat(std::u16string_view line);

void ParseHeaderToken(LogFields& record, std::u16string_view token);
void ParseTimeFormatLine(LogFields& record, std::u16string_view line);
void ParseBriefFormatLine(LogFields& record, std::u16string_view line);

LogFields ParseLogFields(std::u16string_view line);

// The record of a line whose strings share the line's characters.
LogInfo ParseLogLine(const WStr& line);
// The record of a line whose characters are copied once into `arena`.
LogInfo ParseLogLine(std::u16string_view line, StrArena& arena);
