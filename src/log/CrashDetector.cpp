#include "log/CrashDetector.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "log/CrashLog.h"
#include "log/CrashSignature.h"
#include "log/LogInfo.h"
#include "log/ProcessMentionForms.h"
#include "log/ProcessNames.h"

namespace {

using Text = std::u16string_view;

enum Tag : int {
    kTagOther,
    kTagRuntime,
    kTagLibc,
    kTagDebug,
    kTagActivity,
    kTagAmCrash,
    kTagAmAnr
};

// Whether `text` is the ASCII text `ascii`; a narrow text compares as bytes.
bool IsAscii(std::string_view text, std::string_view ascii) {
    return text == ascii;
}
bool IsAscii(std::u16string_view text, std::string_view ascii) {
    return process_forms::EqualsAscii(text, ascii);
}
template <class Unit>
bool StartsAscii(std::basic_string_view<Unit> text, std::string_view ascii) {
    return text.size() >= ascii.size() && IsAscii(text.substr(0, ascii.size()), ascii);
}

// Nearly every line of a log is told apart by its tag's length and first unit alone.
template <class Unit>
Tag TagOfUnits(std::basic_string_view<Unit> tag) {
    switch (tag.size()) {
        case 4:
            return tag[0] == Unit('l') && IsAscii(tag, "libc") ? kTagLibc : kTagOther;
        case 5:
            return tag[0] == Unit('D') && IsAscii(tag, "DEBUG") ? kTagDebug : kTagOther;
        case 6:
            return tag[0] == Unit('a') && IsAscii(tag, "am_anr") ? kTagAmAnr : kTagOther;
        case 8:
            return tag[0] == Unit('a') && IsAscii(tag, "am_crash") ? kTagAmCrash : kTagOther;
        case 14:
            return tag[0] == Unit('A') && IsAscii(tag, "AndroidRuntime") ? kTagRuntime : kTagOther;
        case 15:
            return tag[0] == Unit('A') && IsAscii(tag, "ActivityManager") ? kTagActivity
                                                                          : kTagOther;
        default:
            return kTagOther;
    }
}

Tag TagOf(const WStr& tag) {
    return tag.IsNarrow() ? TagOfUnits(tag.Narrow()) : TagOfUnits(tag.Wide());
}

// A report folds into a crash reported at most this many lines before it.
constexpr int32_t kFoldLines = 20000;
constexpr size_t kRecentCrashes = 32;
// The other processes' lines a tombstone's lines may have between them.
constexpr int32_t kStoneGap = 64;
// Enough frames to find the app's among; a stack overflow has thousands.
constexpr size_t kMaxFrames = 256;

Text TrimLeft(Text text) {
    const size_t start = text.find_first_not_of(u" \t");
    return start == Text::npos ? Text() : text.substr(start);
}

Text TrimRight(Text text) {
    const size_t end = text.find_last_not_of(u" \t");
    return end == Text::npos ? Text() : text.substr(0, end + 1);
}

// Digits at the start of `text` as a number, moving past them; -1 when there are none.
int32_t TakeNumber(Text& text) {
    size_t i = 0;
    int32_t value = 0;
    while (i < text.size() && i < 9 && text[i] >= u'0' && text[i] <= u'9')
        value = value * 10 + (text[i++] - u'0');
    if (i == 0) return -1;
    text.remove_prefix(i);
    return value;
}

int32_t PidOf(const WStr& field) {
    int32_t pid = 0;
    for (size_t i = 0; i < field.size() && i < 9 && field[i] >= u'0' && field[i] <= u'9'; ++i)
        pid = pid * 10 + (field[i] - u'0');
    return pid;
}

// A line of an ANR's report: its headers, then the load and the CPU use of each process, in
// lines that begin with a number or are indented.
template <class Unit>
bool IsAnrReportLine(std::basic_string_view<Unit> message) {
    if (message.empty()) return true;
    const Unit first = message.front();
    if (first == Unit(' ') || first == Unit('\t') || first == Unit('-') ||
        (first >= Unit('0') && first <= Unit('9')))
        return true;
    for (const std::string_view header :
         {"PID: ", "Reason: ", "Parent: ", "ErrorId: ", "Frozen: ", "Load: ", "CPU usage ",
          "Subject: ", "Process: ", "Package is ", "Dropped "})
        if (header[0] == first && StartsAscii(message, header)) return true;
    return false;
}

// What follows `key` in `text`, up to the first of `stops`; empty when `key` is not there.
Text After(Text text, Text key, Text stops) {
    const size_t at = text.find(key);
    if (at == Text::npos) return {};
    text.remove_prefix(at + key.size());
    return text.substr(0, text.find_first_of(stops));
}

// The signal's name in "Fatal signal 11 (SIGSEGV)..." or "signal 11 (SIGSEGV), ...".
Text SignalName(Text text) {
    return After(text, u"(", u")");
}

// The fault address of a signal line, in either of the forms Android has written:
// "..., fault addr 0x0 in tid 1234 (RenderThread)..." or "... at 0x0000187e (code=0)".
Text FaultAddress(Text text) {
    Text address = After(text, u"fault addr ", u" ,");
    if (address.empty()) address = After(text, u") at ", u" ,");
    // A signal sent by another process has none: "fault addr --------".
    return address.starts_with(u"--") ? Text() : address;
}

std::u16string SignalHeadline(Text signal, Text address) {
    std::u16string headline(signal.empty() ? Text(u"signal") : signal);
    if (!address.empty()) {
        headline += u", fault addr ";
        headline += address;
    }
    return headline;
}

// The fields of an event log line, "[a,b,c]"; empty when it is not one.
std::vector<Text> EventFields(Text message) {
    std::vector<Text> fields;
    message = TrimRight(message);
    if (!message.starts_with(u'[') || !message.ends_with(u']')) return fields;
    message = message.substr(1, message.size() - 2);
    for (;;) {
        const size_t comma = message.find(u',');
        fields.push_back(message.substr(0, comma));
        if (comma == Text::npos) return fields;
        message.remove_prefix(comma + 1);
    }
}

// Fields `from` to `to` (excluded) as the one text they were before the commas split it.
Text JoinedFields(const std::vector<Text>& fields, size_t from, size_t to) {
    const Text& last = fields[to - 1];
    return Text(fields[from].data(),
                static_cast<size_t>(last.data() + last.size() - fields[from].data()));
}

// An ANR has no stack: the process and the kind of wait, without its details, tell it.
std::u16string AnrSignature(Text process, Text reason) {
    return TakeOutNumbers(u"ANR " + std::u16string(process) + u" " +
                          std::u16string(TrimRight(reason.substr(0, reason.find(u'(')))));
}

bool IsNumber(Text text) {
    return !text.empty() && TakeNumber(text) >= 0 && text.empty();
}

}  // namespace

