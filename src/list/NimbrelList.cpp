/*
 * Keeps the list's row count, scroll position and columns in step and paints the few rows in view,
 * copying each out of the store as it is drawn. Mouse points arrive in viewport coordinates, gain
 * the header's height to become client coordinates, and go through SubItemHitTest to the cursor,
 * which holds the count, the focus and the selection. Changes of the cursor are announced by
 * itemsChanged, on which the list notes its place, and the rows are repainted. The row height and
 * the header's geometry have to be settled before the scroll bars, whose ranges are worked out
 * from the viewport and the row height.
 */
#include "list/NimbrelList.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "filter/ILogView.h"
#include "list/IListOwner.h"
#include "list/ListScrollBar.h"
#include "list/render/QPainterSurface.h"
#include "list/render/RowPainter.h"
#include "list/render/SurfaceQt.h"
#include "log/LogStore.h"
#include "platform/WToI.h"

NimbrelList::NimbrelList(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_header(new QHeaderView(Qt::Horizontal, this)),
      m_memoEditor(*viewport(), *this,
                   [this](LineIndex line, const QString& text) { OnEndLabelEdit(line, text); }) {
    // Replacing a scroll bar deletes the one before it, so this comes ahead of the connection to
    // the vertical bar further down.
    setVerticalScrollBar(new ListScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new ListScrollBar(Qt::Horizontal));
    m_header->setModel(&m_headerModel);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionsMovable(true);
    m_header->setStretchLastSection(false);
    m_header->setHighlightSections(false);
    // A hidden column is zero pixels wide, so no least width may stand in its way.
    m_header->setMinimumSectionSize(0);
    // The header is a scroll area itself: its mouse events go to its viewport, so the filter has
    // to sit there and not on the header.
    m_header->viewport()->installEventFilter(this);
    // A column's new width changes the total length, and with it the range of the horizontal bar.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        UpdateScrollBars();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, &NimbrelList::OnSectionMoved);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int nCol) {
        NMHEADER header{nCol};
        int nResult = 0;
        OnHeaderDividerDblClick(header, nResult);
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { UpdateHeaderGeometry(); });
    // Slots run in the order they were connected, so the place is noted before a listener outside
    // the list hears of the change.
    connect(this, &NimbrelList::itemsChanged, this, [this] { NotePlace(); });
    // The bar signals an action when its slider position is already the new one but its value is
    // still the old one, hence sliderPosition. A setValue made by the program does not signal
    // here, which keeps the user's scrolling apart from the list's own.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int nAction) {
        OnVScroll(nAction, verticalScrollBar()->sliderPosition(), verticalScrollBar());
    });
    // paintEvent draws nothing below the last row, or at all without rows; the viewport's own fill
    // gives that area its colour.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    MeasureItem();
    UpdateHeaderGeometry();
}

NimbrelList::~NimbrelList() {
    // The header outlives this part of the list while the base classes are torn down, and
    // resizes itself meanwhile: its signals must no longer reach a list that is gone.
    m_header->disconnect(this);
}

// Rows

void NimbrelList::SetItemCountEx(int nCount, int nFlags) {
    // Both counts are read from the cursor, so the repaint below goes by what it really holds and
    // not by nCount.
    const int nOldCount = m_cursor.GetCount();
    m_cursor.SetCount(nCount);
    const int nNewCount = m_cursor.GetCount();
    FitLineColumn();
    // The range has to grow before EnsureVisible, since a bar cuts any value down to its range: a
    // new last row could not be reached under the old one.
    UpdateScrollBars();
    emit itemsChanged();
    const int nFocus = m_cursor.GetFocus();
    if (!(nFlags & LVSICF_NOSCROLL) && nFocus >= 0) EnsureVisible(nFocus, false);
    if (!(nFlags & LVSICF_NOINVALIDATEALL)) {
        viewport()->update();
        return;
    }
    // Only the rows that appeared or went away need painting.
    const int top = GetTopIndex();
    // Positions are counted from the top row, read after the scrolling above. Going from 100 to
    // 120 rows with row 90 on top gives first 10 and last 30; with rows of 20 pixels in a view of
    // 400, the strip from 200 to 400 is repainted. Equal counts leave last no greater than first,
    // so nothing is. The products are 64-bit because a row count times the height can exceed an
    // int.
    const int64_t first = std::max(std::min(nOldCount, nNewCount) - top, 0);
    const int64_t last = std::max(nOldCount, nNewCount) - top;
    const int64_t height = viewport()->height();
    if (last > first && first * m_nRowHeight < height)
        viewport()->update(
            0, static_cast<int>(first * m_nRowHeight), viewport()->width(),
            static_cast<int>(std::min(last * m_nRowHeight, height) - first * m_nRowHeight));
}

