#pragma once
// Finds the crashes of a log as its lines come, in their order, and puts them in a CrashLog:
//   Java    AndroidRuntime "FATAL EXCEPTION: main", "Process: com.example, PID: 1234", the
//           exception, its "at" frames, "Caused by:" and "... 3 more", all of one PID;
//   native  libc "Fatal signal 11 (SIGSEGV), code 1, fault addr 0x0 in tid ..." (level F
//           or E), and the tombstone DEBUG writes: "*** *** ***", "pid: 1234, tid: 1234,
//           name: x  >>> com.example <<<", "signal 11 (SIGSEGV), ...", "#00 pc ..." frames;
//   ANR     ActivityManager "ANR in com.example (...)", "PID: 1234", "Reason: ..." and the
//           load and CPU lines of that report;
//   events  am_crash "[pid,uid,name,flags,class,message,file,line]" and am_anr
//           "[user,pid,name,flags,reason]", folded into the crash or ANR of the same PID
//           they report when that is there, as a tombstone is into its fatal signal.
// A block is the run of lines of its tag and PID; another line ends it, but for the lines of
// other processes that a tombstone's lines can have between them. The detector sees
// only the lines it is told: a line index skipped is a line of another tag, so a load's
// parse threads hand it just the lines that a CrashLinePicker picks.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "log/Crash.h"
#include "log/LogInfo.h"

class CrashLog;
class ProcessNames;

// Whether a tag has the length of one of the crash tags: most lines are out at this test.
inline bool MayBeCrashTag(const WStr& tag) {
    constexpr uint32_t kLengths = 1u << 4 | 1u << 5 | 1u << 6 | 1u << 8 | 1u << 14 | 1u << 15;
    const size_t length = tag.size();
    return length < 32 && ((kLengths >> length) & 1) != 0;
}

// Picks the lines of a run of lines, in their order, that can be part of a crash's block: a
// test of the tag, which is all that nearly every line costs, and for the system's busiest
// tag of the start of the message. A run may begin inside an ANR's report.
class CrashLinePicker {
public:
    bool Pick(const LogInfo& record) {
        if (MayBeCrashTag(record.m_strTag)) return PickByTag(record);
        m_bInReport = false;
        return false;
    }

private:
    bool PickByTag(const LogInfo& record);

    bool m_bInReport = true;
};

class CrashDetector {
public:
    // `names` names the process of a crash whose lines do not.
    CrashDetector(CrashLog& crashes, const ProcessNames& names)
        : m_crashes(crashes), m_names(names) {}

    // Takes line `line` of m_allLogs; lines come in increasing order. Outside a block, a
    // line whose tag cannot be a crash's costs a test of its length.
    void Tell(int32_t line, const LogInfo& record) {
        if (m_block != Block::None || MayBeCrashTag(record.m_strTag)) TellLine(line, record);
    }
    // The lines have ended for now: the open block, if any, is a crash of its own.
    void Finish();
    // Forgets every line, as the store is emptied.
    void Reset();

private:
    enum class Block : uint8_t { None, Java, Stone, Anr };
    struct Recent {
        size_t index;  // in m_crashes
        CrashKind kind;
        int32_t pid;
        int32_t line;
        uint8_t sources;
        std::u16string process;
    };

    void TellLine(int32_t line, const LogInfo& record);
    // Whether a line of `tag` begins a Java, tombstone or ANR block.
    static bool BeginsBlock(int tag, std::u16string_view message);
    void Begin(int32_t line, const LogInfo& record, int tag, std::u16string_view message);
    bool Continues(std::u16string_view message) const;
    void Take(std::u16string_view message);
    void TakeJava(std::u16string_view message);
    void TakeStone(std::u16string_view message);
    void TakeAnr(std::u16string_view message);
    void End();
    void Report(Crash crash);

    CrashLog& m_crashes;
    const ProcessNames& m_names;
    // The open block: its kind, its lines' tag and PID, and what it told so far.
    Block m_block = Block::None;
    int m_nTag = 0;
    int32_t m_nLinePid = 0;
    Crash m_crash;
    std::u16string m_strFault;
    std::u16string m_strAbort;
    std::vector<std::u16string> m_frames;
    bool m_bFramesEnded = false;
    // Room for a message made wide.
    std::u16string m_buffer;
    // The crashes reported last, which a later report of the same crash folds into.
    std::deque<Recent> m_recent;
};