bool CrashDetector::BeginsBlock(int tag, Text message) {
    switch (tag) {
        case kTagRuntime:
            return message.starts_with(u"FATAL EXCEPTION");
        case kTagDebug:
            return TrimLeft(message).starts_with(u"*** *** ***");
        case kTagActivity:
            return message.starts_with(u"ANR in ");
        default:
            return false;
    }
}

bool CrashLinePicker::PickByTag(const LogInfo& record) {
    const Tag tag = TagOf(record.m_strTag);
    if (tag != kTagActivity) {
        m_bInReport = false;
        return tag != kTagOther;
    }
    // The system's busiest tag: only the lines of an ANR's report are wanted, and most lines
    // are told apart by their first unit.
    const WStr& message = record.m_strMessage;
    const bool begins = !message.empty() && message[0] == u'A' &&
                        (message.IsNarrow() ? StartsAscii(message.Narrow(), "ANR in ")
                                            : StartsAscii(message.Wide(), "ANR in "));
    m_bInReport = begins || (m_bInReport && (message.IsNarrow() ? IsAnrReportLine(message.Narrow())
                                                                : IsAnrReportLine(message.Wide())));
    return m_bInReport;
}

void CrashDetector::Reset() {
    m_block = Block::None;
    m_recent.clear();
}

void CrashDetector::TellLine(int32_t line, const LogInfo& record) {
    const Tag tag = MayBeCrashTag(record.m_strTag) ? TagOf(record.m_strTag) : kTagOther;
    if (m_block != Block::None) {
        // The debugger writes a tombstone line by line while other processes go on logging;
        // every other block is one run of lines.
        const int32_t after = line - m_crash.blocks.front().last;
        const bool near = after == 1 || (m_block == Block::Stone && after <= kStoneGap);
        if (!near) End();
    }
    if (tag == kTagOther) {
        if (m_block != Block::None && m_block != Block::Stone) End();
        return;
    }
    // Outside a block, the system's busy tags begin one only with "ANR in" or "FATAL".
    const WStr& text = record.m_strMessage;
    if (m_block == Block::None && (tag == kTagActivity || tag == kTagRuntime) &&
        (text.empty() || text[0] != (tag == kTagActivity ? u'A' : u'F')))
        return;
    const Text message = text.View(m_buffer);
    if (m_block != Block::None) {
        const bool mine = tag == m_nTag && PidOf(record.m_strPid) == m_nLinePid;
        if (mine && Continues(message)) {
            m_crash.blocks.front().last = line;
            Take(message);
            return;
        }
        // Another process's line within a tombstone, unless it begins a crash of its own.
        if (!mine && m_block == Block::Stone && !BeginsBlock(tag, message)) return;
        End();
    }
    Begin(line, record, tag, message);
}

