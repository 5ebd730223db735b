// A small OLE container for tests: a frame window, one site with in-place
// activation and ambient properties, a property bag from a table, an event
// sink and a message pump with a deadline.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <servprov.h>
#include <urlmon.h>

#include <functional>
#include <string>
#include <vector>

namespace oletest
{

// Pumps messages until done() or the deadline; true when done() came true.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Pumps whatever is queued now.
void PumpPending();

std::wstring Wide(const char* gbk);   // ANSI code page to UTF-16
std::string Narrow(const wchar_t* w); // UTF-16 to the ANSI code page

// A page's bind host: makes monikers relative to its base URL and records
// the names it was asked for.
class CTestBindHost : public IBindHost
{
  public:
    explicit CTestBindHost(const wchar_t* base) : m_base(base)
    {
    }
    virtual ~CTestBindHost() = default;
    std::vector<std::wstring> m_names;

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk, DWORD dwReserved) override;
    HRESULT STDMETHODCALLTYPE MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                                   void** ppvObj) override;
    HRESULT STDMETHODCALLTYPE MonikerBindToObject(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                                  void** ppvObj) override;

  private:
    std::wstring m_base;
    long m_nRef = 1;
};

// One site holding one control; also its frame and its document window.
class CTestSite : public IOleClientSite,
                  public IOleInPlaceSite,
                  public IOleInPlaceFrame,
                  public IDispatch,
                  public IServiceProvider
{
  public:
    CTestSite();
    virtual ~CTestSite();
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override;
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override;
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) override;
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE scrollExtant) override;
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) override;
    // IOleInPlaceUIWindow / IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT lprectBorder) override;
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU hmenuShared) override;
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR pszStatusText) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg, WORD wID) override;
    // IDispatch: the ambient properties (UserMode)
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IServiceProvider: the bind host, when the test gives one
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppv) override;

    // A top-level window of the given client size that holds the control.
    bool CreateFrame(int cx, int cy);
    // Puts the control in: client site, then the verb (in-place activation).
    HRESULT Embed(IUnknown* control, LONG verb = OLEIVERB_INPLACEACTIVATE);
    // Deactivates, closes and lets go of the control.
    void Unembed();
    // The page's URL: the container's moniker (empty: none).
    void SetPageUrl(const wchar_t* url);

    HWND m_hWnd = nullptr;
    RECT m_rcPos = {0, 0, 200, 100};
    IOleObject* m_pObject = nullptr;
    BOOL m_bUserMode = TRUE;
    bool m_bAnswerUserMode = true;
    int m_nInPlaceActivate = 0;
    int m_nInPlaceDeactivate = 0;
    int m_nUIActivate = 0;
    IMoniker* m_pPageMoniker = nullptr;
    IBindHost* m_pBindHost = nullptr; // not owned

  private:
    long m_nRef = 1;
};

// IPropertyBag over a table of names and values; writes are recorded in order.
class CTestPropertyBag : public IPropertyBag
{
  public:
    struct Item
    {
        std::wstring name;
        VARIANT value;
    };
    CTestPropertyBag() = default;
    virtual ~CTestPropertyBag();
    void Add(const wchar_t* name, long value);
    void Add(const wchar_t* name, const wchar_t* value);
    const Item* Find(const wchar_t* name) const;
    std::vector<Item> m_items;
    std::vector<std::wstring> m_writes; // names in the order written

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR pszPropName, VARIANT* pVar) override;

  private:
    long m_nRef = 1;
};

// An event sink: every Invoke with its DISPID and its I4 arguments.
class CTestEventSink : public IDispatch
{
  public:
    explicit CTestEventSink(const IID& iid) : m_iid(iid)
    {
    }
    virtual ~CTestEventSink() = default;
    struct Event
    {
        DISPID dispid;
        std::vector<long> args;
    };
    std::vector<Event> m_events;
    // Connects to the control's connection point of m_iid.
    HRESULT Connect(IUnknown* control);
    void Disconnect();

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  private:
    IID m_iid;
    IConnectionPoint* m_pCP = nullptr;
    DWORD m_dwCookie = 0;
    long m_nRef = 1;
};

// The default (name null) or named text value of a key under
// HKEY_CLASSES_ROOT, "<none>" when there is none; whether the key exists.
std::string KeyValue(const std::string& key, const char* name = nullptr);
bool KeyExists(const std::string& key);

// Property get/put through IDispatch by DISPID.
HRESULT GetProperty(IUnknown* control, DISPID id, VARIANT* out);
HRESULT PutProperty(IUnknown* control, DISPID id, const VARIANT& value);

} // namespace oletest
