/*
 * Ties window handles to CWnd objects and routes their messages. During creation a CBT hook
 * attaches the object and puts AfxWndProc on the window. From then on AfxWndProc looks the object
 * up in the thread's permanent map and calls WindowProc, which tries OnWndMsg and falls back to
 * the window's previous procedure. WM_NCDESTROY undoes the tie and ends in PostNcDestroy. The
 * maps, the hook and the current message live in per-thread state, so objects are known only on
 * the thread that attached them.
 */
#include "afxstate.h"

#include <stdio.h>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace
{

// The procedure a window had before the class library subclassed it, kept
// on the window itself so that default handling still works for a window
// whose object was detached.
const char kSuperProp[] = "QnAfxSuperProc";

WNDPROC SuperOf(HWND hWnd)
{
    WNDPROC p = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProp));
    // A window without the property gets plain default handling. The stored value may be a handle
    // rather than a function address, so it must be called through CallWindowProcA.
    return p ? p : &::DefWindowProcA;
}

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    // No exception may pass through the system code that called the hook.
    try
    {
        if (code == HCBT_CREATEWND && st->pWndInit)
        {
            // The first window created after the hook is set is the one the
            // object asked for; it is attached before its first message.
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            CWnd* pWnd = st->pWndInit;
            // Cleared before subclassing, so that a window created during SubclassWindow isn't
            // taken for this object.
            st->pWndInit = nullptr;
            pWnd->SubclassWindow(hWnd);
        }
    }
    catch (...)
    {
    }
    return ::CallNextHookEx(st->hHookCbt, code, wParam, lParam);
}

} // namespace

void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    // One hook serves nested creations. If a parent's WM_CREATE handler creates a child, the
    // parent's hook is still set: only pWndInit changes, and the child's creation removes the
    // hook. The parent's own unhooking then finds null and does nothing.
    if (!st->hHookCbt)
        st->hHookCbt = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    st->pWndInit = pWnd;
}

void AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    if (st->hHookCbt)
    {
        ::UnhookWindowsHookEx(st->hHookCbt);
        st->hHookCbt = nullptr;
    }
    // If creation failed before the hook ran, the pointer is still set; left alone, it would be
    // attached to the next hooked window.
    st->pWndInit = nullptr;
}

// What a handler that threw leaves behind: creation fails, a paint is
// validated so that it does not come back at once, everything else is 0.
static LRESULT AfxProcessWndProcException(HWND hWnd, UINT nMsg)
{
    if (nMsg == WM_CREATE)
        return -1;
    if (nMsg == WM_PAINT)
        ::ValidateRect(hWnd, nullptr);
    // For WM_NCCREATE, 0 refuses the window too.
    return 0;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    // Default reads lastSentMsg. A handler may send messages that come back through here, so the
    // outer message is saved and restored; Default then still sees the one its handler is working
    // on.
    MSG saved = st->lastSentMsg;
    st->lastSentMsg.hwnd = hWnd;
    st->lastSentMsg.message = nMsg;
    st->lastSentMsg.wParam = wParam;
    st->lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    try
    {
        // WindowProc may delete the object, so pWnd isn't used after the call; the code below uses
        // only hWnd.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd)
            result = pWnd->WindowProc(nMsg, wParam, lParam);
        else
            result = ::CallWindowProcA(SuperOf(hWnd), hWnd, nMsg, wParam, lParam);
        // For a window whose object was detached OnNcDestroy doesn't run, so the property is
        // removed here.
        if (nMsg == WM_NCDESTROY)
            ::RemovePropA(hWnd, kSuperProp);
    }
    catch (CException* e)
    {
        e->Delete();
        result = AfxProcessWndProcException(hWnd, nMsg);
    }
    catch (...)
    {
        result = AfxProcessWndProcException(hWnd, nMsg);
    }
    st->lastSentMsg = saved;
    return result;
}

// Returns the class name for these settings, registering the class on first use. The name is built
// from all the parameters, so equal settings share a class. It lives in a per-thread buffer that
// the next call overwrites: use or copy it before then. Throws a resource exception if
// registration fails.
LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    HINSTANCE hInst = AfxGetInstanceHandle();
    snprintf(st->szClassName, sizeof st->szClassName, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst), nClassStyle,
             static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    WNDCLASSA wc;
    if (::GetClassInfoA(hInst, st->szClassName, &wc))
        return st->szClassName;
    wc = WNDCLASSA();
    wc.style = nClassStyle;
    // The class itself has only default handling; AfxWndProc is put on each window by
    // SubclassWindow.
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = st->szClassName;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
    return st->szClassName;
}

// CWnd

