/*
 * Turns a seed into log lines, one per call. While lines of a longer event wait in m_queue, the
 * next of them is written; otherwise the clock may move, a mixed log may change its format, and
 * one roll decides what happens next. One-line events go straight to the output through
 * WriteHeader, a template expansion and EndLine, while crashes, traces and dividers fill the
 * queue. Random choices draw from the shared m_rng, so adding, dropping or moving a draw changes
 * what a seed yields from there on.
 */
#include "gen/LogGenerator.h"

#include <utility>

#include "gen/Vocabulary.h"

namespace {

// How often each kind of event starts, in lines per million; the rest are regular lines.
constexpr uint32_t kDividerPpm = 5;
constexpr uint32_t kCrashPpm = 15;
constexpr uint32_t kRestartPpm = 40;
constexpr uint32_t kSystemErrTracePpm = 250;
constexpr uint32_t kAppTracePpm = 150;
constexpr uint32_t kLongLinePpm = 40;
constexpr uint32_t kKoreanPpm = 5000;
constexpr uint32_t kTimeoutPpm = 10000;

// Levels of regular lines in lines per thousand, V D I W E; traces add W and E lines.
const std::vector<uint64_t> kLevelWeights = {70, 470, 345, 80, 35};

// How often a regular line looks for a tag that has messages of its level.
constexpr int kTagRetries = 8;

// In a mixed log, how often a run of one format ends and which format comes next.
constexpr uint32_t kFormatSwitchPpm = 10000;
const std::vector<uint64_t> kMixedFormatWeights = {85, 10, 5};  // time, threadtime, brief

// Real tags are padded to this width, and so are ours.
constexpr size_t kTagWidth = 8;
// Shorter pids and thread ids are filled with spaces on the left; longer ones are written in full
// and shift the columns.
constexpr size_t kPidWidth = 5;

constexpr uint32_t kLongLineMin = 5000;
// A JSON line overshoots the drawn length by up to one item plus its closing text, so this stays
// below the 20,000 bytes that the header names.
constexpr uint32_t kLongLineMax = 19800;

}  // namespace

// Members are initialized in the order of their declaration, not of this list: m_rng and m_book
// must be declared before the tables that use them. A mixed log starts out in the time format.
LogGenerator::LogGenerator(uint64_t seed, LogFormat format, bool crlf)
    : m_rng(seed),
      m_processes(m_rng, vocab::AppPackages()),
      m_tags(m_rng, m_book, m_processes),
      m_traces(m_book),
      m_clock(m_rng),
      m_levels(kLevelWeights),
      m_timeouts(CompileLeveled(m_book, vocab::TimeoutTemplates())),
      m_korean(CompileLeveled(m_book, vocab::KoreanTemplates())),
      m_restart(m_book.Add("Start proc {apid}:{app}/u0a{i:10-399} for "
                           "{one:activity|service|broadcast|content provider} "
                           "{app}/.{@Word}{one:Activity|Service|Receiver|Provider}")),
      m_appFailure(m_book.Add("{one:Failed to|Error while trying to|Unable to|Could not} "
                              "{one:load|sync|send|parse|save|open} {@word}")),
      m_longItem(m_book.Add(
          "{{\"id\":{i:1-9999999},\"type\":\"{@word}\",\"title\":\"{@Word} {@word} {i:1-999}\","
          "\"url\":\"https://{@host}/{@word}/{h:12}\",\"updated\":16{i:10000000-99999999}}}")),
      m_format(format),
      m_lineFormat(format == LogFormat::Mixed ? LogFormat::Time : format),
      m_crlf(crlf) {
    for (const LeveledTemplate& message : CompileLeveled(m_book, vocab::GenericTemplates())) {
        m_generic[message.level].push_back(message.id);
    }
    // Templates may name pools that are still empty when they are compiled, so the members can
    // come last, but they must all be in before CheckPools, which throws for a pool without any.
    for (const WordPool& pool : vocab::Pools()) {
        for (std::string_view member : pool.members) m_book.AddToPool(pool.name, member);
    }
    m_book.CheckPools();
    // With the queue filled here, the log opens with a divider before the first event is rolled.
    QueueDivider("main");
}

// A new event starts only when the queue is drained, so the lines of one event stay together and
// share a time stamp and a line format. The index walks the queue instead of erasing from its
// front.
void LogGenerator::AppendLine(TextBuffer& out) {
    if (m_nextQueued == m_queue.size()) {
        m_queue.clear();
        m_nextQueued = 0;
        if (StartEvent(out)) return;
    }
    WriteQueued(out, m_queue[m_nextQueued++]);
}

