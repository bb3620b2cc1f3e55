#include "log/LogParser.h"

#include <algorithm>
#include <cstring>

#include "platform/StrArena.h"

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Skips a run of characters accepted by `pred` from `pos`; returns how many were skipped.
template <typename Pred>
size_t SkipRun(std::u16string_view text, size_t& pos, Pred pred) {
    const size_t start = pos;
    while (pos < text.size() && pred(text[pos])) ++pos;
    return pos - start;
}

// The threadtime shape after the time token:
//   spaces, pid digits, spaces, tid digits, one space, level, one space, tag ": " message.
// The thread id has no field of its own and is dropped.
bool ParseThreadTimeTail(ParsedFields& record, std::u16string_view line, size_t pos) {
    auto isSpace = [](char16_t c) { return c == u' '; };
    if (SkipRun(line, pos, isSpace) == 0) return false;
    const size_t pidStart = pos;
    if (SkipRun(line, pos, IsDigit) == 0) return false;
    const size_t pidEnd = pos;
    if (SkipRun(line, pos, isSpace) == 0) return false;
    if (SkipRun(line, pos, IsDigit) == 0) return false;
    if (pos + 4 > line.size() || line[pos] != u' ' || line[pos + 1] == u' ' ||
        line[pos + 2] != u' ')
        return false;
    const size_t levelPos = pos + 1;
    const size_t tagStart = pos + 3;
    const size_t colon = line.find(u": ", tagStart);
    if (colon == std::u16string_view::npos) return false;
    size_t tagEnd = colon;
    while (tagEnd > tagStart && line[tagEnd - 1] == u' ') --tagEnd;
    record.m_strLevel = line.substr(levelPos, 1);
    record.m_strPid = line.substr(pidStart, pidEnd - pidStart);
    record.m_strTag = line.substr(tagStart, tagEnd - tagStart);
    record.m_strMessage = line.substr(colon + 2);
    return true;
}

// The steps after the header token, shared by both shapes.
void ParseTail(ParsedFields& record, std::u16string_view line, int32_t p, bool timeFormat) {
    if (record.m_strPid.empty()) {
        const auto pid = NextToken(line, delim::kSlashParensColonSpace, p);
        if (!pid.empty()) record.m_strPid = pid;
    }
    if (timeFormat && record.m_strTag.empty()) {
        const auto tag = NextToken(line, delim::kSlashParensColonSpace, p);
        if (!tag.empty()) record.m_strTag = tag;
    }
    std::u16string_view rest;
    if (p == -1)
        rest = line;
    else if (static_cast<size_t>(p) < line.size())
        rest = line.substr(static_cast<size_t>(p));
    if (rest.empty()) return;
    record.m_strMessage = rest[0] == u':' ? rest.substr(std::min<size_t>(2, rest.size())) : rest;
}

}  // namespace

std::u16string_view NextToken(std::u16string_view text, DelimiterSet delimiters,
                              int32_t& position) {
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
    size_t end = start;
    while (end < text.size() && !delimiters.Contains(text[end])) ++end;
    position = static_cast<int32_t>(end + 1);
    return text.substr(start, end - start);
}

bool IsTimeFormatLine(std::u16string_view line) {
    return line.size() >= 15 && line[2] == u'-' && line[8] == u':' && line[11] == u':' &&
           line[14] == u'.';
}

bool IsBriefFormatLine(std::u16string_view line) {
    if (line.size() < 3 || line[1] != u'/') return false;
    const char16_t c = line[0];
    return c == u'D' || c == u'V' || c == u'I' || c == u'W' || c == u'E';
}

LineFormat GetLineFormat(std::u16string_view line) {
    if (IsTimeFormatLine(line)) return LINE_FORMAT_TIME;
    if (IsBriefFormatLine(line)) return LINE_FORMAT_BRIEF;
    return LINE_FORMAT_OTHER;
}

void ParseHeaderToken(ParsedFields& record, std::u16string_view token) {
    int32_t q = 0;
    record.m_strLevel = NextToken(token, delim::kSlash, q);
    const auto second = NextToken(token, delim::kSlash, q);
    if (second.empty()) return;
    int32_t r = 0;
    if (second[0] == u'(') {
        record.m_strPid = NextToken(second, delim::kSlashParens, r);
        return;
    }
    const auto tag = NextToken(second, delim::kSlashParens, r);
    if (!tag.empty()) record.m_strTag = tag;
    const auto pid = NextToken(second, delim::kSlashParens, r);
    if (!pid.empty()) record.m_strPid = pid;
}

