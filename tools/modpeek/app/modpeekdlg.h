// modpeek's dialog: choose a plug-in, show its report, save it.
#pragma once

#include <afxdlgs.h>

#include "loadedplugin.h"

#include <string>

class CModpeekDlg : public CDialog
{
  public:
    explicit CModpeekDlg(CWnd* pParent = nullptr);
    ~CModpeekDlg() override;

    // Shows the report of the library at path, or the path and the error line.
    void ChoosePlugin(const char* path);
    // Writes the report text to file; the message box when it cannot.
    void SaveReport(const char* file);
    const std::string& ReportText() const
    {
        return m_report;
    }
    // The rich edit the report is shown in; null once the dialog is gone.
    HWND ReportWindow() const
    {
        return m_edit.GetSafeHwnd();
    }

  protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    void OnChoose();
    void OnSave();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

  private:
    void ShowReport();
    void LayoutReport(int cx, int cy);

    LoadedPlugin m_plugin;
    CRichEditCtrl m_edit;
    std::string m_report; // the last report or error text
    HICON m_hIcon;
};

class CAboutDlg : public CDialog
{
  public:
    CAboutDlg();
};