bool LogGenerator::StartEvent(TextBuffer& out) {
    AdvanceClock();
    ChooseLineFormat();
    uint32_t roll = m_rng.Below(1000000);
    // Cuts the roll into adjoining ranges, one per call. A roll of 12 fails the divider's 5,
    // becomes 7 and falls under the crash's 15, so crashes take rolls 5 to 19. The rates add up to
    // 15,500, which leaves 984,500 in a million to regular lines; their sum must stay below a
    // million.
    const auto takes = [&roll](uint32_t ppm) {
        if (roll < ppm) return true;
        roll -= ppm;
        return false;
    };
    if (takes(kDividerPpm)) {
        QueueDivider(m_rng.Below(2) == 0 ? "system" : "main");
    } else if (takes(kCrashPpm)) {
        QueueCrash();
    } else if (takes(kSystemErrTracePpm)) {
        QueueTrace("System.err", m_processes.PickApp(m_rng), kLevelWarn, false);
    } else if (takes(kAppTracePpm)) {
        const TagEntry& tag = m_tags.PickAppTag(m_rng);
        QueueTrace(tag.name, tag.process, m_rng.Below(3) == 0 ? kLevelWarn : kLevelError, true);
    } else if (takes(kRestartPpm)) {
        WriteRestart(out);
    } else if (takes(kLongLinePpm)) {
        WriteLongLine(out);
    } else if (takes(kKoreanPpm)) {
        WriteLeveledLine(out, m_tags.PickAppTag(m_rng), m_korean);
    } else if (takes(kTimeoutPpm)) {
        WriteLeveledLine(out, m_tags.Pick(m_rng), m_timeouts);
    } else {
        WriteRegularLine(out);
    }
    // The queue was empty on entry, so anything in it now belongs to this event and nothing has
    // been written yet.
    return m_queue.empty();
}

// Averages about 29 ms per event, more than half of it from the rare dozes: they come once in
// 2,000 events but last 32.5 seconds on average.
void LogGenerator::AdvanceClock() {
    const uint32_t roll = m_rng.Below(1000);
    if (roll < 550) return;  // bursts of lines within one millisecond
    if (roll < 850) return m_clock.Advance(m_rng.Between(1, 5));
    if (roll < 995) return m_clock.Advance(m_rng.Between(6, 60));
    if (m_rng.Below(10) != 0) return m_clock.Advance(m_rng.Between(100, 3000));
    m_clock.Advance(m_rng.Between(5000, 60000));  // the device dozed
}

void LogGenerator::ChooseLineFormat() {
    static const WeightedPicker formats(kMixedFormatWeights);
    // Must keep the order of kMixedFormatWeights, since the picked index selects from here.
    static constexpr LogFormat kByIndex[] = {LogFormat::Time, LogFormat::ThreadTime,
                                             LogFormat::Brief};
    // At one chance in a hundred per event, a format is drawn anew about every 100 events. The
    // draw may return the current format, so visible runs are often longer. Other formats skip the
    // draw altogether.
    if (m_format != LogFormat::Mixed || !m_rng.Chance(kFormatSwitchPpm)) return;
    m_lineFormat = kByIndex[formats.Pick(m_rng)];
}

void LogGenerator::WriteRegularLine(TextBuffer& out) {
    // The index of the weight is the level itself, so the weights must stay in the order of
    // kLevelLetters.
    const auto level = static_cast<int>(m_levels.Pick(m_rng));
    // A tag that has messages of its own, but none of this level, seldom writes at it.
    const TagEntry* tag = &m_tags.Pick(m_rng);
    // Stops at once for a tag without any messages, which then uses the generic ones. After eight
    // failed redraws the last tag does the same, so the level drawn first is kept in any case.
    for (int retry = 0; retry < kTagRetries && tag->messages[level].empty() && tag->HasMessages();
         ++retry) {
        tag = &m_tags.Pick(m_rng);
    }
    const std::vector<TemplateBook::Id>& own = tag->messages[level];
    // The generic list must hold a message for each level that can be drawn, because an empty pool
    // would still be indexed at 0.
    const std::vector<TemplateBook::Id>& pool = own.empty() ? m_generic[level] : own;

    // Drawn once and kept as an index, so that the pid, the thread and the template's own fields
    // all name the same process.
    const size_t writer = m_tags.Writer(*tag, m_processes, m_rng);
    const Process& self = m_processes[writer];
    const Process& subject = m_processes[m_processes.PickApp(m_rng)];
    WriteHeader(out, level, tag->name, self.pid, m_processes.PickThread(writer, m_rng));
    LineContext context{m_rng, self, subject};
    m_book.Expand(pool[m_rng.Below(static_cast<uint32_t>(pool.size()))], out, context);
    EndLine(out);
}

