#include "log/LogParser.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "log/ProcessMentionForms.h"
#include "platform/StrArena.h"

namespace {

// The parser runs on UTF-16 units, or on the bytes of a plain ASCII line, which are the
// same units one byte each.
template <class Unit>
using Text = std::basic_string_view<Unit>;

// The fields of one line as views into it; a record before its strings are made.
template <class Unit>
struct ParsedFields {
    Text<Unit> m_strDate, m_strTime, m_strLevel, m_strPid, m_strTag, m_strMessage;
    // The process or package the line names for its PID, where it names one; no column.
    Text<Unit> m_strProcess, m_strProcessPid;
    // Only an IDE banner starts or ends a process; a package column names one.
    ProcessEvent m_nProcessEvent = ProcessEvent::Mention;
    bool m_bIdeLine = false;
};

// The columns a line fills, each with the part of ParsedFields that fills it.
template <class Unit>
struct ParsedColumn {
    Text<Unit> ParsedFields<Unit>::*part;
    LogColumn column;
};
template <class Unit>
constexpr ParsedColumn<Unit> kParsedColumns[] = {
    {&ParsedFields<Unit>::m_strDate, kColumnDate},
    {&ParsedFields<Unit>::m_strTime, kColumnTime},
    {&ParsedFields<Unit>::m_strLevel, kColumnLevel},
    {&ParsedFields<Unit>::m_strPid, kColumnPid},
    {&ParsedFields<Unit>::m_strTag, kColumnTag},
    {&ParsedFields<Unit>::m_strMessage, kColumnMessage},
};

template <class Unit>
bool IsDigit(Unit c) {
    return c >= Unit('0') && c <= Unit('9');
}

// Skips a run of characters accepted by `pred` from `pos`; returns how many were skipped.
template <class Unit, typename Pred>
size_t SkipRun(Text<Unit> text, size_t& pos, Pred pred) {
    const size_t start = pos;
    while (pos < text.size() && pred(text[pos])) ++pos;
    return pos - start;
}

// The first delimiter at or after `from`, or the text's end.
size_t FindDelimiter(std::u16string_view text, size_t from, DelimiterSet delimiters) {
    while (from < text.size() && !delimiters.Contains(text[from])) ++from;
    return from;
}
// Bytes are compared sixteen at a time with each delimiter: tags and times are long enough
// for a byte-by-byte walk to be most of the parse.
size_t FindDelimiter(std::string_view text, size_t from, DelimiterSet delimiters) {
    for (; from + 16 <= text.size(); from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        __m128i hits = _mm_setzero_si128();
        for (uint64_t rest = delimiters.Mask(); rest != 0; rest &= rest - 1)
            hits = _mm_or_si128(
                hits,
                _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(__builtin_ctzll(rest)))));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    while (from < text.size() && !delimiters.Contains(text[from])) ++from;
    return from;
}

template <class Unit>
Text<Unit> Token(Text<Unit> text, DelimiterSet delimiters, int32_t& position) {
    if (position < 0 || static_cast<size_t>(position) >= text.size()) {
        position = -1;
        return {};
    }
    size_t start = static_cast<size_t>(position);
    while (start < text.size() && delimiters.Contains(text[start])) ++start;
    if (start >= text.size()) {
        position = -1;
        return {};
    }
    const size_t end = FindDelimiter(text, start, delimiters);
    position = static_cast<int32_t>(end + 1);
    return text.substr(start, end - start);
}

template <class Unit>
bool IsTimeFormat(Text<Unit> line) {
    if (line.size() >= 15 && line[2] == Unit('-') && line[8] == Unit(':') &&
        line[11] == Unit(':') && line[14] == Unit('.'))
        return true;
    // The same with a four-digit year before the month.
    return line.size() >= 20 && line[4] == Unit('-') && line[7] == Unit('-') &&
           line[10] == Unit(' ') && line[13] == Unit(':') && line[16] == Unit(':') &&
           line[19] == Unit('.') && IsDigit(line[0]) && IsDigit(line[3]);
}

template <class Unit>
bool IsBriefFormat(Text<Unit> line) {
    if (line.size() < 3 || line[1] != Unit('/')) return false;
    const Unit c = line[0];
    return c == Unit('D') || c == Unit('V') || c == Unit('I') || c == Unit('W') || c == Unit('E');
}

