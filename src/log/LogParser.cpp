#include "log/LogParser.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "log/LogForms.h"
#include "log/ProcessMentionForms.h"
#include "platform/StrArena.h"

namespace {

using line_scan::IsLevelLetter;
using line_scan::SkipDigits;
using line_scan::SkipRun;
using line_scan::SkipSpaces;
using line_scan::SkipText;
using line_scan::Text;
using log_forms::ParsedFields;
using log_forms::ReadAddedForm;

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
    return line.size() >= 15 && line[2] == Unit('-') && line[8] == Unit(':') &&
           line[11] == Unit(':') && line[14] == Unit('.');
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

// The IDE's banner as an app's process starts or ends, which tells the app's PID:
//   dashes " PROCESS STARTED (" pid ") for package " package " " dashes
// It stays a whole-line record.
template <class Unit>
void ParseProcessBanner(ParsedFields<Unit>& record, Text<Unit> line) {
    size_t pos = 0;
    if (SkipRun(line, pos, [](Unit c) { return c == Unit('-'); }) < 4) return;
    if (SkipText(line, pos, " PROCESS STARTED ("))
        record.m_nProcessEvent = ProcessEvent::Start;
    else if (SkipText(line, pos, " PROCESS ENDED ("))
        record.m_nProcessEvent = ProcessEvent::End;
    else
        return;
    const size_t pidStart = pos;
    if (SkipDigits(line, pos) == 0) return;
    const size_t pidEnd = pos;
    if (!SkipText(line, pos, ") for package ")) return;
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

// The header from `p` on and the message after it.
template <class Unit>
void ParseHeaderAndTail(ParsedFields<Unit>& record, Text<Unit> line, int32_t p, bool timeFormat) {
    const auto header = Token(line, delim::kSpace, p);
    if (!header.empty()) ParseHeaderToken(record, header);
    ParseTail(record, line, p, timeFormat);
}

// The usual header at `start`, as nearly every time and brief line has it:
//   L/tag( pid): message
// the tag perhaps padded with spaces, the PID perhaps not. Read in one pass to the fields the
// token rules give it; false leaves the line to them. No added form can take such a line.
template <class Unit>
bool ParseCommonHeader(ParsedFields<Unit>& record, Text<Unit> line, size_t start) {
    constexpr DelimiterSet kTagEnd{u" /()"};
    const size_t tagStart = start + 2;
    if (line.size() <= tagStart || !IsLevelLetter(line[start]) || line[start + 1] != Unit('/') ||
        kTagEnd.Contains(line[tagStart]))
        return false;
    const size_t tagEnd = FindDelimiter(line, tagStart, kTagEnd);
    size_t pos = tagEnd;
    SkipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != Unit('(')) return false;
    ++pos;
    // With a space in the header, the PID is cut from the text after it; without, from the
    // header itself, which then runs on to the next space.
    const bool spaced = SkipSpaces(line, pos) > 0 || line[tagEnd] == Unit(' ');
    const size_t pidStart = pos;
    if (SkipDigits(line, pos) == 0 || pos >= line.size() || line[pos] != Unit(')')) return false;
    const size_t pidEnd = pos;
    size_t rest = pidEnd + 1;
    if (!spaced) {
        if (rest >= line.size() || line[rest] != Unit(':') ||
            (rest + 1 < line.size() && line[rest + 1] != Unit(' ')))
            return false;
        rest += 2;
    }
    record.m_strLevel = line.substr(start, 1);
    record.m_strTag = line.substr(tagStart, tagEnd - tagStart);
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    if (rest < line.size()) {
        const Text<Unit> text = line.substr(rest);
        record.m_strMessage =
            text[0] == Unit(':') ? text.substr(std::min<size_t>(2, text.size())) : text;
    }
    return true;
}

// The usual date and time of the time format, "MM-DD HH:MM:SS.mmm ", which the date and time
// tokens would cut where they stand.
constexpr size_t kUsualDateEnd = 5, kUsualTimeEnd = 18;
template <class Unit>
bool HasUsualDateTime(Text<Unit> line) {
    if (line.size() <= kUsualTimeEnd || line[kUsualDateEnd] != Unit(' ') ||
        line[kUsualTimeEnd] != Unit(' '))
        return false;
    if constexpr (sizeof(Unit) == 1) {
        // The first sixteen bytes at once: only the one after the date is a space.
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8(' '))) == 1 << kUsualDateEnd &&
               line[16] != Unit(' ') && line[17] != Unit(' ');
    }
    for (size_t i = 0; i < kUsualTimeEnd; ++i)
        if (i != kUsualDateEnd && line[i] == Unit(' ')) return false;
    return true;
}

