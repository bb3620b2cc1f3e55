#pragma once
// The log list: a virtual list that holds no row data. It knows how many rows it has and
// which array they come from (m_pDisplayedLogs); it reads only the rows it paints, one
// at a time, through the store's GetRow. Selection is kept as ranges of rows, and the
// vertical scroll bar counts rows, so ten million rows cost no more than ten.
//
// Rectangles and points of the list operations are in client coordinates: the header
// takes the top of the client area and row 0 starts below it when the list is scrolled
// to the top.
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "list/ColumnOrder.h"
#include "list/EndFollow.h"
#include "list/ListCursor.h"
#include "list/ListPlace.h"
#include "list/ListViewDefs.h"
#include "list/MemoEditor.h"
#include "log/LogInfo.h"
#include "platform/qt/PreTranslate.h"

class IListOwner;
class LogRows;
class Surface;
class TermMatcher;
struct RowColors;

class NimbrelList : public QAbstractScrollArea, public PreTranslate {
    Q_OBJECT

public:
    explicit NimbrelList(QWidget* parent = nullptr);
    ~NimbrelList() override;

    // Columns. InsertColumn inserts a left-aligned column at index nCol and returns its
    // index, or -1. SetColumnWidth takes a width in pixels or LVSCW_AUTOSIZE; the width
    // travels in 16 bits, as the control's request carries it.
    int InsertColumn(int nCol, const QString& heading, int nWidth);
    bool SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    // Hides a column (parked at display position 0 with width 0) or shows it again at the
    // position and width it had when it was hidden.
    bool ShowColumn(int nCol, bool bShow);
    void AutoSizeColumn(int nCol);
    // Element n describes column n.
    const std::vector<ColumnState>& GetColumnStates() const { return m_columns; }
    // Whether column nCol takes part in copies of the selected rows.
    void SetColumnCopy(int nCol, bool bCopy) { Column(nCol).bCopy = bCopy; }
    // order[i] is the column at display position i.
    std::vector<int> GetColumnOrderArray() const;
    QHeaderView* GetHeaderCtrl() const { return m_header; }

    // Rows. The list shows the rows of `rows`, read through the owner's store; it owns
    // neither, and shows nothing until both are set.
    void SetDisplayedLogs(const LogRows* rows) { m_pDisplayedLogs = rows; }
    const LogRows* GetDisplayedLogs() const { return m_pDisplayedLogs; }
    void SetMainDlg(IListOwner* owner) { m_pMainDlg = owner; }
    IListOwner* GetMainDlg() const { return m_pMainDlg; }
    int GetItemCount() const { return m_cursor.GetCount(); }
    // Flags of ILogView.h: LVSICF_NOINVALIDATEALL repaints only the rows that came or went;
    // LVSICF_NOSCROLL keeps the scroll position, which otherwise moves to show the focused
    // row. The view never scrolls past the new end.
    void SetItemCountEx(int nCount, int nFlags);
    // Deletes every row and forgets where the user stood, as the store is emptied.
    void DeleteAllItems();
    // Deletes every row for a refilter pass, keeping where the user stood, in lines, until
    // RestorePlace finds it among the new rows (see ListPlace.h). A move of the user's
    // meanwhile, or a program's change of the item states, becomes the place instead.
    void DeleteAllItemsKeepingPlace();
    void RestorePlace();
    // Tells whether the rows the list shows may be gone from the store already (a deletion
    // is on its way); the list then notes no place from them. Asked under the store's row
    // lock, so the answer holds while the list reads.
    void SetRowsGoing(std::function<bool()> going) { m_rowsGoing = std::move(going); }
    // Whether a capture's next rows carry the view to the end (see EndFollow.h).
    bool FollowsEnd() const {
        return m_endFollow.Follows(GetNextItem(-1, LVNI_SELECTED), GetItemCount());
    }
    bool IsScrolledAwayFromEnd() const { return m_endFollow.ScrolledAway(); }
    // The follower's selection of the newest row, nItem: selected alone, not focused.
    void SelectFollowedRow(int nItem);
    // The text of cell (iItem, iSubItem) of the displayed array; false when there is none.
    bool OnGetDispInfo(int iItem, int iSubItem, WStr& text) const;

