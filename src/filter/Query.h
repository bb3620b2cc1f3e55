#pragma once
// The query language of the search bar, the query filter and the cli: terms separated by
// spaces, each a word or a key and a value (`tag:T`, `-tag:T`, `tag~:PATTERN`, `tag=:T`),
// combined as Android developers know it (the same key: alternatives; different keys and
// negated terms: all must hold), unless `&`, `|` and parentheses say otherwise.
//
// A query is parsed once into an immutable tree; a pass binds it to what it needs of the
// log (the process names, the last timestamp) and then asks it of each record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/LogStamp.h"
#include "filter/ProcessMatch.h"
#include "filter/TermMatcher.h"
#include "log/CrashLog.h"
#include "log/LogInfo.h"
#include "log/LogStore.h"

// Why a query does not parse, and the offset in its text where it failed.
struct QueryError {
    std::u16string message;
    size_t offset = 0;
};

enum class QueryKey { Word, Tag, Message, Line, Package, Process, Pid, Level, Is, Age, Time };

struct QueryTerm {
    QueryKey key = QueryKey::Word;
    bool bNegated = false;
    std::shared_ptr<const TermMatcher> text;  // the text keys' value
    int32_t number = 0;  // pid: the PID; level: the least severity; is: 1 for crash
    int64_t ageMs = 0;
    StampRange range{};
    size_t processSlot = 0;  // package: and process: terms, in the bound facts
};

struct QueryNode {
    enum class Kind { And, Or, Term };
    Kind kind = Kind::Term;
    std::vector<QueryNode> children;
    QueryTerm term;
};

// What a pass binds a query to.
struct QueryFacts {
    std::vector<std::shared_ptr<const ProcessMatch>> processes;
    std::optional<LogStamp> last;      // none: each record is taken as the newest
    std::vector<LineSpan> crashLines;  // the crashes' blocks, sorted, none overlapping
};

class Query {
public:
    // An empty text is an empty query, which matches every record. `wordPatterns`: every
    // word is a regular expression, as a word of line~: would be.
    static Query Parse(std::u16string_view text, bool ignoreCase, bool wordPatterns = false);

    const std::u16string& Text() const { return m_text; }
    bool IgnoresCase() const { return m_bIgnoreCase; }
    const std::optional<QueryError>& Error() const { return m_error; }
    // Whether it has terms and parsed: only then does it decide anything.
    bool IsActive() const { return !m_error && m_root.has_value(); }
    // Whether a term needs the process names or the last timestamp.
    bool NeedsProcessNames() const { return !m_processTerms.empty(); }
    bool NeedsLastStamp() const { return m_bAge; }
    bool NeedsCrashes() const { return m_bCrash; }

    // `crashes` and `all` may be null: no line is then in a crash, and each record is the
    // newest.
    QueryFacts Bind(const ProcessNames& names, const CrashLog* crashes, const LogRows* all,
                    int32_t count) const;
    // `record` is the one at `line` of m_allLogs.
    bool Matches(const LogInfo& record, int32_t line, const QueryFacts& facts) const;
    // Where the terms that look in the message match it, for the highlight.
    std::vector<MatchSpan> MessageSpans(std::u16string_view message) const;
    // Fields the patterns' limits stopped since ForgetCostly.
    int64_t CostlyCount() const;
    void ForgetCostly() const;

private:
    friend class QueryParser;
    std::u16string m_text;
    bool m_bIgnoreCase = true;
    bool m_bWordPatterns = false;
    std::optional<QueryError> m_error;
    std::optional<QueryNode> m_root;
    std::vector<std::shared_ptr<const TermMatcher>> m_processTerms;
    std::vector<std::shared_ptr<const TermMatcher>> m_messageTerms, m_patterns;
    bool m_bAge = false;
    bool m_bCrash = false;
};

// The last timestamp among the first `count` records.
std::optional<LogStamp> LastStamp(const LogRows& rows, int32_t count);