void CrashDetector::Finish() {
    if (m_block != Block::None) End();
}

void CrashDetector::Begin(int32_t line, const LogInfo& record, int tag, Text message) {
    const bool begins =
        BeginsBlock(tag, message) || tag == kTagLibc || tag == kTagAmCrash || tag == kTagAmAnr;
    if (!begins) return;
    Crash crash;
    crash.blocks.push_back({line, line});
    crash.date = record.m_strDate;
    crash.time = record.m_strTime;
    crash.pid = PidOf(record.m_strPid);
    Block block = Block::None;
    switch (tag) {
        case kTagRuntime:
            if (message.starts_with(u"FATAL EXCEPTION: ") ||
                message.starts_with(u"FATAL EXCEPTION IN SYSTEM PROCESS: "))
                block = Block::Java;
            break;
        case kTagDebug:
            if (BeginsBlock(tag, message)) block = Block::Stone;
            break;
        case kTagActivity:
            if (BeginsBlock(tag, message)) {
                block = Block::Anr;
                Text name = message.substr(7);
                crash.process = name.substr(0, name.find(u' '));
            }
            break;
        case kTagLibc: {
            // A signal line of another level is a program telling of a signal it handled.
            const WStr& level = record.m_strLevel;
            if (!message.starts_with(u"Fatal signal ") ||
                !(level == u"F" || level == u"E" || level == u"FATAL" || level == u"ERROR"))
                return;
            crash.kind = CrashKind::Native;
            crash.sources = kSourceText;
            const Text signal = SignalName(message);
            crash.headline = SignalHeadline(signal, FaultAddress(message));
            // Since Android 5: "... in tid 1234 (RenderThread), pid 1200 (com.example)".
            crash.process = std::u16string(After(message, u", pid ", u")"));
            if (const size_t open = crash.process.find(u'('); open != crash.process.npos)
                crash.process.erase(0, open + 1);
            else
                crash.process.clear();
            if (crash.process.empty()) crash.process = m_names.NameAt(line, crash.pid);
            crash.signature = CrashSignature(signal, {}, {});
            Report(std::move(crash));
            return;
        }
        case kTagAmCrash: {
            // [pid,uid,name,flags,class,message,file,line]; before Android 4.2 without the
            // uid. The message may hold commas of its own.
            const std::vector<Text> fields = EventFields(message);
            const size_t at = fields.size() > 1 && IsNumber(fields[1]) ? 1 : 0;
            if (fields.size() < 7 + at || !IsNumber(fields[0])) return;
            Text pid = fields[0];
            crash.pid = TakeNumber(pid);
            crash.process = fields[1 + at];
            crash.sources = kSourceEvent;
            const Text exception = fields[3 + at];
            crash.kind = exception == u"native crash" ? CrashKind::Native : CrashKind::Java;
            crash.headline = std::u16string(exception) + u": " +
                             std::u16string(JoinedFields(fields, 4 + at, fields.size() - 2));
            crash.signature = CrashSignature(exception, {}, {});
            Report(std::move(crash));
            return;
        }
        case kTagAmAnr: {
            // [user,pid,name,flags,reason]; before Android 4.2 without the user.
            const std::vector<Text> fields = EventFields(message);
            const size_t at = fields.size() > 1 && IsNumber(fields[1]) ? 1 : 0;
            if (fields.size() < 4 + at || !IsNumber(fields[at])) return;
            Text pid = fields[at];
            crash.pid = TakeNumber(pid);
            crash.process = fields[1 + at];
            crash.kind = CrashKind::Anr;
            crash.sources = kSourceEvent;
            const Text reason = JoinedFields(fields, 3 + at, fields.size());
            crash.headline = reason;
            crash.signature = AnrSignature(crash.process, reason);
            Report(std::move(crash));
            return;
        }
        default:
            break;
    }
    if (block == Block::None) return;
    m_block = block;
    m_nTag = tag;
    m_nLinePid = crash.pid;
    m_crash = std::move(crash);
    m_strFault.clear();
    m_strAbort.clear();
    m_frames.clear();
    m_bFramesEnded = false;
    // The tombstone and the ANR report name the crashed PID in a line of their own.
    if (block != Block::Java) m_crash.pid = 0;
}

bool CrashDetector::Continues(Text message) const {
    switch (m_block) {
        case Block::Java:
        case Block::Stone:
            // The exception's message may run over several lines of any text.
            return !BeginsBlock(m_nTag, message);
        case Block::Anr:
            return IsAnrReportLine(message);
        default:
            return false;
    }
}

void CrashDetector::Take(Text message) {
    switch (m_block) {
        case Block::Java:
            TakeJava(message);
            break;
        case Block::Stone:
            TakeStone(message);
            break;
        case Block::Anr:
            TakeAnr(message);
            break;
        default:
            break;
    }
}

