// Resource and control ids of the bar and pie plug-ins.
#pragma once

#define IDB_SWATCH 1000
#define IDD_BARTAGATTR 1001
#define IDD_DLGTAGATTR 1002
#define IDD_DLGTAGEDIT 1003

// Properties dialog 1001.
#define IDC_ATTR_BKCOLOR 1000
#define IDC_ATTR_GRID 1001
#define IDC_ATTR_LIST 1002
#define IDC_ATTR_ADD 1003
#define IDC_ATTR_EDIT 1004
#define IDC_ATTR_DELETE 1005
#define IDC_ATTR_YZERO 1009

// Tag dialog 1002.
#define IDC_TAG_NAME 1006
#define IDC_TAG_PICK 1007
#define IDC_TAG_COLOR 1008

// Tag edit dialog 1003: the pie's ids differ from the bar's.
#ifdef QN_PIE
#define IDC_EDIT_NAME 1012
#define IDC_EDIT_COLOR 1008
#define IDC_EDIT_DELETE 1010
#else
#define IDC_EDIT_NAME 1010
#define IDC_EDIT_COLOR 1011
#define IDC_EDIT_DELETE 1012
#endif