// The level comes with the chosen template instead of being drawn, and `templates` must not be
// empty.
void LogGenerator::WriteLeveledLine(TextBuffer& out, const TagEntry& tag,
                                    const std::vector<LeveledTemplate>& templates) {
    const LeveledTemplate& message =
        templates[m_rng.Below(static_cast<uint32_t>(templates.size()))];
    const size_t writer = m_tags.Writer(tag, m_processes, m_rng);
    const Process& self = m_processes[writer];
    const Process& subject = m_processes[m_processes.PickApp(m_rng)];
    WriteHeader(out, message.level, tag.name, self.pid, m_processes.PickThread(writer, m_rng));
    LineContext context{m_rng, self, subject};
    m_book.Expand(message.id, out, context);
    EndLine(out);
}

void LogGenerator::WriteRestart(TextBuffer& out) {
    const size_t app = m_processes.PickApp(m_rng);
    // Comes before the line is written, so that {apid} in the message is the new pid.
    m_processes.Restart(app, m_rng);
    const Process& system = m_processes[ProcessTable::kSystemServer];
    WriteHeader(out, kLevelInfo, "ActivityManager", system.pid,
                m_processes.PickThread(ProcessTable::kSystemServer, m_rng));
    LineContext context{m_rng, system, m_processes[app]};
    m_book.Expand(m_restart, out, context);
    EndLine(out);
}

void LogGenerator::WriteLongLine(TextBuffer& out) {
    const TagEntry& tag = m_tags.PickAppTag(m_rng);
    // Takes the tag's fixed process without asking Writer, so the tag must belong to one process.
    const Process& self = m_processes[tag.process];
    // The length counts from the header on, and `out` may already hold earlier lines.
    const size_t lineStart = out.size();
    const size_t length = m_rng.Between(kLongLineMin, kLongLineMax);
    WriteHeader(out, m_rng.Below(2) == 0 ? kLevelDebug : kLevelInfo, tag.name, self.pid,
                m_processes.PickThread(tag.process, m_rng));
    LineContext context{m_rng, self, self};
    if (m_rng.Below(3) == 0) {
        out.Put("payload hexdump:");
        while (out.size() - lineStart < length) {
            out.Put(' ');
            out.PutHex(m_rng.Next(), 2);
        }
    } else {
        out.Put("<-- 200 OK body={\"items\":[");
        while (out.size() - lineStart < length) {
            m_book.Expand(m_longItem, out, context);
            out.Put(',');
        }
        // Each item leaves a comma behind; the empty object after the last one keeps the array
        // valid JSON.
        out.Put("{}]}");
    }
    EndLine(out);
}

void LogGenerator::QueueCrash() {
    const size_t app = m_processes.PickApp(m_rng);
    const Process& process = m_processes[app];
    const bool onMainThread = m_rng.Below(3) != 0;
    // The main thread's id is the pid, so two crashes in three show the same number twice.
    const uint32_t tid = onMainThread ? process.pid : m_processes.PickThread(app, m_rng);
    if (m_rng.Below(3) == 0) QueueDivider("crash");

    std::vector<std::string> lines;
    lines.push_back("FATAL EXCEPTION: " +
                    (onMainThread ? std::string("main")
                                  : "pool-" + std::to_string(m_rng.Between(1, 4)) + "-thread-" +
                                        std::to_string(m_rng.Between(1, 8))));
    lines.push_back("Process: " + process.name + ", PID: " + std::to_string(process.pid));
    LineContext context{m_rng, process, m_processes[m_processes.PickApp(m_rng)]};
    m_traces.Build(lines, context, onMainThread);
    for (std::string& line : lines) {
        // Queued lines hold copies of the names and numbers, so they don't depend on the process
        // table when their turn comes.
        m_queue.push_back({kLevelError, "AndroidRuntime", process.pid, tid, std::move(line)});
    }
    m_queue.push_back({kLevelInfo, "Process", process.pid, tid,
                       "Sending signal. PID: " + std::to_string(process.pid) + " SIG: 9"});
    const Process& system = m_processes[ProcessTable::kSystemServer];
    m_queue.push_back({kLevelWarn, "ActivityManager", system.pid,
                       m_processes.PickThread(ProcessTable::kSystemServer, m_rng),
                       "  Force finishing activity " + process.name + "/.MainActivity"});
}

