#pragma once
// The vocabulary of the log list's operations: item states, search flags, rectangle parts,
// hit-test results and header notifications, with the values their callers know them by.
#include <QPoint>

#include "log/LogFields.h"

// Item states (GetItemState, SetItemState).
inline constexpr unsigned LVIS_FOCUSED = 0x0001;
inline constexpr unsigned LVIS_SELECTED = 0x0002;

// What GetNextItem looks for after the given row.
inline constexpr unsigned LVNI_ALL = 0x0000;
inline constexpr unsigned LVNI_FOCUSED = 0x0001;
inline constexpr unsigned LVNI_SELECTED = 0x0002;

// Parts of a row or cell (GetItemRect, GetSubItemRect).
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_LABEL = 2;

// Where a point lies (SubItemHitTest).
inline constexpr unsigned LVHT_NOWHERE = 0x0001;
inline constexpr unsigned LVHT_ONITEMLABEL = 0x0004;
inline constexpr unsigned LVHT_ONITEM = 0x000E;

// A width request that sizes the column to the texts it shows.
inline constexpr int LVSCW_AUTOSIZE = -1;

// Scroll bars (GetScrollPos).
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// The header notification carries a new display position.
inline constexpr unsigned HDI_ORDER = 0x0080;

struct LVHITTESTINFO {
    QPoint pt;  // in list client coordinates
    unsigned flags = LVHT_NOWHERE;
    int iItem = -1;
    int iSubItem = -1;
};

// A notification from the list's header about one of its columns.
struct NMHEADER {
    int iItem = -1;     // the column
    unsigned mask = 0;  // HDI_ORDER when iOrder is given
    int iOrder = -1;    // the display position the column is dropped at
};

// A click notification from the list.
struct NMITEMACTIVATE {
    int iItem = -1;     // the row under the click, -1 where there is none
    int iSubItem = -1;  // the column under the click, also below the last row
    QPoint ptAction;    // in list client coordinates
};