void NimbrelList::DeleteRows() {
    // The store the edit belonged to is gone: its memo must not land in the new one.
    m_memoEditor.Close(false);
    m_cursor.Reset();
    // If this moves the bar, scrollContentsBy closes the memo editor with its text kept. The edit
    // therefore has to be dropped before, as it is above.
    UpdateScrollBars();
    emit itemsChanged();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

bool NimbrelList::OnGetDispInfo(int iItem, int iSubItem, WStr& text) const {
    if (GetItemCount() <= 0 || !m_pDisplayedLogs || !m_pMainDlg) return false;
    if (iSubItem < 0 || iSubItem >= kColumnCount) return false;
    LogInfo row;
    LineIndex line(0);
    // The row is copied out of the store. When it cannot be read, `text` stays as the caller
    // passed it.
    if (!m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, iItem, row, line)) return false;
    text = CellText(row, line, iSubItem).ToWStr();
    return true;
}

// Item states

unsigned NimbrelList::GetItemState(int nItem, unsigned nMask) const {
    if (nItem < 0 || nItem >= GetItemCount()) return 0;
    unsigned state = 0;
    if (m_cursor.IsSelected(nItem)) state |= LVIS_SELECTED;
    if (nItem == m_cursor.GetFocus()) state |= LVIS_FOCUSED;
    return state & nMask;
}

// nMask names the states to change and nState gives their new values, so a state in the mask but
// not in nState is cleared: (-1, 0, LVIS_SELECTED) deselects every row, while a state outside the
// mask is left alone.
bool NimbrelList::SetItemState(int nItem, unsigned nState, unsigned nMask) {
    // Whoever sets a state moves the place: a jump to a row or to the newest row.
    m_bPlaceKept = false;
    m_endFollow.Selected();
    const bool bSelect = nState & nMask & LVIS_SELECTED;
    const bool bFocus = nState & nMask & LVIS_FOCUSED;
    if (nItem == -1) {
        if (bFocus) return false;  // one row at most has the focus
        if (nMask & LVIS_SELECTED) m_cursor.SelectAll(bSelect);
        if (nMask & LVIS_FOCUSED) m_cursor.SetFocus(-1);
        viewport()->update();
        emit itemsChanged();
        return true;
    }
    if (nItem < 0 || nItem >= GetItemCount()) return false;
    if (nMask & LVIS_SELECTED) m_cursor.SetSelected(nItem, bSelect);
    // Clearing the focus counts only for the row that has it; otherwise clearing the state of one
    // row would take the focus from another.
    if (bFocus)
        m_cursor.SetFocus(nItem);
    else if ((nMask & LVIS_FOCUSED) && m_cursor.GetFocus() == nItem)
        m_cursor.SetFocus(-1);
    emit itemsChanged();
    // One row's strip is enough: DrawItem passes on whether a row is selected but not whether it
    // has the focus, so a row that loses the focus looks the same. The rectangle is in client
    // coordinates and the viewport starts below the header, hence the subtraction.
    QRect rect;
    if (GetItemRect(nItem, rect, LVIR_BOUNDS))
        viewport()->update(0, rect.top() - HeaderHeight(), viewport()->width(), rect.height());
    return true;
}

void NimbrelList::SelectFollowedRow(int nItem) {
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    // This must come last, because each SetItemState above reports a selection of someone's own to
    // m_endFollow.
    m_endFollow.Followed();
}

// The search starts after nItem: with the focus on row 5, asking for it after row 5 gives -1, and
// after row 4 gives 5. With both flags, the focused row must be selected too.
int NimbrelList::GetNextItem(int nItem, unsigned nFlags) const {
    const int from = std::max(nItem + 1, 0);
    if (from >= GetItemCount()) return -1;
    if (nFlags & LVNI_FOCUSED) {
        const int nFocus = m_cursor.GetFocus();
        const bool bMatch =
            nFocus >= from && (!(nFlags & LVNI_SELECTED) || m_cursor.IsSelected(nFocus));
        return bMatch ? nFocus : -1;
    }
    if (nFlags & LVNI_SELECTED) {
        // A result of -1 for no selected row is below the count as well, so it passes through
        // unchanged.
        const int32_t row = GetSelection().FirstFrom(from);
        return row < GetItemCount() ? row : -1;
    }
    return from;
}

// Geometry