template <class Unit>
LineFormat FormatOf(Text<Unit> line) {
    if (IsTimeFormat(line)) return LINE_FORMAT_TIME;
    if (IsBriefFormat(line)) return LINE_FORMAT_BRIEF;
    return LINE_FORMAT_OTHER;
}

// The threadtime shape after the time token:
//   spaces, pid digits, spaces, tid digits, one space, level, one space, tag ": " message.
// The thread id has no field of its own and is dropped.
template <class Unit>
bool ParseThreadTimeTail(ParsedFields<Unit>& record, Text<Unit> line, size_t pos) {
    auto isSpace = [](Unit c) { return c == Unit(' '); };
    auto isDigit = [](Unit c) { return IsDigit(c); };
    if (SkipRun(line, pos, isSpace) == 0) return false;
    const size_t pidStart = pos;
    if (SkipRun(line, pos, isDigit) == 0) return false;
    const size_t pidEnd = pos;
    if (SkipRun(line, pos, isSpace) == 0) return false;
    if (SkipRun(line, pos, isDigit) == 0) return false;
    if (pos + 4 > line.size() || line[pos] != Unit(' ') || line[pos + 1] == Unit(' ') ||
        line[pos + 2] != Unit(' '))
        return false;
    const size_t levelPos = pos + 1;
    const size_t tagStart = pos + 3;
    const Unit colonSpace[] = {Unit(':'), Unit(' ')};
    const size_t colon = line.find(Text<Unit>(colonSpace, 2), tagStart);
    if (colon == Text<Unit>::npos) return false;
    size_t tagEnd = colon;
    while (tagEnd > tagStart && line[tagEnd - 1] == Unit(' ')) --tagEnd;
    record.m_strLevel = line.substr(levelPos, 1);
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    record.m_strTag = line.substr(tagStart, tagEnd - tagStart);
    record.m_strMessage = line.substr(colon + 2);
    return true;
}

template <class Unit>
bool IsLevelLetter(Unit c) {
    return c == Unit('V') || c == Unit('D') || c == Unit('I') || c == Unit('W') || c == Unit('E') ||
           c == Unit('F') || c == Unit('A');
}

template <class Unit>
bool IsLetter(Unit c) {
    return (c >= Unit('a') && c <= Unit('z')) || (c >= Unit('A') && c <= Unit('Z'));
}

// A uid as logcat writes it before the PID: a number, or a user name of at most five
// letters. Moves `pos` past it.
template <class Unit>
bool SkipUid(Text<Unit> line, size_t& pos) {
    if (SkipRun(line, pos, [](Unit c) { return IsDigit(c); }) > 0) return true;
    const size_t letters = SkipRun(line, pos, [](Unit c) { return IsLetter(c); });
    return letters > 0 && letters <= 5;
}

// A zone after the time, as " +0900"; the time keeps it.
template <class Unit>
size_t ZoneLength(Text<Unit> line, size_t pos) {
    if (pos + 6 > line.size() || line[pos] != Unit(' ') ||
        (line[pos + 1] != Unit('+') && line[pos + 1] != Unit('-')))
        return 0;
    for (size_t i = pos + 2; i < pos + 6; ++i)
        if (!IsDigit(line[i])) return 0;
    return pos + 6 == line.size() || line[pos + 6] == Unit(' ') ? 6 : 0;
}

// The threadtime shape with a uid before the PID: spaces, uid, then the threadtime tail.
template <class Unit>
bool ParseUidThreadTimeTail(ParsedFields<Unit>& record, Text<Unit> line, size_t pos) {
    if (SkipRun(line, pos, [](Unit c) { return c == Unit(' '); }) == 0) return false;
    return SkipUid(line, pos) && ParseThreadTimeTail(record, line, pos);
}

