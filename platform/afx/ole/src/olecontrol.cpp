// COleControl: state, events, the site, in-place activation, the window and
// drawing.
#include "afxctl.h"

#include <stdarg.h>

namespace
{
// Pixels and HIMETRIC (0.01 mm) at the screen's resolution.
long PixelsToHimetric(int px, int dpi)
{
    // An inch is 2540 HIMETRIC. At 96 dpi 100 pixels make 2646 (2645.8, rounded by MulDiv), and
    // HimetricToPixels() turns 2646 back into 100.
    return MulDiv(px, 2540, dpi);
}
int HimetricToPixels(long hm, int dpi)
{
    return MulDiv(hm, dpi, 2540);
}
int ScreenDpi(bool x)
{
    HDC dc = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(dc, x ? LOGPIXELSX : LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    // The result serves as a divisor in PixelsToHimetric(), so a zero is replaced by 96, the usual
    // screen value.
    return dpi > 0 ? dpi : 96;
}
} // namespace

IMPLEMENT_DYNAMIC(COleControlModule, CWinApp)

BOOL COleControlModule::InitInstance()
{
    return CWinApp::InitInstance();
}

namespace
{
// The window class of the module's controls, given back when the module
// goes (a host may load it again at another address).
char g_szControlClass[96];
} // namespace

int COleControlModule::ExitInstance()
{
    // Empty until CreateControlWindow() has registered a class; clearing the name makes a second
    // call skip the unregistering.
    if (g_szControlClass[0])
        ::UnregisterClassA(g_szControlClass, AfxGetInstanceHandle());
    g_szControlClass[0] = 0;
    return CWinApp::ExitInstance();
}

IMPLEMENT_DYNAMIC(COleControl, CWnd)

BEGIN_MESSAGE_MAP(COleControl, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(COleControl, CWnd)
INTERFACE_PART(COleControl, IID_IOleObject, OleObject)
INTERFACE_PART(COleControl, IID_IOleInPlaceObject, OleInPlaceObject)
INTERFACE_PART(COleControl, IID_IOleWindow, OleInPlaceObject)
INTERFACE_PART(COleControl, IID_IOleInPlaceActiveObject, OleInPlaceActiveObject)
INTERFACE_PART(COleControl, IID_IOleControl, OleControl)
INTERFACE_PART(COleControl, IID_IViewObject, ViewObject)
INTERFACE_PART(COleControl, IID_IViewObject2, ViewObject)
INTERFACE_PART(COleControl, IID_IPersistStreamInit, PersistStreamInit)
INTERFACE_PART(COleControl, IID_IPersist, PersistStreamInit)
INTERFACE_PART(COleControl, IID_IPersistPropertyBag, PersistPropertyBag)
INTERFACE_PART(COleControl, IID_IProvideClassInfo, ProvideClassInfo)
INTERFACE_PART(COleControl, IID_IProvideClassInfo2, ProvideClassInfo)
INTERFACE_PART(COleControl, IID_IConnectionPointContainer, ConnPtContainer)
INTERFACE_PART(COleControl, IID_ISpecifyPropertyPages, SpecifyPropertyPages)
END_INTERFACE_MAP()

const AFX_EVENTMAP* COleControl::GetThisEventMap()
{
    // One terminating entry and no base map: FireEvent() takes the DISPID and argument types from
    // its caller and reads no map.
    static const AFX_EVENTMAP_ENTRY entries[] = {{nullptr, 0, nullptr}};
    static const AFX_EVENTMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_EVENTMAP* COleControl::GetEventMap() const
{
    return GetThisEventMap();
}

// The event connection point starts without an interface; InitializeIIDs() supplies it. The lock
// taken in the body keeps the module loaded until the destructor returns it.
COleControl::COleControl() : m_xEventConnPt(this, nullptr), m_xPropConnPt(this, &IID_IPropertyNotifySink)
{
    // A control has a size before any container gives it one.
    m_cxExtent = PixelsToHimetric(100, ScreenDpi(true));
    m_cyExtent = PixelsToHimetric(50, ScreenDpi(false));
    EnableAutomation();
    AfxOleLockApp();
}

COleControl::~COleControl()
{
    if (m_hWnd)
        DestroyWindow();
    m_xEventConnPt.ReleaseAll();
    m_xPropConnPt.ReleaseAll();
    ReleaseSiteObjects();
    if (m_pClientSite)
        m_pClientSite->Release();
    if (m_pOleAdviseHolder)
        m_pOleAdviseHolder->Release();
    if (m_pViewAdviseSink)
        m_pViewAdviseSink->Release();
    AfxOleUnlockApp();
}

// Keeps the pointers, not copies, so both IIDs must outlive the control. Until an events IID is
// set, FireEvent() returns at once and FindConnectionPoint() offers no event point.
void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents)
{
    m_piidPrimary = piidPrimary;
    m_piidEvents = piidEvents;
    m_xEventConnPt.m_piid = piidEvents;
}

void COleControl::OnFinalRelease()
{
    // The window's handlers use the object: it goes first.
    if (m_hWnd)
        DestroyWindow();
    delete this;
}

// The new state is stored before the event, so a sink that asks for it sees the value it was told.
void COleControl::InternalSetReadyState(long lNewState)
{
    if (m_lReadyState == lNewState)
        return;
    m_lReadyState = lNewState;
    FireReadyStateChange();
}

void COleControl::FireReadyStateChange()
{
    FireEvent(DISPID_READYSTATECHANGE, reinterpret_cast<const BYTE*>(VTS_I4), m_lReadyState);
}

// pbParams is a zero-terminated string of VT_ codes, one byte for each variadic argument, in the
// order passed. Events fired while frozen are dropped, not queued.
void COleControl::FireEvent(DISPID dispid, const BYTE* pbParams, ...)
{
    if (m_nFreezeEvents > 0 || !m_piidEvents)
        return;
    // Arguments go in reverse order into the argument array.
    size_t count = pbParams ? strlen(reinterpret_cast<const char*>(pbParams)) : 0;
    std::vector<VARIANT> args(count);
    va_list ap;
    va_start(ap, pbParams);
    // With the codes VT_I4, VT_BOOL the long lands in args[1] and the flag in args[0], since
    // IDispatch::Invoke expects the last argument first.
    for (size_t i = 0; i < count; ++i)
    {
        VARIANT& v = args[count - 1 - i];
        ::VariantInit(&v);
        switch (pbParams[i])
        {
        case VT_I4:
            v.vt = VT_I4;
            v.lVal = va_arg(ap, long);
            break;
        case VT_BOOL:
            v.vt = VT_BOOL;
            v.boolVal = va_arg(ap, int) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_BSTR:
            v.vt = VT_BSTR;
            v.bstrVal = AfxAllocSysString(va_arg(ap, LPCSTR));
            break;
        default:
            break;
        }
    }
    va_end(ap);
    DISPPARAMS params = {count ? args.data() : nullptr, nullptr, static_cast<UINT>(count), 0};
    // A sink may disconnect itself inside its call: the list is a copy.
    for (IUnknown* unk : m_xEventConnPt.GetSinks())
    {
        // Advise() may have stored the sink under its own event interface, so IDispatch is asked
        // for here.
        IDispatch* disp = nullptr;
        if (SUCCEEDED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) && disp)
        {
            disp->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            disp->Release();
        }
        unk->Release();
    }
    // Frees the BSTRs allocated above; the sinks merely borrowed the arguments for the length of
    // each call.
    for (VARIANT& v : args)
        ::VariantClear(&v);
}

void COleControl::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

void COleControl::BoundPropertyChanged(DISPID dispid)
{
    for (IUnknown* unk : m_xPropConnPt.GetSinks())
    {
        IPropertyNotifySink* sink = nullptr;
        if (SUCCEEDED(unk->QueryInterface(IID_IPropertyNotifySink, reinterpret_cast<void**>(&sink))) && sink)
        {
            sink->OnChanged(dispid);
            sink->Release();
        }
        unk->Release();
    }
}

// Serves two audiences: the window repaints itself, and the view sink tells a container that draws
// through IViewObject::Draw() that its picture is stale. The -1 stands for the whole object.
void COleControl::InvalidateControl(LPCRECT lpRect)
{
    if (m_hWnd)
        InvalidateRect(lpRect, FALSE);
    if (m_pViewAdviseSink)
        m_pViewAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
}

// TRUE is the answer whenever the container cannot be asked: no site, no IDispatch, a failed
// property read or a value that does not convert to VT_BOOL.
BOOL COleControl::AmbientUserMode()
{
    BOOL userMode = TRUE;
    IDispatch* disp = nullptr;
    if (m_pClientSite && SUCCEEDED(m_pClientSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) &&
        disp)
    {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        VARIANT v;
        ::VariantInit(&v);
        // The value is converted in place, so a container that answers with a VT_I4 of 1 counts as
        // TRUE as well.
        if (SUCCEEDED(disp->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                   &v, nullptr, nullptr)) &&
            SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_BOOL)))
            userMode = v.boolVal != VARIANT_FALSE;
        ::VariantClear(&v);
        disp->Release();
    }
    return userMode;
}

