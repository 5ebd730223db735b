// Dialog data exchange: moving values between a dialog's controls and its
// members, with validation that keeps the dialog open when a value fails.
#pragma once

#include "afxwnd.h"

// Thrown by CDataExchange::Fail after the user has been told; UpdateData
// catches it.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] void AFXAPI AfxThrowUserException();

class CDataExchange
{
  public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls to members, with validation
    CWnd* m_pDlgWnd;
    UINT m_idLastControl;    // the control of the last routine, given the focus on failure
    BOOL m_bEditLastControl; // it is an edit: its text is selected on failure

    HWND PrepareCtrl(int nIDC);     // the control's window; raises CNotSupportedException when missing
    HWND PrepareEditCtrl(int nIDC); // the same for an edit
    // Gives the last control the focus and raises CUserException.
    [[noreturn]] void Fail();
};

// Binds the control object to the dialog's control (subclassing it once).
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// An int in decimal; a text that is not one fails with "请输入一个整数。".
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A double, shown with "%.15g"; a text that is not a finite number fails
// with "请输入一个数字。".
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Limits the last edit to nChars bytes when loading; when saving, a longer
// text fails with "输入的内容不能超过%d个字符。".
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
