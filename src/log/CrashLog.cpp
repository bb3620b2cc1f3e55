/*
 * Keeps the table of crashes and merges several sources' reports of one crash into one entry. Add
 * returns the index that Fold later takes; Fold keeps the better told signature and headline,
 * fills gaps and joins the blocks. Each change raises the version under the same lock, so a reader
 * can compare versions before it copies.
 */
#include "log/CrashLog.h"

#include <algorithm>
#include <utility>

std::u16string_view CrashKindText(CrashKind kind) {
    switch (kind) {
        case CrashKind::Native:
            return u"native";
        case CrashKind::Anr:
            return u"ANR";
        default:
            return u"Java";
    }
}

int32_t Crash::LastLine() const {
    // Fold sorts blocks by where they begin, so the last one need not end last: 10-50 and 20-30
    // give 50. There must be at least one block.
    int32_t last = blocks.front().last;
    for (const LineSpan& block : blocks) last = std::max(last, block.last);
    return last;
}

namespace {

// How well a source tells the fault of a crash of `kind`: the text of the crash names the
// exception and its frames; for a native crash the tombstone's backtrace tells more than the
// signal line; the event log's line tells the least.
int Rank(CrashKind kind, uint8_t source) {
    if (source == kSourceStone) return 3;
    if (source == kSourceText) return kind == CrashKind::Native ? 2 : 3;
    return 1;
}

int BestRank(CrashKind kind, uint8_t sources) {
    int best = 0;
    for (const uint8_t source : {kSourceText, kSourceStone, kSourceEvent})
        if (sources & source) best = std::max(best, Rank(kind, source));
    return best;
}

}  // namespace

size_t CrashLog::Add(Crash crash) {
    std::lock_guard lock(m_lock);
    m_crashes.push_back(std::move(crash));
    ++m_nVersion;
    return m_crashes.size() - 1;
}

void CrashLog::Fold(size_t index, const Crash& other) {
    std::lock_guard lock(m_lock);
    // An index past the table, as one kept from before a Clear can be, changes nothing, not even
    // the version.
    if (index >= m_crashes.size()) return;
    Crash& crash = m_crashes[index];
    // Only a strictly better source replaces the texts; on a tie the earlier report stays. For a
    // native crash a tombstone (3) beats the text (2), for a Java crash both are 3. This must run
    // before the sources are joined below.
    if (BestRank(crash.kind, other.sources) > BestRank(crash.kind, crash.sources)) {
        if (!other.signature.empty()) crash.signature = other.signature;
        if (!other.headline.empty()) crash.headline = other.headline;
    }
    if (crash.process.empty()) crash.process = other.process;
    if (crash.pid == 0) crash.pid = other.pid;
    if (other.FirstLine() < crash.FirstLine()) {
        crash.date = other.date;
        crash.time = other.time;
    }
    crash.blocks.insert(crash.blocks.end(), other.blocks.begin(), other.blocks.end());
    std::sort(crash.blocks.begin(), crash.blocks.end(),
              [](const LineSpan& a, const LineSpan& b) { return a.first < b.first; });
    crash.sources |= other.sources;
    ++m_nVersion;
}

void CrashLog::Clear() {
    std::lock_guard lock(m_lock);
    m_crashes.clear();
    ++m_nVersion;
    ++m_nClears;
}

std::vector<Crash> CrashLog::CopyFrom(size_t from) const {
    std::lock_guard lock(m_lock);
    // Keeps begin() + from within the table.
    if (from >= m_crashes.size()) return {};
    return {m_crashes.begin() + static_cast<std::ptrdiff_t>(from), m_crashes.end()};
}

uint64_t CrashLog::Version() const {
    std::lock_guard lock(m_lock);
    return m_nVersion;
}

uint64_t CrashLog::Clears() const {
    std::lock_guard lock(m_lock);
    return m_nClears;
}
