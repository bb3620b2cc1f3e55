#pragma once
// Where the user stands in the log list: which rows are selected, which row has the focus,
// and the selection mark that Shift extends from; and how a click or a navigation key
// changes them. It knows the row count but nothing of pixels: the list tells it the top
// row and how many rows a page holds, and scrolls to the focused row afterwards.
#include <cstdint>

#include "list/ListSelection.h"

// The keys that move the focus.
enum class ListKey { Up, Down, PageUp, PageDown, Home, End };

class ListCursor {
public:
    int32_t GetCount() const noexcept { return m_nCount; }
    // Rows that go away at the end take their selection, focus and mark with them.
    void SetCount(int32_t count);
    // No rows, and nothing selected, focused or marked.
    void Reset();

    const ListSelection& GetSelection() const noexcept { return m_selection; }
    bool IsSelected(int32_t row) const noexcept { return m_selection.IsSelected(row); }
    // -1 when no row has the focus.
    int32_t GetFocus() const noexcept { return m_nFocus; }
    // -1 when there is no mark.
    int32_t GetMark() const noexcept { return m_nMark; }

    // States set by the program, one row or every row; the mark stays.
    void SelectAll(bool bSelect);
    // Rows outside the list are refused with false.
    bool SetSelected(int32_t row, bool bSelect);
    // -1 takes the focus away.
    void SetFocus(int32_t row);
    // Puts the cursor where a place found among new rows says: the selection, the focused
    // row and the mark (-1 for none). Rows outside the list are left out.
    void Place(ListSelection selection, int32_t focus, int32_t mark);

    // A left click on `row`: it becomes the only selected row, or with Shift the rows from
    // the mark to it (added to the selection with Ctrl as well), or with Ctrl alone it goes
    // in or out of the selection and becomes the mark. The row takes the focus.
    void Click(int32_t row, bool bShift, bool bCtrl);
    // A right click on `row` keeps a selection it falls into; elsewhere the row becomes the
    // selection. The row takes the focus.
    void RightClick(int32_t row);
    // A navigation key, the view starting at row `top` with `page` whole rows: moves the
    // focus and the selection (from the mark with Shift). Without a focused row the key
    // starts from the first selected row, which is then the mark too. Returns the new
    // focused row, -1 when there are no rows.
    int32_t Navigate(ListKey key, bool bShift, int32_t top, int32_t page);

private:
    // Selects `row` alone, or with bExtend the rows from the mark to it, keeping the rest of
    // the selection when bKeep.
    void SelectTo(int32_t row, bool bExtend, bool bKeep);
    int32_t NavigationTarget(ListKey key, int32_t top, int32_t page) const;

    ListSelection m_selection;
    int32_t m_nCount = 0;
    int32_t m_nFocus = -1;
    int32_t m_nMark = -1;
};
