#pragma once
// The line forms of `adb logcat -v` beyond the time and brief rules, and the IDE's, each read
// only where its whole shape holds. ReadAddedForm is the one place they are tried, in order
// from the most specific; a line none of them takes whole is left to the time and brief rules.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

#include "log/LineScan.h"
#include "log/LogParser.h"

namespace log_forms {

using namespace line_scan;

// The fields of one line as views into it; a record before its strings are made.
template <class Unit>
struct ParsedFields {
    Text<Unit> m_strDate, m_strTime, m_strLevel, m_strPid, m_strTag, m_strMessage;
    // The process or package the line names for its PID, where it names one; no column.
    Text<Unit> m_strProcess, m_strProcessPid;
    // Only an IDE banner starts or ends a process; a package column names one.
    ProcessEvent m_nProcessEvent = ProcessEvent::Mention;
    LogForm m_nForm = LogForm::None;
};

// A time as logcat writes it at a line's start.
template <class Unit>
struct Stamp {
    Text<Unit> date, time;
    // "MM-DD HH:MM:SS.mmm" and nothing more: the time of the time format's own lines.
    bool usual = false;
};

// ".mmm", ".uuuuuu" (usec) or ".nnnnnnnnn" (nsec).
template <class Unit>
bool SkipFraction(Text<Unit> line, size_t& pos) {
    size_t end = pos;
    if (!Skip(line, end, '.')) return false;
    const size_t digits = SkipDigits(line, end);
    if (digits != 3 && digits != 6 && digits != 9) return false;
    pos = end;
    return true;
}

// "[YYYY-]MM-DD HH:MM:SS.fff[ +zzzz]": the year and the zone as their modifiers add them.
template <class Unit>
bool ReadCalendarStamp(Text<Unit> line, size_t& pos, Stamp<Unit>& stamp) {
    const size_t dateStart = pos;
    size_t p = pos;
    const bool year = SkipDigitsExactly(line, p, 4) && Skip(line, p, '-');
    if (!year) p = pos;
    if (!SkipDigitsExactly(line, p, 2) || !Skip(line, p, '-') || !SkipDigitsExactly(line, p, 2))
        return false;
    const size_t dateEnd = p;
    if (!Skip(line, p, ' ')) return false;
    const size_t timeStart = p;
    if (!SkipDigitsExactly(line, p, 2) || !Skip(line, p, ':') || !SkipDigitsExactly(line, p, 2) ||
        !Skip(line, p, ':') || !SkipDigitsExactly(line, p, 2))
        return false;
    const size_t fractionStart = p;
    if (!SkipFraction(line, p)) return false;
    const bool millis = p - fractionStart == 4;
    size_t zone = p;
    const bool zoned = Skip(line, zone, ' ') && (Skip(line, zone, '+') || Skip(line, zone, '-')) &&
                       SkipDigitsExactly(line, zone, 4);
    if (zoned) p = zone;
    stamp.date = line.substr(dateStart, dateEnd - dateStart);
    stamp.time = line.substr(timeStart, p - timeStart);
    stamp.usual = !year && millis && !zoned;
    pos = p;
    return true;
}

// Seconds as the epoch ("%19lld") and monotonic ("%6lld") modifiers write them, padded on
// the left, with their fraction. There is no date.
template <class Unit>
bool ReadSecondsStamp(Text<Unit> line, size_t& pos, Stamp<Unit>& stamp) {
    size_t p = pos;
    SkipSpaces(line, p);
    const size_t start = p;
    if (SkipDigits(line, p) == 0 || !SkipFraction(line, p)) return false;
    stamp.date = {};
    stamp.time = line.substr(start, p - start);
    stamp.usual = false;
    pos = p;
    return true;
}

template <class Unit>
bool ReadStamp(Text<Unit> line, size_t& pos, Stamp<Unit>& stamp) {
    return ReadCalendarStamp(line, pos, stamp) || ReadSecondsStamp(line, pos, stamp);
}

// A uid as the uid modifier writes it before the PID, "%5d" or "%5s": right-aligned in five
// columns, digits or a user name of at most five characters; a longer number fills its own.
template <class Unit>
bool SkipUid(Text<Unit> line, size_t& pos) {
    size_t p = pos;
    const size_t spaces = SkipSpaces(line, p);
    size_t width = SkipDigits(line, p);
    if (width == 0) {
        if (p >= line.size() || !IsLetter(line[p])) return false;
        width =
            SkipRun(line, p, [](Unit c) { return IsLetter(c) || IsDigit(c) || c == Unit('_'); });
        if (width > 5) return false;
    }
    if (spaces != (width < 5 ? 5 - width : 0)) return false;
    pos = p;
    return true;
}

// "L/tag(uid: pid): message" from `pos`, the tag padded as "%-8s" pads it; with `needsUid`
// only where the uid stands.
template <class Unit>
bool ReadPidHeader(Text<Unit> line, size_t pos, bool needsUid, ParsedFields<Unit>& f) {
    if (pos + 2 >= line.size() || !IsLevelLetter(line[pos]) || line[pos + 1] != Unit('/'))
        return false;
    const size_t tagStart = pos + 2;
    const size_t open = line.find(Unit('('), tagStart);
    if (open == Text<Unit>::npos) return false;
    size_t p = open + 1;
    if (size_t uidEnd = p; SkipUid(line, uidEnd) && Skip(line, uidEnd, ':'))
        p = uidEnd;
    else if (needsUid)
        return false;
    const Text<Unit> pid = SkipPaddedNumber(line, p);
    if (pid.empty() || !Skip(line, p, ')') || !Skip(line, p, ':') ||
        (p < line.size() && !Skip(line, p, ' ')))
        return false;
    f.m_strLevel = line.substr(pos, 1);
    f.m_strTag = TrimmedRight(line, tagStart, open);
    f.m_strPid = pid;
    f.m_strMessage = line.substr(p);
    return true;
}

// " pid tid L tag: message" from `pos`, each number after its padding.
template <class Unit>
[[gnu::always_inline]] inline bool ReadPidTidLevelTag(Text<Unit> line, size_t pos,
                                                      ParsedFields<Unit>& f) {
    if (!At(line, pos, ' ')) return false;
    const Text<Unit> pid = SkipPaddedNumber(line, pos);
    if (pid.empty() || !At(line, pos, ' ') || SkipPaddedNumber(line, pos).empty()) return false;
    if (pos + 3 > line.size() || line[pos] != Unit(' ') || !IsLevelLetter(line[pos + 1]) ||
        line[pos + 2] != Unit(' '))
        return false;
    const size_t tagStart = pos + 3;
    const size_t colon = TagColon(line, tagStart);
    if (colon == Text<Unit>::npos) return false;
    f.m_strLevel = line.substr(pos + 1, 1);
    f.m_strPid = pid;
    f.m_strTag = TrimmedRight(line, tagStart, colon);
    f.m_strMessage = AfterColon(line, colon);
    return true;
}

// The threadtime shape after its time: " [uid] pid tid L tag: message". The thread id has no
// field of its own.
template <class Unit>
[[gnu::always_inline]] inline bool ReadThreadTime(Text<Unit> line, size_t pos,
                                                  ParsedFields<Unit>& f) {
    if (ReadPidTidLevelTag(line, pos, f)) return true;
    return Skip(line, pos, ' ') && SkipUid(line, pos) && ReadPidTidLevelTag(line, pos, f);
}

// "pid-tid", as the IDE writes a line's process and thread: the PID.
template <class Unit>
Text<Unit> ReadPidDashTid(Text<Unit> line, size_t& pos) {
    size_t p = pos;
    if (SkipDigits(line, p) == 0) return {};
    const size_t pidEnd = p;
    if (!Skip(line, p, '-') || SkipDigits(line, p) == 0) return {};
    const Text<Unit> pid = line.substr(pos, pidEnd - pos);
    pos = p;
    return pid;
}

// The IDE's older log window after the time:
//   one space, pid-tid "/" package, one space, level "/" tag ": " message.
// The package is "?" when the IDE did not know it.
template <class Unit>
bool ReadIdeOlder(Text<Unit> line, size_t pos, ParsedFields<Unit>& f) {
    if (!Skip(line, pos, ' ')) return false;
    const Text<Unit> pid = ReadPidDashTid(line, pos);
    if (pid.empty() || !Skip(line, pos, '/')) return false;
    const size_t processStart = pos;
    if (SkipRun(line, pos, [](Unit c) { return c != Unit(' '); }) == 0) return false;
    const Text<Unit> process = line.substr(processStart, pos - processStart);
    if (pos + 3 > line.size() || !IsLevelLetter(line[pos + 1]) || line[pos + 2] != Unit('/'))
        return false;
    const size_t tagStart = pos + 3;
    const size_t colon = TagColon(line, tagStart);
    if (colon == Text<Unit>::npos) return false;
    f.m_strLevel = line.substr(pos + 1, 1);
    f.m_strPid = pid;
    f.m_strTag = line.substr(tagStart, colon - tagStart);
    f.m_strMessage = AfterColon(line, colon);
    if (process.size() != 1 || process[0] != Unit('?')) {
        f.m_strProcess = process;
        f.m_strProcessPid = pid;
    }
    return true;
}

// The IDE's newer log window after the time:
//   spaces, "%5d-%-5d" pid-tid, spaces, tag, spaces, process (may be blank), spaces, level,
//   two spaces, message.
// Tag and process are columns padded to their widths, so a tag may hold single spaces; where
// two spaces part the two, the process is the word after them.
template <class Unit>
bool ReadIdeNewer(Text<Unit> line, size_t pos, ParsedFields<Unit>& f) {
    if (SkipSpaces(line, pos) == 0) return false;
    const Text<Unit> pid = ReadPidDashTid(line, pos);
    if (pid.empty() || SkipSpaces(line, pos) == 0) return false;
    const size_t tagStart = pos;
    // The level: a letter after a space, then two spaces or the line's end.
    size_t level = tagStart + 1;
    for (; level < line.size(); ++level) {
        if (line[level - 1] != Unit(' ') || !IsLevelLetter(line[level])) continue;
        const size_t after = line.size() - level - 1;
        if (after == 0 ||
            (line[level + 1] == Unit(' ') && (after == 1 || line[level + 2] == Unit(' '))))
            break;
    }
    if (level >= line.size()) return false;
    const Text<Unit> columns = TrimmedRight(line, tagStart, level);
    Text<Unit> tag = columns, process;
    const Unit gap[] = {Unit(' '), Unit(' ')};
    if (const size_t at = columns.rfind(Text<Unit>(gap, 2)); at != Text<Unit>::npos) {
        const Text<Unit> last = columns.substr(at + 2);
        if (last.find(Unit(' ')) == Text<Unit>::npos) {
            tag = TrimmedRight(columns, 0, at);
            process = last;
        }
    }
    if (tag.empty()) return false;
    f.m_strLevel = line.substr(level, 1);
    f.m_strPid = pid;
    f.m_strTag = tag;
    f.m_strMessage = line.substr(std::min(level + 3, line.size()));
    f.m_strProcess = process;
    f.m_strProcessPid = pid;
    return true;
}

// The forms after a time that ends at `pos`.
template <class Unit>
[[gnu::always_inline]] inline bool ReadAfterStamp(Text<Unit> line, size_t pos,
                                                  const Stamp<Unit>& stamp, ParsedFields<Unit>& f) {
    if (ReadThreadTime(line, pos, f))
        f.m_nForm = LogForm::ThreadTime;
    else if (At(line, pos, ' ') && ReadPidHeader(line, pos + 1, stamp.usual, f))
        f.m_nForm = LogForm::Time;
    else if (!stamp.date.empty() && ReadIdeOlder(line, pos, f))
        f.m_nForm = LogForm::IdeOlder;
    else if (!stamp.date.empty() && ReadIdeNewer(line, pos, f))
        f.m_nForm = LogForm::IdeNewer;
    else
        return false;
    f.m_strDate = stamp.date;
    f.m_strTime = stamp.time;
    return true;
}

// The digits of "MM-DD HH:MM:SS.mmm " at a line's start, whose punctuation and spaces are
// known to stand there: the time of nearly every line with one.
template <class Unit>
[[gnu::always_inline]] inline bool HasUsualStampDigits(Text<Unit> line) {
    constexpr unsigned kDigitPlaces = 0b1011011011011011;  // of the first sixteen
    __m128i head;
    if constexpr (sizeof(Unit) == 1) {
        head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
    } else {
        // Units past 0x7FFF saturate to 0 and others past 0xFF to 0xFF: neither is a digit.
        head = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data())),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + 8)));
    }
    const __m128i offsets = _mm_sub_epi8(head, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets);
    if ((static_cast<unsigned>(_mm_movemask_epi8(digits)) & kDigitPlaces) != kDigitPlaces)
        return false;
    return IsDigit(line[16]) && IsDigit(line[17]);
}

