// The log list's columns: insertion, widths, hiding and showing, and the header's
// notifications about dividers and dragged columns.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <algorithm>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"
#include "list/render/QPainterSurface.h"
#include "list/render/RowPainter.h"
#include "log/LogStore.h"

namespace {

// Room an auto-sized column leaves around its widest text: the cell's text insets of
// 5 and 1 pixels, and as much again after the text.
constexpr int kAutoSizePadding = 12;

// The width cell (row, nCol) needs to show its whole text in `metrics`.
int CellWidth(const QFontMetrics& metrics, const LogInfo& row, LineIndex line, int nCol) {
    std::u16string cell, buffer;
    const std::u16string_view text =
        ExpandTabs(PaintedText(CellText(row, line, nCol).View(cell)), buffer);
    return metrics.horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size()))) +
           kAutoSizePadding;
}

}  // namespace

int NimbrelList::InsertColumn(int nCol, const QString& heading, int nWidth) {
    return OnInsertColumn(nCol, heading, nWidth);
}

int NimbrelList::OnInsertColumn(int nCol, const QString& heading, int nWidth) {
    const int nIndex = DefInsertColumn(nCol, heading, nWidth);
    if (nIndex == -1) return -1;
    if (static_cast<int>(m_columns.size()) < m_header->count()) InsertColumnState(nIndex);
    return nIndex;
}

int NimbrelList::DefInsertColumn(int nCol, const QString& heading, int nWidth) {
    if (nCol < 0) return -1;
    nCol = std::min(nCol, m_headerModel.columnCount());
    m_headerModel.insertColumn(nCol);
    m_headerModel.setHeaderData(nCol, Qt::Horizontal, heading);
    m_header->resizeSection(nCol, nWidth);
    UpdateScrollBars();
    return nCol;
}

void NimbrelList::InsertColumnState(int nIndex) {
    if (nIndex < 0 || nIndex > static_cast<int>(m_columns.size()))
        qFatal("column state %d inserted outside the %zu states", nIndex, m_columns.size());
    m_columns.insert(m_columns.begin() + nIndex, ColumnState{});
}

ColumnState& NimbrelList::Column(int nCol) {
    // Column indexes come from the header and the fixed column table only.
    if (nCol < 0 || nCol >= static_cast<int>(m_columns.size()))
        qFatal("column %d has no state (%zu columns)", nCol, m_columns.size());
    return m_columns[static_cast<size_t>(nCol)];
}

bool NimbrelList::SetColumnWidth(int nCol, int cx) {
    return OnSetColumnWidth(nCol, static_cast<int16_t>(cx)) != 0;
}

int NimbrelList::OnSetColumnWidth(int nCol, int cx) {
    if (!Column(nCol).bVisible) return 0;
    return DefSetColumnWidth(nCol, cx);
}

int NimbrelList::DefSetColumnWidth(int nCol, int cx) {
    if (nCol < 0 || nCol >= m_header->count()) return 0;
    if (cx == LVSCW_AUTOSIZE) cx = ContentWidth(nCol);
    if (cx < 0) return 0;
    m_header->resizeSection(nCol, cx);
    return 1;
}

int NimbrelList::ContentWidth(int nCol) const {
    // Only the rows in view are measured: sizing must not read millions of rows.
    int nWidest = kAutoSizePadding;
    if (m_pDisplayedLogs && m_pMainDlg) {
        const LogStore& store = m_pMainDlg->GetLogStore();
        const QFontMetrics metrics(RowFont(font()));
        const int top = GetTopIndex();
        const int end = std::min(top + VisibleRowSpan(), GetItemCount());
        LogInfo row;
        LineIndex line(0);
        for (int i = top; i < end && store.GetRow(*m_pDisplayedLogs, i, row, line); ++i)
            nWidest = std::max(nWidest, CellWidth(metrics, row, line, nCol));
    }
    return nWidest;
}

void NimbrelList::FitLineColumn() {
    if (!m_pDisplayedLogs || !m_pMainDlg || GetItemCount() <= 0) return;
    if (static_cast<size_t>(kColumnLine) >= m_columns.size() || !Column(kColumnLine).bVisible)
        return;
    // Rows come in line order, so the last one has the longest number.
    LogInfo row;
    LineIndex line(0);
    if (!m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, GetItemCount() - 1, row, line)) return;
    const int nNeeded = CellWidth(QFontMetrics(RowFont(font())), row, line, kColumnLine);
    // Room is made once for each longer number: a narrower width the user gives the column
    // afterwards stays until a number needs more.
    if (nNeeded <= m_nLineColumnFitted) return;
    m_nLineColumnFitted = nNeeded;
    if (GetColumnWidth(kColumnLine) < nNeeded) SetColumnWidth(kColumnLine, nNeeded);
}

