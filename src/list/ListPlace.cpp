#include "list/ListPlace.h"

#include <algorithm>
#include <utility>

#include "log/LogStore.h"

namespace {

// The first of the `count` rows whose line is `line` or after it; `count` when none is.
int32_t FirstRowFrom(const LogRows& rows, int32_t count, int64_t line) {
    int32_t low = 0, high = count;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (rows.LineIndexAt(middle) < line)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The last of the `count` rows whose line is `line` or before it; -1 when none is.
int32_t LastRowUpTo(const LogRows& rows, int32_t count, int32_t line) {
    return FirstRowFrom(rows, count, int64_t(line) + 1) - 1;
}

int32_t RowCount(const ListCursor& cursor, const LogRows& rows) {
    return std::min(cursor.GetCount(), rows.GetSize());
}

}  // namespace

void ListPlace::Note(const ListCursor& cursor, int32_t top, const LogRows& rows) {
    const int32_t count = RowCount(cursor, rows);
    if (count <= 0) return;
    const auto lineOf = [&](int32_t row) {
        return row >= 0 && row < count ? rows.LineIndexAt(row) : -1;
    };
    m_selection.clear();
    for (const ListSelection::Range& range : cursor.GetSelection().GetRanges()) {
        if (range.first >= count) break;
        NoteRun(rows, range.first, std::min(range.last, count - 1));
    }
    const int32_t focus = cursor.GetFocus();
    m_nFocusLine = lineOf(focus);
    m_bFocusSelected = cursor.IsSelected(focus);
    m_nFocusHeight = focus - top;
    m_nMarkLine = lineOf(cursor.GetMark());
    m_nTopLine = lineOf(std::clamp(top, 0, count - 1));
}

void ListPlace::NoteRun(const LogRows& rows, int32_t first, int32_t last) {
    const int32_t firstLine = rows.LineIndexAt(first);
    const int32_t lastLine = rows.LineIndexAt(last);
    // Consecutive lines, as every run of the unfiltered view is, or too many rows to walk.
    if (lastLine - firstLine == last - first || last - first >= kMaxWalkedRows) {
        m_selection.push_back({firstLine, lastLine});
        return;
    }
    LineRange run{firstLine, firstLine};
    for (int32_t row = first + 1; row <= last; ++row) {
        const int32_t line = rows.LineIndexAt(row);
        if (line != run.last + 1) {
            m_selection.push_back(run);
            run.first = line;
        }
        run.last = line;
    }
    m_selection.push_back(run);
}

int32_t ListPlace::Restore(ListCursor& cursor, const LogRows& rows, int32_t page) const {
    const int32_t count = RowCount(cursor, rows);
    ListSelection selection;
    for (const LineRange& range : m_selection)
        selection.Select(FirstRowFrom(rows, count, range.first),
                         LastRowUpTo(rows, count, range.last));
    int32_t focus = -1, mark = -1, top = 0;
    if (count > 0 && m_nFocusLine >= 0) {
        focus = std::max(LastRowUpTo(rows, count, m_nFocusLine), 0);
        if (m_bFocusSelected) selection.Select(focus, focus);
        top = focus - std::clamp(m_nFocusHeight, 0, std::max(page - 1, 0));
    } else if (count > 0 && m_nTopLine >= 0) {
        top = LastRowUpTo(rows, count, m_nTopLine);
    }
    // The view goes no further than the last page.
    top = std::clamp(top, 0, std::max(count - std::max(page, 1), 0));
    // Shift extends from the mark only while its own line is shown; else from the focus.
    if (m_nMarkLine >= 0) {
        const int32_t row = FirstRowFrom(rows, count, m_nMarkLine);
        if (row < count && rows.LineIndexAt(row) == m_nMarkLine) mark = row;
    }
    cursor.Place(std::move(selection), focus, mark);
    return top;
}
