// Common file dialogs and the rich edit control wrapper.
#pragma once

#include "afxwin.h"

#include <commdlg.h>
#include <richedit.h>

// The open or save dialog of the system. The filter is in the class
// library's form, "name|pattern|...||"; the bars become the zero bytes the
// system expects.
class CFileDialog : public CObject
{
  public:
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    // IDOK with a chosen path, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const;

    OPENFILENAMEA m_ofn;
    CString m_strTitle; // shown as the dialog's title when not empty

  private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter; // with its zero bytes
    char m_szFileName[MAX_PATH];
};

// The system's colour dialog. It starts at the initial colour; the custom
// colours are kept for the process as the class library keeps them.
class CColorDialog : public CObject
{
  public:
    CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    // IDOK with the chosen colour, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const
    {
        return m_cc.rgbResult;
    }
    static COLORREF* PASCAL GetSavedCustomColors();

    CHOOSECOLORA m_cc;
};

// A rich edit control of the system's rich edit library (class RICHEDIT_CLASSA),
// which must be loaded before such a control is created; AfxInitRichEdit2 loads it.
class CRichEditCtrl : public CWnd
{
  public:
    // Tab stops of the current paragraph or, with the control empty, of all
    // text, in twips; at most MAX_TAB_STOPS.
    BOOL SetTabStops(int nTabStops, const LONG* rgTabStops);
    BOOL SetDefaultCharFormat(CHARFORMATA& cf);
    void SetReadOnly(BOOL bReadOnly = TRUE);
};

// Loads the rich edit library (riched20.dll) once, through the safe loader.
BOOL AFXAPI AfxInitRichEdit2();
