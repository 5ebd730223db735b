/*
 * Plays the container side for the control tests: one site object acts as client site, in-place
 * site, frame, ambient dispatch and service provider, while a bind host, a property bag and an
 * event sink record what the control does with them. A test embeds a control through the site,
 * which keeps one reference until Unembed deactivates, closes and releases it. The COM objects
 * count references but never delete themselves, so their lifetime is the test's scope. The free
 * functions pump messages, convert text, read registry keys and get or put properties through
 * IDispatch.
 */
#include "olecontainer.h"

namespace oletest
{

// Returns whether the condition came true within the time. It is tested before the pump, after it
// and once more at the deadline; with a timeout of 0 no message is dispatched.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        if (done())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (::GetTickCount() - start >= timeoutMs)
            return done();
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // If the condition still fails, the wait below lasts at most 10 ms. A change that sends no
        // message is thus noticed on the next round without a busy loop.
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpPending()
{
    MSG msg;
    // Runs until the queue is empty, so messages posted by the handlers are dispatched too. It
    // does not wait for later ones.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

std::wstring Wide(const char* s)
{
    // The count includes the closing zero: "ab" gives 3 and a string of length 2. It is 0 on
    // failure and 1 for empty text, and both end as an empty string without a second call.
    // Otherwise that call writes its zero onto the string's own terminator.
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    return w;
}

std::string Narrow(const wchar_t* w)
{
    // The length is in bytes, not characters: two Chinese characters under code page 936 give 5,
    // so the string holds 4. Characters the code page lacks become its default character.
    int n = ::WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_ACP, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// CTestSite

CTestSite::CTestSite() = default;

// Frees the page moniker and the window only. An embedded control is not released here, so Unembed
// has to come first.
CTestSite::~CTestSite()
{
    if (m_pPageMoniker)
        m_pPageMoniker->Release();
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

ULONG CTestSite::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRef));
}

ULONG CTestSite::Release()
{
    // Owned by the test: never deleted through COM.
    long n = ::InterlockedDecrement(&m_nRef);
    return static_cast<ULONG>(n);
}

HRESULT CTestSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Each interface has its own base subobject, so the cast picks the pointer with the right
    // function table. IUnknown is always answered with the client site's pointer, which keeps the
    // identity of the object stable.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceFrame || riid == IID_IOleInPlaceUIWindow)
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else if (riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IServiceProvider)
        *ppv = static_cast<IServiceProvider*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CTestSite::SaveObject()
{
    return S_OK;
}

HRESULT CTestSite::GetMoniker(DWORD, DWORD dwWhichMoniker, IMoniker** ppmk)
{
    *ppmk = nullptr;
    // Only the container's moniker is known, the page set by SetPageUrl. Other kinds, or no page,
    // fail. The caller gets its own reference and has to release it.
    if (dwWhichMoniker != OLEWHICHMK_CONTAINER || !m_pPageMoniker)
        return E_FAIL;
    m_pPageMoniker->AddRef();
    *ppmk = m_pPageMoniker;
    return S_OK;
}

HRESULT CTestSite::GetContainer(IOleContainer** ppContainer)
{
    *ppContainer = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTestSite::ShowObject()
{
    return S_OK;
}

HRESULT CTestSite::OnShowWindow(BOOL)
{
    return S_OK;
}

HRESULT CTestSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

HRESULT CTestSite::GetWindow(HWND* phwnd)
{
    *phwnd = m_hWnd;
    // Fails until CreateFrame has made a window; a site can be used without one.
    return m_hWnd ? S_OK : E_FAIL;
}

HRESULT CTestSite::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

HRESULT CTestSite::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT CTestSite::OnInPlaceActivate()
{
    ++m_nInPlaceActivate;
    return S_OK;
}

HRESULT CTestSite::OnUIActivate()
{
    ++m_nUIActivate;
    return S_OK;
}

HRESULT CTestSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                    LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    *ppFrame = static_cast<IOleInPlaceFrame*>(this);
    // The frame pointer is a new reference that the control releases. No document window is given,
    // which by the OLE rules means that it is the same as the frame. The clip equals the position,
    // so nothing is cut off.
    AddRef();
    *ppDoc = nullptr;
    *lprcPosRect = m_rcPos;
    *lprcClipRect = m_rcPos;
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = m_hWnd;
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
    return S_OK;
}

HRESULT CTestSite::Scroll(SIZE)
{
    return E_NOTIMPL;
}

HRESULT CTestSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT CTestSite::OnInPlaceDeactivate()
{
    ++m_nInPlaceDeactivate;
    return S_OK;
}

HRESULT CTestSite::DiscardUndoState()
{
    return S_OK;
}

HRESULT CTestSite::DeactivateAndUndo()
{
    return S_OK;
}

HRESULT CTestSite::OnPosRectChange(LPCRECT)
{
    return S_OK;
}

HRESULT CTestSite::GetBorder(LPRECT)
{
    // Refuses tool space around the frame, so the control gets no room for toolbars.
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT CTestSite::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT CTestSite::SetBorderSpace(LPCBORDERWIDTHS)
{
    return S_OK;
}

HRESULT CTestSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR)
{
    return S_OK;
}

HRESULT CTestSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS)
{
    return S_OK;
}