void COleControl::GetControlSize(int* pcx, int* pcy)
{
    *pcx = HimetricToPixels(m_cxExtent, ScreenDpi(true));
    *pcy = HimetricToPixels(m_cyExtent, ScreenDpi(false));
}

// The control goes in first, because Open() resolves the path through its client site. A null path
// reopens the stored one.
BOOL COleControl::Load(LPCSTR lpszNewPath, CDataPathProperty& prop)
{
    prop.SetControl(this);
    return prop.Open(lpszNewPath, this);
}

void COleControl::OnSetClientSite()
{
}

// No pages by default, which makes OnProperties() return FALSE and GetPages() hand out an empty
// list.
LPCLSID COleControl::GetPropPageIDs(ULONG& cPropPages)
{
    cPropPages = 0;
    return nullptr;
}

HRESULT COleControl::GetTypeLib(LCID, LPTYPELIB* ppTypeLib)
{
    *ppTypeLib = nullptr;
    return TYPE_E_CANTLOADLIBRARY;
}

HRESULT COleControl::GetDispatchTypeInfo(LCID lcid, ITypeInfo** ppTypeInfo)
{
    *ppTypeInfo = nullptr;
    if (!m_piidPrimary)
        return E_NOTIMPL;
    ITypeLib* tl = nullptr;
    HRESULT hr = GetTypeLib(lcid, &tl);
    if (FAILED(hr))
        return hr;
    hr = tl->GetTypeInfoOfGuid(*m_piidPrimary, ppTypeInfo);
    tl->Release();
    return hr;
}

