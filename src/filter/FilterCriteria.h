#pragma once
// The filter criteria and the tests a record must pass.
//
// The user-interface thread writes the criteria while workers apply them, so every value
// here can be read from any thread without waiting for the user-interface thread: the
// level mask and the bookmark-only state are atomics, and the term texts live in a prepared
// snapshot that is replaced as a whole, under a lock that nothing else is taken under.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "filter/ProcessMatch.h"
#include "filter/Query.h"
#include "filter/TermMatcher.h"
#include "log/LogInfo.h"
#include "log/LogLevel.h"

// The five term boxes.
enum class TermBox { WordFind, WordRemove, TagShow, TagRemove, Process };
inline constexpr TermBox kTermBoxes[] = {TermBox::WordFind, TermBox::WordRemove, TermBox::TagShow,
                                         TermBox::TagRemove, TermBox::Process};

// The criteria as one pass applies them, taken at once so that a pass sees one consistent
// set; the term lists are split once instead of for every record.
class FilterSnapshot {
public:
    bool MatchLevel(const LogInfo& record) const;
    // The same for a level given by its bit (LevelBitOf), which needs no text.
    bool MatchLevelBit(int32_t levelBit) const;
    // Whether a record passes only when MatchLevelBit holds, so that a pass may look at the
    // levels of many records before it looks at anything else of them.
    bool NeedsLevel() const { return !m_bBookmarkOnly && m_nLevelMask != kAllLevels; }
    bool MatchTagShow(const LogInfo& record) const;
    bool MatchTagRemove(const LogInfo& record) const;
    bool MatchWordFind(const LogInfo& record) const;
    bool MatchWordRemove(const LogInfo& record) const;
    // Whether the record at `line` belongs to a process of the Process terms, as the names
    // resolved last know it; nothing matches a name before they are resolved.
    bool MatchProcess(const LogInfo& record, int32_t line) const;
    // Whether the record passes the query of the search bar when its Filter is on.
    bool MatchQuery(const LogInfo& record, int32_t line) const;
    // `record` is the one at `line` of m_allLogs.
    bool PassesFilter(const LogInfo& record, int32_t line) const;
    // The same for a record of the store, whose level it gives as its bit: a pass that tests
    // levels alone then reads no text of the record.
    bool PassesFilter(const LogInfo& record, int32_t line, int32_t levelBit) const;
    bool IsFilterActive() const;
    // Resolves the Process terms against the names known now.
    void ResolveProcesses(const ProcessNames& names);
    // Whether Process terms other than digits are set and no known name matched one.
    bool FindsNoProcess() const;
    bool HasProcessTerms() const { return !m_process->empty(); }
    // Binds the query to the names known now and the last timestamp of the first `count`
    // records of `all`; without `all`, each record is taken as the newest.
    void BindQuery(const ProcessNames& names, const CrashLog* crashes, const LogRows* all,
                   int32_t count);
    // Whether the query needs what only the whole log tells: names, crashes or the last
    // timestamp.
    bool QueryNeedsLog() const;
    // Whether a Process term other than digits occurs in `name`.
    bool NamesProcess(std::u16string_view name) const;
    // Whether a record's message may decide it: only then is it worth fetching ahead.
    bool ReadsMessages() const;
    const TermMatcher& Matcher(TermBox box) const { return *((*this).*Member(box)); }
    // The fields the limits of the boxes' patterns stopped are counted from here on.
    void ForgetCostly() const;

private:
    friend class FilterCriteria;
    // The tests past the bookmark-only state and the level.
    bool PassesTerms(const LogInfo& record, int32_t line) const;

    using Box = std::shared_ptr<const TermMatcher>;
    static Box FilterSnapshot::*Member(TermBox box);
    static Box NoTerms();

    int32_t m_nLevelMask = kAllLevels;
    bool m_bBookmarkOnly = false;
    Box m_tagShow = NoTerms(), m_tagRemove = NoTerms(), m_wordFind = NoTerms(),
        m_wordRemove = NoTerms(), m_process = NoTerms();
    std::shared_ptr<const ProcessTerms> m_processTerms = std::make_shared<const ProcessTerms>();
    std::shared_ptr<const ProcessMatch> m_processMatch;
    std::shared_ptr<const Query> m_query;  // null or active
    std::shared_ptr<const QueryFacts> m_queryFacts = std::make_shared<const QueryFacts>();
};

