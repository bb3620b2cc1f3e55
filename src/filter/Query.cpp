/*
 * Decides whether a log record satisfies a parsed query. Bind comes first and gathers the facts a
 * pass needs: process ranges, crash lines and the last timestamp. Matches then walks the tree
 * through NodeHolds, which leaves each leaf to TermHolds with the record and those facts.
 * MessageSpans works apart from this, on the message terms alone, to find what to highlight.
 */
#include "filter/Query.h"

#include <algorithm>

#include "filter/StackFrame.h"
#include "log/LogLevel.h"

namespace {

// The severity of a level text, V 0 up to F and A 5; -1 for a record with no level.
int32_t SeverityOf(const WStr& level) {
    // The index in kLogLevels serves as the severity, so its order must agree with the numbers the
    // parser gives to level: terms. The -1 of an unknown level is below all of those, so such a
    // record fails even level:V.
    for (size_t k = 0; k < kLogLevels.size(); ++k)
        if (kLogLevels[k].Matches(level)) return static_cast<int32_t>(k);
    if (level == u"F" || level == u"A" || level == u"FATAL" || level == u"ASSERT") return 5;
    return -1;
}

// The fields of a line as the list shows them, joined by spaces: the line's whole text.
bool LineMatches(const LogInfo& record, const TermMatcher& text) {
    // Kept per thread so that the storage is reused from record to record without sharing it
    // between threads.
    thread_local std::u16string line;
    thread_local std::u16string buffer;
    line.clear();
    for (const WStr* field : {&record.m_strDate, &record.m_strTime, &record.m_strPid,
                              &record.m_strLevel, &record.m_strTag, &record.m_strMessage}) {
        if (field->empty()) continue;
        if (!line.empty()) line += u' ';
        line += field->View(buffer);
    }
    return text.Matches(std::u16string_view(line));
}

bool InCrash(const std::vector<LineSpan>& spans, int32_t line) {
    const auto after =
        std::upper_bound(spans.begin(), spans.end(), line,
                         [](int32_t l, const LineSpan& span) { return l < span.first; });
    return after != spans.begin() && line <= (after - 1)->last;
}

// Every block of every crash, sorted and merged, for a look per line.
std::vector<LineSpan> CrashLines(const CrashLog& crashes) {
    std::vector<LineSpan> spans;
    for (const Crash& crash : crashes.CopyFrom())
        spans.insert(spans.end(), crash.blocks.begin(), crash.blocks.end());
    std::sort(spans.begin(), spans.end(),
              [](const LineSpan& a, const LineSpan& b) { return a.first < b.first; });
    std::vector<LineSpan> merged;
    // The + 1 also joins blocks that merely touch: 5..9 and 10..12 become 5..12. The maximum keeps
    // the longer end when one block lies inside another.
    for (const LineSpan& span : spans)
        if (!merged.empty() && span.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, span.last);
        else
            merged.push_back(span);
    return merged;
}

bool TermHolds(const QueryTerm& term, const LogInfo& record, int32_t line,
               const QueryFacts& facts) {
    switch (term.key) {
        case QueryKey::Word:
            // Each field is searched by itself, so a word cannot match across two fields as a
            // line: term can.
            for (const WStr* field : {&record.m_strMessage, &record.m_strTag, &record.m_strLevel,
                                      &record.m_strPid, &record.m_strTime, &record.m_strDate})
                if (term.text->Matches(*field)) return true;
            return false;
        case QueryKey::Tag:
            return term.text->Matches(record.m_strTag);
        case QueryKey::Message:
            return term.text->Matches(record.m_strMessage);
        case QueryKey::Line:
            return LineMatches(record, *term.text);
        case QueryKey::Package:
        case QueryKey::Process:
            // Facts that were not bound from this query may lack the slot; the term then does not
            // match.
            return term.processSlot < facts.processes.size() &&
                   facts.processes[term.processSlot]->Matches(record.m_strPid, line);
        case QueryKey::Pid:
            return ProcessMatch::PidOf(record.m_strPid) == term.number;
        case QueryKey::Level:
            return SeverityOf(record.m_strLevel) >= term.number;
        case QueryKey::Is:
            return term.number == 1 ? InCrash(facts.crashLines, line)
                                    : IsStackFrame(record.m_strMessage);
        case QueryKey::Age: {
            // A record without a timestamp fails age: and time: terms, and so passes their negated
            // forms.
            const std::optional<LogStamp> stamp = StampOf(record);
            return stamp && (!facts.last || WithinAge(*stamp, *facts.last, term.ageMs));
        }
        case QueryKey::Time: {
            const std::optional<LogStamp> stamp = StampOf(record);
            return stamp && term.range.Holds(*stamp);
        }
    }
    return false;
}

bool NodeHolds(const QueryNode& node, const LogInfo& record, int32_t line,
               const QueryFacts& facts) {
    switch (node.kind) {
        case QueryNode::Kind::And:
            for (const QueryNode& child : node.children)
                if (!NodeHolds(child, record, line, facts)) return false;
            return true;
        case QueryNode::Kind::Or:
            for (const QueryNode& child : node.children)
                if (NodeHolds(child, record, line, facts)) return true;
            return false;
        case QueryNode::Kind::Term:
            // Negation is applied here only, as the parser refuses a negated group.
            return TermHolds(node.term, record, line, facts) != node.term.bNegated;
    }
    return false;
}

}  // namespace

