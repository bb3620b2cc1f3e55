#include "list/CLVEdit.h"

#include <QKeyEvent>

CLVEdit::CLVEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
}

void CLVEdit::HoldAt(int nLeft, int nTop, int nWidth, int nHeight) {
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    Pin();
}

void CLVEdit::Pin() {
    if (geometry() != QRect(m_nLeft, m_nTop, m_nWidth, m_nHeight))
        setGeometry(m_nLeft, m_nTop, m_nWidth, m_nHeight);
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
