/*
 * Builds a repeatable log text and, beside it, the records a reader must give back for it. Entries
 * draws the entries, TimeText renders each time in the chosen style, and WriteFixtureLog joins
 * them into lines while it fills the expected records from the same values. Each line of text
 * yields one record in the same order, including the header and blank lines of the long format.
 * Nothing is kept between calls, so equal arguments give equal logs.
 */
#pragma once
// One log's entries written as `adb logcat -v FORMAT` writes them, with the records each
// format's lines must read as, for the tests that read every format through the load, the
// follower and the command line alike.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "log/LogInfo.h"

enum class FixtureFormat { ThreadTime, Time, Brief, Process, Thread, Tag, Long, Raw };

// year and zone count only while seconds is 0, because TimeText returns before it reads them in
// the other two forms. The Tag and Raw formats ignore uid as well.
struct FixtureStyle {
    const char* name;
    FixtureFormat format;
    bool uid = false;
    bool year = false;
    bool zone = false;
    bool color = false;
    int fraction = 3;  // digits: 3, 6 (usec) or 9 (nsec)
    // 0 a date and time; 1 seconds since the epoch ("%19lld"); 2 monotonic ("%6lld").
    int seconds = 0;
};

struct FixtureLog {
    std::string text;
    std::vector<LogInfo> records;
};

namespace fixture_detail {

// Results must fit in 255 characters, because the string's length is what snprintf says the full
// text needs. Strings are passed as c_str(), since a variadic C function takes no std::string.
inline std::string Printf(const char* format, auto... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, static_cast<size_t>(n));
}

// The tag is kept bare here; padding is added only to the text, so the records can expect the tag
// without blanks.
struct Entry {
    char level;
    int pid, tid, uid;
    std::string tag;
    std::vector<std::string> lines;
    int64_t at;  // milliseconds into the log
};

// The seed restarts at 30 on each call, so a short list is the beginning of a longer one. Adding,
// removing or reordering a draw changes the entries after it.
inline std::vector<Entry> Entries(int count) {
    static const char* const tags[] = {"ActivityManager", "chatty", "Tag",     "wifi", "libc", "a",
                                       "SurfaceFlinger",  "auditd", "dalvikvm"};
    // Several messages contain the marks that end a prefix, so a reader that splits at the wrong
    // one fails: in "D/wifi    (  123): p/q(1): r" the message starts after the first "): ".
    static const char* const messages[] = {"Start proc 42", "a: b",          "x (y) z", "p/q(1): r",
                                           "  indented",    "[in brackets]", "done"};
    std::vector<Entry> entries;
    uint32_t seed = 30;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // before a remainder is taken.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < count; ++i) {
        Entry e;
        e.level = "VDIWEFA"[next() % 7];
        e.pid = static_cast<int>(next() % 40000) + 1;
        e.tid = e.pid + static_cast<int>(next() % 30);
        // Four and five digit uids both occur, so the padded and the full width of "%5d:" are
        // covered.
        e.uid = next() % 2 ? 10000 + static_cast<int>(next() % 90) : 1000;
        e.tag = tags[next() % std::size(tags)];
        const size_t lines = next() % 8 == 0 ? 3 : 1;
        for (size_t k = 0; k < lines; ++k)
            e.lines.push_back(messages[next() % std::size(messages)]);
        // Entry 0 is at 4000 ms and entry 1 at 5234 ms, so the seconds and the fraction both
        // change from entry to entry.
        e.at = int64_t(i) * 1234 + 4000;
        entries.push_back(std::move(e));
    }
    return entries;
}

inline std::string TimeText(const FixtureStyle& s, int64_t at) {
    const int64_t whole = at / 1000;
    std::string fraction = Printf(".%03d", static_cast<int>(at % 1000));
    // Zeros widen the milliseconds: 5234 ms with fraction 6 gives ".234000". Fraction must be at
    // least 3, as a negative difference would become a huge count.
    fraction.append(static_cast<size_t>(s.fraction - 3), '0');
    if (s.seconds == 1)
        return Printf("%19lld", static_cast<long long>(1517266949 + whole)) + fraction;
    if (s.seconds == 2) return Printf("%6lld", static_cast<long long>(whole)) + fraction;
    std::string text = s.year ? "2025-" : "";
    // The date stays 01-02 while the hour wraps at 24, so times repeat once a log passes 86400
    // seconds, about 70,000 entries.
    text += Printf("01-02 %02d:%02d:%02d", static_cast<int>(whole / 3600 % 24),
                   static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60)) +
            fraction;
    return s.zone ? text + " +0900" : text;
}

// The time as a record's Time column holds it: the padding of the seconds goes.
inline std::string TimeField(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    // Only the first blank after the date splits the text, so a zone stays with the time: "01-02
    // 00:00:05.234 +0900" gives "00:00:05.234 +0900", and "     5.234" gives "5.234".
    const size_t date = text.find(' ', start);
    return date == std::string::npos || text.find('-') == std::string::npos ? text.substr(start)
                                                                            : text.substr(date + 1);
}

