#include "app/EventTable.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QResizeEvent>

#include "app/NimbrelDlg.h"
#include "platform/qt/DialogBuilder.h"
#include "res/Resource.h"

namespace {

using Handler = void (*)(CNimbrelDlg& dlg, const DlgMessage& message);

struct EventEntry {
    DlgEvent event;
    int nId;          // control number; 0 for the window's own messages
    Handler handler;  // null: the event is known and does nothing
};

int SizeType(const CNimbrelDlg& dlg) {
    if (dlg.isMinimized()) return SIZE_MINIMIZED;
    return dlg.isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

const EventEntry kEventTable[] = {
    {DlgEvent::SysCommand, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) { dlg.OnSysCommand(int(m.wParam), 0); }},
    {DlgEvent::Paint, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnPaint(); }},
    {DlgEvent::Activate, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         dlg.OnActivate(int(m.wParam), nullptr, dlg.isMinimized());
     }},
    {DlgEvent::MaximizedChange, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) { dlg.OnMaximizedChange(m.wParam != 0); }},
    {DlgEvent::Size, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         const QSize size = static_cast<QResizeEvent*>(m.pEvent)->size();
         dlg.OnSize(SizeType(dlg), size.width(), size.height());
     }},
    {DlgEvent::DropFiles, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         dlg.OnDropFiles(*static_cast<QDropEvent*>(m.pEvent)->mimeData());
     }},
    {DlgEvent::Help, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnHelpInfo(); }},
    {DlgEvent::Destroy, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnDestroy(); }},
    {DlgEvent::Click, IDC_BTN_TAG_ADD, nullptr},
    {DlgEvent::TabSelChange, IDC_TAB_LOG, nullptr},
    {DlgEvent::Click, IDC_BTN_APPLY_FONT,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnApplyFontSize(); }},
};

}  // namespace

void DispatchWindowMessage(CNimbrelDlg& dlg, DlgEvent event, const DlgMessage& message) {
    for (const EventEntry& entry : kEventTable)
        if (entry.nId == 0 && entry.event == event && entry.handler) entry.handler(dlg, message);
}

void ConnectControlEvents(CNimbrelDlg& dlg) {
    for (const EventEntry& entry : kEventTable) {
        if (entry.nId == 0 || !entry.handler) continue;
        const Handler handler = entry.handler;
        CNimbrelDlg* target = &dlg;
        switch (entry.event) {
            case DlgEvent::Click: {
                auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dlg, entry.nId));
                QObject::connect(button, &QAbstractButton::clicked, target,
                                 [target, handler] { handler(*target, {}); });
                break;
            }
            default:
                qFatal("event %d of control %d cannot be connected", int(entry.event), entry.nId);
        }
    }
}