// The new site is referenced before the old one is released, so setting the same site again cannot
// destroy it.
void COleControl::SetClientSite(LPOLECLIENTSITE pSite)
{
    if (pSite)
        pSite->AddRef();
    if (m_pClientSite)
        m_pClientSite->Release();
    m_pClientSite = pSite;
}

// Nulling the pointers lets the destructor run this again after a deactivation, and makes the next
// activation ask the site anew.
void COleControl::ReleaseSiteObjects()
{
    if (m_pInPlaceDoc)
        m_pInPlaceDoc->Release();
    if (m_pInPlaceFrame)
        m_pInPlaceFrame->Release();
    if (m_pInPlaceSite)
        m_pInPlaceSite->Release();
    m_pInPlaceDoc = nullptr;
    m_pInPlaceFrame = nullptr;
    m_pInPlaceSite = nullptr;
}

BOOL COleControl::CreateControlWindow(HWND hWndParent, const CRect& rcPos, LPCRECT)
{
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    lstrcpynA(g_szControlClass, cls, sizeof g_szControlClass);
    return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rcPos.left, rcPos.top,
                    rcPos.Width(), rcPos.Height(), hWndParent, nullptr);
}

// Works in two steps, each skipped when already done: in-place activation, which ends with a
// window inside the container, then UI activation if asked for. A failure in the first step gives
// the site pointers back, so the next try starts afresh.
HRESULT COleControl::OnActivateInPlace(BOOL bUIActivate, LPMSG)
{
    if (!m_pClientSite)
        return E_UNEXPECTED;
    if (!m_bInPlaceActive)
    {
        if (!m_pInPlaceSite &&
            FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&m_pInPlaceSite))))
            return E_NOINTERFACE;
        // A site refuses with S_FALSE, which is a success code, hence the test against S_OK
        // instead of FAILED().
        if (m_pInPlaceSite->CanInPlaceActivate() != S_OK)
        {
            ReleaseSiteObjects();
            return E_FAIL;
        }
        m_pInPlaceSite->OnInPlaceActivate();
        HWND parent = nullptr;
        m_pInPlaceSite->GetWindow(&parent);
        RECT pos = {0, 0, 0, 0}, clip = {0, 0, 0, 0};
        OLEINPLACEFRAMEINFO info = {};
        info.cb = sizeof info;
        // GetWindowContext() overwrites both pointers, so references from earlier go first.
        if (m_pInPlaceFrame)
            m_pInPlaceFrame->Release();
        if (m_pInPlaceDoc)
            m_pInPlaceDoc->Release();
        m_pInPlaceFrame = nullptr;
        m_pInPlaceDoc = nullptr;
        m_pInPlaceSite->GetWindowContext(&m_pInPlaceFrame, &m_pInPlaceDoc, &pos, &clip, &info);
        m_rcPos = pos;
        BOOL ok;
        if (m_hWnd)
        {
            ::SetParent(m_hWnd, parent);
            ok = OnSetObjectRects(&pos, &clip);
        }
        else
            ok = CreateControlWindow(parent, m_rcPos, &clip);
        if (!ok || !m_hWnd)
        {
            // Takes back OnInPlaceActivate(), which the site has already been told.
            m_pInPlaceSite->OnInPlaceDeactivate();
            ReleaseSiteObjects();
            return E_FAIL;
        }
        m_bInPlaceActive = TRUE;
        ShowWindow(SW_SHOW);
    }
    if (bUIActivate && !m_bUIActive)
    {
        // Set before the calls out: the site, the frame or SetFocus() may lead back here, and the
        // flag stops a second round.
        m_bUIActive = TRUE;
        m_pInPlaceSite->OnUIActivate();
        if (m_pInPlaceFrame)
            m_pInPlaceFrame->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
        if (m_pInPlaceDoc)
            m_pInPlaceDoc->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
        if (m_hWnd && ::GetFocus() != m_hWnd)
            SetFocus();
    }
    return S_OK;
}

