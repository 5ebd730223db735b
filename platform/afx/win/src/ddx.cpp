/*
 * Moves values between dialog controls and variables in the direction given by m_bSaveAndValidate:
 * TRUE reads the controls, FALSE fills them. The DDX_ routines get their control through
 * CDataExchange, which records it as the last one used. DDV_MaxChars and Fail rely on that record,
 * so a length check has to follow directly after the DDX_Text call for its control. A rejected
 * value shows a message and then throws through Fail.
 */
#include "afxddx.h"

#include "afxapp.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CUserException, CException)

void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(0), m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // A missing control throws before the record is touched, so callers need no null check of
    // their own.
    if (!hCtrl)
        AfxThrowNotSupportedException();
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return hCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hCtrl = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which has just cleared it for the new control.
    m_bEditLastControl = TRUE;
    return hCtrl;
}

// Does not return: it throws, so code after a call to Fail runs only for accepted values. When
// reading, focus goes back to the recorded control first, and an edit gets its whole text
// selected.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl)
    {
        HWND hCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
        if (hCtrl)
        {
            ::SetFocus(hCtrl);
            if (m_bEditLastControl)
                ::SendMessageA(hCtrl, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

namespace
{

CString ControlText(HWND hCtrl)
{
    CString text;
    // The reported length can be larger than the text. ReleaseBuffer therefore cuts the string at
    // the terminator that was really written, for which n + 1 leaves room.
    int n = ::GetWindowTextLengthA(hCtrl);
    ::GetWindowTextA(hCtrl, text.GetBufferSetLength(n), n + 1);
    text.ReleaseBuffer();
    return text;
}

void Tell(CDataExchange* pDX, const char* text)
{
    pDX->m_pDlgWnd->MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attached by an earlier exchange; later passes in either direction have nothing to do.
    if (rControl.m_hWnd)
        return;
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hCtrl))
        AfxThrowNotSupportedException();
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hCtrl);
    else
        ::SetWindowTextA(hCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        char buf[16];
        snprintf(buf, sizeof buf, "%d", value);
        ::SetWindowTextA(hCtrl, buf);
        return;
    }
    CString text = ControlText(hCtrl);
    long v = 0;
    int used = 0;
    // %n counts the characters consumed, trailing blanks included: "12 " gives 3 of 3 and passes,
    // "12a" gives 2 of 3 and fails. Empty text converts nothing and fails as well.
    if (sscanf(text, " %ld %n", &v, &used) != 1 || used != text.GetLength() || v < INT_MIN || v > INT_MAX)
    {
        Tell(pDX, "请输入一个整数。");
        pDX->Fail();
    }
    value = static_cast<int>(v);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // Counted in bytes: the edit's limit in the ANSI code page.
        HWND hCtrl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
        if (hCtrl && pDX->m_bEditLastControl)
            ::SendMessageA(hCtrl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() > nChars)
    {
        char text[128];
        snprintf(text, sizeof text, "输入的内容不能超过%d个字符。", nChars);
        Tell(pDX, text);
        pDX->Fail();
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        char buf[32];
        // Fifteen significant digits keep binary rounding out of sight: 0.1 shows as 0.1, where
        // seventeen would show 0.10000000000000001.
        snprintf(buf, sizeof buf, "%.15g", value);
        ::SetWindowTextA(hCtrl, buf);
        return;
    }
    CString text = ControlText(hCtrl);
    const char* s = text;
    char* end = nullptr;
    double v = strtod(s, &end);
    // Trailing blanks are skipped so that "1.5 " is accepted.
    while (end && *end && isspace(static_cast<unsigned char>(*end)))
        ++end;
    // Nothing read, something left over, or a value that is not finite
    // ("1e999", "nan", "inf") is no number for a member to hold.
    if (end == s || !end || *end || !isfinite(v))
    {
        Tell(pDX, "请输入一个数字。");
        pDX->Fail();
    }
    value = v;
}
