/*
 * Holds the layouts of the main window and the About box as constant tables and looks a layout up
 * by its dialog number. Each template refers to its item array through a span instead of copying
 * it; arrays and templates last as long as the program, so a returned pointer stays valid.
 * Buttons, edits, lists and the status line have numbers of their own, while the other labels, the
 * group boxes and the About icon share IDC_STATIC. Places are absolute, so moving one control
 * moves no other: the log list ends at 32 + 574 = 606, the same right edge as the status line's 7
 * + 599.
 */
#include "res/DialogTemplate.h"
#include "res/Resource.h"

namespace {

// Common to every edit of the main window, so a change here reaches them all. The font size field
// adds ES_RIGHT to it, which gives 2 | 4 = 6.
constexpr uint32_t kEditStyle = ES_AUTOHSCROLL;

// The main window: filter, copy and column controls along the top, the log list below.
constexpr DlgItem kMainItems[] = {
    {IDC_BTN_TAG_ADD, CtlKind::PushButton, "Add", 128, 16, 18, 14, 0, START_DISABLED},
    {IDC_BTN_TAG_EDIT, CtlKind::PushButton, "Edit", 151, 16, 17, 14, 0, START_DISABLED},
    {IDC_BTN_TAG_DEL, CtlKind::PushButton, "Del", 172, 16, 17, 14, 0, START_DISABLED},
    {IDC_CHK_VERBOSE, CtlKind::CheckBox, "Verbose", 208, 19, 39, 9, 0, START_CHECKED},
    {IDC_CHK_DEBUG, CtlKind::CheckBox, "Debug", 249, 19, 34, 10, 0, START_CHECKED},
    {IDC_CHK_INFO, CtlKind::CheckBox, "Info", 286, 19, 26, 10, 0, START_CHECKED},
    {IDC_CHK_WARN, CtlKind::CheckBox, "Warn", 314, 19, 29, 10, 0, START_CHECKED},
    {IDC_CHK_ERROR, CtlKind::CheckBox, "Error", 346, 19, 29, 10, 0, START_CHECKED},
    {IDC_EDIT_WORD_FIND, CtlKind::Edit, "", 427, 13, 176, 14, kEditStyle, 0},
    {IDC_EDIT_WORD_REMOVE, CtlKind::Edit, "", 427, 31, 176, 14, kEditStyle, 0},
    {IDC_TAB_LOG, CtlKind::Tab, "", 33, 94, 76, 13, 0, 0},
    {IDC_CHK_COPY_BOOKMARK, CtlKind::CheckBox, "Bookmark", 128, 48, 42, 10, 0, START_DISABLED},
    {IDC_CHK_COPY_LINE, CtlKind::CheckBox, "Line", 172, 48, 23, 10, 0, 0},
    {IDC_LIST_LOG, CtlKind::ListView, "", 32, 106, 574, 181,
     LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 0},
    {IDC_CHK_COPY_DATE, CtlKind::CheckBox, "Date", 198, 48, 26, 10, 0, START_CHECKED},
    {IDC_CHK_COPY_TIME, CtlKind::CheckBox, "Time", 226, 48, 27, 10, 0, START_CHECKED},
    {IDC_CHK_COPY_LEVEL, CtlKind::CheckBox, "LogLV", 254, 48, 29, 10, 0, START_CHECKED},
    {IDC_CHK_COPY_PID, CtlKind::CheckBox, "Pid", 286, 48, 21, 10, 0, START_CHECKED},
    {IDC_CHK_COPY_TAG, CtlKind::CheckBox, "Tag", 309, 48, 25, 10, 0, START_CHECKED},
    {IDC_CHK_COPY_MESSAGE, CtlKind::CheckBox, "Message", 336, 48, 38, 10, 0, START_CHECKED},
    {IDC_EDIT_GOTO_LINE, CtlKind::Edit, "", 337, 91, 41, 14, kEditStyle, 0},
    {IDC_CHK_BOOKMARK_ONLY, CtlKind::CheckBox, "", 8, 96, 14, 10, 0, 0},
    {IDC_CHK_SHOW_BOOKMARK, CtlKind::CheckBox, "Bookmark", 127, 75, 42, 10, 0, 0},
    {IDC_CHK_SHOW_LINE, CtlKind::CheckBox, "Line", 171, 75, 23, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_DATE, CtlKind::CheckBox, "Date", 197, 75, 26, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_TIME, CtlKind::CheckBox, "Time", 225, 75, 27, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_LEVEL, CtlKind::CheckBox, "LogLV", 253, 75, 29, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_PID, CtlKind::CheckBox, "Pid", 285, 75, 21, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_TAG, CtlKind::CheckBox, "Tag", 309, 75, 25, 10, 0, START_CHECKED},
    {IDC_CHK_SHOW_MESSAGE, CtlKind::CheckBox, "Message", 335, 75, 38, 10, 0, START_CHECKED},
    {IDC_BTN_APPLY_FONT, CtlKind::PushButton, "OK", 188, 92, 22, 13, 0, 0},
    {IDC_BTN_STOP, CtlKind::PushButton, "STOP", 582, 91, 24, 14, 0, START_DISABLED},
    {IDC_BTN_PAUSE, CtlKind::PushButton, "Pause", 548, 91, 31, 14, 0, START_DISABLED},
    {IDC_EDIT_TAG_SHOW, CtlKind::Edit, "", 427, 56, 176, 14, kEditStyle, 0},
    {IDC_EDIT_TAG_REMOVE, CtlKind::Edit, "", 427, 73, 176, 14, kEditStyle, 0},
    {IDC_BTN_CLEAR, CtlKind::PushButton, "Clear", 500, 91, 22, 14, 0, START_DISABLED},
    {IDC_STATIC_STATUS, CtlKind::Static, "", 7, 291, 599, 10, 0, 0},
    {IDC_COMBO_CODE_PAGE, CtlKind::ComboBox, "", 211, 92, 98, 12,
     CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0},
    {IDC_EDIT_FONT_SIZE, CtlKind::Edit, "", 160, 93, 27, 12, kEditStyle | ES_RIGHT, 0},
    {IDC_BTN_ADB, CtlKind::PushButton, "ADB", 523, 91, 22, 14, 0, 0},
    {IDC_LIST_DEVICES, CtlKind::ListView, "", 9, 32, 109, 56, LVS_REPORT | LVS_EX_FULLROWSELECT, 0},
    {IDC_BTN_UPDATE_DEVICES, CtlKind::PushButton, "OK", 62, 14, 50, 14, 0, 0},
    // Under the tag filter's edits, in the free stretch of the row before the capture's
    // buttons, so that nothing else moves.
    {IDC_EDIT_PROCESS, CtlKind::Edit, "", 427, 91, 70, 14, kEditStyle, 0},

    {IDC_STATIC, CtlKind::GroupBox, "Tag Filter", 123, 7, 72, 29, 0, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Log Filter", 197, 7, 183, 29, 0, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Word Filter", 385, 7, 221, 42, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Find : ", 390, 16, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::Static, "Remove : ", 390, 32, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Copy to clipboard", 123, 37, 257, 27, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Goto : ", 300, 94, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Show column", 123, 64, 257, 27, 0, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Tag Filter", 385, 49, 221, 42, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Show : ", 390, 59, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::Static, "Remove : ", 390, 75, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::Static, "Font Size :", 121, 94, 34, 10, SS_RIGHT, 0},
    {IDC_STATIC, CtlKind::GroupBox, "Device select", 7, 7, 114, 84, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Update : ", 14, 17, 33, 8, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Process : ", 390, 94, 34, 10, SS_RIGHT, 0},
};

// The icon's caption spells out the value of IDR_MAINFRAME as text, so the compiler won't notice
// if that number changes and this one doesn't. The button ends at 113 + 50 = 163 across and 41 +
// 14 = 55 down, which leaves a margin of 7 units to the right and bottom of the 170 by 62 dialog;
// a new dialog size means moving it too.
constexpr DlgItem kAboutItems[] = {
    {IDC_STATIC, CtlKind::Icon, "#128", 14, 14, 20, 20, 0, 0},
    {IDC_STATIC, CtlKind::Static, "Pellucor, Version 1.00", 42, 14, 114, 8, SS_NOPREFIX, 0},
    {IDC_STATIC, CtlKind::Static, "A viewer and filter for logcat text", 42, 26, 114, 8, 0, 0},
    {IDOK, CtlKind::PushButton, "OK", 113, 41, 50, 14, BS_DEFPUSHBUTTON, 0},
};

// Sizes are in dialog units: at 6 pixels per 4 across and 13 per 8 down, 614 by 304 becomes 921 by
// 494 pixels, and 170 by 62 becomes 255 by 101, rounded from 100.75. The styles here come from the
// window set, whose bits overlap those of the control set: bit 0 is WS_SYSMENU in a template but
// BS_DEFPUSHBUTTON in an item, so the two sets must not be mixed.
constexpr DlgTemplate kTemplates[] = {
    {IDD_NIMBREL_DIALOG, "Pellucor", 614, 304, 8,
     WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_EX_APPWINDOW |
         WS_EX_ACCEPTFILES,
     kMainItems},
    {IDD_ABOUTBOX, "About Pellucor", 170, 62, 8, WS_SYSMENU | DS_MODALFRAME, kAboutItems},
};

}  // namespace

// Scans the table from the start: 102 gives the main window, 100 the About box, and 101, which is
// a string's number, gives null.
const DlgTemplate* FindDlgTemplate(int nId) {
    // The loop variable has to be a reference, since the address of a copy would dangle once the
    // function returns.
    for (const DlgTemplate& dlg : kTemplates)
        if (dlg.nId == nId) return &dlg;
    return nullptr;
}
