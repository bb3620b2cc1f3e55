/*
 * Turns clicks, navigation keys and calls from the program into one shared state: the selection,
 * the focused row and the mark, with -1 for no row. Click and Navigate leave range selection to
 * SelectTo, and Navigate first has NavigationTarget work out the row a key leads to. The row count
 * bounds key targets and the rows set by the program, so it must be set before them.
 */
#include "list/ListCursor.h"

#include <algorithm>
#include <utility>

void ListCursor::SetCount(int32_t count) {
    count = std::max(count, 0);
    if (count < m_nCount) {
        m_selection.Truncate(count);
        if (m_nFocus >= count) m_nFocus = -1;
        if (m_nMark >= count) m_nMark = -1;
    }
    m_nCount = count;
}

void ListCursor::Reset() {
    m_nCount = 0;
    m_selection.Clear();
    m_nFocus = -1;
    m_nMark = -1;
}

void ListCursor::SelectAll(bool bSelect) {
    m_selection.Clear();
    if (bSelect) m_selection.Select(0, m_nCount - 1);
}

bool ListCursor::SetSelected(int32_t row, bool bSelect) {
    if (row < 0 || row >= m_nCount) return false;
    if (bSelect)
        m_selection.Select(row, row);
    else
        m_selection.Deselect(row, row);
    return true;
}

void ListCursor::SetFocus(int32_t row) {
    m_nFocus = row >= 0 && row < m_nCount ? row : -1;
}

void ListCursor::Place(ListSelection selection, int32_t focus, int32_t mark) {
    m_selection = std::move(selection);
    m_selection.Truncate(m_nCount);
    SetFocus(focus);
    m_nMark = mark >= 0 && mark < m_nCount ? mark : -1;
}

void ListCursor::Click(int32_t row, bool bShift, bool bCtrl) {
    if (bCtrl && !bShift) {
        m_selection.Toggle(row);
        m_nMark = row;
    } else {
        SelectTo(row, bShift, bCtrl);
    }
    m_nFocus = row;
}

void ListCursor::RightClick(int32_t row) {
    // Inside the selection the mark stays too, so a later Shift still extends from the old row.
    if (!m_selection.IsSelected(row)) {
        m_selection.Clear();
        m_selection.Select(row, row);
        m_nMark = row;
    }
    m_nFocus = row;
}

int32_t ListCursor::Navigate(ListKey key, bool bShift, int32_t top, int32_t page) {
    // A capture that follows the end selects its newest row without focusing it: the keys
    // start from there, and Shift extends from there, whatever row was marked before.
    if (m_nFocus < 0) {
        const int32_t first = m_selection.FirstFrom(0);
        if (first >= 0 && first < m_nCount) m_nFocus = m_nMark = first;
    }
    const int32_t row = NavigationTarget(key, top, page);
    if (row < 0) return -1;
    // The focus moves only after this call, because SelectTo falls back to the old focus when
    // there is no mark.
    SelectTo(row, bShift, false);
    m_nFocus = row;
    return row;
}

void ListCursor::SelectTo(int32_t row, bool bExtend, bool bKeep) {
    if (!bExtend) {
        m_selection.Clear();
        m_selection.Select(row, row);
        m_nMark = row;
        return;
    }
    int32_t anchor = m_nMark >= 0 ? m_nMark : m_nFocus;
    if (anchor < 0) anchor = row;
    if (!bKeep) m_selection.Clear();
    m_selection.Select(std::min(anchor, row), std::max(anchor, row));
    // Later Shift moves pivot on the same row: with the mark at 5, Shift to 8 selects 5 to 8, and
    // Shift to 3 then selects 3 to 5.
    m_nMark = anchor;
}

int32_t ListCursor::NavigationTarget(ListKey key, int32_t top, int32_t page) const {
    const int32_t last = m_nCount - 1;
    if (last < 0) return -1;
    const int64_t focus = m_nFocus;
    page = std::max(page, 1);
    const int64_t bottom = int64_t(top) + page - 1;
    // At least 1, so that a page of one row still moves the focus.
    const int64_t step = std::max(page - 1, 1);
    int64_t row = 0;
    switch (key) {
        case ListKey::Up:
            row = focus - 1;
            break;
        case ListKey::Down:
            row = focus + 1;
            break;
        case ListKey::Home:
            row = 0;
            break;
        case ListKey::End:
            row = last;
            break;
        // The first press goes to the edge of the page, the next ones a page further, so the
        // row that had the focus stays in view at the other edge.
        case ListKey::PageUp:
            // With top 10 and page 5, focus 12 goes to 10, and the next press goes to 6.
            row = focus >= 0 && focus <= top ? focus - step : top;
            break;
        case ListKey::PageDown:
            row = focus >= bottom ? focus + step : bottom;
            break;
    }
    // Without a focus, Up gives -2 and Down gives 0, and both end at row 0.
    return static_cast<int32_t>(std::clamp<int64_t>(row, 0, last));
}