bool NimbrelList::GetItemRect(int nItem, QRect& rect, int nCode) const {
    if (nItem < 0 || nItem >= GetItemCount()) return false;
    switch (nCode) {
        case LVIR_BOUNDS: {
            // Millions of rows of a large font lie beyond what an int counts in pixels; rows
            // that far from the view are placed at a distance that still says which side.
            constexpr int64_t kFar = int64_t(1) << 30;
            // With a header of 24 pixels, rows of 20 and row 100 on top, row 103 lies at 24 + 3 *
            // 20 = 84, and row 99 at 4, behind the header.
            const int64_t top = HeaderHeight() + int64_t(nItem - GetTopIndex()) * m_nRowHeight;
            rect = QRect(-m_header->offset(), static_cast<int>(std::clamp(top, -kFar, kFar)),
                         m_header->length(), m_nRowHeight);
            return true;
        }
        case LVIR_LABEL:
            return GetSubItemRect(nItem, kColumnLine, LVIR_LABEL, rect);
        default:
            return false;
    }
}

bool NimbrelList::GetSubItemRect(int iItem, int iSubItem, int nArea, QRect& rect) const {
    if (iSubItem < 0 || iSubItem >= m_header->count()) return false;
    if (nArea != LVIR_BOUNDS && nArea != LVIR_LABEL) return false;
    QRect row;
    if (!GetItemRect(iItem, row, LVIR_BOUNDS)) return false;
    // The section's viewport position already allows for horizontal scrolling. A hidden column
    // still succeeds, with a width of 0.
    rect = QRect(m_header->sectionViewportPosition(iSubItem), row.top(),
                 m_header->sectionSize(iSubItem), row.height());
    return true;
}

int NimbrelList::SubItemHitTest(LVHITTESTINFO& info) const {
    info.flags = LVHT_NOWHERE;
    info.iItem = info.iSubItem = -1;
    const QPoint point = info.pt - QPoint(0, HeaderHeight());  // in the viewport
    // This also keeps out points in the header: at 5 pixels above the viewport, -5 / 20 would
    // round to 0 and hit the top row.
    if (!viewport()->rect().contains(point)) return -1;
    // A client y of 70 under a header of 24 is 46 in the viewport; with rows of 20 that is 2 rows
    // below the top one.
    const int nItem = GetTopIndex() + point.y() / m_nRowHeight;
    const int nCol = m_header->logicalIndexAt(point.x());
    // To the right of the last column there is no hit, even level with a row.
    if (nItem >= GetItemCount() || nCol < 0) return -1;
    // This bit is one of those in LVHT_ONITEM, so a test against either constant succeeds.
    info.flags = LVHT_ONITEMLABEL;
    info.iItem = nItem;
    info.iSubItem = nCol;
    return nItem;
}

// Scrolling

int NimbrelList::GetScrollPos(int nBar) const {
    return (nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar())->value();
}

int NimbrelList::GetCountPerPage() const {
    return std::max(viewport()->height() / m_nRowHeight, 0);
}

// Counts a row cut off at the bottom too: a view of 410 pixels with rows of 20 gives 21 here and
// 20 from GetCountPerPage.
int NimbrelList::VisibleRowSpan() const {
    return (viewport()->height() + m_nRowHeight - 1) / m_nRowHeight;
}

bool NimbrelList::EnsureVisible(int nItem, bool bPartialOK) {
    if (nItem < 0 || nItem >= GetItemCount()) return false;
    const int top = GetTopIndex();
    // In a view lower than one row the page is 0, and the top row itself would count as out of
    // view and be scrolled past. Otherwise, with row 100 on top and a page of 20, row 125 moves
    // the top to 106, making it the last whole row.
    const int perPage = std::max(GetCountPerPage(), 1);
    if (nItem < top)
        verticalScrollBar()->setValue(nItem);
    else if (nItem >= top + (bPartialOK ? VisibleRowSpan() : perPage))
        verticalScrollBar()->setValue(nItem - perPage + 1);
    return true;
}

// Mouse

void NimbrelList::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint() + QPoint(0, HeaderHeight());
    if (event->button() == Qt::LeftButton) {
        m_lastLeftPress = point;
        OnLButtonDown(event->modifiers(), point);
    } else if (event->button() == Qt::RightButton) {
        DefRButtonDown(point);
        LVHITTESTINFO hit{point};
        // The column is asked of the header directly, since the hit test leaves it at -1 below the
        // last row, where the notification still names it.
        NMITEMACTIVATE notification{SubItemHitTest(hit), m_header->logicalIndexAt(point.x()),
                                    point};
        emit itemRightClicked(notification);
    }
}