// The flag is cleared first, so re-entrant and repeated calls return at once; then the frame and
// the document forget the active object before the site hears of it.
HRESULT COleControl::OnUIDeactivate()
{
    if (!m_bUIActive)
        return S_OK;
    m_bUIActive = FALSE;
    if (m_pInPlaceFrame)
        m_pInPlaceFrame->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceDoc)
        m_pInPlaceDoc->SetActiveObject(nullptr, nullptr);
    if (m_pInPlaceSite)
        m_pInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

// The order matters: the UI state goes while the frame and document pointers still exist, then the
// window, then those pointers, and last comes the notification to the site.
HRESULT COleControl::OnInPlaceDeactivate()
{
    if (!m_bInPlaceActive)
        return S_OK;
    OnUIDeactivate();
    m_bInPlaceActive = FALSE;
    if (m_hWnd)
        DestroyWindow();
    // The site may release the control here: nothing of it is used after.
    LPOLEINPLACESITE site = m_pInPlaceSite;
    m_pInPlaceSite = nullptr;
    ReleaseSiteObjects();
    if (site)
    {
        site->OnInPlaceDeactivate();
        site->Release();
    }
    return S_OK;
}

HRESULT COleControl::OnClose()
{
    // Deactivation and the advise sinks may drop the last outside references; this one keeps the
    // object alive until ExternalRelease(), after which no member is touched.
    ExternalAddRef();
    OnInPlaceDeactivate();
    if (m_hWnd)
        DestroyWindow();
    if (m_pOleAdviseHolder)
        m_pOleAdviseHolder->SendOnClose();
    ExternalRelease();
    return S_OK;
}

BOOL COleControl::OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    m_rcPos = *lprcPosRect;
    if (m_hWnd)
        MoveWindow(m_rcPos.left, m_rcPos.top, m_rcPos.Width(), m_rcPos.Height(), TRUE);
    return TRUE;
}