void CrashDetector::TakeJava(Text message) {
    if (m_crash.process.empty() && m_strFault.empty()) {
        // The reading the process names share: "Process: com.example, PID: 1234".
        const auto mention = process_forms::ReadAndroidRuntime(message);
        if (mention.event != ProcessEvent::None) {
            m_crash.process = mention.name;
            m_crash.pid = mention.pid;
            return;
        }
    }
    const Text line = TrimRight(TrimLeft(message));
    if (line.starts_with(u"at ")) {
        if (m_frames.size() < kMaxFrames) m_frames.emplace_back(JavaFrameMethod(line));
    } else if (m_strFault.empty() && !line.empty()) {
        m_crash.headline = line;
        m_strFault = TrimRight(line.substr(0, line.find(u':')));
    }
}

void CrashDetector::TakeStone(Text message) {
    const Text line = TrimLeft(message);
    if (line.starts_with(u"#") && line.find(u" pc ") != Text::npos) {
        if (!m_bFramesEnded && m_frames.size() < kMaxFrames)
            m_frames.push_back(NativeFramePlace(line));
        return;
    }
    // Only the crashing thread's backtrace, the first, tells of the fault.
    if (!m_frames.empty()) m_bFramesEnded = true;
    if (line.starts_with(u"pid: ") && m_crash.pid == 0) {
        Text rest = line.substr(5);
        m_crash.pid = TakeNumber(rest);
        const Text name = After(line, u">>> ", u" ");
        m_crash.process = name;
    } else if (line.starts_with(u"signal ") && m_strFault.empty()) {
        m_strFault = SignalName(line);
        m_crash.headline = SignalHeadline(m_strFault, FaultAddress(line));
    } else if (line.starts_with(u"Abort message: ")) {
        Text abort = TrimRight(line.substr(15));
        if (abort.size() >= 2 && abort.front() == u'\'' && abort.back() == u'\'')
            abort = abort.substr(1, abort.size() - 2);
        m_strAbort = abort;
    }
}

void CrashDetector::TakeAnr(Text message) {
    if (message.starts_with(u"PID: ")) {
        Text rest = message.substr(5);
        m_crash.pid = std::max(TakeNumber(rest), 0);
    } else if (message.starts_with(u"Reason: ") && m_crash.headline.empty()) {
        m_crash.headline = TrimRight(message.substr(8));
    }
}

void CrashDetector::End() {
    const Block block = m_block;
    m_block = Block::None;
    Crash crash = std::move(m_crash);
    m_crash = Crash();
    if (crash.pid < 0) crash.pid = 0;
    if (crash.process.empty() && crash.pid > 0)
        crash.process = m_names.NameAt(crash.FirstLine(), crash.pid);
    // A process named by its program's path is no app: its own frames tell less than the
    // library it crashed in.
    const Text package = crash.process.starts_with(u'/') ? Text() : PackageOf(crash.process);
    switch (block) {
        case Block::Java:
            crash.kind = CrashKind::Java;
            crash.sources = kSourceText;
            crash.signature = CrashSignature(m_strFault, m_frames, package);
            break;
        case Block::Stone:
            // Without the line that names the crashed process it is no tombstone.
            if (crash.pid == 0) return;
            crash.kind = CrashKind::Native;
            crash.sources = kSourceStone;
            if (crash.headline.empty()) crash.headline = SignalHeadline({}, {});
            if (!m_strAbort.empty()) crash.headline += u": " + m_strAbort;
            crash.signature = CrashSignature(
                m_strFault.empty() ? Text(u"signal") : Text(m_strFault), m_frames, package);
            break;
        case Block::Anr:
            crash.kind = CrashKind::Anr;
            crash.sources = kSourceText;
            crash.signature = AnrSignature(crash.process, crash.headline);
            break;
        default:
            return;
    }
    Report(std::move(crash));
}

void CrashDetector::Report(Crash crash) {
    const int32_t first = crash.FirstLine();
    auto same = [&](const Recent& recent) {
        if (recent.kind != crash.kind || (recent.sources & crash.sources) != 0 ||
            first - recent.line > kFoldLines)
            return false;
        if (recent.pid != 0 && crash.pid != 0) return recent.pid == crash.pid;
        return !crash.process.empty() && recent.process == crash.process;
    };
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it)
        if (same(*it)) {
            m_crashes.Fold(it->index, crash);
            it->sources |= crash.sources;
            return;
        }
    Recent recent{0, crash.kind, crash.pid, first, crash.sources, crash.process};
    recent.index = m_crashes.Add(std::move(crash));
    m_recent.push_back(std::move(recent));
    if (m_recent.size() > kRecentCrashes) m_recent.pop_front();
}