void LogGenerator::QueueTrace(std::string_view tag, size_t writer, int level, bool withHeadline) {
    const Process& process = m_processes[writer];
    const uint32_t tid = m_processes.PickThread(writer, m_rng);
    LineContext context{m_rng, process, m_processes[m_processes.PickApp(m_rng)]};
    std::vector<std::string> lines;
    if (withHeadline) {
        m_scratch.clear();
        m_book.Expand(m_appFailure, m_scratch, context);
        // Copied into a string of its own, because m_scratch is reused by the next headline.
        lines.emplace_back(m_scratch.view());
    }
    // The trace has to match the thread already drawn, so the builder is told whether that is the
    // main one.
    m_traces.Build(lines, context, tid == process.pid);
    for (std::string& line : lines) {
        m_queue.push_back({level, std::string(tag), process.pid, tid, std::move(line)});
    }
}

void LogGenerator::QueueDivider(std::string_view buffer) {
    // The empty tag makes WriteQueued leave out the header, so the level and the ids are mere
    // fillers.
    m_queue.push_back({0, "", 0, 0, "--------- beginning of " + std::string(buffer)});
}

void LogGenerator::WriteHeader(TextBuffer& out, int level, std::string_view tag, uint32_t pid,
                               uint32_t tid) {
    switch (m_lineFormat) {
        case LogFormat::Time:
            out.Put(m_clock.Text());
            out.Put(' ');
            [[fallthrough]];
        case LogFormat::Brief:
        // m_lineFormat never holds Mixed, as the constructor and ChooseLineFormat put a concrete
        // format there; the label just completes the switch.
        case LogFormat::Mixed:
            out.Put(kLevelLetters[level]);
            out.Put('/');
            out.PutPadded(tag, kTagWidth);
            out.Put('(');
            out.PutNumber(pid, kPidWidth);
            out.Put("): ");
            break;
        case LogFormat::ThreadTime:
            out.Put(m_clock.Text());
            out.Put(' ');
            out.PutNumber(pid, kPidWidth);
            out.Put(' ');
            out.PutNumber(tid, kPidWidth);
            out.Put(' ');
            out.Put(kLevelLetters[level]);
            out.Put(' ');
            out.PutPadded(tag, kTagWidth);
            out.Put(": ");
            break;
        case LogFormat::Long:
            out.Put("[ ");
            out.Put(m_clock.Text());
            out.Put(' ');
            out.PutNumber(pid, kPidWidth);
            out.Put(':');
            out.PutNumber(tid, kPidWidth);
            out.Put(' ');
            out.Put(kLevelLetters[level]);
            out.Put('/');
            out.PutPadded(tag, kTagWidth);
            out.Put(" ]");
            out.Put(m_crlf ? std::string_view("\r\n") : "\n");
            // The header has a line of its own here, so the entry needs a second line end after
            // its message.
            m_bEntryOpen = true;
            break;
        case LogFormat::Process:
        case LogFormat::Thread:
            out.Put(kLevelLetters[level]);
            out.Put('(');
            out.PutNumber(pid, kPidWidth);
            if (m_lineFormat == LogFormat::Thread) {
                out.Put(':');
                out.PutNumber(tid, kPidWidth);
            } else {
                // This format shows the tag behind the message, so it is kept, unpadded, until
                // EndLine.
                m_lineTail = "  (" + std::string(tag) + ")";
            }
            out.Put(") ");
            break;
        case LogFormat::Tag:
            out.Put(kLevelLetters[level]);
            out.Put('/');
            out.PutPadded(tag, kTagWidth);
            out.Put(": ");
            break;
    }
}

// The tail must go out before the line end. Both leftovers of the header are reset, or a following
// divider, which has no header, would repeat the tag or gain a blank line.
void LogGenerator::EndLine(TextBuffer& out) {
    const std::string_view end = m_crlf ? std::string_view("\r\n") : "\n";
    out.Put(m_lineTail);
    m_lineTail.clear();
    out.Put(end);
    if (m_bEntryOpen) out.Put(end);
    m_bEntryOpen = false;
}

void LogGenerator::WriteQueued(TextBuffer& out, const QueuedLine& line) {
    if (!line.tag.empty()) WriteHeader(out, line.level, line.tag, line.pid, line.tid);
    out.Put(line.message);
    EndLine(out);
}
