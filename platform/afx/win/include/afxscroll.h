// Message-map entries for scrolling, keys, focus loss, mouse tracking and
// mouse capture, with MFC's handler signatures. The default handlers are
// CWnd's (the window's default handling of the message).
#pragma once

#include "afxmsg.h"

// void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
#define ON_WM_HSCROLL()                                                                                                \
    {                                                                                                                  \
        WM_HSCROLL, 0, 0, 0,                                                                                           \
            AFX_THUNK(p->OnHScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));  \
                      return 0;)                                                                                       \
    }                                                                                                                  \
    ,
// void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
#define ON_WM_VSCROLL()                                                                                                \
    {                                                                                                                  \
        WM_VSCROLL, 0, 0, 0,                                                                                           \
            AFX_THUNK(p->OnVScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));  \
                      return 0;)                                                                                       \
    }                                                                                                                  \
    ,
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt), pt in screen coordinates
#define ON_WM_MOUSEWHEEL()                                                                                             \
    {                                                                                                                  \
        WM_MOUSEWHEEL, 0, 0, 0,                                                                                        \
            AFX_THUNK(return static_cast<LRESULT>(p->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),  \
                                                                  CPoint(lParam)));)                                   \
    }                                                                                                                  \
    ,
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_KEYDOWN()                                                                                                \
    {                                                                                                                  \
        WM_KEYDOWN, 0, 0, 0,                                                                                           \
            AFX_THUNK(p->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)              \
    }                                                                                                                  \
    ,
// void OnKillFocus(CWnd* pNewWnd)
#define ON_WM_KILLFOCUS()                                                                                              \
    {                                                                                                                  \
        WM_KILLFOCUS, 0, 0, 0, AFX_THUNK(p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)  \
    }                                                                                                                  \
    ,
// void OnMouseHover(UINT nFlags, CPoint point)
#define ON_WM_MOUSEHOVER() AFX_ON_MOUSE(WM_MOUSEHOVER, OnMouseHover)
// void OnMouseLeave()
#define ON_WM_MOUSELEAVE()                                                                                             \
    {                                                                                                                  \
        WM_MOUSELEAVE, 0, 0, 0, AFX_THUNK(p->OnMouseLeave(); return 0;)                                                \
    }                                                                                                                  \
    ,
// void OnCaptureChanged(CWnd* pWnd)
#define ON_WM_CAPTURECHANGED()                                                                                         \
    {                                                                                                                  \
        WM_CAPTURECHANGED, 0, 0, 0,                                                                                    \
            AFX_THUNK(p->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0;)                \
    }                                                                                                                  \
    ,