std::optional<LogStamp> LastStamp(const LogRows& rows, int32_t count) {
    // Goes backwards past records without a timestamp. This gives the last stamp in line order,
    // which need not be the latest time. A count of 0 starts at -1 and finds none.
    for (int32_t i = std::min(count, rows.GetSize()) - 1; i >= 0; --i)
        if (std::optional<LogStamp> stamp = StampOf(rows.At(i))) return stamp;
    return {};
}

QueryFacts Query::Bind(const ProcessNames& names, const CrashLog* crashes, const LogRows* all,
                       int32_t count) const {
    QueryFacts facts;
    if (m_bCrash && crashes) facts.crashLines = CrashLines(*crashes);
    // The order must stay that of m_processTerms, because each term's processSlot indexes this
    // vector. The PID list is left empty, so process:123 is searched for as a name; pid: is the
    // key for numbers.
    for (const auto& text : m_processTerms) {
        ProcessTerms terms;
        terms.names = text;
        facts.processes.push_back(std::make_shared<const ProcessMatch>(terms, names));
    }
    if (m_bAge && all) facts.last = LastStamp(*all, count);
    return facts;
}

bool Query::Matches(const LogInfo& record, int32_t line, const QueryFacts& facts) const {
    return !IsActive() || NodeHolds(*m_root, record, line, facts);
}

std::vector<MatchSpan> Query::MessageSpans(std::u16string_view message) const {
    std::vector<MatchSpan> spans;
    for (const auto& text : m_messageTerms) {
        const std::vector<MatchSpan> found = text->Spans(message);
        spans.insert(spans.end(), found.begin(), found.end());
    }
    std::sort(spans.begin(), spans.end(),
              [](const MatchSpan& a, const MatchSpan& b) { return a.begin < b.begin; });
    // Spans of different terms may overlap: they are drawn as one.
    std::vector<MatchSpan> merged;
    // Ends are exclusive, so `<=` joins touching spans as well: [2, 5) and [5, 8) become [2, 8).
    for (const MatchSpan& span : spans)
        if (!merged.empty() && span.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    return merged;
}

int64_t Query::CostlyCount() const {
    int64_t count = 0;
    for (const auto& pattern : m_patterns) count += pattern->CostlyCount();
    return count;
}

// Copies of a query share its matchers, so their counts are reset too.
void Query::ForgetCostly() const {
    for (const auto& pattern : m_patterns) pattern->ForgetCostly();
}