// The shape of a line copied from the IDE's older log window, after the time:
//   one space, pid-tid "/" package, one space, level "/" tag ": " message.
// The package is "?" when the IDE did not know it.
template <class Unit>
bool ParseStudioOlderTail(ParsedFields<Unit>& record, Text<Unit> line, size_t pos) {
    auto isDigit = [](Unit c) { return IsDigit(c); };
    if (pos >= line.size() || line[pos] != Unit(' ')) return false;
    const size_t pidStart = ++pos;
    if (SkipRun(line, pos, isDigit) == 0) return false;
    const size_t pidEnd = pos;
    if (pos >= line.size() || line[pos] != Unit('-')) return false;
    ++pos;
    if (SkipRun(line, pos, isDigit) == 0) return false;
    if (pos >= line.size() || line[pos] != Unit('/')) return false;
    const size_t processStart = ++pos;
    if (SkipRun(line, pos, [](Unit c) { return c != Unit(' '); }) == 0) return false;
    const size_t processEnd = pos;
    if (pos + 3 > line.size() || !IsLevelLetter(line[pos + 1]) || line[pos + 2] != Unit('/'))
        return false;
    const size_t tagStart = pos + 3;
    const Unit colonSpace[] = {Unit(':'), Unit(' ')};
    const size_t colon = line.find(Text<Unit>(colonSpace, 2), tagStart);
    if (colon == Text<Unit>::npos) return false;
    record.m_strLevel = line.substr(pos + 1, 1);
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    record.m_strTag = line.substr(tagStart, colon - tagStart);
    record.m_strMessage = line.substr(colon + 2);
    const auto process = line.substr(processStart, processEnd - processStart);
    if (process.size() != 1 || process[0] != Unit('?')) {
        record.m_strProcess = process;
        record.m_strProcessPid = record.m_strPid;
    }
    record.m_bIdeLine = true;
    return true;
}

// The shape of a line from the IDE's newer log window, after the time:
//   spaces, pid-tid, spaces, tag, spaces, process (may be blank), spaces, level, two
//   spaces, message.
template <class Unit>
bool ParseStudioNewerTail(ParsedFields<Unit>& record, Text<Unit> line, size_t pos) {
    auto isSpace = [](Unit c) { return c == Unit(' '); };
    auto isDigit = [](Unit c) { return IsDigit(c); };
    auto isWord = [](Unit c) { return c != Unit(' '); };
    if (SkipRun(line, pos, isSpace) < 2) return false;
    const size_t pidStart = pos;
    if (SkipRun(line, pos, isDigit) == 0) return false;
    const size_t pidEnd = pos;
    if (pos >= line.size() || line[pos] != Unit('-')) return false;
    ++pos;
    if (SkipRun(line, pos, isDigit) == 0 || SkipRun(line, pos, isSpace) < 2) return false;
    const size_t tagStart = pos;
    if (SkipRun(line, pos, isWord) == 0) return false;
    const size_t tagEnd = pos;
    // The level: one letter, then two spaces or the line's end.
    auto isLevelAt = [&](size_t at) {
        return at < line.size() && IsLevelLetter(line[at]) &&
               (at + 1 == line.size() || (line[at + 1] == Unit(' ') &&
                                          (at + 2 == line.size() || line[at + 2] == Unit(' '))));
    };
    if (SkipRun(line, pos, isSpace) == 0) return false;
    size_t level = pos;
    Text<Unit> process;
    if (!isLevelAt(pos)) {
        const size_t processStart = pos;
        SkipRun(line, pos, isWord);
        process = line.substr(processStart, pos - processStart);
        if (SkipRun(line, pos, isSpace) == 0 || !isLevelAt(pos)) return false;
        level = pos;
    }
    record.m_strLevel = line.substr(level, 1);
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    record.m_strTag = line.substr(tagStart, tagEnd - tagStart);
    record.m_strMessage = line.substr(std::min(level + 3, line.size()));
    record.m_strProcess = process;
    record.m_strProcessPid = record.m_strPid;
    record.m_bIdeLine = true;
    return true;
}