HRESULT CTestSite::SetMenu(HMENU, HOLEMENU, HWND)
{
    return S_OK;
}

HRESULT CTestSite::RemoveMenus(HMENU)
{
    return S_OK;
}

HRESULT CTestSite::SetStatusText(LPCOLESTR)
{
    return S_OK;
}

HRESULT CTestSite::EnableModeless(BOOL)
{
    return S_OK;
}

HRESULT CTestSite::TranslateAccelerator(LPMSG, WORD)
{
    // S_FALSE says the key was not used, which leaves it to the caller.
    return S_FALSE;
}

HRESULT CTestSite::GetTypeInfoCount(UINT* pctinfo)
{
    *pctinfo = 0;
    return S_OK;
}

HRESULT CTestSite::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CTestSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT CTestSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* pVarResult, EXCEPINFO*, UINT*)
{
    // The one ambient property this container knows. With m_bAnswerUserMode off it behaves like a
    // container without that property, so a test can see the control's fallback.
    if (dispIdMember == DISPID_AMBIENT_USERMODE && m_bAnswerUserMode && pVarResult)
    {
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = m_bUserMode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CTestSite::QueryService(REFGUID guidService, REFIID riid, void** ppv)
{
    *ppv = nullptr;
    // Without a host set by the test the service does not exist. Otherwise the host's own
    // QueryInterface decides on riid and adds the reference for the caller.
    if (guidService != SID_SBindHost || !m_pBindHost)
        return E_NOINTERFACE;
    return m_pBindHost->QueryInterface(riid, ppv);
}

ULONG CTestBindHost::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRef));
}

ULONG CTestBindHost::Release()
{
    return static_cast<ULONG>(::InterlockedDecrement(&m_nRef));
}

HRESULT CTestBindHost::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IBindHost)
    {
        *ppv = static_cast<IBindHost*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTestBindHost::CreateMoniker(LPOLESTR szName, IBindCtx*, IMoniker** ppmk, DWORD)
{
    // The name is recorded before it is resolved, so a test sees what the control asked for even
    // if no moniker can be made.
    m_names.push_back(szName);
    IMoniker* base = nullptr;
    HRESULT hr = ::CreateURLMonikerEx(nullptr, m_base.c_str(), &base, URL_MK_UNIFORM);
    if (FAILED(hr))
        return hr;
    hr = ::CreateURLMonikerEx(base, szName, ppmk, URL_MK_UNIFORM);
    // The reference to the base is dropped whether or not the second call succeeded; hr still
    // carries that call's result.
    base->Release();
    return hr;
}

HRESULT CTestBindHost::MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** ppvObj)
{
    *ppvObj = nullptr;
    // This host only makes monikers. Binding them is left to the caller.
    return E_NOTIMPL;
}

HRESULT CTestBindHost::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** ppvObj)
{
    *ppvObj = nullptr;
    return E_NOTIMPL;
}

namespace
{
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return ::DefWindowProcA(h, m, w, l);
}
} // namespace