void ParseTimeFormatLine(ParsedFields& record, std::u16string_view line) {
    int32_t p = 0;
    const auto date = NextToken(line, delim::kSpace, p);
    if (!date.empty()) record.m_strDate = date;
    const auto time = NextToken(line, delim::kSpace, p);
    if (!time.empty()) record.m_strTime = time;
    if (!time.empty()) {
        const size_t afterTime = static_cast<size_t>(time.data() - line.data()) + time.size();
        if (ParseThreadTimeTail(record, line, afterTime)) return;
    }
    const auto header = NextToken(line, delim::kSpace, p);
    if (!header.empty()) ParseHeaderToken(record, header);
    ParseTail(record, line, p, true);
}

void ParseBriefFormatLine(ParsedFields& record, std::u16string_view line) {
    int32_t p = 0;
    const auto header = NextToken(line, delim::kSpace, p);
    if (!header.empty()) ParseHeaderToken(record, header);
    ParseTail(record, line, p, false);
}

ParsedFields ParseLogFields(std::u16string_view line) {
    ParsedFields record;
    switch (GetLineFormat(line)) {
        case LINE_FORMAT_TIME:
            ParseTimeFormatLine(record, line);
            break;
        case LINE_FORMAT_BRIEF:
            ParseBriefFormatLine(record, line);
            break;
        case LINE_FORMAT_OTHER:
            record.m_strMessage = line;
            break;
    }
    return record;
}

LogInfo ParseLogLine(const WStr& line) {
    std::u16string buffer;
    const std::u16string_view text = line.View(buffer);
    const ParsedFields fields = ParseLogFields(text);
    auto cut = [&](std::u16string_view part) {
        return part.empty() ? WStr()
                            : line.Mid(static_cast<size_t>(part.data() - text.data()), part.size());
    };
    LogInfo record;
    for (const ParsedColumn& c : kParsedColumns)
        record.*kColumnFields[c.column] = cut(fields.*c.part);
    return record;
}

namespace {

void CopyUnits(std::u16string_view part, char* out) {
    NarrowUnits(part, out);
}
void CopyUnits(std::u16string_view part, char16_t* out) {
    std::memcpy(out, part.data(), part.size() * sizeof(char16_t));
}

// The fields usually cover the line without overlapping, so only they are copied, side by
// side; a message that is the whole line overlaps the others, and then the line is copied
// once and every field points into it.
template <class Unit>
void CopyFields(const ParsedFields& fields, std::u16string_view line, bool overlapping, Unit* out,
                StrArena& arena, LogInfo& record) {
    if (overlapping) {
        CopyUnits(line, out);
        for (const ParsedColumn& c : kParsedColumns) {
            const auto part = fields.*c.part;
            if (!part.empty())
                record.*kColumnFields[c.column] =
                    arena.Make(out + (part.data() - line.data()), part.size());
        }
        return;
    }
    size_t used = 0;
    for (const ParsedColumn& c : kParsedColumns) {
        const auto part = fields.*c.part;
        if (part.empty()) continue;
        CopyUnits(part, out + used);
        record.*kColumnFields[c.column] = arena.Make(out + used, part.size());
        used += part.size();
    }
}

}  // namespace

LogInfo ParseLogLine(std::u16string_view line, StrArena& arena) {
    const ParsedFields fields = ParseLogFields(line);
    LogInfo record;
    size_t total = 0;
    for (const ParsedColumn& c : kParsedColumns) total += (fields.*c.part).size();
    const bool overlapping = total > line.size();
    const size_t length = overlapping ? line.size() : total;
    const bool narrow = FitsNarrow(line);
    if (line.size() > WStr::kMaxChunkLength || (!overlapping && !narrow)) {
        // Each field gets a string of its own, in one byte per unit where it allows: too
        // long for one chunk, or a line whose wide units sit in some fields only.
        for (const ParsedColumn& c : kParsedColumns)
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