    // Item states. nItem -1 in SetItemState means every row: selecting all is one range.
    unsigned GetItemState(int nItem, unsigned nMask) const;
    bool SetItemState(int nItem, unsigned nState, unsigned nMask);
    // The first row after nItem (from row 0 when nItem is -1) with the states of nFlags;
    // -1 when there is none.
    int GetNextItem(int nItem, unsigned nFlags) const;
    int GetSelectedCount() const { return static_cast<int>(GetSelection().GetCount()); }
    const ListSelection& GetSelection() const { return m_cursor.GetSelection(); }

    // Geometry, in client coordinates. The whole row (LVIR_BOUNDS) spans every column; a
    // cell's label (LVIR_LABEL) is its column's width, 0 for a hidden column.
    bool GetItemRect(int nItem, QRect& rect, int nCode) const;
    bool GetSubItemRect(int iItem, int iSubItem, int nArea, QRect& rect) const;
    // Fills in the row and column under info.pt; returns the row, or -1.
    int SubItemHitTest(LVHITTESTINFO& info) const;

    // Scrolling. The vertical position is the index of the top row.
    int GetScrollPos(int nBar) const;
    int GetTopIndex() const { return GetScrollPos(SB_VERT); }
    // How many rows fit wholly in the view.
    int GetCountPerPage() const;
    // Scrolls as little as needed to show row nItem, wholly unless bPartialOK.
    bool EnsureVisible(int nItem, bool bPartialOK);
    // Height of one row in the list's font.
    int GetRowHeight() const { return m_nRowHeight; }

    // Bookmarks. ToggleBookmarks flips the bookmark of every selected row; the Goto calls
    // select the previous (F2) or next (F3) bookmarked row, wrapping around, and bring it
    // towards the middle of the view unless it is fully visible already.
    void ToggleBookmarks();
    void GotoPrevBookmark();
    void GotoNextBookmark();
    // True while a memo is edited: keys then go to the editor.
    bool IsEditing() const { return m_memoEditor.IsEditing(); }

    // Copies. The clicked column's text of the first selected row onto the clipboard;
    // nResult 0.
    void CopyCellToClipboard(const NMITEMACTIVATE& notification, int& nResult);
    // Ctrl+C builds the text of a large selection through the copy runner, which the window
    // sets to keep painting meanwhile; by default it runs on the caller.
    using CopyRunner = std::function<void(const std::function<void()>&)>;
    void SetCopyRunner(CopyRunner runner) { m_runCopy = std::move(runner); }

