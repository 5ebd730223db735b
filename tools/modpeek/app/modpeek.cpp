// modpeek.exe: the application object runs the dialog and ends with it.
#include "modpeekdlg.h"

class CModpeekApp : public CWinApp
{
  public:
    CModpeekApp() : CWinApp("modpeek")
    {
    }
    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        // The report control lives in the rich edit library.
        AfxInitRichEdit2();
        CModpeekDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
};

CModpeekApp theApp;
