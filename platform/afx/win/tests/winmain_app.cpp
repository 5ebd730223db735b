// A whole class-library program: WinMain from afxwin_main drives the
// application object; the exit code tells whether every step ran.
#include "afxwin.h"

namespace
{

class CMainFrame : public CFrameWnd
{
  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        PostMessage(WM_CLOSE);
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CDemoApp : public CWinApp
{
  public:
    int m_steps = 0;
    BOOL InitInstance() override
    {
        m_steps |= 1;
        CMainFrame* frame = new CMainFrame;
        if (!frame->Create(nullptr, "demo"))
            return FALSE;
        m_pMainWnd = frame;
        return TRUE;
    }
    int ExitInstance() override
    {
        m_steps |= 2;
        // 0 only when the loop ended because the main window went.
        return m_steps == 3 && !m_pMainWnd ? 0 : 10 + m_steps;
    }
};

CDemoApp theApp;

} // namespace
