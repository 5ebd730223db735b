// Further message-map entries: activation and palette messages, and the
// reflected notifications a control takes from its parent (keys and focus
// loss are afxscroll.h's).
#pragma once

#include "afxmsg.h"
#include "afxscroll.h"

// Reflected messages arrive at the control as WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00

// void OnActivateApp(BOOL bActive, DWORD dwThreadID)
#define ON_WM_ACTIVATEAPP()                                                                                            \
    {                                                                                                                  \
        WM_ACTIVATEAPP, 0, 0, 0,                                                                                       \
            AFX_THUNK(p->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;)              \
    }                                                                                                                  \
    ,
// BOOL OnQueryNewPalette()
#define ON_WM_QUERYNEWPALETTE()                                                                                        \
    {                                                                                                                  \
        WM_QUERYNEWPALETTE, 0, 0, 0, AFX_THUNK(return static_cast<LRESULT>(p->OnQueryNewPalette());)                   \
    }                                                                                                                  \
    ,
// void OnPaletteChanged(CWnd* pFocusWnd)
#define ON_WM_PALETTECHANGED()                                                                                         \
    {                                                                                                                  \
        WM_PALETTECHANGED, 0, 0, 0,                                                                                    \
            AFX_THUNK(p->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)                \
    }                                                                                                                  \
    ,

// In a control's map. void Handler(): the notification is consumed.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_COMMAND, (wNotifyCode), 0, 0xFFFF, AFX_THUNK((p->*(memberFxn))(); return TRUE;)           \
    }                                                                                                                  \
    ,
// BOOL Handler(): TRUE consumes it, FALSE lets the parent have it too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_COMMAND, (wNotifyCode), 0, 0xFFFF,                                                        \
            AFX_THUNK(return static_cast<LRESULT>((p->*(memberFxn))());)                                               \
    }                                                                                                                  \
    ,
// void Handler(NMHDR*, LRESULT*): consumed.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0xFFFF,                                        \
            AFX_THUNK((p->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra));              \
                      return TRUE;)                                                                                    \
    }                                                                                                                  \
    ,
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