void NimbrelList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of another button also arrives as a double click, and has to count as an
    // ordinary press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // A double click comes in place of its second press, and its first press has clicked
    // here already: clicking again would take a Ctrl+clicked row back out of the selection.
    // Only a double click whose first press went to a widget that has gone since clicks.
    const QPoint point = event->position().toPoint() + QPoint(0, HeaderHeight());
    // Taking the press away means it can vouch for one double click only.
    const std::optional<QPoint> press = std::exchange(m_lastLeftPress, std::nullopt);
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (!press || std::abs(press->x() - point.x()) > distance ||
        std::abs(press->y() - point.y()) > distance)
        OnLButtonDown(event->modifiers(), point);
    LVHITTESTINFO hit{point};
    if (SubItemHitTest(hit) >= 0) emit itemDoubleClicked();
}

void NimbrelList::OnLButtonDown(Qt::KeyboardModifiers flags, const QPoint& point) {
    LVHITTESTINFO hit{point};
    const int nItem = SubItemHitTest(hit);
    // Not even the focus moves for a click where there is no row.
    if (nItem < 0) return;
    // An open memo editor loses the focus here and so ends with its text kept, before the cursor
    // moves.
    setFocus(Qt::MouseFocusReason);
    m_cursor.Click(nItem, flags & Qt::ShiftModifier, flags & Qt::ControlModifier);
    m_endFollow.Selected();
    // Scrolling closes the memo editor, so the row is brought wholly into view before the edit
    // below opens over its cell.
    ShowFocus(nItem);
    OnUserMove();
    if (hit.iSubItem != kColumnBookmark || !(hit.flags & LVHT_ONITEM)) return;
    LogInfo row;
    if (!m_pMainDlg || !m_pDisplayedLogs ||
        !m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, nItem, row) || !row.m_bBookmark)
        return;
    OnBeginLabelEdit(nItem);
}

void NimbrelList::ShowFocus(int nItem) {
    EnsureVisible(nItem, false);
    emit itemsChanged();
    // A click can change the selection of many rows at once, so the whole view is repainted.
    viewport()->update();
}

void NimbrelList::DefRButtonDown(const QPoint& point) {
    LVHITTESTINFO hit{point};
    const int nItem = SubItemHitTest(hit);
    if (nItem < 0) return;
    // Unlike a left click, this neither takes the keyboard focus nor scrolls, so the row stays
    // under the pointer.
    m_cursor.RightClick(nItem);
    m_endFollow.Selected();
    OnUserMove();
    emit itemsChanged();
    viewport()->update();
}

bool NimbrelList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QRect cell;
    const QString tip = ProcessTipAt(help->pos() + QPoint(0, HeaderHeight()), cell);
    if (tip.isEmpty()) {
        // A tip left over from another cell would otherwise stay up over one that has none.
        QToolTip::hideText();
        event->ignore();
    } else {
        // Another cell may name another process: the tip goes as the pointer leaves this one.
        QToolTip::showText(help->globalPos(), tip, viewport(), cell.translated(0, -HeaderHeight()));
    }
    return true;
}

QString NimbrelList::ProcessTipAt(const QPoint& point, QRect& cell) const {
    LVHITTESTINFO hit{point};
    const int nItem = SubItemHitTest(hit);
    if (nItem < 0 || hit.iSubItem != kColumnPid || !m_pMainDlg || !m_pDisplayedLogs) return {};
    LogInfo row;
    LineIndex line(0);
    if (!m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, nItem, row, line)) return {};
    std::u16string buffer;
    const int pid = WToI(row.m_strPid.View(buffer));
    if (pid <= 0) return {};
    GetSubItemRect(nItem, kColumnPid, LVIR_LABEL, cell);
    const std::u16string name = m_pMainDlg->GetProcessNameAt(line, pid);
    // An unknown name gives an empty string, which viewportEvent takes as no tip.
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

// Painting

