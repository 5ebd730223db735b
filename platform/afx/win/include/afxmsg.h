// Command targets and message maps with MFC's macro names.
//
// Each map entry holds a small thunk that calls the handler with its own
// signature: the macros expand inside the class's own map function, so the
// handler is called exactly as written and may be protected or private.
#pragma once

#include "afx.h"
#include "afxcomtarg.h"
#include "afxtypes.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;
class CDC;

// The notification code of a command's update request.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

// The pane child of a frame: laid out over the frame's client area.
#define AFX_IDW_PANE_FIRST 0xE900

typedef LRESULT (*AFX_PMSGTHUNK)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, void* pExtra);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // window message; WM_COMMAND for command and update entries
    UINT nCode;    // command entries: notification code or CN_UPDATE_COMMAND_UI
    UINT nID;      // command entries: first control or command id
    UINT nLastID;  // command entries: last id of the range
    AFX_PMSGTHUNK pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
  protected:                                                                                                           \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        static_assert(sizeof(ThisClass*) != 0, "an empty map names no handler");                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// A thunk body: the target as this class, and the call.
#define AFX_THUNK(body)                                                                                                \
    [](CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, void* pExtra) -> LRESULT {                                   \
        ThisClass* p = static_cast<ThisClass*>(pTarget);                                                               \
        (void)p;                                                                                                       \
        (void)wParam;                                                                                                  \
        (void)lParam;                                                                                                  \
        (void)pExtra;                                                                                                  \
        body                                                                                                           \
    }

// Window messages
#define ON_WM_CREATE()                                                                                                 \
    {                                                                                                                  \
        WM_CREATE, 0, 0, 0,                                                                                            \
            AFX_THUNK(return static_cast<LRESULT>(p->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam)));)            \
    }                                                                                                                  \
    ,
#define ON_WM_DESTROY()                                                                                                \
    {                                                                                                                  \
        WM_DESTROY, 0, 0, 0, AFX_THUNK(p->OnDestroy(); return 0;)                                                      \
    }                                                                                                                  \
    ,
#define ON_WM_NCDESTROY()                                                                                              \
    {                                                                                                                  \
        WM_NCDESTROY, 0, 0, 0, AFX_THUNK(p->OnNcDestroy(); return 0;)                                                  \
    }                                                                                                                  \
    ,
#define ON_WM_CLOSE()                                                                                                  \
    {                                                                                                                  \
        WM_CLOSE, 0, 0, 0, AFX_THUNK(p->OnClose(); return 0;)                                                          \
    }                                                                                                                  \
    ,
#define ON_WM_PAINT()                                                                                                  \
    {                                                                                                                  \
        WM_PAINT, 0, 0, 0, AFX_THUNK(p->OnPaint(); return 0;)                                                          \
    }                                                                                                                  \
    ,
#define ON_WM_ERASEBKGND()                                                                                             \
    {                                                                                                                  \
        WM_ERASEBKGND, 0, 0, 0,                                                                                        \
            AFX_THUNK(return static_cast<LRESULT>(p->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));)   \
    }                                                                                                                  \
    ,
#define ON_WM_SIZE()                                                                                                   \
    {                                                                                                                  \
        WM_SIZE, 0, 0, 0,                                                                                              \
            AFX_THUNK(p->OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),                         \
                                static_cast<short>(HIWORD(lParam)));                                                   \
                      return 0;)                                                                                       \
    }                                                                                                                  \
    ,
#define ON_WM_TIMER()                                                                                                  \
    {                                                                                                                  \
        WM_TIMER, 0, 0, 0, AFX_THUNK(p->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)                             \
    }                                                                                                                  \
    ,
#define ON_WM_SETFOCUS()                                                                                               \
    {                                                                                                                  \
        WM_SETFOCUS, 0, 0, 0, AFX_THUNK(p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)    \
    }                                                                                                                  \
    ,
#define ON_WM_CONTEXTMENU()                                                                                            \
    {                                                                                                                  \
        WM_CONTEXTMENU, 0, 0, 0,                                                                                       \
            AFX_THUNK(p->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); return 0;)   \
    }                                                                                                                  \
    ,