// A header with a uid before the PID, as brief and time lines write it:
//   level "/" tag, spaces, "(" uid ":" spaces pid "):" message.
// Today's header parse would take the uid for the PID, so this shape goes first.
template <class Unit>
bool ParseUidHeader(ParsedFields<Unit>& record, Text<Unit> line, size_t start) {
    if (start + 2 >= line.size() || line[start + 1] != Unit('/')) return false;
    auto isSpace = [](Unit c) { return c == Unit(' '); };
    // The tag ends at the first "(", as the plain header parse has it: only that one can
    // open the uid, and the message behind it is never searched.
    const size_t open = line.find(Unit('('), start + 2);
    if (open == Text<Unit>::npos) return false;
    size_t pos = open + 1;
    SkipRun(line, pos, isSpace);
    if (!SkipUid(line, pos) || pos >= line.size() || line[pos] != Unit(':')) return false;
    ++pos;
    SkipRun(line, pos, isSpace);
    const size_t pidStart = pos;
    if (SkipRun(line, pos, [](Unit c) { return IsDigit(c); }) == 0) return false;
    const size_t pidEnd = pos;
    if (pos + 1 >= line.size() || line[pos] != Unit(')') || line[pos + 1] != Unit(':'))
        return false;
    size_t tagEnd = open;
    while (tagEnd > start + 2 && line[tagEnd - 1] == Unit(' ')) --tagEnd;
    record.m_strLevel = line.substr(start, 1);
    record.m_strTag = line.substr(start + 2, tagEnd - (start + 2));
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    record.m_strMessage = line.substr(std::min(pos + 3, line.size()));
    return true;
}

