#pragma once
// The main dialog's event table: which window message or control notification goes to
// which handler. Window messages come from Qt events; control notifications from the
// controls' signals.
#include <cstdint>

class CNimbrelDlg;
class QEvent;

enum class DlgEvent {
    SysCommand,
    Paint,
    Activate,
    MaximizedChange,
    Size,
    DropFiles,
    LButtonDown,
    MouseMove,
    Help,
    Destroy,
    Click,
    TextChange,
    SelChange,
    TabSelChange,
    DblClk,
    RClick,
};

struct DlgMessage {
    QEvent* pEvent = nullptr;       // the Qt event behind a window message, if any
    intptr_t wParam = 0;            // for control notifications: the control's number
    const void* pNotify = nullptr;  // the notification's data, for those that carry some
};

// Runs the handler of a window message, if the table has one.
void DispatchWindowMessage(CNimbrelDlg& dlg, DlgEvent event, const DlgMessage& message);

// Connects every control notification of the table to its handler.
void ConnectControlEvents(CNimbrelDlg& dlg);
