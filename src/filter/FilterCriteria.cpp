/*
 * Holds the filter's criteria as immutable snapshots that are replaced, not edited. A setter
 * copies the current snapshot, splits the one text that changed and publishes the copy under the
 * lock; Prepared does the same when the level mask or the bookmark-only state has moved on. A
 * reader thus keeps one consistent set for as long as it holds its pointer. Process terms also
 * need ResolveProcesses on the reader's own copy before they can match.
 */
#include "filter/FilterCriteria.h"

#include "filter/TextSearch.h"

// The views point into `text`, which must outlive them. "a||b|" gives "a" and "b": the second bar
// is found at its own start and adds nothing, and the last one leaves no text to search.
std::vector<std::u16string_view> SplitTerms(std::u16string_view text) {
    std::vector<std::u16string_view> terms;
    size_t start = 0;
    while (start < text.size()) {
        size_t bar = text.find(u'|', start);
        if (bar == std::u16string_view::npos) bar = text.size();
        if (bar > start) terms.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return terms;
}

void FilterSnapshot::Terms::Assign(const WStr& source) {
    text = source;
    // Declared outside the loop because the split views may point into it.
    std::u16string buffer;
    terms.clear();
    for (const std::u16string_view term : SplitTerms(text.View(buffer))) terms.emplace_back(term);
}

// Judged by the texts, as the Match methods do, and not by the split terms: "|" alone counts as
// active though it holds no term.
bool FilterSnapshot::IsFilterActive() const {
    return m_bBookmarkOnly || m_nLevelMask != kAllLevels || !m_tagShow.text.empty() ||
           !m_tagRemove.text.empty() || !m_wordFind.text.empty() || !m_wordRemove.text.empty() ||
           !m_process.text.empty();
}

// Builds a new match instead of changing the old one, which copies of this snapshot may share.
void FilterSnapshot::ResolveProcesses(const ProcessNames& names) {
    m_processMatch =
        m_process.text.empty() ? nullptr : std::make_shared<ProcessMatch>(m_process.terms, names);
}

// Terms of digits are PIDs and are skipped, so "12" does not name a process "app12".
bool FilterSnapshot::NamesProcess(std::u16string_view name) const {
    for (const SearchTerm& term : m_process.terms)
        if (!IsPidTerm(term.wide) && ContainsText(name, term.wide)) return true;
    return false;
}

// False until ResolveProcesses has run, as nothing has been looked up yet.
bool FilterSnapshot::FindsNoProcess() const {
    return m_processMatch && m_processMatch->HasNameTerms() && !m_processMatch->NamedAny();
}

// With bookmark-only set, PassesFilter looks at the bookmark and nothing else.
bool FilterSnapshot::ReadsMessages() const {
    return !m_bBookmarkOnly && (!m_wordFind.text.empty() || !m_wordRemove.text.empty());
}

WStr FilterCriteria::Get(Terms FilterSnapshot::*terms) const {
    std::lock_guard lock(m_textLock);
    return ((*m_prepared).*terms).text;
}

void FilterCriteria::Set(Terms FilterSnapshot::*terms, const WStr& value) {
    std::lock_guard lock(m_textLock);
    // An unchanged text keeps the published snapshot and saves the copy and the split.
    if (((*m_prepared).*terms).text == value) return;
    auto next = std::make_shared<FilterSnapshot>(*m_prepared);
    ((*next).*terms).Assign(value);
    m_prepared = std::move(next);
}

WStr FilterCriteria::GetWordFind() const {
    return Get(&FilterSnapshot::m_wordFind);
}
WStr FilterCriteria::GetWordRemove() const {
    return Get(&FilterSnapshot::m_wordRemove);
}
WStr FilterCriteria::GetTagShow() const {
    return Get(&FilterSnapshot::m_tagShow);
}
WStr FilterCriteria::GetTagRemove() const {
    return Get(&FilterSnapshot::m_tagRemove);
}
WStr FilterCriteria::GetProcess() const {
    return Get(&FilterSnapshot::m_process);
}
void FilterCriteria::SetWordFind(const WStr& text) {
    Set(&FilterSnapshot::m_wordFind, text);
}
void FilterCriteria::SetWordRemove(const WStr& text) {
    Set(&FilterSnapshot::m_wordRemove, text);
}
void FilterCriteria::SetTagShow(const WStr& text) {
    Set(&FilterSnapshot::m_tagShow, text);
}
void FilterCriteria::SetTagRemove(const WStr& text) {
    Set(&FilterSnapshot::m_tagRemove, text);
}

// Const for callers, yet it may publish a new snapshot. The comparison and the replacement share
// one lock, so a text set meanwhile is not lost.
std::shared_ptr<const FilterSnapshot> FilterCriteria::Prepared() const {
    const int32_t levelMask = m_nLevelMask.load(std::memory_order_acquire);
    const bool bookmarkOnly = IsBookmarkOnly();
    std::lock_guard lock(m_textLock);
    if (m_prepared->m_nLevelMask != levelMask || m_prepared->m_bBookmarkOnly != bookmarkOnly) {
        // The term lists are copied, not split again.
        auto next = std::make_shared<FilterSnapshot>(*m_prepared);
        next->m_nLevelMask = levelMask;
        next->m_bBookmarkOnly = bookmarkOnly;
        m_prepared = std::move(next);
    }
    return m_prepared;
}
void FilterCriteria::SetProcess(const WStr& text) {
    Set(&FilterSnapshot::m_process, text);
}