inline std::string DateField(const std::string& text) {
    // The two forms in seconds hold no '-', so their records expect an empty date.
    return text.find('-') == std::string::npos ? "" : text.substr(0, text.find(' '));
}

inline std::string Padded(const std::string& tag) {
    return tag.size() >= 8 ? tag : tag + std::string(8 - tag.size(), ' ');
}

}  // namespace fixture_detail

// `count` entries in `style`; an entry of several lines is several records, as logcat writes
// one line for each line of a message, or in the long format one header, its lines and a
// blank line.
inline FixtureLog WriteFixtureLog(const FixtureStyle& style, int count) {
    using namespace fixture_detail;
    FixtureLog log;
    for (const Entry& e : Entries(count)) {
        const std::string time = TimeText(style, e.at);
        const std::string uid = style.uid ? Printf("%5d:", e.uid) : "";
        // The level picks one of the colours 31 to 34. The escapes go only into the text; no
        // expected record contains them.
        const std::string colorOn = style.color ? Printf("\x1b[%dm", 31 + e.level % 4) : "";
        const std::string colorOff = style.color ? "\x1b[0m" : "";
        LogInfo fields;
        fields.m_strLevel = WStr(std::u16string(1, char16_t(e.level)));
        // The record is taken by value, so the lines of one entry share the same fields and differ
        // only in the message.
        auto add = [&log](LogInfo record, const std::string& message) {
            record.m_strMessage = WStr::FromUtf8(message);
            log.records.push_back(std::move(record));
        };
        const bool timed = style.format == FixtureFormat::ThreadTime ||
                           style.format == FixtureFormat::Time ||
                           style.format == FixtureFormat::Long;
        if (timed) {
            fields.m_strDate = WStr::FromUtf8(DateField(time));
            fields.m_strTime = WStr::FromUtf8(TimeField(time));
        }
        if (style.format != FixtureFormat::Tag)
            fields.m_strPid = WStr::FromUtf8(std::to_string(e.pid));
        if (style.format != FixtureFormat::Thread) fields.m_strTag = WStr::FromUtf8(e.tag);
        if (style.format == FixtureFormat::Long) {
            const std::string header = Printf("[ %s %s%5d:%5d %c/%s ]", time.c_str(), uid.c_str(),
                                              e.pid, e.tid, e.level, Padded(e.tag).c_str());
            // The colour opens before the header and closes on the last message line, so one
            // coloured span runs over several lines.
            log.text += colorOn + header + "\n";
            // The header is expected as a record of its own with nothing but a message; its fields
            // appear in the records of the lines below it.
            add(LogInfo(), header);
            for (size_t k = 0; k < e.lines.size(); ++k) {
                log.text += e.lines[k] + (k + 1 == e.lines.size() ? colorOff : "") + "\n";
                add(fields, e.lines[k]);
            }
            log.text += "\n";
            add(LogInfo(), "");
            continue;
        }
        for (const std::string& line : e.lines) {
            std::string prefix, suffix;
            switch (style.format) {
                case FixtureFormat::ThreadTime: {
                    std::string spacedUid = uid;
                    // This format sets a blank after the uid where the others set a colon: "
                    // 1000:" becomes " 1000 ".
                    if (!spacedUid.empty()) spacedUid.back() = ' ';
                    prefix = Printf("%s %s%5d %5d %c %s: ", time.c_str(), spacedUid.c_str(), e.pid,
                                    e.tid, e.level, Padded(e.tag).c_str());
                    break;
                }
                case FixtureFormat::Time:
                    prefix = Printf("%s %c/%s(%s%5d): ", time.c_str(), e.level,
                                    Padded(e.tag).c_str(), uid.c_str(), e.pid);
                    break;
                case FixtureFormat::Brief:
                    prefix = Printf("%c/%s(%s%5d): ", e.level, Padded(e.tag).c_str(), uid.c_str(),
                                    e.pid);
                    break;
                case FixtureFormat::Process:
                    prefix = Printf("%c(%s%5d) ", e.level, uid.c_str(), e.pid);
                    // The tag follows the message here, as in "D(  123) done  (wifi)", so a reader
                    // has to take it from the end of the line.
                    suffix = "  (" + e.tag + ")";
                    break;
                case FixtureFormat::Thread:
                    prefix = Printf("%c(%s%5d:%5d) ", e.level, uid.c_str(), e.pid, e.tid);
                    break;
                case FixtureFormat::Tag:
                    prefix = Printf("%c/%s: ", e.level, Padded(e.tag).c_str());
                    break;
                case FixtureFormat::Raw:
                case FixtureFormat::Long:
                    break;
            }
            const std::string text = prefix + line + suffix;
            log.text += colorOn + text + colorOff + "\n";
            // A brief line of F or A is no line of the brief rules, and stays whole.
            const bool whole = style.format == FixtureFormat::Brief && !style.uid &&
                               (e.level == 'F' || e.level == 'A');
            // These lines keep their prefix as part of the message. With a uid, a brief line of F
            // or A is split like the others.
            if (style.format == FixtureFormat::Raw || whole)
                add(LogInfo(), text);
            else
                add(fields, line);
        }
    }
    return log;
}
