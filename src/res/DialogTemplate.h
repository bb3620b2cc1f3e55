#pragma once
// Dialog templates as data: every control with its number, kind, caption, place in dialog
// units, styles and start state. The window code builds its widgets from these tables.
#include <cstdint>
#include <span>

enum class CtlKind : uint8_t {
    PushButton,
    CheckBox,  // an automatic check box: a click toggles it
    Edit,
    Tab,
    ListView,
    ComboBox,
    Static,  // a text label
    GroupBox,
    Icon,
};

// Control styles the window relies on.
inline constexpr uint32_t BS_DEFPUSHBUTTON = 1u << 0;
inline constexpr uint32_t ES_AUTOHSCROLL = 1u << 1;
inline constexpr uint32_t ES_RIGHT = 1u << 2;
inline constexpr uint32_t SS_RIGHT = 1u << 3;
inline constexpr uint32_t SS_NOPREFIX = 1u << 4;
inline constexpr uint32_t CBS_DROPDOWNLIST = 1u << 5;
inline constexpr uint32_t CBS_SORT = 1u << 6;
inline constexpr uint32_t WS_VSCROLL = 1u << 7;
inline constexpr uint32_t LVS_OWNERDATA = 1u << 8;
inline constexpr uint32_t LVS_OWNERDRAWFIXED = 1u << 9;
inline constexpr uint32_t LVS_SHOWSELALWAYS = 1u << 10;
inline constexpr uint32_t LVS_REPORT = 1u << 11;
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 1u << 12;

// Start state of a control; 0 is enabled, clear and visible.
inline constexpr uint8_t START_DISABLED = 1u << 0;
// Check boxes are set by the dialog's initialisation, not at creation.
inline constexpr uint8_t START_CHECKED = 1u << 1;
inline constexpr uint8_t START_HIDDEN = 1u << 2;

struct DlgItem {
    int nId;  // IDC_STATIC for labels and group boxes
    CtlKind kind;
    const char* caption;  // UTF-8; an icon names its resource as "#<number>"
    int x, y, cx, cy;     // dialog units
    uint32_t style;
    uint8_t start;
};

// Window styles of a dialog.
inline constexpr uint32_t WS_SYSMENU = 1u << 0;
inline constexpr uint32_t WS_THICKFRAME = 1u << 1;  // the user can resize the window
inline constexpr uint32_t WS_MINIMIZEBOX = 1u << 2;
inline constexpr uint32_t WS_MAXIMIZEBOX = 1u << 3;
inline constexpr uint32_t DS_MODALFRAME = 1u << 4;
inline constexpr uint32_t WS_EX_APPWINDOW = 1u << 5;
inline constexpr uint32_t WS_EX_ACCEPTFILES = 1u << 6;

struct DlgTemplate {
    int nId;
    const char* caption;
    int cx, cy;  // dialog units
    int nFontPoints;
    uint32_t style;
    std::span<const DlgItem> items;
};

// The template with that number, or null.
const DlgTemplate* FindDlgTemplate(int nId);