// The forms after a time at the line's start; with `usualStamp`, the line begins with the
// punctuation and spaces of "MM-DD HH:MM:SS.mmm ".
template <class Unit>
[[gnu::always_inline]] inline bool ReadStampedForm(Text<Unit> line, bool usualStamp,
                                                   ParsedFields<Unit>& f) {
    Stamp<Unit> stamp;
    size_t pos = 0;
    if (usualStamp && HasUsualStampDigits(line)) {
        stamp.date = line.substr(0, 5);
        pos = 18;
        size_t zone = pos;
        stamp.usual = !(Skip(line, zone, ' ') && (Skip(line, zone, '+') || Skip(line, zone, '-')) &&
                        SkipDigitsExactly(line, zone, 4));
        if (!stamp.usual) pos = zone;
        stamp.time = line.substr(6, pos - 6);
    } else if (!ReadStamp(line, pos, stamp)) {
        return false;
    }
    return ReadAfterStamp(line, pos, stamp, f);
}

// "L/tag: message", the tag format, its tag padded as "%-8s" pads it. A tag with "(" is left
// to the brief rules, whose "(PID)" it may hold.
template <class Unit>
bool ReadTagLine(Text<Unit> line, ParsedFields<Unit>& f) {
    const size_t colon = TagColon(line, 2);
    if (colon == Text<Unit>::npos || line.substr(2, colon - 2).find(Unit('(')) != Text<Unit>::npos)
        return false;
    f.m_strLevel = line.substr(0, 1);
    f.m_strTag = TrimmedRight(line, 2, colon);
    f.m_strMessage = AfterColon(line, colon);
    f.m_nForm = LogForm::Tag;
    return true;
}

