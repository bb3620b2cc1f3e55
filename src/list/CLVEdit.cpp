#include "list/CLVEdit.h"

#include <QKeyEvent>

CLVEdit::CLVEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
}

void CLVEdit::HoldAt(const QRect& rect) {
    m_rcHeld = rect;
    Pin();
}

void CLVEdit::Pin() {
    if (geometry() != m_rcHeld) setGeometry(m_rcHeld);
}

// Whatever moves or sizes the editor, it stays over the memo cell.
void CLVEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    Pin();
}

void CLVEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    Pin();
}

void CLVEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:  // keeps what was typed, like every other way to end
            End();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void CLVEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    End();
}

void CLVEdit::End() {
    if (m_bEnded) return;
    m_bEnded = true;
    emit editEnded();
}
