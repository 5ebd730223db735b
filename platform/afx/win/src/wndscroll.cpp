// CWnd: scroll bars, mouse capture, focus, and the default handlers of the
// scrolling, key, focus-loss, tracking and capture messages.
#include "afxwnd.h"

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    // Windows rejects the structure when its size field is wrong, so the caller need not set it.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // The mask picks which fields are filled in; the others keep what the caller had there.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // Unlike in GetScrollInfo, the mask is left alone, so the caller must set fMask itself.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The system call returns the scroll box position, where 0 is an ordinary value, so it is not
    // passed on as a success flag.
    return TRUE;
}

int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* PASCAL CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* PASCAL CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

void CWnd::OnHScroll(UINT, UINT, CWnd*)
{
    // Default works from the message being handled, so the decoded arguments are not needed.
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CWnd*)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseLeave()
{
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