// "L(uid: pid) message  (tag)", the process format; with `withUid` only where the uid
// stands, else only without it.
template <class Unit>
bool ReadProcessLine(Text<Unit> line, bool withUid, ParsedFields<Unit>& f) {
    size_t pos = 2;
    if (withUid && !(SkipUid(line, pos) && Skip(line, pos, ':'))) return false;
    const Text<Unit> pid = SkipPaddedNumber(line, pos);
    if (pid.empty() || !Skip(line, pos, ')') || !Skip(line, pos, ' ') || line.back() != Unit(')'))
        return false;
    const Unit open[] = {Unit(' '), Unit(' '), Unit('(')};
    const size_t tagOpen = line.rfind(Text<Unit>(open, 3));
    if (tagOpen == Text<Unit>::npos || tagOpen < pos) return false;
    f.m_strLevel = line.substr(0, 1);
    f.m_strPid = pid;
    f.m_strMessage = line.substr(pos, tagOpen - pos);
    f.m_strTag = line.substr(tagOpen + 3, line.size() - 1 - (tagOpen + 3));
    f.m_nForm = LogForm::Process;
    return true;
}

// "pid: tid" in parentheses, each padded: the PID, with `pos` past the thread id.
template <class Unit>
Text<Unit> ReadPidColonTid(Text<Unit> line, size_t& pos) {
    size_t p = pos;
    const Text<Unit> pid = SkipPaddedNumber(line, p);
    if (pid.empty() || !Skip(line, p, ':') || SkipPaddedNumber(line, p).empty()) return {};
    pos = p;
    return pid;
}

