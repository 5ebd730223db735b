/*
 * Creates the main window around its view and then hands it the focus and the engine's window
 * requests. The configuration must be filled in before the window is created, because the style
 * step and the creation step both read it. Creation opens the project, gives the view its settings
 * and then makes the view's window; a failure in any of these ends the creation.
 */
#include "mainfrm.h"

#include "programdir.h"

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_CLOSE()
ON_MESSAGE(WM_RUNCTRL_REQ, &CMainFrame::OnRunCtrlRequest)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // A frame window has a client edge, except the borderless full-screen one.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    if (m_config.m_fullscreen)
    {
        cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
        cs.style = 0;
    }
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A project named demo is read from project/demo/demo.qnp, and its pictures from
    // project/demo/view/.
    CString folder = GetProgramDir() + "project/" + m_config.m_project + "/";
    CString projectFile = folder + m_config.m_project + ".qnp";
    if (!m_wndView.OpenProject(projectFile))
        return -1;
    // Set before the view's window is created, so they are in place for whatever its creation
    // does.
    m_wndView.m_insetLeft = m_config.m_left;
    m_wndView.m_insetRight = m_config.m_right;
    m_wndView.m_insetTop = m_config.m_top;
    m_wndView.m_insetBottom = m_config.m_bottom;
    m_wndView.m_pictureFolder = folder + "view/";
    if (!m_wndView.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                          AFX_IDW_PANE_FIRST))
        return -1;
    if (m_config.m_fullscreen)
    {
        // Once taken off the window, the menu is no longer destroyed with it, so that has to be
        // done here.
        HMENU menu = ::GetMenu(m_hWnd);
        ::SetMenu(m_hWnd, nullptr);
        if (menu)
            ::DestroyMenu(menu);
        ModifyStyle(WS_CAPTION, 0);
        CRect screen;
        CWnd::FromHandle(::GetDesktopWindow())->GetWindowRect(&screen);
        MoveWindow(&screen, TRUE);
    }
    return 0;
}

void CMainFrame::OnSetFocus(CWnd*)
{
    // The focus can arrive before the view has a window, or when it has none any more.
    if (m_wndView.m_hWnd)
        m_wndView.SetFocus();
}

void CMainFrame::OnClose()
{
    // No, Cancel and closing the prompt all keep the program running.
    if (AfxShowMessageBox(m_hWnd, "是否要退出qnrun?", "qnrun提示", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnRunCtrlRequest(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    // A message that fails the check is not touched, not even to refuse it.
    if (!req)
        return 0;
    // Window requests only; the view answers the database ones.
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    switch (req->type)
    {
    case REQ_OPENPICTURE:
        RunCtrlAnswer(req, m_wndView.OnReqOpenPicture(req->param3, args));
        break;
    case REQ_OPENPOPUP:
        RunCtrlAnswer(req, m_wndView.OnReqOpenPopup(req->param3, args));
        break;
    case REQ_CLOSEHOST:
        // Posted, not sent: the requester gets its acknowledgement first, and the prompt in
        // OnClose does not hold it up.
        PostMessage(WM_CLOSE);
        req->status = RUNCTRL_ACK;
        break;
    case REQ_OPENTRACKEDPOPUP:
        RunCtrlAnswer(req, m_wndView.OnReqOpenTrackedPopup(req->param3, args));
        break;
    case REQ_CLOSETRACKEDPOPUP:
        RunCtrlAnswer(req, m_wndView.OnReqCloseTrackedPopup(req->param3, args));
        break;
    case REQ_GETVIEWSIZE:
        RunCtrlAnswer(req, m_wndView.OnReqGetViewSize(req->param3, args));
        break;
    default:
        RunCtrlRefuse(req);
        break;
    }
    return 0;
}
