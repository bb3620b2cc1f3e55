/*
 * Keeps the filter's settings as snapshots that are replaced, not edited: a setter takes
 * m_textLock, copies the current snapshot, changes the copy and puts it in m_prepared. Whoever
 * holds an older snapshot goes on reading it unchanged. The level mask and the bookmark switch are
 * set outside that lock, and Prepared() brings them into the snapshot when one is asked for. Facts
 * that depend on a log, the bound query and the matched processes, are added to a snapshot by
 * BindQuery and ResolveProcesses.
 */
#include "filter/FilterCriteria.h"

FilterSnapshot::Box FilterSnapshot::NoTerms() {
    static const Box none = std::make_shared<const TermMatcher>();
    return none;
}

// Gives a pointer to member, so that one lookup serves both reading a box and replacing it in a
// copy. A value outside the enum falls back to WordFind.
FilterSnapshot::Box FilterSnapshot::*FilterSnapshot::Member(TermBox box) {
    switch (box) {
        case TermBox::WordFind:
            return &FilterSnapshot::m_wordFind;
        case TermBox::WordRemove:
            return &FilterSnapshot::m_wordRemove;
        case TermBox::TagShow:
            return &FilterSnapshot::m_tagShow;
        case TermBox::TagRemove:
            return &FilterSnapshot::m_tagRemove;
        case TermBox::Process:
            return &FilterSnapshot::m_process;
    }
    return &FilterSnapshot::m_wordFind;
}

void FilterSnapshot::ForgetCostly() const {
    for (const TermBox box : kTermBoxes) Matcher(box).ForgetCostly();
    if (m_query) m_query->ForgetCostly();
}

// The query needs only a null test, because SetQuery stores an inactive one as null.
bool FilterSnapshot::IsFilterActive() const {
    return m_bBookmarkOnly || m_nLevelMask != kAllLevels || !m_tagShow->empty() ||
           !m_tagRemove->empty() || !m_wordFind->empty() || !m_wordRemove->empty() ||
           !m_process->empty() || m_query;
}

void FilterSnapshot::BindQuery(const ProcessNames& names, const CrashLog* crashes,
                               const LogRows* all, int32_t count) {
    if (m_query)
        m_queryFacts =
            std::make_shared<const QueryFacts>(m_query->Bind(names, crashes, all, count));
}

// A query on age, for instance, counts back from the last timestamp, so it cannot be answered
// while records stream past.
bool FilterSnapshot::QueryNeedsLog() const {
    return m_query &&
           (m_query->NeedsProcessNames() || m_query->NeedsLastStamp() || m_query->NeedsCrashes());
}

// Leaves the match null when the box is empty, which is why FindsNoProcess tests the pointer
// first.
void FilterSnapshot::ResolveProcesses(const ProcessNames& names) {
    m_processMatch =
        m_process->empty() ? nullptr : std::make_shared<ProcessMatch>(*m_processTerms, names);
}

bool FilterSnapshot::NamesProcess(std::u16string_view name) const {
    return m_processTerms->Names(name);
}

// False until ResolveProcesses has run, and also for terms that hold no name.
bool FilterSnapshot::FindsNoProcess() const {
    return m_processMatch && m_processMatch->HasNameTerms() && !m_processMatch->NamedAny();
}

bool FilterSnapshot::ReadsMessages() const {
    return !m_bBookmarkOnly && (!m_wordFind->empty() || !m_wordRemove->empty() || m_query);
}

WStr FilterCriteria::Get(TermBox box) const {
    return Matcher(box)->Text();
}

