// Resource and command numbers of qnrun.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_CONTEXTMENU 130
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_ICON 1001

#ifndef ID_APP_ABOUT
// ID_APP_EXIT shares this guard: where ID_APP_ABOUT is already defined, both are skipped and
// ID_APP_EXIT must come from the same place.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#endif
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_UNDO 0xE12B
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define AFX_IDS_APP_TITLE 0xE000

#define ID_MAINMENU 32773
#define ID_TOGGLE_SOETABLE 32775

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
