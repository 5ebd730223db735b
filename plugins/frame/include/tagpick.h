// The tag picker call of the tag dialogs (the trend's and the bar and pie's):
// the separately supplied tagpicker.dll, loaded for the call and freed right
// after it.
#pragma once

#include "chartconfig.h"
#include "tagrecords.h"

#include <windows.h>

#include <afxwin.h>

// The picker's entry: non-zero when the user picked a tag, which it wrote
// into the record.
typedef int(__stdcall* PFN_ZD_SELTAG)(t_zeltag* tag, HWND hEngineWnd, int, int, int);

// Runs zd_seltag on tag (kept by the dialog between picks, so a second pick
// starts from the first) with the engine window, 0, 0 and -1. A pick writes
// the tag's name, description, unit and type name into the record, each
// cut to its array, and the name into hNameEdit when given; TRUE then.
// FALSE, and nothing written, when the library or its entry is missing or
// the user did not pick. library: a seam for the tests.
// The tag dialogs' mode: caption "添加标签" when adding; "标签属性" when
// editing, with the name edit and the picker button disabled, so that an
// edited tag keeps its name.
void SetTagDialogMode(CWnd* pDlg, BOOL bAddMode, CWnd* pNameEdit, CWnd* pPickButton);

BOOL PickTag(HWND hEngineWnd, t_zeltag* tag, PlugTagRecord* record, HWND hNameEdit = nullptr,
             const char* library = "tagpicker.dll");
