// The log list's keys, its scroll bar and the wheel.
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool NimbrelList::PreTranslateMessage(QObject* /*target*/, QEvent* message) {
    // With Alt held a key is a system key, which goes its own way.
    if (message->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(message);
    if (press->modifiers() & Qt::AltModifier) return false;
    const int key = press->key();
    if (press->modifiers() & Qt::ControlModifier) {
        if (m_bEditing) return false;
        if (key == Qt::Key_A)
            SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        else if (key == Qt::Key_C)
            CopySelectedRows();
        else if (key == Qt::Key_F2)
            ToggleBookmarks();
        return true;
    }
    if ((key == Qt::Key_F2 || key == Qt::Key_F3) && !m_bEditing) {
        if (key == Qt::Key_F2)
            GotoPrevBookmark();
        else
            GotoNextBookmark();
        RedrawViewportMarks();
        return true;
    }
    if (IsNavigationKey(key)) {
        RedrawViewportMarks();
        return false;
    }
    return !m_bEditing;
}

void NimbrelList::RedrawViewportMarks() {
    if (m_pMainDlg) m_pMainDlg->RedrawViewportMarks();
}

void NimbrelList::keyPressEvent(QKeyEvent* event) {
    // Keys the memo editor leaves are not the rows' to take.
    const int nItem = m_bEditing || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                          ? -1
                          : NavigationTarget(event->key());
    if (nItem < 0) {
        event->ignore();
        return;
    }
    SelectTo(nItem, event->modifiers() & Qt::ShiftModifier, false);
    FocusItem(nItem);
}

int NimbrelList::NavigationTarget(int key) const {
    const int nLast = m_nItemCount - 1;
    if (nLast < 0) return -1;
    const int nFocus = m_nFocusedItem;
    const int nTop = GetTopIndex();
    const int nPage = std::max(GetCountPerPage(), 1);
    const int nBottom = nTop + nPage - 1;
    int nItem;
    switch (key) {
        case Qt::Key_Up:
            nItem = nFocus - 1;
            break;
        case Qt::Key_Down:
            nItem = nFocus + 1;
            break;
        case Qt::Key_Home:
            nItem = 0;
            break;
        case Qt::Key_End:
            nItem = nLast;
            break;
        // The first press goes to the edge of the page, the next ones a page further, so the
        // row that had the focus stays in view at the other edge.
        case Qt::Key_PageUp:
            nItem = nFocus >= 0 && nFocus <= nTop ? nFocus - std::max(nPage - 1, 1) : nTop;
            break;
        case Qt::Key_PageDown:
            nItem = nFocus >= nBottom ? nFocus + std::max(nPage - 1, 1) : nBottom;
            break;
        default:
            return -1;
    }
    return std::clamp(nItem, 0, nLast);
}

void NimbrelList::OnVScroll(int /*nSBCode*/, int /*nPos*/, QScrollBar* /*pScrollBar*/) {
    RedrawViewportMarks();
}

void NimbrelList::wheelEvent(QWheelEvent* event) {
    QAbstractScrollArea::wheelEvent(event);
    OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->position().toPoint());
}

bool NimbrelList::OnMouseWheel(Qt::KeyboardModifiers /*nFlags*/, int /*zDelta*/,
                               const QPoint& /*pt*/) {
    RedrawViewportMarks();
    return false;
}