template <class Unit>
bool MatchesAscii(Text<Unit> line, size_t& pos, std::string_view ascii) {
    if (line.size() - pos < ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if (line[pos + i] != Unit(ascii[i])) return false;
    pos += ascii.size();
    return true;
}

// The IDE's banner as an app's process starts or ends, which tells the app's PID:
//   dashes " PROCESS STARTED (" pid ") for package " package " " dashes
// It stays a whole-line record.
template <class Unit>
void ParseProcessBanner(ParsedFields<Unit>& record, Text<Unit> line) {
    size_t pos = 0;
    if (SkipRun(line, pos, [](Unit c) { return c == Unit('-'); }) < 4) return;
    if (MatchesAscii(line, pos, " PROCESS STARTED ("))
        record.m_nProcessEvent = ProcessEvent::Start;
    else if (MatchesAscii(line, pos, " PROCESS ENDED ("))
        record.m_nProcessEvent = ProcessEvent::End;
    else
        return;
    const size_t pidStart = pos;
    if (SkipRun(line, pos, [](Unit c) { return IsDigit(c); }) == 0) return;
    const size_t pidEnd = pos;
    if (!MatchesAscii(line, pos, ") for package ")) return;
    const size_t nameStart = pos;
    if (SkipRun(line, pos, [](Unit c) { return c != Unit(' '); }) == 0) return;
    record.m_strProcess = line.substr(nameStart, pos - nameStart);
    record.m_strProcessPid = line.substr(pidStart, pidEnd - pidStart);
}

template <class Unit>
void ParseHeaderToken(ParsedFields<Unit>& record, Text<Unit> token) {
    int32_t q = 0;
    record.m_strLevel = Token(token, delim::kSlash, q);
    const auto second = Token(token, delim::kSlash, q);
    if (second.empty()) return;
    int32_t r = 0;
    if (second[0] == Unit('(')) {
        record.m_strPid = Token(second, delim::kSlashParens, r);
        return;
    }
    const auto tag = Token(second, delim::kSlashParens, r);
    if (!tag.empty()) record.m_strTag = tag;
    const auto pid = Token(second, delim::kSlashParens, r);
    if (!pid.empty()) record.m_strPid = pid;
}

// The steps after the header token, shared by both shapes.
template <class Unit>
void ParseTail(ParsedFields<Unit>& record, Text<Unit> line, int32_t p, bool timeFormat) {
    if (record.m_strPid.empty()) {
        const auto pid = Token(line, delim::kSlashParensColonSpace, p);
        if (!pid.empty()) record.m_strPid = pid;
    }
    if (timeFormat && record.m_strTag.empty()) {
        const auto tag = Token(line, delim::kSlashParensColonSpace, p);
        if (!tag.empty()) record.m_strTag = tag;
    }
    Text<Unit> rest;
    if (p == -1)
        rest = line;
    else if (static_cast<size_t>(p) < line.size())
        rest = line.substr(static_cast<size_t>(p));
    if (rest.empty()) return;
    record.m_strMessage =
        rest[0] == Unit(':') ? rest.substr(std::min<size_t>(2, rest.size())) : rest;
}

template <class Unit>
void ParseTimeFormatLine(ParsedFields<Unit>& record, Text<Unit> line) {
    int32_t p = 0;
    const auto date = Token(line, delim::kSpace, p);
    if (!date.empty()) record.m_strDate = date;
    const auto time = Token(line, delim::kSpace, p);
    if (!time.empty()) record.m_strTime = time;
    if (!time.empty()) {
        const size_t timeStart = static_cast<size_t>(time.data() - line.data());
        size_t afterTime = timeStart + time.size();
        if (ParseThreadTimeTail(record, line, afterTime)) return;
        // "level/" right after the time is the time format itself, by far the commonest
        // line: none of the other shapes can begin so, and they are not tried.
        const bool timeHeader = afterTime + 2 < line.size() && line[afterTime] == Unit(' ') &&
                                IsLevelLetter(line[afterTime + 1]) &&
                                line[afterTime + 2] == Unit('/');
        if (!timeHeader) {
            if (const size_t zone = ZoneLength(line, afterTime); zone > 0) {
                afterTime += zone;
                record.m_strTime = line.substr(timeStart, afterTime - timeStart);
                p = afterTime + 1 < line.size() ? static_cast<int32_t>(afterTime + 1) : -1;
                if (ParseThreadTimeTail(record, line, afterTime)) return;
            }
            if (ParseUidThreadTimeTail(record, line, afterTime) ||
                ParseStudioOlderTail(record, line, afterTime) ||
                ParseStudioNewerTail(record, line, afterTime))
                return;
        }
        if (p >= 0) {
            size_t headerStart = static_cast<size_t>(p);
            SkipRun(line, headerStart, [](Unit c) { return c == Unit(' '); });
            if (ParseUidHeader(record, line, headerStart)) return;
        }
    }
    const auto header = Token(line, delim::kSpace, p);
    if (!header.empty()) ParseHeaderToken(record, header);
    ParseTail(record, line, p, true);
}

template <class Unit>
void ParseBriefFormatLine(ParsedFields<Unit>& record, Text<Unit> line) {
    if (ParseUidHeader(record, line, 0)) return;
    int32_t p = 0;
    const auto header = Token(line, delim::kSpace, p);
    if (!header.empty()) ParseHeaderToken(record, header);
    ParseTail(record, line, p, false);
}

template <class Unit>
ParsedFields<Unit> ParseLogFields(Text<Unit> line) {
    ParsedFields<Unit> record;
    switch (FormatOf(line)) {
        case LINE_FORMAT_TIME:
            ParseTimeFormatLine(record, line);
            break;
        case LINE_FORMAT_BRIEF:
            ParseBriefFormatLine(record, line);
            break;
        case LINE_FORMAT_OTHER:
            record.m_strMessage = line;
            if (!line.empty() && line[0] == Unit('-')) ParseProcessBanner(record, line);
            break;
    }
    return record;
}

void CopyUnits(std::u16string_view part, char* out) {
    NarrowUnits(part, out);
}
void CopyUnits(std::u16string_view part, char16_t* out) {
    std::memcpy(out, part.data(), part.size() * sizeof(char16_t));
}
void CopyUnits(std::string_view part, char* out) {
    std::memcpy(out, part.data(), part.size());
}

// How many units a record's strings take: the fields usually cover the line without
// overlapping and only they are kept; a message that is the whole line overlaps the others,
// and then the line is kept once and every field points into it.
struct Extent {
    bool overlapping;
    size_t length;
};
template <class Unit>
Extent ExtentOf(const ParsedFields<Unit>& fields, Text<Unit> line) {
    size_t total = 0;
    for (const auto& c : kParsedColumns<Unit>) total += (fields.*c.part).size();
    const bool overlapping = total > line.size();
    return {overlapping, overlapping ? line.size() : total};
}

template <class Unit, class Out>
void CopyFields(const ParsedFields<Unit>& fields, Text<Unit> line, bool overlapping, Out* out,
                StrArena& arena, LogInfo& record) {
    if (overlapping) {
        CopyUnits(line, out);
        for (const auto& c : kParsedColumns<Unit>) {
            const auto part = fields.*c.part;
            if (!part.empty())
                record.*kColumnFields[c.column] =
                    arena.Make(out + (part.data() - line.data()), part.size());
        }
        return;
    }
    size_t used = 0;
    for (const auto& c : kParsedColumns<Unit>) {
        const auto part = fields.*c.part;
        if (part.empty()) continue;
        CopyUnits(part, out + used);
        record.*kColumnFields[c.column] = arena.Make(out + used, part.size());
        used += part.size();
    }
}

}  // namespace

