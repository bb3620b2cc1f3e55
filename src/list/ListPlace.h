#pragma once
// Where the user stands in the list, told in lines instead of rows, so that it outlives the
// rows: a refilter pass deletes them all and shows another set of lines, among which the
// place is found again. Rows of a log array are in increasing line order, so a row becomes
// a line by one read and a line becomes a row by a binary search; a selection of a million
// rows costs what one row does.
//
// A run of selected rows is kept as the runs of consecutive lines it holds, found by walking
// its rows; a run of more rows than kMaxWalkedRows whose lines are not consecutive is kept
// as the lines from its first row's to its last row's instead, so that a wider filter puts
// the lines in between into it too: noting it then costs two reads, not a million.
#include <cstdint>
#include <vector>

#include "list/ListCursor.h"

class LogRows;

class ListPlace {
public:
    // Notes where `cursor` stands among the first cursor.GetCount() rows of `rows`, the view
    // starting at row `top`. With no row there is nothing to note, and the place stays.
    void Note(const ListCursor& cursor, int32_t top, const LogRows& rows);
    // No place: nothing focused or selected, and the view at the top.
    void Forget() { *this = ListPlace(); }

    // Puts `cursor` at the place among the first cursor.GetCount() rows of `rows`, the view
    // holding `page` whole rows, and returns the top row the view scrolls to. The focused
    // line keeps the focus, its selection and its height in the view where the rows allow;
    // a line no longer shown gives the focus to the nearest shown line before it, or to the
    // first row when none is. With nothing focused the top line stays at the top. The
    // selected lines still shown stay selected.
    int32_t Restore(ListCursor& cursor, const LogRows& rows, int32_t page) const;

    static constexpr int32_t kMaxWalkedRows = 100'000;

private:
    // Line indexes first to last, both included.
    struct LineRange {
        int32_t first;
        int32_t last;
    };

    void NoteRun(const LogRows& rows, int32_t first, int32_t last);

    std::vector<LineRange> m_selection;  // sorted and disjoint
    int32_t m_nFocusLine = -1;
    bool m_bFocusSelected = false;
    // The focused row's distance from the top row, which may lie outside the view.
    int32_t m_nFocusHeight = 0;
    int32_t m_nMarkLine = -1;
    int32_t m_nTopLine = -1;
};
