#include "list/NimbrelList.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "list/IListOwner.h"
#include "log/ILogView.h"
#include "log/LogStore.h"

namespace {

// Room between a cell's left edge and its text, and between the text and the right edge.
constexpr int kTextIndentLeft = 5;
constexpr int kTextIndentRight = 1;

}  // namespace

NimbrelList::NimbrelList(QWidget* parent)
    : QAbstractScrollArea(parent), m_header(new QHeaderView(Qt::Horizontal, this)) {
    m_header->setModel(&m_headerModel);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setHighlightSections(false);
    m_header->setMinimumSectionSize(0);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        UpdateScrollBars();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { UpdateHeaderGeometry(); });
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    MeasureItem();
    UpdateHeaderGeometry();
}

int NimbrelList::InsertColumn(int nCol, const QString& heading, int nWidth) {
    nCol = std::clamp(nCol, 0, m_headerModel.columnCount());
    m_headerModel.insertColumn(nCol);
    m_headerModel.setHeaderData(nCol, Qt::Horizontal, heading);
    m_header->resizeSection(nCol, nWidth);
    UpdateScrollBars();
    return nCol;
}

void NimbrelList::SetItemCountEx(int nCount, int nFlags) {
    const int nOldCount = m_nItemCount;
    m_nItemCount = std::max(nCount, 0);
    UpdateScrollBars();
    if (!(nFlags & LVSICF_NOINVALIDATEALL)) {
        viewport()->update();
        return;
    }
    // Only the rows that appeared or went away need painting.
    const int top = GetTopIndex();
    const int first = std::min(nOldCount, m_nItemCount) - top;
    const int last = std::max(nOldCount, m_nItemCount) - top;
    if (last > 0 && first * m_nRowHeight < viewport()->height()) {
        const int y = std::max(first, 0) * m_nRowHeight;
        viewport()->update(0, y, viewport()->width(), (last - std::max(first, 0)) * m_nRowHeight);
    }
}

void NimbrelList::DeleteAllItems() {
    m_nItemCount = 0;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

const WStr& NimbrelList::GetFieldText(const LogInfo& row, int iSubItem) {
    static const WStr empty;
    switch (iSubItem) {
        case 0:
            return row.m_strLine;
        case 1:
            return row.m_strDate;
        case 2:
            return row.m_strTime;
        case 3:
            return row.m_strLevel;
        case 4:
            return row.m_strPid;
        case 5:
            return row.m_strTag;
        case 6:
            return row.m_strMemo;
        case 7:
            return row.m_strMessage;
        default:
            return empty;
    }
}

bool NimbrelList::OnGetDispInfo(int iItem, int iSubItem, WStr& text) const {
    if (m_nItemCount <= 0 || !m_pDisplayedLogs || !m_pMainDlg) return false;
    if (iSubItem < 0 || iSubItem > 7) return false;
    LogInfo row;
    if (!m_pMainDlg->GetLogStore().GetRow(*m_pDisplayedLogs, iItem, row)) return false;
    text = GetFieldText(row, iSubItem);
    return true;
}

int NimbrelList::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int NimbrelList::GetCountPerPage() const {
    return std::max(viewport()->height() / m_nRowHeight, 0);
}

void NimbrelList::EnsureVisible(int nItem) {
    if (nItem < 0 || nItem >= m_nItemCount) return;
    const int top = GetTopIndex();
    if (nItem < top)
        verticalScrollBar()->setValue(nItem);
    else if (nItem >= top + GetCountPerPage())
        verticalScrollBar()->setValue(nItem - std::max(GetCountPerPage(), 1) + 1);
}

void NimbrelList::paintEvent(QPaintEvent* event) {
    if (m_nItemCount <= 0 || !m_pDisplayedLogs || !m_pMainDlg) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const CLogStore& store = m_pMainDlg->GetLogStore();
    const int top = GetTopIndex();
    const QRect dirty = event->rect();
    const int first = top + std::max(dirty.top(), 0) / m_nRowHeight;
    const int last = std::min(top + dirty.bottom() / m_nRowHeight, m_nItemCount - 1);
    LogInfo row;
    // One row at a time: the store is locked only while a row is copied.
    for (int i = first; i <= last; ++i) {
        if (!store.GetRow(*m_pDisplayedLogs, i, row)) break;
        PaintRow(painter, row, (i - top) * m_nRowHeight);
    }
}

void NimbrelList::PaintRow(QPainter& painter, const LogInfo& row, int y) const {
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        const int width = m_header->sectionSize(column);
        const WStr& text = GetFieldText(row, column);
        if (width <= 0 || text.empty()) continue;
        const QRect cell(m_header->sectionViewportPosition(column), y, width, m_nRowHeight);
        const QRect box = cell.adjusted(kTextIndentLeft, 0, -kTextIndentRight, 0);
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromUtf16(text.data(), qsizetype(text.size())));
    }
    painter.setClipping(false);
}

void NimbrelList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateHeaderGeometry();
    UpdateScrollBars();
}

void NimbrelList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        MeasureItem();
        UpdateHeaderGeometry();
        UpdateScrollBars();
        viewport()->update();
    }
}

void NimbrelList::scrollContentsBy(int, int) {
    m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void NimbrelList::MeasureItem() {
    const QFontMetrics metrics(font());
    m_nRowHeight = metrics.height() + std::max(metrics.leading(), 0) + 1;
}

void NimbrelList::UpdateHeaderGeometry() {
    const int height = m_header->sizeHint().height();
    setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void NimbrelList::UpdateScrollBars() {
    const int perPage = GetCountPerPage();
    verticalScrollBar()->setPageStep(std::max(perPage, 1));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(m_nItemCount - perPage, 0));
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(m_nRowHeight, 1));
    horizontalScrollBar()->setRange(0, std::max(m_header->length() - width, 0));
}