std::u16string_view NextToken(std::u16string_view text, DelimiterSet delimiters,
                              int32_t& position) {
    return Token(text, delimiters, position);
}
std::string_view NextToken(std::string_view text, DelimiterSet delimiters, int32_t& position) {
    return Token(text, delimiters, position);
}

bool IsTimeFormatLine(std::u16string_view line) {
    return IsTimeFormat(line);
}
bool IsBriefFormatLine(std::u16string_view line) {
    return IsBriefFormat(line);
}
LineFormat GetLineFormat(std::u16string_view line) {
    return FormatOf(line);
}

LogInfo ParseLogLine(const WStr& line) {
    std::u16string buffer;
    const std::u16string_view text = line.View(buffer);
    const auto fields = ParseLogFields(text);
    auto cut = [&](std::u16string_view part) {
        return part.empty() ? WStr()
                            : line.Mid(static_cast<size_t>(part.data() - text.data()), part.size());
    };
    LogInfo record;
    for (const auto& c : kParsedColumns<char16_t>)
        record.*kColumnFields[c.column] = cut(fields.*c.part);
    return record;
}

namespace {

template <class Unit>
void TellFacts(const ParsedFields<Unit>& fields, LineFacts* facts) {
    if (!facts) return;
    facts->m_bIdeLine = fields.m_bIdeLine;
    facts->m_nPid = 0;
    if (!fields.m_strProcess.empty()) {
        facts->m_strProcess.assign(fields.m_strProcess.begin(), fields.m_strProcess.end());
        facts->m_nProcessEvent = fields.m_nProcessEvent;
        for (const Unit c : fields.m_strProcessPid)
            facts->m_nPid = std::min(facts->m_nPid * 10 + (c - Unit('0')), int32_t(99999999));
        return;
    }
    const auto mention = ReadProcessMention(fields.m_strTag, fields.m_strMessage);
    facts->m_nProcessEvent = mention.event;
    facts->m_nPid = mention.pid;
    // Nearly every line names no process, and clearing costs less than an empty assign.
    if (mention.name.empty())
        facts->m_strProcess.clear();
    else
        facts->m_strProcess.assign(mention.name.begin(), mention.name.end());
}

}  // namespace

LogInfo ParseLogLine(std::u16string_view line, StrArena& arena, LineFacts* facts) {
    const auto fields = ParseLogFields(line);
    TellFacts(fields, facts);
    LogInfo record;
    const auto [overlapping, length] = ExtentOf(fields, line);
    const bool narrow = FitsNarrow(line);
    if (line.size() > WStr::kMaxChunkLength || (!overlapping && !narrow)) {
        // Each field gets a string of its own, in one byte per unit where it allows: too
        // long for one chunk, or a line whose wide units sit in some fields only.
        for (const auto& c : kParsedColumns<char16_t>)
            record.*kColumnFields[c.column] = arena.Copy(fields.*c.part);
        return record;
    }
    if (narrow) {
        CopyFields(fields, line, overlapping, arena.ReserveNarrow(line.size()), arena, record);
        arena.CommitNarrow(length);
    } else {
        CopyFields(fields, line, overlapping, arena.ReserveWide(line.size()), arena, record);
        arena.CommitWide(length);
    }
    return record;
}

LogInfo ParseLogLine(std::string_view asciiLine, StrArena& arena, LineFacts* facts) {
    if (asciiLine.size() > WStr::kMaxChunkLength) {
        // Too long for one chunk: the fields get strings of their own.
        std::u16string units(asciiLine.size(), u'\0');
        WidenUnits(asciiLine, units.data());
        return ParseLogLine(std::u16string_view(units), arena, facts);
    }
    const auto fields = ParseLogFields(asciiLine);
    TellFacts(fields, facts);
    LogInfo record;
    const auto [overlapping, length] = ExtentOf(fields, asciiLine);
    CopyFields(fields, asciiLine, overlapping, arena.ReserveNarrow(asciiLine.size()), arena,
               record);
    arena.CommitNarrow(length);
    return record;
}
