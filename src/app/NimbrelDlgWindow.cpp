// The main window's chrome: layout on a size change, painting, activation, the system
// commands, the font size, the keyboard pre-translation, and the handlers that the marker
// bars and the list's double-click take.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <climits>
#include <cstdlib>

#include "app/AboutDlg.h"
#include "app/CrashWindow.h"
#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"
#include "list/render/SurfaceQt.h"
#include "platform/WToI.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtText.h"
#include "res/Resource.h"

namespace {

// The system's icon size, at which a minimised window shows its icon.
constexpr int kIconSize = 32;

}  // namespace

void CNimbrelDlg::OnSize(int /*nType*/, int cx, int cy) {
    if (m_list) {
        m_list->setGeometry(ToQRect(LogListRect(cx, cy)));
        m_list->update();
        m_staticStatus->setGeometry(ToQRect(StatusLineRect(cx, cy)));
        m_staticStatus->update();
        UpdateViewHeights();
    }
    PostMessage(*this, WM_REDRAW_MARKERS);
    RedrawMarkerBars();
}

void CNimbrelDlg::OnShowCrashes() {
    if (!m_pCrashWindow) m_pCrashWindow = new CrashWindow(*this);
    m_pCrashWindow->Open();
}

void CNimbrelDlg::OnSysCommand(int nId, intptr_t /*lParam*/) {
    if ((nId & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
        return;
    }
    if ((nId & 0xFFF0) == IDM_CRASHES) {
        OnShowCrashes();
        return;
    }
    SystemMenu::DefaultCommand(*this, nId);
}

void CNimbrelDlg::OnPaint() {
    if (isMinimized()) {
        QPainter painter(this);
        const int x = (width() - kIconSize + 1) / 2;
        const int y = (height() - kIconSize + 1) / 2;
        m_hAppIcon.paint(&painter, x, y, kIconSize, kIconSize);
        return;
    }
    m_markerBars.PaintMarkerBars();
}

void CNimbrelDlg::OnActivate(int nState, QWidget* /*pWndOther*/, bool /*bMinimized*/) {
    if (nState == WA_INACTIVE) return;
    // Painting happens only inside a paint event here: repaint the bars synchronously.
    RedrawMarkerBars();
}

void CNimbrelDlg::OnMaximizedChange(bool bMaximized) {
    if (!bMaximized) return;
    RedrawMarkerBars();
}

bool CNimbrelDlg::OnHelpInfo() {
    return false;
}

void CNimbrelDlg::OnApplyFontSize() {
    const int64_t nTenths = int64_t(WToI(ToWStr(m_editFontSize->text()).ToU16())) * 10;
    const int nHeight = -std::abs(
        MulDiv(m_list->logicalDpiY(), int(std::clamp<int64_t>(nTenths, -INT_MAX, INT_MAX)), 720));
    QFont font = m_list->font();
    if (nHeight == 0)
        font.setPointSizeF(QApplication::font().pointSizeF());  // the default height
    else
        font.setPixelSize(-nHeight);
    m_list->setFont(font);
    UpdateViewHeights();
}

bool CNimbrelDlg::PreTranslateMessage(QObject* target, QEvent* message) {
    const QEvent::Type type = message->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // Enter and Escape reach the focused control as ordinary keys; when the control
        // leaves them, the window does nothing with them: Enter presses no default button
        // and Escape does not close the window.
        const int key = static_cast<QKeyEvent*>(message)->key();
        const bool enterOrEscape =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        return enterOrEscape && target == this;
    }
    if (type == MessageEvent::EventType() && target == this &&
        static_cast<MessageEvent*>(message)->GetMessage() == WM_REDRAW_MARKERS) {
        RedrawMarkerBars();
        return true;
    }
    return false;
}

bool CNimbrelDlg::OnLButtonDown(Qt::KeyboardModifiers /*flags*/, const QPoint& point) {
    return m_markerBars.OnLButtonDown(point);
}

bool CNimbrelDlg::OnMouseMove(Qt::MouseButtons buttons, const QPoint& point) {
    return m_markerBars.OnMouseMove(buttons, point);
}

void CNimbrelDlg::OnGotoLine() {
    m_markerBars.OnGotoLine(ToWStr(m_editGotoLine->text()));
}

void CNimbrelDlg::OnDblClkList() {
    m_list->ToggleBookmarks();
}
