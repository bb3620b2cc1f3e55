/*
 * Routes window messages and control signals to the dialog's handlers through one static table.
 * Entries with control number 0 are searched by DispatchWindowMessage each time a message arrives;
 * the others are wired to their widgets' signals by ConnectControlEvents. Both paths call the same
 * kind of function, with the dialog and a DlgMessage that carries the Qt event, the control number
 * or the notification data. The controls must exist before ConnectControlEvents runs, and it
 * should run once per dialog, since a second run would make each signal call its handler twice.
 */
#include "app/EventTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>

#include "app/NimbrelDlg.h"
#include "list/NimbrelList.h"
#include "platform/qt/DialogBuilder.h"
#include "res/Resource.h"

namespace {

using Handler = void (*)(CNimbrelDlg& dlg, const DlgMessage& message);

// One row of the table. The handler is a plain function pointer, so the lambdas in the table
// cannot capture anything and get what they need from their two arguments.
struct EventEntry {
    DlgEvent event;
    int nId;          // control number; 0 for the window's own messages
    Handler handler;  // null: the event is known and does nothing
};

// Minimized is tested first because a Qt window can carry the minimized and maximized states
// together, and a minimized window must not be reported as maximized.
int SizeType(const CNimbrelDlg& dlg) {
    if (dlg.isMinimized()) return SIZE_MINIMIZED;
    return dlg.isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

}  // namespace

// The handlers are the dialog's own: the table, a friend of it, reaches them.
struct DlgEventTable {
    // Shared by the level check boxes; wParam holds the number of the box clicked, which is how
    // the dialog tells them apart. The two functions below work the same way for the column boxes.
    static void LevelCheck(CNimbrelDlg& dlg, const DlgMessage& m) {
        dlg.OnLevelCheck(int(m.wParam));
    }
    static void ShowColumnCheck(CNimbrelDlg& dlg, const DlgMessage& m) {
        dlg.OnShowColumnCheck(int(m.wParam));
    }
    static void CopyColumnCheck(CNimbrelDlg& dlg, const DlgMessage& m) {
        dlg.OnCopyColumnCheck(int(m.wParam));
    }

    // The table is a static member so that the lambdas in its initializer count as code of this
    // struct and share its friend access to the dialog. Moved to namespace scope, they could not
    // call the dialog's private handlers.
    static const EventEntry kEntries[];
};

const EventEntry DlgEventTable::kEntries[] = {
    {DlgEvent::SysCommand, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) { dlg.OnSysCommand(int(m.wParam), 0); }},
    {DlgEvent::Paint, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnPaint(); }},
    {DlgEvent::Activate, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         // The message carries no other window, hence the null; the minimized state is read from
         // the dialog at the time of the call.
         dlg.OnActivate(int(m.wParam), nullptr, dlg.isMinimized());
     }},
    {DlgEvent::MaximizedChange, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) { dlg.OnMaximizedChange(m.wParam != 0); }},
    {DlgEvent::Size, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         // The cast is unchecked: whoever dispatches Size must put a QResizeEvent in pEvent. The
         // drop and mouse entries below depend on their own event types in the same way.
         const QSize size = static_cast<QResizeEvent*>(m.pEvent)->size();
         dlg.OnSize(SizeType(dlg), size.width(), size.height());
     }},
    {DlgEvent::DropFiles, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         dlg.OnDropFiles(*static_cast<QDropEvent*>(m.pEvent)->mimeData());
     }},
    {DlgEvent::LButtonDown, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         const auto* press = static_cast<QMouseEvent*>(m.pEvent);
         // Qt gives the position in fractions of a pixel, relative to the widget that got the
         // event; toPoint rounds it to whole pixels.
         dlg.OnLButtonDown(press->modifiers(), press->position().toPoint());
     }},
    {DlgEvent::MouseMove, 0,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         // A move reports the buttons held down, not one that changed, so buttons() is read here;
         // button() would give none for a move.
         const auto* move = static_cast<QMouseEvent*>(m.pEvent);
         dlg.OnMouseMove(move->buttons(), move->position().toPoint());
     }},
    {DlgEvent::Help, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnHelpInfo(); }},
    {DlgEvent::Destroy, 0, [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnDestroy(); }},
    {DlgEvent::Click, IDC_BTN_TAG_ADD, nullptr},
    {DlgEvent::TabSelChange, IDC_TAB_LOG, nullptr},
    {DlgEvent::Click, IDC_BTN_APPLY_FONT,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnApplyFontSize(); }},
    // The filter controls.
    {DlgEvent::Click, IDC_CHK_VERBOSE, LevelCheck},
    {DlgEvent::Click, IDC_CHK_DEBUG, LevelCheck},
    {DlgEvent::Click, IDC_CHK_INFO, LevelCheck},
    {DlgEvent::Click, IDC_CHK_WARN, LevelCheck},
    {DlgEvent::Click, IDC_CHK_ERROR, LevelCheck},
    {DlgEvent::TextChange, IDC_EDIT_WORD_FIND,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnWordFindChange(); }},
    {DlgEvent::TextChange, IDC_EDIT_WORD_REMOVE,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnWordRemoveChange(); }},
    {DlgEvent::TextChange, IDC_EDIT_TAG_SHOW,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnTagShowChange(); }},
    {DlgEvent::TextChange, IDC_EDIT_TAG_REMOVE,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnTagRemoveChange(); }},
    {DlgEvent::TextChange, IDC_EDIT_PROCESS,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnProcessChange(); }},
    {DlgEvent::Click, IDC_CHK_BOOKMARK_ONLY,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnBookmarkOnly(); }},
    {DlgEvent::Click, IDC_BTN_CLEAR,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnClearLogs(); }},
    {DlgEvent::SelChange, IDC_COMBO_CODE_PAGE,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnCodePageChange(); }},
    // Bookmarks and row jumps.
    {DlgEvent::DblClk, IDC_LIST_LOG,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnDblClkList(); }},
    // Copies.
    {DlgEvent::RClick, IDC_LIST_LOG,
     [](CNimbrelDlg& dlg, const DlgMessage& m) {
         // The call needs a variable to write its result to; the value is not used afterwards.
         int nResult = 0;
         dlg.m_list->CopyCellToClipboard(*static_cast<const NMITEMACTIVATE*>(m.pNotify), nResult);
     }},
    {DlgEvent::Click, IDC_CHK_COPY_BOOKMARK, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_LINE, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_DATE, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_TIME, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_LEVEL, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_PID, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_TAG, CopyColumnCheck},
    {DlgEvent::Click, IDC_CHK_COPY_MESSAGE, CopyColumnCheck},
    {DlgEvent::TextChange, IDC_EDIT_GOTO_LINE,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnGotoLine(); }},
    // The device list and the live capture.
    {DlgEvent::Click, IDC_BTN_UPDATE_DEVICES,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnUpdateDevices(); }},
    {DlgEvent::Click, IDC_BTN_ADB,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnStartCapture(); }},
    {DlgEvent::Click, IDC_BTN_PAUSE,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnPauseResume(); }},
    {DlgEvent::Click, IDC_BTN_STOP,
     [](CNimbrelDlg& dlg, const DlgMessage&) { dlg.OnStopCapture(); }},
    // The log list's column handlers.
    {DlgEvent::Click, IDC_CHK_SHOW_BOOKMARK, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_LINE, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_DATE, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_TIME, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_LEVEL, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_PID, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_TAG, ShowColumnCheck},
    {DlgEvent::Click, IDC_CHK_SHOW_MESSAGE, ShowColumnCheck},
};

