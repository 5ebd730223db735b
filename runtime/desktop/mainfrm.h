// The main frame: opens the project, holds the picture view as its only
// pane, covers the screen unless configured otherwise, and asks before the
// program closes.
#pragma once

#include "afxwin.h"
#include "iniconfig.h"
#include "picrunview.h"

#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000L
#endif

class CMainFrame : public CFrameWnd
{
  public:
    CMainFrame();

    CIniConfig m_config;
    CPicRunView m_wndView;

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnSetFocus(CWnd* pOldWnd);
    void OnClose();
    LRESULT OnRunCtrlRequest(WPARAM wParam, LPARAM lParam);
};
