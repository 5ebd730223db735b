/*
 * Wraps the tooltip control. ToolInfo names a tool by its window and id, and the tool methods send
 * that pair to the control. The control doesn't watch the tool windows itself: their owner must
 * pass mouse messages to RelayEvent, or no tip appears.
 */
#include "afxcmn.h"

#include <string.h>

namespace
{

void InitToolTips()
{
    static bool s_done = false;
    if (s_done)
        return;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    // Stays false when initialisation fails, so the next Create tries again.
    s_done = ::InitCommonControlsEx(&icc) != FALSE;
}

// The window and id together are the key: DelTool and GetText find a tool only with the pair given
// to AddTool.
TOOLINFOA ToolInfo(const CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    memset(&ti, 0, sizeof ti);
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    ti.uId = nIDTool;
    return ti;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    InitToolTips();
    return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOA ti = ToolInfo(pWnd, nIDTool);
    ti.uFlags = 0; // relayed by the owner: the tool window is not subclassed
    // Without a rectangle the tool covers the client area as it is now; a later resize isn't
    // followed. With no window either, the rectangle stays empty.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (pWnd)
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    ti.lpszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    return static_cast<BOOL>(::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti = ToolInfo(pWnd, nIDTool);
    ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

CString CToolTipCtrl::GetText(CWnd* pWnd, UINT_PTR nIDTool) const
{
    char buf[256] = {};
    TOOLINFOA ti = ToolInfo(pWnd, nIDTool);
    ti.lpszText = buf;
    ::SendMessageA(m_hWnd, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    return CString(buf);
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    ::SendMessageA(m_hWnd, TTM_ACTIVATE, bActivate, 0);
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    // Makes the call harmless before Create or after the control is gone.
    if (!m_hWnd || !lpMsg)
        return;
    switch (lpMsg->message)
    {
    // Only moves, presses and releases are relayed; other messages, double clicks included, are
    // ignored.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        ::SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
        break;
    default:
        break;
    }
}
