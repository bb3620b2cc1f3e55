// The log list's keys, its scroll bar and the wheel.
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <optional>

#include "list/IListOwner.h"
#include "list/NimbrelList.h"

namespace {

// Both the key filter and keyPressEvent ask this, so they agree on which keys move the focus.
std::optional<ListKey> NavigationKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            return ListKey::PageUp;
        case Qt::Key_PageDown:
            return ListKey::PageDown;
        case Qt::Key_End:
            return ListKey::End;
        case Qt::Key_Home:
            return ListKey::Home;
        case Qt::Key_Up:
            return ListKey::Up;
        case Qt::Key_Down:
            return ListKey::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool NimbrelList::PreTranslateMessage(QObject* /*target*/, QEvent* message) {
    // With Alt held a key is a system key, which goes its own way.
    if (message->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(message);
    if (press->modifiers() & Qt::AltModifier) return false;
    const int key = press->key();
    // This branch returns before the bookmark keys below, so Ctrl+F2 toggles while plain F2 moves,
    // and Ctrl+F3 is consumed without effect. During an edit the whole branch stands aside, which
    // leaves Ctrl+A and Ctrl+C to the editor.
    if (press->modifiers() & Qt::ControlModifier) {
        if (IsEditing()) return false;
        if (key == Qt::Key_A)
            SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        else if (key == Qt::Key_C)
            CopySelectedRows();
        else if (key == Qt::Key_F2)
            ToggleBookmarks();
        return true;
    }
    if ((key == Qt::Key_F2 || key == Qt::Key_F3) && !IsEditing()) {
        if (key == Qt::Key_F2)
            GotoPrevBookmark();
        else
            GotoNextBookmark();
        RedrawViewportMarks();
        return true;
    }
    // False lets the key travel on: to keyPressEvent, which makes the move, or to the memo
    // editor's caret.
    if (NavigationKey(key)) {
        RedrawViewportMarks();
        return false;
    }
    // During an edit F2 and F3 also end up here and pass on like typed characters.
    return !IsEditing();
}

void NimbrelList::RedrawViewportMarks() {
    if (m_pMainDlg) m_pMainDlg->RedrawViewportMarks();
}

void NimbrelList::keyPressEvent(QKeyEvent* event) {
    // Keys the memo editor leaves are not the rows' to take.
    const std::optional<ListKey> key =
        IsEditing() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            ? std::nullopt
            : NavigationKey(event->key());
    const int nItem = key ? m_cursor.Navigate(*key, event->modifiers() & Qt::ShiftModifier,
                                              GetTopIndex(), GetCountPerPage())
                          : -1;
    if (nItem < 0) {
        event->ignore();
        return;
    }
    ShowFocus(nItem);
    m_endFollow.Selected();
    OnUserScroll(GetTopIndex());
}

void NimbrelList::OnVScroll(int /*nSBCode*/, int nPos, QScrollBar* /*pScrollBar*/) {
    // The view the scroll bar's move leaves is noted as it scrolls; where it goes is nPos.
    OnUserScroll(nPos);
    RedrawViewportMarks();
}

void NimbrelList::OnUserScroll(int nTop) {
    m_endFollow.Scrolled(nTop + GetCountPerPage() >= GetItemCount());
    OnUserMove();
}

void NimbrelList::wheelEvent(QWheelEvent* event) {
    QAbstractScrollArea::wheelEvent(event);
    OnUserScroll(GetTopIndex());
    OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->position().toPoint());
}

bool NimbrelList::OnMouseWheel(Qt::KeyboardModifiers /*nFlags*/, int /*zDelta*/,
                               const QPoint& /*pt*/) {
    RedrawViewportMarks();
    return false;
}