BOOL COleControl::OnProperties(LPMSG, HWND hWndParent, LPCRECT)
{
    ULONG count = 0;
    LPCLSID pages = GetPropPageIDs(count);
    if (!count)
        return FALSE;
    // The property frame gets the controlling unknown, so with an aggregated control the pages
    // talk to the outer object.
    LPUNKNOWN unk = GetControllingUnknown();
    CLSID clsid;
    GetClassID(&clsid);
    HRESULT hr =
        ::OleCreatePropertyFrame(hWndParent, 0, 0, nullptr, 1, &unk, count, pages, LOCALE_USER_DEFAULT, 0, nullptr);
    return SUCCEEDED(hr);
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&)
{
}

// A metafile is recorded as a whole, so the bounds serve as the invalid area too.
void COleControl::OnDrawMetafile(CDC* pDC, const CRect& rcBounds)
{
    OnDraw(pDC, rcBounds, rcBounds);
}

void COleControl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect invalid(dc.m_ps.rcPaint);
    OnDraw(&dc, client, invalid);
}

// Connection points

COleConnPt::~COleConnPt()
{
    ReleaseAll();
}

// The list is emptied before the sinks are released, since a Release() may come back through
// Unadvise(), which then finds no connection instead of a half-walked vector.
void COleConnPt::ReleaseAll()
{
    std::vector<Sink> sinks;
    sinks.swap(m_sinks);
    for (Sink& s : sinks)
        s.pUnk->Release();
}

// Every pointer carries a reference that the caller must release; without it a sink that unadvises
// itself during a call could die under the caller's loop.
std::vector<IUnknown*> COleConnPt::GetSinks() const
{
    std::vector<IUnknown*> out;
    out.reserve(m_sinks.size());
    for (const Sink& s : m_sinks)
    {
        s.pUnk->AddRef();
        out.push_back(s.pUnk);
    }
    return out;
}

// The point is a member of the control and has no lifetime of its own, so its references count on
// the control.
STDMETHODIMP_(ULONG) COleConnPt::AddRef()
{
    return m_pOwner->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleConnPt::Release()
{
    try
    {
        return m_pOwner->ExternalRelease();
    }
    catch (...)
    {
        AfxComBoundaryResult();
        return 0;
    }
}

STDMETHODIMP COleConnPt::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
    if (!ppvObj)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint)
    {
        *ppvObj = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleConnPt::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = m_piid ? *m_piid : IID_NULL;
    return S_OK;
}

STDMETHODIMP COleConnPt::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = &m_pOwner->m_xConnPtContainer;
    // Counted through the point, the reference lands on the control, which the container part
    // belongs to as well.
    AddRef();
    return S_OK;
}

STDMETHODIMP COleConnPt::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink || !pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    try
    {
        // The sink must speak the interface (an event sink at least IDispatch).
        IUnknown* sink = nullptr;
        // A property sink must supply IPropertyNotifySink itself; an event sink may lack the
        // events IID and still connect through IDispatch. Comparing addresses works because the
        // constructor hands over &IID_IPropertyNotifySink.
        if (FAILED(pUnkSink->QueryInterface(*m_piid, reinterpret_cast<void**>(&sink))) &&
            (m_piid == &IID_IPropertyNotifySink ||
             FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)))))
            return CONNECT_E_CANNOTCONNECT;
        m_sinks.push_back({m_dwNextCookie, sink});
        *pdwCookie = m_dwNextCookie++;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleConnPt::Unadvise(DWORD dwCookie)
{
    try
    {
        for (size_t i = 0; i < m_sinks.size(); ++i)
            if (m_sinks[i].dwCookie == dwCookie)
            {
                IUnknown* unk = m_sinks[i].pUnk;
                // Taken out of the list before the Release(), which may re-enter and change the
                // vector.
                m_sinks.erase(m_sinks.begin() + static_cast<ptrdiff_t>(i));
                unk->Release();
                return S_OK;
            }
        return CONNECT_E_NOCONNECTION;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleConnPt::EnumConnections(IEnumConnections** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}
