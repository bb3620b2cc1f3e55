// Reads a query's text into its tree: `|` binds loosest, then `&`, then terms written side by
// side, which combine by their keys.
#include <algorithm>
#include <array>

#include "filter/Query.h"
#include "log/LogLevel.h"

namespace {

struct KeyName {
    std::u16string_view name;
    QueryKey key;
    bool bText;  // takes ~: and =:
};

// Names are compared as typed, so "Tag:x" is an unknown key. QueryKey::Word is absent because a
// word is a term without a key.
constexpr std::array<KeyName, 10> kKeys = {{
    {u"tag", QueryKey::Tag, true},
    {u"message", QueryKey::Message, true},
    {u"line", QueryKey::Line, true},
    {u"package", QueryKey::Package, true},
    {u"process", QueryKey::Process, true},
    {u"pid", QueryKey::Pid, false},
    {u"level", QueryKey::Level, false},
    {u"is", QueryKey::Is, false},
    {u"age", QueryKey::Age, false},
    {u"time", QueryKey::Time, false},
}};

struct LevelName {
    std::u16string_view letter, name;
    int32_t severity;
};

// The severities must agree with what SeverityOf in Query.cpp returns, where fatal and assert are
// both 5.
constexpr std::array<LevelName, 7> kLevelNames = {{
    {u"v", u"verbose", 0},
    {u"d", u"debug", 1},
    {u"i", u"info", 2},
    {u"w", u"warn", 3},
    {u"e", u"error", 4},
    {u"f", u"fatal", 5},
    {u"a", u"assert", 5},
}};

// Changes ASCII letters only, which is enough for comparing with the ASCII names in kLevelNames.
std::u16string Lower(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& unit : lower)
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    return lower;
}

bool IsLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// A literal text as a pattern, for a value that holds the "|" a term list would split at.
std::u16string EscapedPattern(std::u16string_view text) {
    std::u16string pattern;
    // PCRE2 reads a backslash before an ASCII sign as "this sign itself", but before a letter or
    // digit it may start an escape such as \d, so those stay bare. "a|b.c" becomes "a\|b\.c".
    for (const char16_t unit : text) {
        if (unit < 128 && !IsLetter(unit) && !(unit >= u'0' && unit <= u'9')) pattern += u'\\';
        pattern += unit;
    }
    return pattern;
}

// bRegex and bWhole come from the single unit before the colon, so at most one of them is set.
struct Modifiers {
    bool bNegated = false, bRegex = false, bWhole = false;
};

}  // namespace

// A recursive descent over the text with m_pos as its one cursor: ParseOr calls ParseAnd, which
// calls ParseSequence, which calls ParseUnit, and a parenthesis leads back to ParseOr. Each leaves
// the cursor on the first unit it did not take. Terms are entered in the query's lists while they
// are read, before it is known whether the rest parses. The text is held as a view and must
// outlive the parser.
class QueryParser {
public:
    QueryParser(std::u16string_view text, Query& query) : m_text(text), m_query(query) {}

    void Run() {
        try {
            SkipSpaces();
            // Blank text leaves neither a root nor an error, so the query is inactive and matches
            // every record.
            if (m_pos == m_text.size()) return;
            QueryNode root = ParseOr();
            // ParseOr takes every "|" and "&" it meets, so text left over here starts with a ")"
            // that nothing opened.
            if (m_pos < m_text.size()) Fail(u"unexpected \")\"", m_pos);
            m_query.m_root = std::move(root);
        } catch (const QueryError& error) {
            m_query.m_error = error;
            m_query.m_root.reset();
        }
    }

private:
    // Leaves any depth of the recursion at once; Run catches the error and stores it. The offset
    // counts UTF-16 units from the start of the query.
    [[noreturn]] static void Fail(std::u16string message, size_t offset) {
        throw QueryError{std::move(message), offset};
    }

    void SkipSpaces() {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t')) ++m_pos;
    }
    bool At(char16_t unit) const { return m_pos < m_text.size() && m_text[m_pos] == unit; }

