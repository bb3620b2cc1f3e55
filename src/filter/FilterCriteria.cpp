#include "filter/FilterCriteria.h"

#include "filter/TextSearch.h"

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
    std::u16string buffer;
    terms.clear();
    for (const std::u16string_view term : SplitTerms(text.View(buffer))) terms.emplace_back(term);
}

bool FilterSnapshot::IsFilterActive() const {
    return m_bBookmarkOnly || m_nLevelMask != kAllLevels || !m_tagShow.text.empty() ||
           !m_tagRemove.text.empty() || !m_wordFind.text.empty() || !m_wordRemove.text.empty();
}

bool FilterSnapshot::ReadsMessages() const {
    return !m_bBookmarkOnly && (!m_wordFind.text.empty() || !m_wordRemove.text.empty());
}

WStr CFilterCriteria::Get(const WStr& text) const {
    std::lock_guard lock(m_textLock);
    return text;
}

void CFilterCriteria::Set(WStr& text, const WStr& value) {
    std::lock_guard lock(m_textLock);
    text = value;
}

WStr CFilterCriteria::GetWordFind() const {
    return Get(m_strWordFind);
}
WStr CFilterCriteria::GetWordRemove() const {
    return Get(m_strWordRemove);
}
WStr CFilterCriteria::GetTagShow() const {
    return Get(m_strTagShow);
}
WStr CFilterCriteria::GetTagRemove() const {
    return Get(m_strTagRemove);
}
void CFilterCriteria::SetWordFind(const WStr& text) {
    Set(m_strWordFind, text);
}
void CFilterCriteria::SetWordRemove(const WStr& text) {
    Set(m_strWordRemove, text);
}
void CFilterCriteria::SetTagShow(const WStr& text) {
    Set(m_strTagShow, text);
}
void CFilterCriteria::SetTagRemove(const WStr& text) {
    Set(m_strTagRemove, text);
}

FilterSnapshot CFilterCriteria::Snapshot() const {
    FilterSnapshot snapshot;
    snapshot.m_nLevelMask = m_nLevelMask.load(std::memory_order_acquire);
    snapshot.m_bBookmarkOnly = IsBookmarkOnly();
    std::lock_guard lock(m_textLock);
    snapshot.m_tagShow.Assign(m_strTagShow);
    snapshot.m_tagRemove.Assign(m_strTagRemove);
    snapshot.m_wordFind.Assign(m_strWordFind);
    snapshot.m_wordRemove.Assign(m_strWordRemove);
    return snapshot;
}