CWnd::CWnd() noexcept : m_hWnd(nullptr), m_pfnSuper(nullptr)
{
}

CWnd::~CWnd()
{
    // Only the object in this thread's permanent map destroys the window; a temporary object
    // leaves it alone. The derived parts are already gone here, so their handlers and
    // PostNcDestroy overrides don't run during this destruction. A class that needs them must call
    // DestroyWindow earlier.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    if (m_hWnd)
        Detach();
}

// Finds only objects attached on the calling thread; null for other windows, including those
// attached on another thread.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    auto it = st->permanentWnd.find(hWnd);
    return it == st->permanentWnd.end() ? nullptr : it->second;
}

// Never returns null for a non-null handle: a window without an object gets a temporary one.
// DeleteTemps frees it, by default at the next idle time, so the pointer mustn't be stored.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    auto it = st->tempWnd.find(hWnd);
    if (it != st->tempWnd.end())
        return it->second;
    CWnd* p = new CWnd;
    p->m_hWnd = hWnd;
    st->tempWnd[hWnd] = p;
    return p;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // An object stands for one window at a time; a null handle is refused as well. Attach alone
    // leaves the window's procedure unchanged, so for messages use SubclassWindow.
    if (!hWndNew || m_hWnd)
        return FALSE;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    // A temporary object standing for the window gives way to this one.
    auto it = st->tempWnd.find(hWndNew);
    if (it != st->tempWnd.end())
    {
        it->second->m_hWnd = nullptr;
        // Pointers that FromHandle gave out earlier for this window are invalid from here on.
        delete it->second;
        st->tempWnd.erase(it);
    }
    st->permanentWnd[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h)
    {
        AFX_THREAD_STATE* st = AfxGetThreadState();
        auto it = st->permanentWnd.find(h);
        // A later Attach may have put another object in this entry, which must then stay.
        if (it != st->permanentWnd.end() && it->second == this)
            st->permanentWnd.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    // If the window already runs AfxWndProc, its first procedure is in the property and m_pfnSuper
    // stays null. Saving AfxWndProc as the previous procedure would make default handling call
    // itself without end.
    if (old != &AfxWndProc)
    {
        ::SetPropA(hWnd, kSuperProp, reinterpret_cast<HANDLE>(old));
        m_pfnSuper = old;
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    // The object is attached and receives messages by now. During creation this runs before
    // WM_CREATE.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hCtrl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hCtrl ? SubclassWindow(hCtrl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    // The old procedure is put back only while AfxWndProc is still the current one; otherwise this
    // would cut off code that subclassed the window later.
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::RemovePropA(hWnd, kSuperProp);
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow()
{
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // Turns the rectangle's edges into a size: {10, 20, 110, 70} becomes position 10, 20 and size
    // 100 by 50. For a child window the menu argument carries the control id.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already has a window can't create a second one.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change any field, so the creation below reads its values from cs and not
    // from the parameters.
    if (!PreCreateWindow(cs))
    {
        // Lets a class that deletes itself in PostNcDestroy do so although no window was made. The
        // object may be gone afterwards.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // A window whose creation failed may have deleted its object already.
    return hWnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The background brush is a system colour index plus one, as the API requires: COLOR_WINDOW is
    // 5, so 6 is passed. An override that leaves lpszClass null must call this base method.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The object may be deleted inside the call (PostNcDestroy).
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // After FALSE the object is used again for default handling, so a handler that deletes it must
    // report the message as handled.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A control's notification goes to the control's own object first.
    if (ReflectToChild(message, wParam, lParam, pResult))
        return TRUE;
    // Commands don't go through the message lookup below but to OnCommand and then OnCmdMsg. An
    // unhandled one returns FALSE and gets default handling.
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    // Here the entry's return value is the message result itself; in ReflectChildNotify it tells
    // whether the notification was handled.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message);
    if (!e)
        return FALSE;
    // The handler may delete this object: only the local result is written.
    *pResult = e->pfn(this, wParam, lParam, nullptr);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    // An accelerator for command 100 arrives as wParam 0x00010064 with lParam 0: the id is 100,
    // and the code 1 is replaced by CN_COMMAND. With a control handle in lParam the control's own
    // code is kept.
    int nCode = HIWORD(wParam);
    // Menus (0) and accelerators (1) are plain commands.
    if (lParam == 0)
        nCode = CN_COMMAND;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_pfnSuper is null for an object that didn't install AfxWndProc itself, such as one attached
    // again to a subclassed window; the window's property then supplies the procedure.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::CallWindowProcA(SuperOf(m_hWnd), m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Repeats the message as it arrived. Handlers that call this ignore their parameters, so an
    // override that passes changed values to the base method doesn't alter what the previous
    // procedure receives.
    const MSG& m = AfxGetThreadState()->lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// The last call on an object whose window is gone, and the place for a heap object to delete
// itself. CreateEx also calls it when PreCreateWindow refuses.
void CWnd::PostNcDestroy()
{
}

int CWnd::OnCreate(LPCREATESTRUCTA)
{
    // A result of -1 makes the window creation fail; an override should pass it on.
    return static_cast<int>(Default());
}

// The map of CWnd lists only WM_NCDESTROY. This handler and those below run when a derived class
// maps them or calls them as its base.
void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // The main window ends its thread's message loop.
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->m_pMainWnd == this)
    {
        // Only the application's thread gets a quit message; for another thread just the pointer
        // is cleared, so that PreTranslateMessage doesn't use a dead window.
        if (pThread == AfxGetApp())
            AfxPostQuitMessage(0);
        pThread->m_pMainWnd = nullptr;
    }
    HWND hWnd = m_hWnd;
    // The previous procedure must see WM_NCDESTROY while m_pfnSuper is still set, as a native
    // control frees its own data then.
    Default();
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::RemovePropA(hWnd, kSuperProp);
    m_pfnSuper = nullptr;
    // Clears m_hWnd before PostNcDestroy, so that an object deleted there doesn't try to destroy
    // the window again in its destructor.
    Detach();
    // Last: a window that owns its object deletes it here.
    PostNcDestroy();
}

void CWnd::OnClose()
{
    // Plain default handling destroys the window, so a self-deleting object may be gone when this
    // returns.
    Default();
}

void CWnd::OnPaint()
{
    // Of no use after an override has called BeginPaint: the update region is validated by then.
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    // Default handling passes the message on to the parent of a child window.
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

// Wrappers

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns before the message is handled, so data that lParam points to must stay alive until
    // then.
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null pWndInsertAfter means HWND_TOP, which raises the window; pass SWP_NOZORDER to keep
    // its place.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// Maps the rectangle as two points in one call. For a mirrored window the system can then swap
// left and right so that the rectangle stays valid; mapping the corners one by one would lose
// this.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    ::SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length excludes the terminator, hence n + 1: "Save" gives 4 and a limit of 5. The
    // reported length may exceed the real one, so ReleaseBuffer sets it from the text.
    int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

CWnd* CWnd::GetParent() const
{
    // The result may be a temporary object, as in GetDlgItem and SetFocus. For a popup window the
    // system returns the owner.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set. Style 0x50000000 without 0x10000000
    // and with 0x00800000 becomes 0x40800000.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
    // Frame styles show only after SWP_FRAMECHANGED is passed in nFlags. If the style doesn't
    // change, the method has already returned FALSE and nFlags has no effect.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // The result tells whether the window was disabled before, not whether the call succeeded.
    return ::EnableWindow(m_hWnd, bEnable);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // With a null lpfnTimer the window receives WM_TIMER messages.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

CDC* CWnd::GetDC()
{
    // Give it back with ReleaseDC on the same window before idle time, when temporary objects are
    // deleted without releasing their DCs.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    // Kept because pDC may be deleted below, while the handle is still needed for the release.
    HDC h = pDC->m_hDC;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    auto it = st->tempDC.find(h);
    if (it != st->tempDC.end() && it->second == pDC)
    {
        st->tempDC.erase(it);
        // The handles are cleared before the delete, as in DeleteTemps: the DC belongs to the
        // window and goes back through ::ReleaseDC. The caller's pDC is invalid afterwards.
        pDC->m_hDC = pDC->m_hAttribDC = nullptr;
        delete pDC;
    }
    return ::ReleaseDC(m_hWnd, h);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // The window doesn't take over the font, which must live as long as the window uses it. Null
    // selects the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // The previous menu isn't destroyed and is left to the caller. The new one is destroyed with
    // the window, so a CMenu that still holds it should be detached.
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

void CWnd::DrawMenuBar()
{
    ::DrawMenuBar(m_hWnd);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    RECT area;
    // Without an owner or parent the window is centred in the work area, which leaves out the
    // taskbar.
    if (owner)
        ::GetWindowRect(owner, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    // In an area from 0 to 1000 by 0 to 600, a window of 200 by 100 goes to (1000 - 200) / 2 = 400
    // and (600 - 100) / 2 = 250. The result isn't limited to the screen.
    int x = (area.left + area.right - (r.right - r.left)) / 2;
    int y = (area.top + area.bottom - (r.bottom - r.top)) / 2;
    // The position so far is in screen coordinates, but a child is placed relative to its parent's
    // client area.
    if (GetStyle() & WS_CHILD)
    {
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // A null caption shows the application's name.
    return AfxShowMessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}
