// The qnrun application: reads qnrun.ini, creates the main frame and hands
// it the start picture.
#pragma once

#include "afxwin.h"
#include "iniconfig.h"

class CZelvorApp : public CWinApp
{
  public:
    CZelvorApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    CIniConfig m_config;

  protected:
    DECLARE_MESSAGE_MAP()
    void OnAppAbout();

  private:
    CString m_title;
    ULONG_PTR m_gdiplusToken;
    bool m_oleStarted;
};

class CAboutDlg : public CDialog
{
  public:
    CAboutDlg();
};