bool CTestSite::CreateFrame(int cx, int cy)
{
    // The class is registered on each call. When it already exists the registration fails, but the
    // window is still created from the first one, so the result is not looked at.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "OleTestFrame";
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::RegisterClassA(&wc);
    // cx and cy are the client size. AdjustWindowRect adds borders and caption and makes left and
    // top negative, hence the differences below for the outer size.
    RECT r = {0, 0, cx, cy};
    ::AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    m_hWnd = ::CreateWindowExA(0, "OleTestFrame", "container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    return m_hWnd != nullptr;
}

HRESULT CTestSite::Embed(IUnknown* control, LONG verb)
{
    // This reference stays in m_pObject until Unembed, also when a later step fails.
    HRESULT hr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
    if (FAILED(hr))
        return hr;
    // The site has to be set before the verb runs, because activation asks it for the window and
    // the position.
    hr = m_pObject->SetClientSite(static_cast<IOleClientSite*>(this));
    if (FAILED(hr))
        return hr;
    return m_pObject->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(this), 0, m_hWnd, &m_rcPos);
}

void CTestSite::Unembed()
{
    // Nothing embedded, or already let go: a second call does nothing.
    if (!m_pObject)
        return;
    IOleInPlaceObject* ip = nullptr;
    // A control without in-place support skips this step and is still closed and released.
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip))))
    {
        ip->InPlaceDeactivate();
        ip->Release();
    }
    // The control leaves the running state without being saved. The site is detached next, while
    // m_pObject still holds the control, and the reference goes last.
    m_pObject->Close(OLECLOSE_NOSAVE);
    m_pObject->SetClientSite(nullptr);
    m_pObject->Release();
    m_pObject = nullptr;
}

void CTestSite::SetPageUrl(const wchar_t* url)
{
    if (m_pPageMoniker)
        m_pPageMoniker->Release();
    // Cleared before a new moniker is made, so a null, empty or unusable URL leaves no page and
    // not a released pointer.
    m_pPageMoniker = nullptr;
    if (url && *url)
        ::CreateURLMonikerEx(nullptr, url, &m_pPageMoniker, URL_MK_UNIFORM);
}

// CTestPropertyBag

CTestPropertyBag::~CTestPropertyBag()
{
    // The items own their values, so the strings among them are freed here.
    for (Item& i : m_items)
        ::VariantClear(&i.value);
}

void CTestPropertyBag::Add(const wchar_t* name, long value)
{
    Item i{name, {}};
    ::VariantInit(&i.value);
    i.value.vt = VT_I4;
    i.value.lVal = value;
    m_items.push_back(i);
}

void CTestPropertyBag::Add(const wchar_t* name, const wchar_t* value)
{
    Item i{name, {}};
    ::VariantInit(&i.value);
    i.value.vt = VT_BSTR;
    i.value.bstrVal = ::SysAllocString(value);
    // The stored copy shares the BSTR with the local item and takes it over, which is why the
    // local one is not cleared. Names are not checked for duplicates; Find returns the first.
    m_items.push_back(i);
}

const CTestPropertyBag::Item* CTestPropertyBag::Find(const wchar_t* name) const
{
    // Names are compared without regard to case. The result points into m_items, so it should not
    // be kept across an Add or Write.
    for (const Item& i : m_items)
        if (_wcsicmp(i.name.c_str(), name) == 0)
            return &i;
    return nullptr;
}

ULONG CTestPropertyBag::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRef));
}

ULONG CTestPropertyBag::Release()
{
    return static_cast<ULONG>(::InterlockedDecrement(&m_nRef));
}

HRESULT CTestPropertyBag::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IPropertyBag)
    {
        *ppv = static_cast<IPropertyBag*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTestPropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*)
{
    const Item* i = Find(pszPropName);
    // A missing name is an error to the caller, which the control takes as a reason to keep its
    // present value.
    if (!i)
        return E_INVALIDARG;
    // The type on entry is the type the caller wants, and it has to be saved before VariantInit
    // resets it to VT_EMPTY. A stored number 7 asked for as VT_BSTR comes back as the text "7";
    // VT_EMPTY accepts the stored type.
    VARTYPE want = pVar->vt;
    ::VariantInit(pVar);
    HRESULT hr = ::VariantCopy(pVar, const_cast<VARIANT*>(&i->value));
    if (SUCCEEDED(hr) && want != VT_EMPTY && want != pVar->vt)
        hr = ::VariantChangeType(pVar, pVar, 0, want);
    return hr;
}

