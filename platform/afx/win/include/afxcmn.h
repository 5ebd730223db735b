// Common controls: the tool-tip control.
#pragma once

#include "afxwin.h"

#include <commctrl.h>

#include "afxlistctrl.h"

// The system's tool-tip control. Inside a chart plug-in no
// PreTranslateMessage runs (the host owns the message loop), so the window
// that owns the tools relays its mouse messages from its own procedure:
//
//     LRESULT CColourPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
//     {
//         MSG msg = {m_hWnd, message, wParam, lParam};
//         m_ToolTip.RelayEvent(&msg);
//         return CWnd::WindowProc(message, wParam, lParam);
//     }
class CToolTipCtrl : public CWnd
{
  public:
    // A pop-up tip window owned by pParentWnd; the common controls are
    // initialised on first use.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool over the rectangle of pWnd's client area (the whole client
    // area when lpRectTool is null), with the tool id nIDTool.
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    // The tool's text, empty when there is no such tool.
    CString GetText(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void Activate(BOOL bActivate);
    // Passes mouse messages on (TTM_RELAYEVENT); others are ignored.
    void RelayEvent(LPMSG lpMsg);
};
