/*
 * Starts the program in a fixed order: OLE, GDI+, the ini file, the main frame and last the start
 * picture. ExitInstance shuts GDI+ and OLE down in reverse order.
 */
#include "zelvorapp.h"

#include "mainfrm.h"
#include "programdir.h"
#include "resource.h"

#include <gdiplus.h>
#include <ole2.h>

BEGIN_MESSAGE_MAP(CZelvorApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CZelvorApp::OnAppAbout)
END_MESSAGE_MAP()

CZelvorApp::CZelvorApp() : m_gdiplusToken(0), m_oleStarted(false)
{
    // The application title of every message box without a caption.
    char title[256] = {};
    if (::LoadStringA(::GetModuleHandleA(nullptr), AFX_IDS_APP_TITLE, title, sizeof title) > 0)
    {
        m_title = title;
        // The name points into the buffer of m_title, so that member must stay unchanged while the
        // name is in use.
        m_pszAppName = m_title;
    }
}

BOOL CZelvorApp::InitInstance()
{
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    m_oleStarted = true;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    SetRegistryKey("Orvandel qnrun");

    CString iniPath = GetProgramDir() + "qnrun.ini";
    if (!m_config.ReadFile(iniPath))
    {
        AfxMessageBox("没有找到<qnrun.ini>配置文件!", MB_OK);
        return FALSE;
    }

    CMainFrame* frame = new CMainFrame;
    // The settings are copied before LoadFrame, so they are in place while the window is being
    // created.
    frame->m_config.m_project = m_config.m_project;
    frame->m_config.m_indexpic = m_config.m_indexpic;
    frame->m_config.m_left = m_config.m_left;
    frame->m_config.m_top = m_config.m_top;
    frame->m_config.m_right = m_config.m_right;
    frame->m_config.m_bottom = m_config.m_bottom;
    frame->m_config.m_fullscreen = m_config.m_fullscreen;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
    {
        // A frame whose window was made and failed has deleted itself.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();

    // The frame is already on the screen here; returning FALSE still ends the program.
    if (m_config.m_indexpic.IsEmpty())
    {
        AfxMessageBox("没有指定开始画面!", MB_OK);
        return FALSE;
    }
    // A start picture that cannot be read leaves the engine window empty.
    frame->m_wndView.LoadPicture(m_config.m_indexpic);
    return TRUE;
}

int CZelvorApp::ExitInstance()
{
    // The token and the flag tell which starts took place, so this also works after InitInstance
    // stopped early. Clearing them keeps a second call from shutting down twice.
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
    if (m_oleStarted)
        ::OleUninitialize();
    m_oleStarted = false;
    return CWinApp::ExitInstance();
}

void CZelvorApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}