HRESULT CTestPropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar)
{
    // Records each write in order, repeats included, while m_items keeps one value per name
    // written. A bag filled by a save can therefore be handed straight to a load.
    m_writes.push_back(pszPropName);
    for (Item& i : m_items)
        if (_wcsicmp(i.name.c_str(), pszPropName) == 0)
            return ::VariantCopy(&i.value, pVar);
    Item i{pszPropName, {}};
    ::VariantInit(&i.value);
    HRESULT hr = ::VariantCopy(&i.value, pVar);
    m_items.push_back(i);
    return hr;
}

// CTestEventSink

HRESULT CTestEventSink::Connect(IUnknown* control)
{
    IConnectionPointContainer* cpc = nullptr;
    HRESULT hr = control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
    if (FAILED(hr))
        return hr;
    // The connection point is kept because Disconnect needs it together with the cookie. The
    // container interface is only a way to reach it and is released at once.
    hr = cpc->FindConnectionPoint(m_iid, &m_pCP);
    cpc->Release();
    if (FAILED(hr))
        return hr;
    return m_pCP->Advise(static_cast<IDispatch*>(this), &m_dwCookie);
}

void CTestEventSink::Disconnect()
{
    if (m_pCP)
    {
        // Unadvise comes while the point is still held. Clearing the pointer afterwards turns a
        // second call into a no-op.
        m_pCP->Unadvise(m_dwCookie);
        m_pCP->Release();
        m_pCP = nullptr;
    }
}

ULONG CTestEventSink::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRef));
}

ULONG CTestEventSink::Release()
{
    return static_cast<ULONG>(::InterlockedDecrement(&m_nRef));
}

HRESULT CTestEventSink::QueryInterface(REFIID riid, void** ppv)
{
    // The event interface is a dispatch interface without functions of its own, so its id can be
    // answered with the plain IDispatch pointer. A connection point may ask for that id in Advise.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid)
    {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CTestEventSink::GetTypeInfoCount(UINT* pctinfo)
{
    *pctinfo = 0;
    return S_OK;
}

HRESULT CTestEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CTestEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT CTestEventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*, EXCEPINFO*,
                               UINT*)
{
    Event e{dispIdMember, {}};
    // Arguments arrive last first, so the loop runs from the end: for (a, b) rgvarg holds b, a,
    // and a is pushed first. An argument that is not VT_I4 is recorded as -1 to keep the positions
    // right.
    for (UINT i = pDispParams ? pDispParams->cArgs : 0; i > 0; --i)
    {
        const VARIANT& v = pDispParams->rgvarg[i - 1];
        e.args.push_back(v.vt == VT_I4 ? v.lVal : -1);
    }
    m_events.push_back(e);
    return S_OK;
}

std::string KeyValue(const std::string& key, const char* name)
{
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "<none>";
    char buf[512] = {};
    DWORD size = sizeof buf - 1;
    LONG r = ::RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS ? std::string(buf) : "<none>";
}

bool KeyExists(const std::string& key)
{
    HKEY h;
    // A key that cannot be opened for reading counts as absent, whatever the reason.
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

HRESULT GetProperty(IUnknown* control, DISPID id, VARIANT* out)
{
    IDispatch* d = nullptr;
    HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
    if (FAILED(hr))
        return hr;
    // A plain get has no arguments. The result is emptied first and belongs to the caller, who has
    // to clear it; if the control has no IDispatch, out is not touched.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ::VariantInit(out);
    hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
    d->Release();
    return hr;
}

HRESULT PutProperty(IUnknown* control, DISPID id, const VARIANT& value)
{
    IDispatch* d = nullptr;
    HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
    if (FAILED(hr))
        return hr;
    // A shallow copy, needed because the arguments are not const. A BSTR in it still belongs to
    // the caller and is not freed here.
    VARIANT arg = value;
    // A put has to pass its value as a named argument with this id, or IDispatch implementations
    // may refuse the call.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS p = {&arg, &named, 1, 1};
    hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
    d->Release();
    return hr;
}

} // namespace oletest
