// The system's list-view control, as the dialogs use it in report view.
#pragma once

#include "afxwin.h"

#include <commctrl.h>

class CListCtrl : public CWnd
{
  public:
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    // The new item's index, -1 on failure.
    int InsertItem(int nItem, LPCSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    int GetItemCount() const;
    // The next item after nItem (-1: from the start) with the LVNI_ flags.
    int GetNextItem(int nItem, int nFlags) const;
    BOOL DeleteItem(int nItem);
    DWORD SetExtendedStyle(DWORD dwNewStyle);
};
