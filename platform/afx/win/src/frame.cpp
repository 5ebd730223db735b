/*
 * Implements a frame window: it creates the window with menu and accelerators, keeps one pane
 * filling the client area, routes commands and refreshes menu items as a menu opens. LoadFrame
 * takes title, menu and accelerators from a single resource ID and creates the window through
 * Create. A command is offered to the pane, then the frame, then the application, and the first
 * taker ends the search. The object has to live on the heap, because PostNcDestroy deletes it.
 */
#include "afxstate.h"

#include <string.h>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_INITMENUPOPUP, &CFrameWnd::OnInitMenuPopup)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() noexcept : m_hAccelTable(nullptr), m_bAutoMenuEnable(TRUE)
{
}

CFrameWnd::~CFrameWnd()
{
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCSTR lpszMenuName, DWORD dwExStyle, void* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName)
    {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (!hMenu)
            return FALSE;
    }
    // All four fields must match rectDefault. The sizes are then passed as CW_USEDEFAULT too,
    // since subtracting CW_USEDEFAULT from 0 would overflow an int.
    bool byDefault = rect.left == CW_USEDEFAULT && rect.top == CW_USEDEFAULT && rect.right == 0 && rect.bottom == 0;
    int x = byDefault ? CW_USEDEFAULT : rect.left, y = byDefault ? CW_USEDEFAULT : rect.top;
    int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext))
    {
        // A menu of a window that was never made is still ours (IsMenu: a
        // window made and destroyed again took it along).
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    HINSTANCE hRes = AfxGetResourceHandle();
    char title[256] = {};
    ::LoadStringA(hRes, nIDResource, title, sizeof title);
    // Only the text before the first newline of the string resource becomes the title. A missing
    // string leaves the title empty.
    if (char* nl = strchr(title, '\n'))
        *nl = 0;
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    // The menu is optional: its name is passed on only when the resource exists, because Create
    // fails on a name it cannot load.
    bool hasMenu = ::FindResourceA(hRes, name, reinterpret_cast<LPCSTR>(RT_MENU)) != nullptr;
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, hasMenu ? name : nullptr, 0, pContext))
        return FALSE;
    // Created: this object may be deleted only by its window now.
    LoadAccelTable(name);
    // A missing accelerator table does not make the load fail.
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName)
{
    // One table per frame: a second load is refused and the first stays in use until the
    // destructor frees it.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Fills in a class only when the caller named none. COLOR_WINDOW + 1 is the Windows form for
    // passing a system colour index in place of a brush handle.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are tried against the table. A key that matches is consumed here and
    // does not reach the base class.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd* pPane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)))
        if (pPane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The pane is found by its control ID on each call, so it can be replaced without telling the
    // frame. The client rectangle starts at (0, 0), so right and bottom are its width and height.
    HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!pane)
        return;
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    ::MoveWindow(pane, 0, 0, r.right, r.bottom, TRUE);
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    // A minimized window has an empty client area, and laying out then would shrink the pane to
    // nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    Default();
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    LRESULT r = Default();
    if (HIWORD(lParam))
        return r; // the system menu
    CMenu* pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    CCmdUI state;
    state.m_pMenu = pMenu;
    UINT count = pMenu->GetMenuItemCount();
    for (UINT i = 0; i < count; ++i)
    {
        UINT id = pMenu->GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == static_cast<UINT>(-1))
            continue; // separators and sub-menus
        // One CCmdUI serves the whole menu, so ID and index are both set anew before each update.
        state.m_nID = id;
        state.m_nIndex = i;
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
    return r;
}