// A message without a matching entry is ignored, and the caller is not told whether a handler ran.
// The search does not stop at the first match, so two entries for one event would both run, in
// table order.
void DispatchWindowMessage(CNimbrelDlg& dlg, DlgEvent event, const DlgMessage& message) {
    for (const EventEntry& entry : DlgEventTable::kEntries)
        if (entry.nId == 0 && entry.event == event && entry.handler) entry.handler(dlg, message);
}

void ConnectControlEvents(CNimbrelDlg& dlg) {
    for (const EventEntry& entry : DlgEventTable::kEntries) {
        // Window entries are left to DispatchWindowMessage. Entries without a handler are skipped
        // before their control is looked up, which also keeps the tab's event, for which the
        // switch has no case, away from the default branch.
        if (entry.nId == 0 || !entry.handler) continue;
        const Handler handler = entry.handler;
        CNimbrelDlg* target = &dlg;
        QWidget* control = GetDlgItem(dlg, entry.nId);
        // Captures by value because the connection outlives this loop pass. The number becomes
        // wParam, so a click on IDC_CHK_DEBUG reaches LevelCheck with that number. Passing target
        // as the context object in the connects below ends the connections when the dialog is
        // destroyed.
        const auto notify = [target, handler, id = entry.nId] { handler(*target, {nullptr, id}); };
        switch (entry.event) {
            case DlgEvent::Click:
                // clicked covers push buttons and check boxes alike, and is not emitted when the
                // program calls setChecked, so setting a box from code does not run its handler.
                QObject::connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::clicked,
                                 target, notify);
                break;
            // Like the edit's change notification: after every change of the text, typed or
            // set by the program.
            case DlgEvent::TextChange:
                QObject::connect(qobject_cast<QLineEdit*>(control), &QLineEdit::textChanged, target,
                                 notify);
                break;
            // Like the combo's selection-change notification: only the user's choices, not
            // the selection the program makes.
            case DlgEvent::SelChange:
                QObject::connect(qobject_cast<QComboBox*>(control), &QComboBox::activated, target,
                                 notify);
                break;
            case DlgEvent::DblClk:
                QObject::connect(qobject_cast<NimbrelList*>(control),
                                 &NimbrelList::itemDoubleClicked, target, notify);
                break;
            case DlgEvent::RClick:
                // This signal carries data, so it needs its own lambda in place of notify.
                QObject::connect(qobject_cast<NimbrelList*>(control),
                                 &NimbrelList::itemRightClicked, target,
                                 [target, handler, id = entry.nId](const NMITEMACTIVATE& n) {
                                     // pNotify points at the signal's argument, which is valid
                                     // only during the call; a handler must copy what it wants to
                                     // keep.
                                     handler(*target, {nullptr, id, &n});
                                 });
                break;
            // Reached when an entry pairs a control number and a handler with an event that has no
            // case above. qFatal ends the program while connecting, so a new kind of control event
            // needs a case here as well as its table entry.
            default:
                qFatal("event %d of control %d cannot be connected", int(entry.event), entry.nId);
        }
    }
}
