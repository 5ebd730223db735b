/*
 * Wraps the system file dialogs and a few rich edit messages. The CFileDialog constructor copies
 * name, extension and filter into members, and DoModal points OPENFILENAME at those members, so
 * the chosen path lands in m_szFileName, where GetPathName reads it. The rich edit methods each
 * send one message to their control.
 */
#include "afxdlgs.h"

#include "safeload.h"

#include <string.h>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    memset(&m_ofn, 0, sizeof m_ofn);
    // The buffer is zeroed and strncpy stops one byte short of its end, so a name that is too long
    // is cut but still terminated.
    memset(m_szFileName, 0, sizeof m_szFileName);
    if (lpszFileName)
        strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    // The system wants the extension without its dot.
    if (lpszDefExt)
        m_strDefExt = lpszDefExt[0] == '.' ? lpszDefExt + 1 : lpszDefExt;
    if (lpszFilter)
    {
        m_strFilter = lpszFilter;
        // Turns bars into the nulls the system expects: "Text|*.txt||" becomes "Text", "*.txt" and
        // an empty string that ends the list.
        for (int i = 0; i < m_strFilter.GetLength(); ++i)
        {
            unsigned char c = static_cast<unsigned char>(m_strFilter[i]);
            if (::IsDBCSLeadByte(c) && i + 1 < m_strFilter.GetLength())
                ++i; // a trail byte is never a bar
            else if (c == '|')
                m_strFilter.SetAt(i, '\0');
        }
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    // The pointers are taken at call time, so a title set after construction counts. Empty strings
    // go in as null, which selects the system's default behaviour.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? nullptr : m_strTitle.GetString();
    if (!m_ofn.hwndOwner && AfxGetMainWnd())
        m_ofn.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_szFileName);
}

BOOL CRichEditCtrl::SetTabStops(int nTabStops, const LONG* rgTabStops)
{
    PARAFORMAT pf;
    memset(&pf, 0, sizeof pf);
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_TABSTOPS;
    // Clamped because rgxTabs has room for MAX_TAB_STOPS entries; further stops are dropped.
    pf.cTabCount = static_cast<SHORT>(nTabStops > MAX_TAB_STOPS ? MAX_TAB_STOPS : nTabStops);
    for (int i = 0; i < pf.cTabCount; ++i)
        pf.rgxTabs[i] = rgTabStops[i];
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& cf)
{
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

void CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    ::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0);
}

BOOL AFXAPI AfxInitRichEdit2()
{
    // The static makes the load happen once; later calls report the same result, a failure
    // included.
    static HMODULE s_hRichEdit = QnLoadLibrary("riched20.dll");
    return s_hRichEdit != nullptr;
}