void NimbrelList::paintEvent(QPaintEvent* event) {
    if (GetItemCount() <= 0 || !m_pDisplayedLogs || !m_pMainDlg) return;
    QPainter painter(viewport());
    // Rows are laid out in client coordinates, where the header takes the top.
    painter.translate(0, -HeaderHeight());
    QPainterSurface surface(painter);
    const QPalette& colors = palette();
    // The active colours are used whatever window is in front, so the rows are handed the same
    // ones when the list's window is not.
    const RowColors system{ToColor(colors.color(QPalette::Active, QPalette::Highlight)),
                           ToColor(colors.color(QPalette::Active, QPalette::Base)),
                           ToColor(colors.color(QPalette::Active, QPalette::Text))};
    // Held until the last row is drawn, so one matcher serves the whole paint and stays alive even
    // if the owner takes up another.
    const std::shared_ptr<const TermMatcher> wordFind = m_pMainDlg->GetWordFindMatcher();
    const int top = GetTopIndex();
    const QRect dirty = event->rect();
    // Only rows touching the dirty rectangle are read. With row 100 on top and rows of 20 pixels,
    // a rectangle from y 30 to 89 covers rows 101 to 104; bottom() is the last pixel inside, so no
    // row too many is drawn.
    const int first = top + std::max(dirty.top(), 0) / m_nRowHeight;
    const int last = std::min(top + dirty.bottom() / m_nRowHeight, GetItemCount() - 1);
    for (int i = first; i <= last; ++i) DrawItem(surface, i, system, *wordFind);
}

void NimbrelList::DrawItem(Surface& surface, int nItem, const RowColors& colors,
                           const TermMatcher& wordFind) {
    if (GetItemCount() <= 0) return;
    // The count and the displayed array are set by separate calls, so a row of the list may lie
    // beyond the array. As unsigned, a negative index becomes a huge one and fails the same test.
    if (static_cast<unsigned>(nItem) >= static_cast<unsigned>(m_pDisplayedLogs->GetSize())) return;
    LogInfo row;
    LineIndex line(0);
    // The store is locked only while the row is copied.
    if (!m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, nItem, row, line)) return;
    QRect rcItem;
    GetItemRect(nItem, rcItem, LVIR_BOUNDS);
    // One entry for each column, by column index and not by display position; an entry stays empty
    // when its rectangle cannot be had.
    std::vector<std::optional<Rect>> labels(static_cast<size_t>(m_header->count()));
    for (int i = 0; i < m_header->count(); ++i) {
        QRect label;
        if (GetSubItemRect(nItem, i, LVIR_LABEL, label)) labels[size_t(i)] = ToRect(label);
    }
    DrawRow(surface,
            {row, line, m_cursor.IsSelected(nItem), ToRect(rcItem), labels,
             m_pMainDlg->IsSearchMatch(nItem)},
            colors, wordFind);
}

// Layout

void NimbrelList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The header's margin changes the viewport's height, from which the bars then work out their
    // page.
    UpdateHeaderGeometry();
    UpdateScrollBars();
}

void NimbrelList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) OnSetFont();
}

void NimbrelList::OnSetFont() {
    // The height comes first because the scroll bars divide the view by it.
    MeasureItem();
    FitLineColumn();
    UpdateHeaderGeometry();
    UpdateScrollBars();
    viewport()->update();
}

void NimbrelList::scrollContentsBy(int, int) {
    // The memo editor sits over its row's cell: once that row moves (a scroll, or a capture
    // following the end), the edit ends with its text kept rather than cover another row.
    m_memoEditor.Close(true);
    // So does a process tip, which would name the process of whatever row came under it.
    QToolTip::hideText();
    // Cell positions are taken from the header, so its offset is what moves the columns sideways;
    // rows need no such step, as they are placed from the bar's value.
    m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
    NotePlace();
}

void NimbrelList::MeasureItem() {
    const QFontMetrics metrics(font());
    // Some fonts report a negative leading, which must not make rows overlap: height 15 with
    // leading -1 gives 16, with leading 2 gives 18. The extra pixel also keeps the divisor above
    // 0.
    m_nRowHeight = metrics.height() + std::max(metrics.leading(), 0) + 1;
}

void NimbrelList::UpdateHeaderGeometry() {
    const int height = m_header->sizeHint().height();
    // The margin pushes the viewport down first; the header is then laid into the strip this
    // frees, just above the viewport's new position.
    setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void NimbrelList::UpdateScrollBars() {
    const int perPage = GetCountPerPage();
    verticalScrollBar()->setPageStep(std::max(perPage, 1));
    verticalScrollBar()->setSingleStep(1);
    // The range ends where the last page is full: 1000 rows at 20 a page give 980, and fewer rows
    // than a page give 0. A position beyond the new end is pulled back by the bar, which scrolls
    // the view.
    verticalScrollBar()->setRange(0, std::max(GetItemCount() - perPage, 0));
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(m_nRowHeight, 1));
    // Columns 1200 pixels long in a view of 800 can scroll by 400; when they all fit, the range is
    // 0.
    horizontalScrollBar()->setRange(0, std::max(m_header->length() - width, 0));
}