void FilterCriteria::Set(TermBox box, const WStr& text, MatchMode mode) {
    std::lock_guard lock(m_textLock);
    const TermMatcher& now = m_prepared->Matcher(box);
    // Unchanged text and mode keep the current snapshot, which spares building the matcher again.
    if (now.Text() == text && now.Mode() == mode) return;
    auto next = std::make_shared<FilterSnapshot>(*m_prepared);
    // Tag Remove compares whole tags; every other box looks inside its field.
    const MatchScope scope = box == TermBox::TagRemove ? MatchScope::Whole : MatchScope::Part;
    auto matcher = std::make_shared<const TermMatcher>(text, mode, scope);
    // Must come before the move below, which empties `matcher`; both members then share one
    // matcher and cannot disagree.
    if (box == TermBox::Process)
        next->m_processTerms = std::make_shared<const ProcessTerms>(matcher);
    (*next).*FilterSnapshot::Member(box) = std::move(matcher);
    m_prepared = std::move(next);
}

std::shared_ptr<const TermMatcher> FilterCriteria::Matcher(TermBox box) const {
    std::lock_guard lock(m_textLock);
    return (*m_prepared).*FilterSnapshot::Member(box);
}

void FilterCriteria::SetQuery(std::shared_ptr<const Query> query) {
    if (query && !query->IsActive()) query = nullptr;
    std::lock_guard lock(m_textLock);
    // Compares pointers, not contents: the same text parsed again counts as a new query.
    if (query == m_prepared->m_query) return;
    auto next = std::make_shared<FilterSnapshot>(*m_prepared);
    next->m_query = std::move(query);
    // Facts bound for the former query do not fit the new one, so they start empty until BindQuery
    // runs.
    next->m_queryFacts = std::make_shared<const QueryFacts>();
    m_prepared = std::move(next);
}

std::shared_ptr<const Query> FilterCriteria::GetQuery() const {
    std::lock_guard lock(m_textLock);
    return m_prepared->m_query;
}

MatchMode FilterCriteria::GetMode(TermBox box) const {
    return Matcher(box)->Mode();
}

void FilterCriteria::SetMode(TermBox box, MatchMode mode) {
    Set(box, Get(box), mode);
}

WStr FilterCriteria::GetWordFind() const {
    return Get(TermBox::WordFind);
}
WStr FilterCriteria::GetWordRemove() const {
    return Get(TermBox::WordRemove);
}
WStr FilterCriteria::GetTagShow() const {
    return Get(TermBox::TagShow);
}
WStr FilterCriteria::GetTagRemove() const {
    return Get(TermBox::TagRemove);
}
WStr FilterCriteria::GetProcess() const {
    return Get(TermBox::Process);
}
void FilterCriteria::SetText(TermBox box, const WStr& text) {
    Set(box, text, GetMode(box));
}
void FilterCriteria::SetWordFind(const WStr& text) {
    SetText(TermBox::WordFind, text);
}
void FilterCriteria::SetWordRemove(const WStr& text) {
    SetText(TermBox::WordRemove, text);
}
void FilterCriteria::SetTagShow(const WStr& text) {
    SetText(TermBox::TagShow, text);
}
void FilterCriteria::SetTagRemove(const WStr& text) {
    SetText(TermBox::TagRemove, text);
}
void FilterCriteria::SetProcess(const WStr& text) {
    SetText(TermBox::Process, text);
}

std::shared_ptr<const FilterSnapshot> FilterCriteria::Prepared() const {
    const int32_t levelMask = m_nLevelMask.load(std::memory_order_acquire);
    const bool bookmarkOnly = IsBookmarkOnly();
    std::lock_guard lock(m_textLock);
    // If the mask goes from 28 to 24, the next call makes one copy, and later calls return that
    // same snapshot until something changes again.
    if (m_prepared->m_nLevelMask != levelMask || m_prepared->m_bBookmarkOnly != bookmarkOnly) {
        // The term lists are copied, not split again.
        auto next = std::make_shared<FilterSnapshot>(*m_prepared);
        next->m_nLevelMask = levelMask;
        next->m_bBookmarkOnly = bookmarkOnly;
        m_prepared = std::move(next);
    }
    return m_prepared;
}