// The commonest line of all, "MM-DD HH:MM:SS.mmm L/tag( pid): message", in one pass, for a
// line HasUsualDateTime holds of.
template <class Unit>
bool ParseUsualTimeLine(ParsedFields<Unit>& record, Text<Unit> line) {
    if (!ParseCommonHeader(record, line, kUsualTimeEnd + 1)) return false;
    record.m_strDate = line.substr(0, kUsualDateEnd);
    record.m_strTime = line.substr(kUsualDateEnd + 1, kUsualTimeEnd - kUsualDateEnd - 1);
    return true;
}

template <class Unit>
void ParseTimeFormatLine(ParsedFields<Unit>& record, Text<Unit> line) {
    int32_t p = 0;
    const auto date = Token(line, delim::kSpace, p);
    if (!date.empty()) record.m_strDate = date;
    const auto time = Token(line, delim::kSpace, p);
    if (!time.empty()) record.m_strTime = time;
    ParseHeaderAndTail(record, line, p, true);
}

// The time and brief lines' usual header in one pass first, then the added forms, and the
// token rules for what none of them takes whole.
template <class Unit>
ParsedFields<Unit> ParseLogFields(Text<Unit> line) {
    ParsedFields<Unit> record;
    const LineFormat format = FormatOf(line);
    const bool usualStamp = format == LINE_FORMAT_TIME && HasUsualDateTime(line);
    if (usualStamp && ParseUsualTimeLine(record, line)) return record;
    // A tag that ends in a colon is a tag line's, whose message begins with parentheses.
    if (format == LINE_FORMAT_BRIEF && ParseCommonHeader(record, line, 0)) {
        if (record.m_strTag.back() != Unit(':')) return record;
        record = {};
    }
    if (ReadAddedForm(line, usualStamp, record)) return record;
    switch (format) {
        case LINE_FORMAT_TIME:
            ParseTimeFormatLine(record, line);
            break;
        case LINE_FORMAT_BRIEF:
            ParseHeaderAndTail(record, line, 0, false);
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
LogForm FormOfLine(std::u16string_view line) {
    return ParseLogFields(line).m_nForm;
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
    // A long entry's header keeps only its line, whose fields are for the lines after it.
    if (fields.m_nForm == LogForm::LongHeader) {
        record.m_strMessage = line;
        return record;
    }
    for (const auto& c : kParsedColumns<char16_t>)
        record.*kColumnFields[c.column] = cut(fields.*c.part);
    return record;
}

namespace {

template <class Unit>
void TellFacts(const ParsedFields<Unit>& fields, LineFacts* facts) {
    if (!facts) return;
    facts->m_bIdeLine = fields.m_nForm == LogForm::IdeOlder || fields.m_nForm == LogForm::IdeNewer;
    facts->m_bLongHeader = fields.m_nForm == LogForm::LongHeader;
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

// A long entry's header keeps only its line: its fields go to `facts`, for the message lines
// after it.
template <class Unit>
void SetHeaderAside(const ParsedFields<Unit>& fields, LogInfo& record, LineFacts* facts) {
    if (fields.m_nForm != LogForm::LongHeader) return;
    WStr line = std::move(record.m_strMessage);
    if (facts) facts->m_header = std::move(record);
    record = LogInfo();
    record.m_strMessage = std::move(line);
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
        SetHeaderAside(fields, record, facts);
        return record;
    }
    if (narrow) {
        CopyFields(fields, line, overlapping, arena.ReserveNarrow(line.size()), arena, record);
        arena.CommitNarrow(length);
    } else {
        CopyFields(fields, line, overlapping, arena.ReserveWide(line.size()), arena, record);
        arena.CommitWide(length);
    }
    SetHeaderAside(fields, record, facts);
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
    SetHeaderAside(fields, record, facts);
    return record;
}