    // `nodes` must not be empty. A single node is passed up as it is, which keeps And and Or nodes
    // with one child out of the tree.
    static QueryNode Combine(QueryNode::Kind kind, std::vector<QueryNode> nodes) {
        if (nodes.size() == 1) return std::move(nodes.front());
        QueryNode node;
        node.kind = kind;
        node.children = std::move(nodes);
        return node;
    }

    QueryNode ParseOr() {
        std::vector<QueryNode> nodes;
        nodes.push_back(ParseAnd());
        while (At(u'|')) {
            ++m_pos;
            nodes.push_back(ParseAnd());
        }
        return Combine(QueryNode::Kind::Or, std::move(nodes));
    }

    // "a | b & c" becomes Or(a, And(b, c)). An explicit "&" also separates sequences, so "tag:A &
    // tag:B" needs both where "tag:A tag:B" takes either.
    QueryNode ParseAnd() {
        std::vector<QueryNode> nodes;
        nodes.push_back(ParseSequence());
        while (At(u'&')) {
            ++m_pos;
            nodes.push_back(ParseSequence());
        }
        return Combine(QueryNode::Kind::And, std::move(nodes));
    }

    // Terms side by side: the positive terms of one key are alternatives; every other term,
    // group and key must hold.
    QueryNode ParseSequence() {
        std::vector<std::pair<int, std::vector<QueryNode>>> groups;
        // Counts down from -1, so that a unit's own group never equals a key, whose numbers start
        // at 0. In "tag:A tag:B -tag:C foo" both positive tags land in the group of Tag, while
        // -tag:C and foo get -3 and -4: And(Or(A, B), -C, foo).
        int ownGroup = -1;
        for (;;) {
            SkipSpaces();
            if (m_pos == m_text.size() || At(u')') || At(u'|') || At(u'&')) break;
            int group = ownGroup--;
            QueryNode node = ParseUnit(group);
            // The search has to follow ParseUnit, which may have replaced the group number by the
            // key.
            auto same = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto& entry) { return entry.first == group; });
            if (same == groups.end()) {
                groups.push_back({group, {}});
                same = groups.end() - 1;
            }
            same->second.push_back(std::move(node));
        }
        // Reached for "()", for "a |" and for an operator at the very start.
        if (groups.empty()) Fail(u"a term is missing", m_pos);
        std::vector<QueryNode> all;
        for (auto& [group, nodes] : groups)
            all.push_back(Combine(QueryNode::Kind::Or, std::move(nodes)));
        return Combine(QueryNode::Kind::And, std::move(all));
    }

    // A term or a group in parentheses; `group` is left as it is for a term that combines
    // with no other, or set to its key.
    QueryNode ParseUnit(int& group) {
        const size_t start = m_pos;
        if (At(u'(')) {
            ++m_pos;
            QueryNode inner = ParseOr();
            SkipSpaces();
            if (!At(u')')) Fail(u"unclosed parenthesis", start);
            ++m_pos;
            return inner;
        }
        Modifiers modifiers;
        // A "-" at the end or before a space is an ordinary word.
        if (At(u'-') && m_pos + 1 < m_text.size() && m_text[m_pos + 1] != u' ') {
            modifiers.bNegated = true;
            ++m_pos;
            if (At(u'(')) Fail(u"a group cannot be negated", m_pos);
        }
        const size_t keyStart = m_pos;
        size_t end = m_pos;
        while (end < m_text.size() && IsLetter(m_text[end])) ++end;
        size_t colon = end;
        if (colon < m_text.size() && (m_text[colon] == u'~' || m_text[colon] == u'=')) ++colon;
        // A key needs at least one letter, the colon, and something other than a space right after
        // it. So "12:30", "foo:" at the end and the "tag:" of "tag: x" are read as words. A quote
        // in front also prevents a key: "\"http:x\"" is a word, while http:x fails as an unknown
        // key.
        const bool keyed = end > keyStart && colon < m_text.size() && m_text[colon] == u':' &&
                           colon + 1 < m_text.size() && m_text[colon + 1] != u' ';
        QueryTerm term;
        term.bNegated = modifiers.bNegated;
        if (!keyed) {
            term.key = QueryKey::Word;
            const auto [value, valueStart] = ReadValue();
            SetText(term, value, valueStart, modifiers);
            return TermNode(std::move(term));
        }
        const std::u16string_view name = m_text.substr(keyStart, end - keyStart);
        const auto known = std::find_if(kKeys.begin(), kKeys.end(),
                                        [&](const KeyName& key) { return key.name == name; });
        if (known == kKeys.end())
            Fail(u"unknown key \"" + std::u16string(m_text.substr(keyStart, colon + 1 - keyStart)) +
                     u"\"",
                 keyStart);
        modifiers.bRegex = m_text[end] == u'~';
        modifiers.bWhole = m_text[end] == u'=';
        if ((modifiers.bRegex || modifiers.bWhole) && !known->bText)
            Fail(u"only tag, message, line, package and process take ~: and =:", end);
        term.key = known->key;
        m_pos = colon + 1;
        const auto [value, valueStart] = ReadValue();
        // Happens for an empty pair of quotes or when an operator follows the colon directly, as
        // in "tag:|x".
        if (value.empty()) Fail(std::u16string(name) + u": needs a value", valueStart);
        // A negated term keeps its own group, so "-tag:A -tag:B" excludes both tags instead of
        // asking for either to be absent.
        if (!term.bNegated) group = static_cast<int>(term.key);
        SetValue(term, value, valueStart, modifiers);
        return TermNode(std::move(term));
    }

    static QueryNode TermNode(QueryTerm term) {
        QueryNode node;
        node.term = std::move(term);
        return node;
    }

    // A quoted value, or the units up to a space or an operator outside parentheses of
    // its own (a pattern's groups stay in it).
    std::pair<std::u16string, size_t> ReadValue() {
        const size_t start = m_pos;
        std::u16string value;
        if (At(u'"')) {
            ++m_pos;
            for (;;) {
                if (m_pos == m_text.size()) Fail(u"unclosed quote", start);
                const char16_t unit = m_text[m_pos++];
                if (unit == u'"') break;
                // Only a quote and a backslash can be escaped. Before anything else the backslash
                // stays in the value, so a quoted pattern may contain \d as it is.
                if (unit == u'\\' && m_pos < m_text.size() &&
                    (m_text[m_pos] == u'"' || m_text[m_pos] == u'\\'))
                    value += m_text[m_pos++];
                else
                    value += unit;
            }
            return {value, start + 1};
        }
        // Keeps "(a|b)" whole in "tag~:(a|b)", while the last parenthesis of "(tag:x)" comes at
        // depth 0 and is left to ParseUnit. A space ends the value at any depth; a value with
        // spaces needs quotes.
        int depth = 0;
        while (m_pos < m_text.size()) {
            const char16_t unit = m_text[m_pos];
            if (unit == u' ' || unit == u'\t') break;
            if (depth == 0 && (unit == u')' || unit == u'|' || unit == u'&')) break;
            if (unit == u'(') ++depth;
            if (unit == u')') --depth;
            value += unit;
            ++m_pos;
        }
        return {value, start};
    }

    void SetText(QueryTerm& term, const std::u16string& value, size_t offset,
                 const Modifiers& modifiers) {
        MatchMode mode{m_query.m_bIgnoreCase,
                       modifiers.bRegex || (term.key == QueryKey::Word && m_query.m_bWordPatterns)};
        std::u16string text = value;
        // TermMatcher would split a literal at "|" into alternatives. As an escaped pattern, the
        // quoted value "a|b" is searched with its bar, and is then listed in m_patterns like any
        // other pattern.
        if (!mode.bRegex && value.find(u'|') != std::u16string::npos) {
            text = EscapedPattern(value);
            mode.bRegex = true;
            if (modifiers.bWhole) text = u"(?:" + text + u")";
        }
        const MatchScope scope = modifiers.bWhole ? MatchScope::Whole : MatchScope::Part;
        term.text = std::make_shared<const TermMatcher>(WStr(text), mode, scope);
        // Escaping can make the pattern longer than the value, so the offset is capped at the
        // value's end.
        if (const PatternFault* fault = term.text->Fault())
            Fail(u"bad pattern: " + fault->message, offset + std::min(fault->offset, value.size()));
        if (mode.bRegex) m_query.m_patterns.push_back(term.text);
        // These are the terms MessageSpans highlights. Negated ones are left out, since what they
        // look for is what must be absent.
        if (!term.bNegated && (term.key == QueryKey::Word || term.key == QueryKey::Message))
            m_query.m_messageTerms.push_back(term.text);
    }

    void SetValue(QueryTerm& term, const std::u16string& value, size_t offset,
                  const Modifiers& modifiers) {
        switch (term.key) {
            case QueryKey::Word:
            case QueryKey::Tag:
            case QueryKey::Message:
            case QueryKey::Line:
                SetText(term, value, offset, modifiers);
                return;
            case QueryKey::Package:
            case QueryKey::Process:
                SetText(term, value, offset, modifiers);
                // Taken before the push, so it is the index the term is about to get, and the one
                // Bind gives its ProcessMatch.
                term.processSlot = m_query.m_processTerms.size();
                m_query.m_processTerms.push_back(term.text);
                return;
            case QueryKey::Pid:
                term.number = ProcessMatch::PidOf(std::u16string_view(value));
                // PidOf accepts blanks around the number, so a quoted " 12" has to be refused
                // separately.
                if (term.number < 0 || value.find(u' ') != std::u16string::npos)
                    Fail(u"pid: takes a number", offset);
                return;
            case QueryKey::Level: {
                const std::u16string lower = Lower(value);
                const auto level = std::find_if(
                    kLevelNames.begin(), kLevelNames.end(),
                    [&](const LevelName& l) { return lower == l.letter || lower == l.name; });
                if (level == kLevelNames.end())
                    Fail(u"level: takes V, D, I, W, E, F, A or their names", offset);
                // A lower bound: "level:w" and "level:WARN" both give 3, which lets warnings,
                // errors and fatal records through.
                term.number = level->severity;
                return;
            }
            case QueryKey::Is:
                if (value == u"crash") {
                    term.number = 1;
                    m_query.m_bCrash = true;
                } else if (value != u"stacktrace") {
                    Fail(u"is: takes crash or stacktrace", offset);
                }
                return;
            case QueryKey::Age:
                if (const std::optional<int64_t> age = ParseAge(value))
                    term.ageMs = *age;
                else
                    Fail(u"age: takes a count and s, m, h or d (30s, 5m, 2h, 1d)", offset);
                // Makes Bind look up the last timestamp, from which the age is measured. A time:
                // range is compared with the record's stamp alone and needs no such flag.
                m_query.m_bAge = true;
                return;
            case QueryKey::Time:
                if (const std::optional<StampRange> range = ParseStampRange(value))
                    term.range = *range;
                else
                    Fail(u"time: takes A..B, each [MM-DD ]HH:MM[:SS[.mmm]]", offset);
                return;
        }
    }

    std::u16string_view m_text;
    size_t m_pos = 0;
    Query& m_query;
};

Query Query::Parse(std::u16string_view text, bool ignoreCase, bool wordPatterns) {
    Query query;
    query.m_text = text;
    query.m_bIgnoreCase = ignoreCase;
    query.m_bWordPatterns = wordPatterns;
    QueryParser(text, query).Run();
    // Terms read before the error are already in the lists. Clearing them keeps a failed query
    // from asking for process names, crashes or timestamps it will not use; its text and error
    // remain.
    if (query.m_error) {
        query.m_processTerms.clear();
        query.m_messageTerms.clear();
        query.m_patterns.clear();
        query.m_bAge = false;
        query.m_bCrash = false;
    }
    return query;
}