// "L(uid: pid: tid) message", the thread format.
template <class Unit>
bool ReadThreadLine(Text<Unit> line, ParsedFields<Unit>& f) {
    size_t pos = 2;
    Text<Unit> pid;
    if (size_t uidEnd = pos; SkipUid(line, uidEnd) && Skip(line, uidEnd, ':') &&
                             !(pid = ReadPidColonTid(line, uidEnd)).empty() &&
                             At(line, uidEnd, ')'))
        pos = uidEnd;
    else
        pid = ReadPidColonTid(line, pos);
    if (pid.empty() || !Skip(line, pos, ')') || (pos < line.size() && !Skip(line, pos, ' ')))
        return false;
    f.m_strLevel = line.substr(0, 1);
    f.m_strPid = pid;
    f.m_strMessage = line.substr(pos);
    f.m_nForm = LogForm::Thread;
    return true;
}

// "pid:tid" of a long entry's header, each padded; older logcats wrote the TID in hex.
template <class Unit>
Text<Unit> ReadLongPidTid(Text<Unit> line, size_t& pos) {
    size_t p = pos;
    const Text<Unit> pid = SkipPaddedNumber(line, p);
    if (pid.empty() || !Skip(line, p, ':')) return {};
    SkipSpaces(line, p);
    if (SkipText(line, p, "0x")) {
        auto isHex = [](Unit c) {
            return IsDigit(c) || (c >= Unit('a') && c <= Unit('f')) ||
                   (c >= Unit('A') && c <= Unit('F'));
        };
        if (SkipRun(line, p, isHex) == 0) return {};
    } else if (SkipDigits(line, p) == 0) {
        return {};
    }
    pos = p;
    return pid;
}

