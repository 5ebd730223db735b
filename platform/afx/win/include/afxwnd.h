// Windows: CWnd and the frame, dialog, menu and button classes.
#pragma once

#include "afxgdi.h"
#include "afxmsg.h"

class CMenu;
class CFrameWnd;
class CDataExchange;

// Registers (once) a window class with the given settings and returns its
// name, "Afx:..." built from them; the class's procedure is the default
// one, the class library's window procedure takes over at creation.
LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                  HICON hIcon = nullptr);

// The class library's window procedure, installed on every window that a
// CWnd creates (own classes and foreign ones alike).
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Frees the temporary objects that FromHandle made on this thread.
void AFXAPI AfxDeleteTempMap();

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
  public:
    CWnd() noexcept;
    // A window still alive is destroyed here (its OnDestroy and PostNcDestroy
    // of derived classes no longer run: they are gone).
    ~CWnd() override;

    HWND m_hWnd;
    operator HWND() const
    {
        return m_hWnd;
    }
    HWND GetSafeHwnd() const
    {
        return m_hWnd;
    }

    // Handle map
    static CWnd* PASCAL FromHandle(HWND hWnd);          // permanent, else a temporary object
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd); // null when no object owns the window
    BOOL Attach(HWND hWndNew);                          // maps, does not subclass
    HWND Detach();
    // Attaches and routes the window through the class library's procedure
    // (its own procedure does the default handling), then PreSubclassWindow.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    // Called once the object owns its window, also for windows it creates.
    virtual void PreSubclassWindow();

    // Creation. The object is attached before the first message to the
    // window; a foreign class keeps its own procedure for Default().
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL DestroyWindow();

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Reflection: WM_COMMAND from a control, WM_NOTIFY and WM_DRAWITEM of a
    // control go to the control's object before the parent's own map; the
    // control consumes them with the _REFLECT entries of its map (or, for a
    // button, DrawItem) and the parent then sees nothing.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Dialog data exchange: DoDataExchange with the direction; FALSE when
    // a routine failed (the failing control has the focus).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    // Called after WM_NCDESTROY, the window detached; windows that own
    // themselves delete their object here.
    virtual void PostNcDestroy();
    // The default handling of the message being handled now.
    LRESULT Default();

    // Wrappers
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    CWnd* SetFocus();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The class library's message box with this window as owner; a null
    // caption shows the application's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Scroll bars, mouse capture and focus (wndscroll.cpp).
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    static CWnd* PASCAL GetFocus();
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    void OnMouseHover(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnCaptureChanged(CWnd* pWnd);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    // Default handlers: the window's default handling of their message.
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSetFocus(CWnd* pOldWnd);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);

    WNDPROC m_pfnSuper; // the procedure that does the default handling

  private:
    BOOL ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
  public:
    CMenu() noexcept : m_hMenu(nullptr)
    {
    }
    ~CMenu() override;

    HMENU m_hMenu;
    operator HMENU() const
    {
        return m_hMenu;
    }
    HMENU GetSafeHmenu() const
    {
        return m_hMenu;
    }

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL DestroyMenu();

    CMenu* GetSubMenu(int nPos) const;
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
  public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

    // An owner-drawn button draws itself: its parent's WM_DRAWITEM comes here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A frame: menu, accelerators and a pane child (id AFX_IDW_PANE_FIRST) that
// fills the client area. A frame owns its object: it is deleted after its
// window is gone. Commands go to the pane first, then the frame, then the
// application.
class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
  public:
    CFrameWnd() noexcept;
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, void* pContext = nullptr);
    // Menu and accelerators of resource nIDResource, caption from the
    // string of the same id when there is one.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                           void* pContext = nullptr);
    BOOL LoadAccelTable(LPCSTR lpszResourceName);
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    HACCEL m_hAccelTable;
    BOOL m_bAutoMenuEnable; // menu items without a handler are disabled

  protected:
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnDestroy();
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
};

// A dialog from a dialog template resource. DoModal runs it modally.
class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
  public:
    CDialog() noexcept;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) noexcept;
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr) noexcept;

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog could
    // not be created (no template, no window).
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);

    LPCSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

  protected:
    DECLARE_MESSAGE_MAP()
    virtual void OnOK();
    virtual void OnCancel();
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};
