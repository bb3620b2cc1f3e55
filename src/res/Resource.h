/*
 * Gives the dialog templates and the window code one shared set of integer constants, so that a
 * control placed under a number in a template can be found again by GetDlgItem or bound by
 * DDX_Control under the same number.
 */
#pragma once
// Numbers of the program's resources and of the controls of its dialogs.

// Dialogs, icon, strings and menu commands.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_NIMBREL_DIALOG = 102;
// An icon item of a template spells its resource number inside its caption, as in "#128", and such
// text does not follow a change made here.
inline constexpr int IDR_MAINFRAME = 128;
// SystemMenu hands its handler nothing but the chosen number, so menu entries must stay distinct
// from each other and from the SC_ commands, which start at 0xF020.
inline constexpr int IDM_ABOUTBOX = 0x0010;
// The window menu's entry that opens the Crashes window.
inline constexpr int IDM_CRASHES = 0x0020;

// Standard control numbers.
inline constexpr int IDOK = 1;
// Shared by labels and group boxes, so it cannot single out one control in a lookup.
inline constexpr int IDC_STATIC = -1;

// Controls of the main dialog.
inline constexpr int IDC_BTN_TAG_ADD = 1000;
inline constexpr int IDC_BTN_TAG_EDIT = 1001;
inline constexpr int IDC_BTN_TAG_DEL = 1002;
inline constexpr int IDC_CHK_VERBOSE = 1003;
inline constexpr int IDC_CHK_DEBUG = 1004;
inline constexpr int IDC_CHK_INFO = 1005;
inline constexpr int IDC_CHK_WARN = 1006;
inline constexpr int IDC_CHK_ERROR = 1007;
inline constexpr int IDC_EDIT_WORD_FIND = 1008;
inline constexpr int IDC_EDIT_WORD_REMOVE = 1009;
inline constexpr int IDC_TAB_LOG = 1010;
inline constexpr int IDC_CHK_COPY_BOOKMARK = 1011;
inline constexpr int IDC_CHK_COPY_LINE = 1012;
// Sits between the copy check boxes: a loop from 1011 to 1019 would meet this list at 1013.
inline constexpr int IDC_LIST_LOG = 1013;
inline constexpr int IDC_CHK_COPY_DATE = 1014;
inline constexpr int IDC_CHK_COPY_TIME = 1015;
inline constexpr int IDC_CHK_COPY_LEVEL = 1016;
inline constexpr int IDC_CHK_COPY_PID = 1017;
inline constexpr int IDC_CHK_COPY_TAG = 1018;
inline constexpr int IDC_CHK_COPY_MESSAGE = 1019;
inline constexpr int IDC_EDIT_GOTO_LINE = 1020;
inline constexpr int IDC_CHK_BOOKMARK_ONLY = 1021;
inline constexpr int IDC_CHK_SHOW_BOOKMARK = 1022;
inline constexpr int IDC_CHK_SHOW_LINE = 1023;
inline constexpr int IDC_CHK_SHOW_DATE = 1024;
inline constexpr int IDC_CHK_SHOW_TIME = 1025;
inline constexpr int IDC_CHK_SHOW_LEVEL = 1026;
inline constexpr int IDC_CHK_SHOW_PID = 1027;
inline constexpr int IDC_CHK_SHOW_TAG = 1028;
inline constexpr int IDC_CHK_SHOW_MESSAGE = 1029;
inline constexpr int IDC_BTN_APPLY_FONT = 1030;
inline constexpr int IDC_BTN_STOP = 1031;
inline constexpr int IDC_BTN_PAUSE = 1032;
inline constexpr int IDC_EDIT_TAG_SHOW = 1033;
inline constexpr int IDC_EDIT_TAG_REMOVE = 1034;
inline constexpr int IDC_BTN_CLEAR = 1035;
// A label with a number of its own, unlike IDC_STATIC, so it can be looked up.
inline constexpr int IDC_STATIC_STATUS = 1036;
inline constexpr int IDC_COMBO_CODE_PAGE = 1037;
inline constexpr int IDC_EDIT_FONT_SIZE = 1038;
inline constexpr int IDC_BTN_ADB = 1039;
inline constexpr int IDC_LIST_DEVICES = 1040;
inline constexpr int IDC_BTN_UPDATE_DEVICES = 1041;
// The control numbers run from 1000 to here without a gap, which leaves 1043 as the next one free.
inline constexpr int IDC_EDIT_PROCESS = 1042;
