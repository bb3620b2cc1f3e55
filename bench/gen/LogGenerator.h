#pragma once
// A seeded source of realistic logcat text, one line at a time, in UTF-8.
//
// The lines mimic a busy phone: a couple of hundred tags whose frequencies fall off
// steeply, the framework's and apps' typical messages with their numbers, packages,
// paths and addresses, mostly D and I lines with a few percent E, stack traces, crashes,
// apps that restart under new pids, Korean messages, "timeout" in about one message in
// a hundred, buffer dividers and, a few times in a hundred thousand lines, a line of
// 5,000 to 20,000 bytes. The same seed and format give the same lines on every build.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gen/LogClock.h"
#include "gen/ProcessTable.h"
#include "gen/TagTable.h"
#include "gen/TemplateBook.h"
#include "gen/TextBuffer.h"
#include "gen/TraceBuilder.h"

enum class LogFormat {
    Time,        // MM-DD HH:MM:SS.mmm L/Tag( PID): msg
    ThreadTime,  // MM-DD HH:MM:SS.mmm  PID  TID L Tag: msg
    Brief,       // L/Tag( PID): msg
    Mixed,       // runs of time lines with some runs of the other two
    Long,        // [ MM-DD HH:MM:SS.mmm  PID:  TID L/Tag ], msg, a blank line
    Process,     // L( PID) msg  (Tag)
    Thread,      // L( PID:  TID) msg
    Tag,         // L/Tag: msg
};

class LogGenerator {
public:
    LogGenerator(uint64_t seed, LogFormat format, bool crlf);

    // Appends one whole line with its line end.
    void AppendLine(TextBuffer& out);

private:
    // A line of a multi-line event, waiting for its turn.
    struct QueuedLine {
        int level = 0;
        std::string tag;  // empty for a bare line such as a divider
        uint32_t pid = 0;
        uint32_t tid = 0;
        std::string message;
    };

    // Writes the line of a one-line event and returns true, or queues the lines of a
    // longer one and returns false.
    bool StartEvent(TextBuffer& out);
    void AdvanceClock();
    void ChooseLineFormat();

    void WriteRegularLine(TextBuffer& out);
    void WriteLeveledLine(TextBuffer& out, const TagEntry& tag,
                          const std::vector<LeveledTemplate>& templates);
    void WriteRestart(TextBuffer& out);
    void WriteLongLine(TextBuffer& out);
    void QueueCrash();
    void QueueTrace(std::string_view tag, size_t writer, int level, bool withHeadline);
    void QueueDivider(std::string_view buffer);

    void WriteHeader(TextBuffer& out, int level, std::string_view tag, uint32_t pid, uint32_t tid);
    void WriteQueued(TextBuffer& out, const QueuedLine& line);
    // Ends a line, and what its header began: the process format's tag after the message,
    // the long format's blank line after the entry.
    void EndLine(TextBuffer& out);

    Rng m_rng;
    TemplateBook m_book;
    ProcessTable m_processes;
    TagTable m_tags;
    TraceBuilder m_traces;
    LogClock m_clock;
    WeightedPicker m_levels;
    std::array<std::vector<TemplateBook::Id>, kLevelCount> m_generic;
    std::vector<LeveledTemplate> m_timeouts;
    std::vector<LeveledTemplate> m_korean;
    TemplateBook::Id m_restart;
    TemplateBook::Id m_appFailure;
    TemplateBook::Id m_longItem;

    const LogFormat m_format;
    LogFormat m_lineFormat;
    const bool m_crlf;
    std::string m_lineTail;
    bool m_bEntryOpen = false;
    std::vector<QueuedLine> m_queue;
    size_t m_nextQueued = 0;
    TextBuffer m_scratch;
};
