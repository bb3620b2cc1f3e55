/*
 * Splits the Process box into PIDs and names, then resolves both against the known process lives
 * into line ranges per PID. ProcessTerms does the split; the ProcessMatch constructor lays out
 * sorted PIDs, their ranges in one flat vector and a bit map. These stay fixed afterwards, so a
 * lookup is the bit test in Matches followed by the two binary searches of InRanges.
 */
#include "filter/ProcessMatch.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

constexpr int32_t kNoEnd = std::numeric_limits<int32_t>::max();

}  // namespace

// An empty term passes too, which is why the pattern branch of ProcessTerms checks for text first.
bool IsPidTerm(std::u16string_view term) {
    return std::all_of(term.begin(), term.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

ProcessTerms::ProcessTerms(const std::shared_ptr<const TermMatcher>& box) {
    std::u16string buffer;
    const std::u16string_view text = box->Text().View(buffer);
    auto addPid = [&](std::u16string_view term) {
        const int32_t pid = PidOfField(term);
        if (pid >= 0) pids.push_back(pid);
    };
    if (box->Mode().bRegex) {
        if (!text.empty() && IsPidTerm(text))
            addPid(text);
        else
            names = box;
        return;
    }
    std::u16string nameText;
    for (const SearchTerm& term : box->Terms()) {
        if (IsPidTerm(term.wide)) {
            addPid(term.wide);
            continue;
        }
        // The names are joined again without the digit terms: "12|foo|bar" gives PID 12 and the
        // names "foo|bar".
        if (!nameText.empty()) nameText += u'|';
        nameText += term.wide;
    }
    if (nameText.empty()) return;
    names = pids.empty() ? box
                         : std::make_shared<const TermMatcher>(WStr(nameText), box->Mode(),
                                                               MatchScope::Part);
}

ProcessMatch::ProcessMatch(const ProcessTerms& terms, const ProcessNames& names) {
    std::map<int32_t, std::vector<Range>> ranges;
    for (const int32_t pid : terms.pids) ranges[pid] = {{0, kNoEnd}};
    m_bNameTerms = terms.names != nullptr;
    if (m_bNameTerms) {
        names.ReadLives([&](const std::vector<std::u16string>& known, const ProcessLifeMap& lives) {
            std::vector<bool> matched(known.size());
            for (size_t k = 0; k < known.size(); ++k) matched[k] = terms.Names(known[k]);
            m_bNamedAny = std::find(matched.begin(), matched.end(), true) != matched.end();
            if (!m_bNamedAny) return;
            for (const auto& [pid, pidLives] : lives) {
                // Only a term of digits has put the PID there: all its lines match already.
                if (ranges.contains(pid)) continue;
                for (size_t k = 0; k < pidLives.size(); ++k) {
                    const ProcessLife& life = pidLives[k];
                    if (life.name == ProcessLife::kUnnamed ||
                        !matched[static_cast<size_t>(life.name)])
                        continue;
                    // A life lasts until the PID's next one starts. With matching lives at 10 and
                    // 50 and another name from 80, [10, 50) is extended to the single range [10,
                    // 80).
                    const int32_t end = k + 1 < pidLives.size() ? pidLives[k + 1].first : kNoEnd;
                    std::vector<Range>& pidRanges = ranges[pid];
                    if (!pidRanges.empty() && pidRanges.back().end == life.first)
                        pidRanges.back().end = end;
                    else
                        pidRanges.push_back({life.first, end});
                }
            }
        });
    }
    for (const auto& [pid, pidRanges] : ranges) {
        if (pidRanges.empty()) continue;
        m_pids.push_back(pid);
        m_rangeStarts.push_back(static_cast<uint32_t>(m_ranges.size()));
        m_ranges.insert(m_ranges.end(), pidRanges.begin(), pidRanges.end());
        m_nMaxPid = pid;
    }
    // One start more than there are PIDs, so that the last PID's ranges have an end to read.
    m_rangeStarts.push_back(static_cast<uint32_t>(m_ranges.size()));
    // A largest PID of 130 takes 130 / 64 + 1 = 3 words, its bit being bit 2 of the last. With no
    // PID at all, -1 is clamped to 0 and one empty word remains.
    m_pidBits.assign(static_cast<size_t>(std::clamp(m_nMaxPid, 0, kMaxBitPid - 1)) / 64 + 1, 0);
    for (const int32_t pid : m_pids)
        if (pid < kMaxBitPid) m_pidBits[static_cast<size_t>(pid) / 64] |= uint64_t(1) << (pid % 64);
}

bool ProcessMatch::InRanges(int32_t pid, int32_t line) const {
    const auto found = std::lower_bound(m_pids.begin(), m_pids.end(), pid);
    if (found == m_pids.end() || *found != pid) return false;
    const size_t k = static_cast<size_t>(found - m_pids.begin());
    // A busy PID's lives run to thousands in a long log; its ranges lie in line order.
    const auto first = m_ranges.begin() + m_rangeStarts[k];
    const auto end = m_ranges.begin() + m_rangeStarts[k + 1];
    const auto after = std::upper_bound(
        first, end, line, [](int32_t at, const Range& range) { return at < range.first; });
    return after != first && line < std::prev(after)->end;
}
