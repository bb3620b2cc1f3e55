// The header's menu: a checkable entry per column that hides or shows it.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include "list/NimbrelList.h"

namespace {

// The longest heading the menu shows.
constexpr qsizetype kMaxHeadingLength = 511;

}  // namespace

void NimbrelList::contextMenuEvent(QContextMenuEvent* event) {
    const bool bKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A menu asked for by keyboard is passed on as (-1, -1), which OnContextMenu turns down, so
    // only the mouse opens it.
    OnContextMenu(this, bKeyboard ? QPoint(-1, -1) : event->globalPos());
    event->accept();
}

void NimbrelList::OnContextMenu(QWidget* /*pWnd*/, const QPoint& point) {
    if (point == QPoint(-1, -1)) return;
    if (!m_header->rect().contains(m_header->mapFromGlobal(point))) return;
    QMenu menu(this);
    for (int nCol = 0; nCol < static_cast<int>(m_columns.size()); ++nCol) {
        const QString heading =
            m_headerModel.headerData(nCol, Qt::Horizontal).toString().left(kMaxHeadingLength);
        QAction* item = menu.addAction(heading);
        item->setCheckable(true);
        item->setChecked(m_columns[size_t(nCol)].bVisible);
        // The entry carries its column index, which is what OnCommand receives.
        item->setData(nCol);
    }
    // exec returns null when the menu is dismissed, and then no column changes. The chosen action
    // belongs to the menu, so its data is read while the menu still exists.
    if (const QAction* chosen = menu.exec(point)) OnCommand(chosen->data().toUInt(), 0);
}

bool NimbrelList::OnCommand(uint32_t wParam, intptr_t /*lParam*/) {
    // Only a zero high half is acted on; the low 16 bits are the column index.
    if (wParam >> 16) return true;
    const int nCol = static_cast<int>(wParam & 0xFFFF);
    ShowColumn(nCol, !Column(nCol).bVisible);
    return true;
}