// "[ time uid: pid: tid L/tag ]", the header of a long entry, the tag padded as "%-8s" pads
// it. Its row keeps the line as its message; the fields are for the message lines after it.
template <class Unit>
bool ReadLongHeader(Text<Unit> line, ParsedFields<Unit>& f) {
    size_t pos = 0;
    Stamp<Unit> stamp;
    if (!SkipText(line, pos, "[ ") || !ReadStamp(line, pos, stamp) || !Skip(line, pos, ' '))
        return false;
    // "pid:tid" then the level, or a uid first, which the first try takes for the PID.
    size_t end = pos;
    Text<Unit> pid = ReadLongPidTid(line, end);
    if (!At(line, end, ' ')) {
        end = pos;
        pid = SkipUid(line, end) && Skip(line, end, ':') ? ReadLongPidTid(line, end) : Text<Unit>();
    }
    pos = end;
    if (pid.empty() || pos + 3 > line.size() || line[pos] != Unit(' ') ||
        !IsLevelLetter(line[pos + 1]) || line[pos + 2] != Unit('/'))
        return false;
    const size_t tagStart = pos + 3;
    if (line.size() < tagStart + 2 || line[line.size() - 2] != Unit(' ') ||
        line.back() != Unit(']'))
        return false;
    f.m_strDate = stamp.date;
    f.m_strTime = stamp.time;
    f.m_strLevel = line.substr(pos + 1, 1);
    f.m_strPid = pid;
    f.m_strTag = TrimmedRight(line, tagStart, line.size() - 2);
    f.m_strMessage = line;
    f.m_nForm = LogForm::LongHeader;
    return true;
}

// Reads `line` in the first added form whose whole shape it has; false, with `f` untouched,
// when it has none. `usualStamp` as ReadStampedForm has it.
template <class Unit>
bool ReadAddedForm(Text<Unit> line, bool usualStamp, ParsedFields<Unit>& f) {
    if (usualStamp && ReadStampedForm(line, true, f)) return true;
    if (line.size() < 3) return false;
    if (line[0] == Unit('[')) return ReadLongHeader(line, f);
    if (IsLevelLetter(line[0])) {
        if (line[1] == Unit('/')) {
            if (ReadPidHeader(line, 0, true, f)) {
                f.m_nForm = LogForm::Brief;
                return true;
            }
            return ReadTagLine(line, f);
        }
        // "L( 1000: 1234) text  (x)" is a thread line, or a process line with a uid: the
        // thread format is the commoner, and many a message ends in parentheses.
        return line[1] == Unit('(') && (ReadProcessLine(line, false, f) ||
                                        ReadThreadLine(line, f) || ReadProcessLine(line, true, f));
    }
    return ReadStampedForm(line, false, f);
}

}  // namespace log_forms