    // Keys bound for the list or its children (header, memo editor) come here first: the
    // list's commands are taken, the navigation keys pass on, and every other key is
    // consumed unless a memo is being edited. Shift is not looked at.
    bool PreTranslateMessage(QObject* target, QEvent* message) override;

signals:
    // The row count or the selection may have changed.
    void itemsChanged();
    // The user moved the focus, the selection or the view.
    void userMoved();
    // A double click on a row (after the click has selected it).
    void itemDoubleClicked();
    // A right click in the rows' area (after the click has selected, if it did).
    void itemRightClicked(const NMITEMACTIVATE& notification);

protected:
    // Moves a drop in front of the hidden columns to the first position after them.
    bool OnHeaderEndDrag(NMHEADER& header, int& nResult);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The list keeps the rest of a click: none of it reaches the window behind.
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    // The navigation keys as a report list takes them: Up, Down, Page Up, Page Down, Home and
    // End move the focus and the selection and scroll to the focused row; Shift extends the
    // selection from the selection mark.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A tooltip over a Pid cell names the row's process.
    bool viewportEvent(QEvent* event) override;

private:
    // A left click: nothing at all where there is no row; elsewhere select, extend with
    // Shift, toggle with Ctrl, and on the Bookmark cell of a bookmarked row edit its memo.
    void OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point);
    // The memo editor opens over cell (row, 6) with the row's memo; false refuses.
    bool OnBeginLabelEdit(int nItem);
    // The editor's text becomes the memo of `line`, however the edit ended.
    void OnEndLabelEdit(LineIndex line, const QString& text);
    void InsertColumnState(int nIndex);
    int OnInsertColumn(int nCol, const QString& heading, int nWidth);
    // Refuses (returns 0) a width for a hidden column.
    int OnSetColumnWidth(int nCol, int cx);
    // Refuses (result 1, returns true) to drag the divider of a hidden column.
    bool OnHeaderBeginTrack(NMHEADER& header, int& nResult);
    bool OnHeaderDividerDblClick(NMHEADER& header, int& nResult);
    // Paints one row: background, level colour and cell texts.
    void DrawItem(Surface& surface, int nItem, const RowColors& colors,
                  const TermMatcher& wordFind);
    // The header's menu of the columns, at screen point `point`; (-1, -1), the keyboard's
    // request, and points outside the header bring none.
    void OnContextMenu(QWidget* pWnd, const QPoint& point);
    // The header menu's choice: the low word is the column to show or hide; commands with a
    // high word are notifications and do nothing. Returns true.
    bool OnCommand(uint32_t wParam, intptr_t lParam);
    // A move of the vertical scroll bar's, which it makes once this returns.
    void OnVScroll(int nSBCode, int nPos, QScrollBar* pScrollBar);
    // After the wheel has scrolled the view.
    bool OnMouseWheel(Qt::KeyboardModifiers nFlags, int zDelta, const QPoint& pt);
    // BuildCopyText returns the text of the selected rows (see CopyText.h), empty when none
    // is selected, when the rows went away while it was built or when there was no memory
    // for it, which sets `bOutOfMemory`.
    QByteArray BuildCopyText(bool& bOutOfMemory);
    // Ctrl+C: the selected rows' text onto the clipboard.
    void CopySelectedRows();
    void CenterRowInView(int j);

    // After the cursor moved its focus to nItem: scrolls it into view and repaints.
    void ShowFocus(int nItem);
    void DeleteRows();
    // Notes where the user stands, unless the rows are a pass's that has not restored the
    // place yet. Run after every change of the cursor and of the view.
    void NotePlace();
    // After the user moved the focus, the selection or the view: that is the place now, and
    // a pass that deleted the rows meanwhile leaves the view alone.
    void OnUserMove();
    // After the user scrolled the view to top row nTop, or is about to.
    void OnUserScroll(int nTop);
    // Runs `read` on the displayed rows while they are still the store's; false when they
    // may be gone, or there are none to read.
    bool ReadPlaceRows(const std::function<void(const LogRows&)>& read) const;
    void RedrawViewportMarks();
    void GotoBookmark(bool forward);
    ColumnState& Column(int nCol);
    int DefInsertColumn(int nCol, const QString& heading, int nWidth);
    int DefSetColumnWidth(int nCol, int cx);
    int ContentWidth(int nCol) const;
    // Widens a shown Line column until the number of the last row fits.
    void FitLineColumn();
    void SetColumnOrderArray(const std::vector<int>& order);
    void SetRedraw(bool bRedraw);
    // The column whose divider a press at header x grabs, or -1.
    int HeaderDividerAt(int x) const;
    void OnSectionMoved(int nCol, int nOldOrder, int nNewOrder);
    void DefRButtonDown(const QPoint& point);
    // The tooltip for client point `point`: the process of the Pid cell there, whose
    // rectangle goes to `cell`; empty elsewhere, or when its name is not known.
    QString ProcessTipAt(const QPoint& point, QRect& cell) const;
    void MeasureItem();
    // After the font changed: rows and header follow at once.
    void OnSetFont();
    int HeaderHeight() const { return m_header->height(); }
    int VisibleRowSpan() const;
    void UpdateHeaderGeometry();
    void UpdateScrollBars();

    std::vector<ColumnState> m_columns;
    const LogRows* m_pDisplayedLogs = nullptr;
    IListOwner* m_pMainDlg = nullptr;
    QStandardItemModel m_headerModel;
    QHeaderView* m_header;
    int m_nRowHeight = 1;
    ListCursor m_cursor;
    ListPlace m_place;
    EndFollow m_endFollow;
    // Set from a pass's deletion of the rows until the place is restored or the user moves.
    bool m_bPlaceKept = false;
    std::function<bool()> m_rowsGoing = [] { return false; };
    bool m_bWritingOrder = false;
    // The widest Line column FitLineColumn has asked for.
    int m_nLineColumnFitted = 0;
    // Where the last left press fell, in client coordinates, until a double click takes it.
    std::optional<QPoint> m_lastLeftPress;
    MemoEditor m_memoEditor;
    CopyRunner m_runCopy = [](const std::function<void()>& build) { build(); };
};
