#pragma once
// The Process terms of a pass resolved against the process names known when it starts:
// for each PID, the line ranges whose life has a matching name, or all of its lines for a
// term of digits. A record then costs reading its PID and a bit test, not a name search.
#include <cstdint>
#include <memory>
#include <vector>

#include "filter/TermMatcher.h"
#include "log/PidField.h"
#include "log/ProcessNames.h"
#include "platform/WStr.h"

// Whether a Process term is made only of digits, and so stands for a PID.
bool IsPidTerm(std::u16string_view term);

// The Process box as it is matched: its terms of digits (or a pattern of digits) stand for
// PIDs, the rest name processes.
struct ProcessTerms {
    ProcessTerms() = default;
    explicit ProcessTerms(const std::shared_ptr<const TermMatcher>& box);

    // Whether a term that is not a PID matches `name`.
    bool Names(std::u16string_view name) const { return names && names->Matches(name); }

    std::vector<int32_t> pids;
    std::shared_ptr<const TermMatcher> names;  // null when no term names a process
};

class ProcessMatch {
public:
    ProcessMatch(const ProcessTerms& terms, const ProcessNames& names);

    // Whether the record at `line` with PID field `pid` matches a term.
    bool Matches(const WStr& pid, int32_t line) const {
        const int32_t number = PidOf(pid);
        if (number < 0 || number > m_nMaxPid) return false;
        if (number < kMaxBitPid &&
            !(m_pidBits[static_cast<size_t>(number) / 64] >> (number % 64) & 1))
            return false;
        return InRanges(number, line);
    }
    // Whether a term is other than digits, and whether a known name matched one such.
    bool HasNameTerms() const { return m_bNameTerms; }
    bool NamedAny() const { return m_bNamedAny; }

    // The number a PID field holds, blanks around it allowed; -1 when it holds none.
    static int32_t PidOf(const WStr& field) noexcept {
        return field.IsNarrow() ? PidOfField(field.Narrow()) : PidOfField(field.Wide());
    }

private:
    // Linux never hands out a PID beyond 2^22, so a bit map up to there takes 512 KiB at most.
    static constexpr int32_t kMaxBitPid = int32_t(1) << 22;
    struct Range {
        int32_t first, end;  // lines [first, end)
    };
    bool InRanges(int32_t pid, int32_t line) const;

    // A bit for each PID below the bit map's end that has a range: nearly every record's
    // PID has none, and a bit says so at once. PIDs beyond it (rare) are looked up.
    std::vector<uint64_t> m_pidBits;
    std::vector<int32_t> m_pids;  // sorted, each with a range
    int32_t m_nMaxPid = -1;
    // The ranges of m_pids[k] are m_ranges[m_rangeStarts[k]] up to m_ranges[m_rangeStarts[k + 1]].
    std::vector<uint32_t> m_rangeStarts;
    std::vector<Range> m_ranges;
    bool m_bNameTerms = false;
    bool m_bNamedAny = false;
};
