/*
 * Edits a sorted list of row ranges and keeps a running count of the rows in it. A change finds
 * the first range it can affect by binary search, walks on through the touched ones while taking
 * their lengths off the count, then puts one merged range or the leftover pieces in their place.
 * Lookups use the same search, so they rely on the order that the edits keep.
 */
#include "list/ListSelection.h"

#include <algorithm>

namespace {

int64_t Length(const ListSelection::Range& range) {
    return int64_t(range.last) - range.first + 1;
}

}  // namespace

void ListSelection::Clear() noexcept {
    m_ranges.clear();
    m_nCount = 0;
}

std::vector<ListSelection::Range>::const_iterator ListSelection::LowerBound(
    int32_t row) const noexcept {
    return std::lower_bound(m_ranges.begin(), m_ranges.end(), row,
                            [](const Range& range, int32_t r) { return range.last < r; });
}

// With 2-4 and 6-8 selected, Select(5, 5) touches both neighbours and leaves 2-8: the count goes
// from 6 to 0, then to 7.
void ListSelection::Select(int32_t first, int32_t last) {
    first = std::max(first, 0);
    if (first > last) return;
    // Merge every range that overlaps or touches [first, last] into one.
    auto begin = std::lower_bound(
        m_ranges.begin(), m_ranges.end(), first,
        [](const Range& range, int32_t row) { return int64_t(range.last) + 1 < row; });
    auto end = begin;
    Range merged{first, last};
    // The sum is made in 64 bits because `last` may be INT32_MAX.
    for (; end != m_ranges.end() && int64_t(end->first) <= int64_t(last) + 1; ++end) {
        merged.first = std::min(merged.first, end->first);
        merged.last = std::max(merged.last, end->last);
        m_nCount -= Length(*end);
    }
    m_nCount += Length(merged);
    const auto at = m_ranges.erase(begin, end);
    m_ranges.insert(at, merged);
}

void ListSelection::Deselect(int32_t first, int32_t last) {
    first = std::max(first, 0);
    if (first > last) return;
    auto begin = m_ranges.begin() + (LowerBound(first) - m_ranges.cbegin());
    auto end = begin;
    std::vector<Range> kept;  // the parts of the touched ranges outside [first, last]
    for (; end != m_ranges.end() && end->first <= last; ++end) {
        m_nCount -= Length(*end);
        // Taking 4-5 out of 2-8 keeps 2-3 and 6-8. Neither bound can overflow: a row lies beyond
        // it in the range.
        if (end->first < first) kept.push_back({end->first, first - 1});
        if (end->last > last) kept.push_back({last + 1, end->last});
    }
    for (const Range& range : kept) m_nCount += Length(range);
    const auto at = m_ranges.erase(begin, end);
    m_ranges.insert(at, kept.begin(), kept.end());
}

void ListSelection::Toggle(int32_t row) {
    if (IsSelected(row))
        Deselect(row, row);
    else
        Select(row, row);
}

bool ListSelection::IsSelected(int32_t row) const noexcept {
    const auto it = LowerBound(row);
    // The search only rules out ranges that end before `row`; it may still lie in the gap before
    // this one.
    return it != m_ranges.end() && it->first <= row;
}

int32_t ListSelection::FirstFrom(int32_t from) const noexcept {
    from = std::max(from, 0);
    const auto it = LowerBound(from);
    if (it == m_ranges.end()) return -1;
    return std::max(it->first, from);
}