#define AFX_ON_MOUSE(msg, fn)                                                                                          \
    {                                                                                                                  \
        msg, 0, 0, 0, AFX_THUNK(p->fn(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)                           \
    }                                                                                                                  \
    ,
#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_MOUSEMOVE() AFX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)

// LRESULT Handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {                                                                                                                  \
        message, 0, 0, 0, AFX_THUNK(return (p->*(memberFxn))(wParam, lParam);)                                         \
    }                                                                                                                  \
    ,

// void Handler()
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {                                                                                                                  \
        WM_COMMAND, CN_COMMAND, (id), (id), AFX_THUNK((p->*(memberFxn))(); return 0;)                                  \
    }                                                                                                                  \
    ,
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {                                                                                                                  \
        WM_COMMAND, CN_COMMAND, (id), (idLast), AFX_THUNK((p->*(memberFxn))(static_cast<UINT>(wParam)); return 0;)     \
    }                                                                                                                  \
    ,
// (command entries are called with the command id in wParam)
// void Handler() for a control's notification code
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {                                                                                                                  \
        WM_COMMAND, (wNotifyCode), (id), (id), AFX_THUNK((p->*(memberFxn))(); return 0;)                               \
    }                                                                                                                  \
    ,
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// void Handler(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {                                                                                                                  \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, (id), (id),                                                                  \
            AFX_THUNK((p->*(memberFxn))(static_cast<CCmdUI*>(pExtra)); return 0;)                                      \
    }                                                                                                                  \
    ,

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    CCmdTarget() noexcept;

    // Looks for a command or update handler of nID with nCode in the map
    // chain and calls it; TRUE when one was found. With pHandlerInfo set it
    // only tells whether one exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

  protected:
    // The first entry for a window message in the map chain, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage);

  public:
    // COM: the object's reference count starts at 1 (its creator's).
    // Interfaces come from the interface map chain; an aggregated object
    // hands its unknown methods to the outer unknown.
    DWORD InternalQueryInterface(const void* piid, LPVOID* ppvObj);
    DWORD InternalAddRef();
    DWORD InternalRelease();
    DWORD ExternalQueryInterface(const void* piid, LPVOID* ppvObj);
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    // The unknown that callers hold: the outer one when aggregated.
    LPUNKNOWN GetControllingUnknown();
    LPUNKNOWN GetInterface(const void* piid);
    LPDISPATCH GetIDispatch(BOOL bAddRef);
    void EnableAggregation();
    void EnableAutomation();
    // At the last release; deletes the object.
    virtual void OnFinalRelease();

    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
    static const AFX_DISPMAP* GetThisDispatchMap();
    virtual const AFX_DISPMAP* GetDispatchMap() const;
    // The dispatch interface's type information, for IDispatch::GetTypeInfo.
    virtual HRESULT GetDispatchTypeInfo(LCID lcid, ITypeInfo** ppTypeInfo);

    long m_dwRef = 1;
    LPUNKNOWN m_pOuterUnknown = nullptr;
    BOOL m_bAggregation = FALSE;
    BOOL m_bAutomation = FALSE;

    // The object's own unknown (the inner one of an aggregate).
    class XInnerUnknown : public IUnknown
    {
      public:
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
        CCmdTarget* m_pThis = nullptr;
    } m_xInnerUnknown;
    // IDispatch from the dispatch map chain.
    class XDispatch : public IDispatch
    {
      public:
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
        STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
        STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
        STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
        STDMETHOD(Invoke)
        (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
         EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
        CCmdTarget* m_pThis = nullptr;
    } m_xDispatch;
    const AFX_DISPMAP_ENTRY* FindDispEntry(DISPID dispid) const;
};

// The state of one user-interface element of a command (a menu item) while
// its update handler runs.
class CCmdUI
{
  public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    UINT m_nID;
    UINT m_nIndex;
    CMenu* m_pMenu; // the menu holding the item, or null
    CWnd* m_pOther; // a control standing for the command, or null
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(LPCSTR lpszText);

    // Runs the update handler found through pTarget; without one, a menu
    // item is disabled when bDisableIfNoHndler (and it has no command handler).
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