// Inline, as a pass applies them to each of millions of records.
inline bool FilterSnapshot::MatchLevel(const LogInfo& record) const {
    return m_nLevelMask == kAllLevels || MatchLevelBit(LevelBitOf(record.m_strLevel));
}

inline bool FilterSnapshot::MatchLevelBit(int32_t levelBit) const {
    return m_nLevelMask == kAllLevels || (m_nLevelMask & levelBit) != 0;
}

inline bool FilterSnapshot::MatchTagShow(const LogInfo& record) const {
    return m_tagShow->empty() || m_tagShow->Matches(record.m_strTag);
}

inline bool FilterSnapshot::MatchTagRemove(const LogInfo& record) const {
    return m_tagRemove->empty() || !m_tagRemove->Matches(record.m_strTag);
}

inline bool FilterSnapshot::MatchWordFind(const LogInfo& record) const {
    return m_wordFind->empty() || m_wordFind->Matches(record.m_strMessage);
}

inline bool FilterSnapshot::MatchWordRemove(const LogInfo& record) const {
    return m_wordRemove->empty() || !m_wordRemove->Matches(record.m_strMessage);
}

inline bool FilterSnapshot::MatchProcess(const LogInfo& record, int32_t line) const {
    return m_process->empty() || (m_processMatch && m_processMatch->Matches(record.m_strPid, line));
}

inline bool FilterSnapshot::MatchQuery(const LogInfo& record, int32_t line) const {
    return !m_query || m_query->Matches(record, line, *m_queryFacts);
}

inline bool FilterSnapshot::PassesFilter(const LogInfo& record, int32_t line) const {
    if (m_bBookmarkOnly) return record.m_bBookmark;
    return MatchLevel(record) && PassesTerms(record, line);
}

inline bool FilterSnapshot::PassesFilter(const LogInfo& record, int32_t line,
                                         int32_t levelBit) const {
    if (m_bBookmarkOnly) return record.m_bBookmark;
    return MatchLevelBit(levelBit) && PassesTerms(record, line);
}

inline bool FilterSnapshot::PassesTerms(const LogInfo& record, int32_t line) const {
    return MatchTagShow(record) && MatchTagRemove(record) && MatchProcess(record, line) &&
           MatchWordFind(record) && MatchWordRemove(record) && MatchQuery(record, line);
}

class FilterCriteria {
public:
    std::atomic<int32_t> m_nLevelMask{kAllLevels};

    WStr GetWordFind() const;
    WStr GetWordRemove() const;
    WStr GetTagShow() const;
    WStr GetTagRemove() const;
    WStr GetProcess() const;
    void SetWordFind(const WStr& text);
    void SetWordRemove(const WStr& text);
    void SetTagShow(const WStr& text);
    void SetTagRemove(const WStr& text);
    void SetProcess(const WStr& text);
    void SetText(TermBox box, const WStr& text);
    // The toggles of a box; both off at first.
    MatchMode GetMode(TermBox box) const;
    void SetMode(TermBox box, MatchMode mode);
    // The box's text as it is compiled now, for the painter and the box's own feedback.
    std::shared_ptr<const TermMatcher> Matcher(TermBox box) const;
    // The query every record must pass as well; an empty or invalid one applies nothing.
    void SetQuery(std::shared_ptr<const Query> query);
    std::shared_ptr<const Query> GetQuery() const;

    // Mirrors the check state of the bookmarked-lines-only box.
    bool IsBookmarkOnly() const { return m_bBookmarkOnly.load(std::memory_order_acquire); }
    void SetBookmarkOnly(bool only) { m_bBookmarkOnly.store(only, std::memory_order_release); }

    // The criteria as they stand, kept prepared: a capture line is tested against them
    // without splitting the term lists again. A text change splits its list once; a changed
    // level mask or bookmark-only state is taken in by the next reader.
    std::shared_ptr<const FilterSnapshot> Prepared() const;
    FilterSnapshot Snapshot() const { return *Prepared(); }
    bool IsFilterActive() const { return Prepared()->IsFilterActive(); }

private:
    WStr Get(TermBox box) const;
    // Compiles the box again when its text or mode differs from what it holds.
    void Set(TermBox box, const WStr& text, MatchMode mode);

    mutable std::mutex m_textLock;
    // Guarded by m_textLock; a snapshot, once published, never changes.
    mutable std::shared_ptr<const FilterSnapshot> m_prepared = std::make_shared<FilterSnapshot>();
    std::atomic<bool> m_bBookmarkOnly{false};
};