int NimbrelList::GetColumnWidth(int nCol) const {
    return m_header->sectionSize(nCol);
}

void NimbrelList::AutoSizeColumn(int nCol) {
    SetColumnWidth(nCol, LVSCW_AUTOSIZE);
}

std::vector<int> NimbrelList::GetColumnOrderArray() const {
    std::vector<int> order(static_cast<size_t>(m_header->count()));
    for (int i = 0; i < m_header->count(); ++i) order[size_t(i)] = m_header->logicalIndex(i);
    return order;
}

void NimbrelList::SetColumnOrderArray(const std::vector<int>& order) {
    QScopedValueRollback writing(m_bWritingOrder, true);
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        const int from = m_header->visualIndex(order[size_t(i)]);
        if (from != i) m_header->moveSection(from, i);
    }
}

void NimbrelList::SetRedraw(bool bRedraw) {
    setUpdatesEnabled(bRedraw);
}

bool NimbrelList::ShowColumn(int nCol, bool bShow) {
    ColumnState& state = Column(nCol);
    SetRedraw(false);
    std::vector<int> order = GetColumnOrderArray();
    if (bShow) {
        MoveColumnToSavedOrder(order, nCol, state.nSavedOrder, m_columns);
        SetColumnOrderArray(order);
        state.bVisible = true;
        SetColumnWidth(nCol, state.nSavedWidth);
        if (nCol == kColumnLine) FitLineColumn();
    } else {
        state.nSavedOrder = MoveColumnToFront(order, nCol);
        SetColumnOrderArray(order);
        const int nWidth = GetColumnWidth(nCol);
        // Still marked visible here, so the width request goes through.
        SetColumnWidth(nCol, 0);
        state.bVisible = false;
        state.nSavedWidth = nWidth;
    }
    SetRedraw(true);
    viewport()->update();
    return true;
}

// The header's notifications

int NimbrelList::HeaderDividerAt(int x) const {
    // The header's own rule: a press within the grip margin of a section's left edge takes
    // the divider of the section in front, even one of width 0; near its right edge, its own.
    int visual = m_header->visualIndexAt(x);
    if (visual == -1) return -1;
    const int nCol = m_header->logicalIndex(visual);
    const int pos = m_header->sectionViewportPosition(nCol);
    const int grip = m_header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
    if (x < pos + grip) {
        while (visual-- > 0) {
            const int nBefore = m_header->logicalIndex(visual);
            if (!m_header->isSectionHidden(nBefore)) return nBefore;
        }
        return -1;
    }
    return x > pos + m_header->sectionSize(nCol) - grip ? nCol : -1;
}

bool NimbrelList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_header->viewport()) return QAbstractScrollArea::eventFilter(watched, event);
    // A scroll area drops the mouse's menu requests that its children leave, so the
    // header's are taken here.
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton) return false;
    NMHEADER header{HeaderDividerAt(press->position().toPoint().x())};
    if (header.iItem < 0) return false;
    int nResult = 0;
    // A refused drag never reaches the header.
    return OnHeaderBeginTrack(header, nResult) && nResult != 0;
}

bool NimbrelList::OnHeaderBeginTrack(NMHEADER& header, int& nResult) {
    if (Column(header.iItem).bVisible) return false;
    nResult = 1;
    return true;
}

void NimbrelList::OnSectionMoved(int nCol, int nOldOrder, int nNewOrder) {
    if (m_bWritingOrder) return;
    QScopedValueRollback writing(m_bWritingOrder, true);
    // The header has already moved the column; the notification is answered as it would be
    // before the move, and the move is then made to the position it leaves.
    m_header->moveSection(nNewOrder, nOldOrder);
    NMHEADER header{nCol, HDI_ORDER, nNewOrder};
    int nResult = 0;
    if (!OnHeaderEndDrag(header, nResult)) m_header->moveSection(nOldOrder, header.iOrder);
    viewport()->update();
}

bool NimbrelList::OnHeaderEndDrag(NMHEADER& header, int& /*nResult*/) {
    if (!(header.mask & HDI_ORDER)) return false;
    header.iOrder = RaiseDropOrder(GetColumnOrderArray(), m_columns, header.iOrder);
    return false;
}

bool NimbrelList::OnHeaderDividerDblClick(NMHEADER& header, int& /*nResult*/) {
    AutoSizeColumn(header.iItem);
    return true;
}
