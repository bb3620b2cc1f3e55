#pragma once
// One crash the log tells of: a Java exception that killed a process, a native crash (the
// fatal signal and the tombstone the debugger writes), or an application not responding.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WStr.h"

enum class CrashKind : uint8_t { Java, Native, Anr };

// How the crash lists name each kind.
std::u16string_view CrashKindText(CrashKind kind);

// Lines first to last of m_allLogs, both included.
struct LineSpan {
    int32_t first;
    int32_t last;
};

struct Crash {
    CrashKind kind = CrashKind::Java;
    // The PID of the process that crashed, which the system's own lines tell of by number.
    int32_t pid = 0;
    // The blocks that tell of it, in the order they came: its own block first, then the
    // lines of another buffer that report the same crash.
    std::vector<LineSpan> blocks;
    WStr date, time;
    // The process as the crash's lines name it; empty when they do not.
    std::u16string process;
    // The exception class and message, the signal and fault address, or the ANR's reason.
    std::u16string headline;
    // The same for every occurrence of the same fault: see CrashSignature.h.
    std::u16string signature;
    // Which sources (CrashSource bits) have told of it so far.
    uint8_t sources = 0;

    int32_t FirstLine() const { return blocks.front().first; }
    int32_t LastLine() const;
};

// The sources that can tell of one crash, as bits of Crash::sources.
enum CrashSource : uint8_t {
    kSourceText = 1,   // the AndroidRuntime, libc or ActivityManager lines
    kSourceStone = 2,  // the tombstone of a native crash
    kSourceEvent = 4,  // the event log's am_crash or am_anr line
};
