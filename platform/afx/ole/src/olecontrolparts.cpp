// COleControl's interface parts: object, in-place object, active object,
// control, view, class information, connection points, property pages.
#include "afxctl.h"

// The parts work on the control's state: a method that needs the control recovers it as pThis
// through METHOD_PROLOGUE. A catch block around a body turns a C++ exception into an HRESULT
// through AfxComBoundaryResult(), as none may cross into the container.
IMPLEMENT_PART_UNKNOWN(COleControl, OleObject)
IMPLEMENT_PART_UNKNOWN(COleControl, OleInPlaceObject)
IMPLEMENT_PART_UNKNOWN(COleControl, OleInPlaceActiveObject)
IMPLEMENT_PART_UNKNOWN(COleControl, OleControl)
IMPLEMENT_PART_UNKNOWN(COleControl, ViewObject)
IMPLEMENT_PART_UNKNOWN(COleControl, ProvideClassInfo)
IMPLEMENT_PART_UNKNOWN(COleControl, ConnPtContainer)
IMPLEMENT_PART_UNKNOWN(COleControl, SpecifyPropertyPages)

// IOleObject

STDMETHODIMP COleControl::XOleObject::SetClientSite(LPOLECLIENTSITE pClientSite)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    try
    {
        // The hook runs with the new site already stored, and also for a null site, which is how a
        // container detaches; an override must expect m_pClientSite to be null.
        pThis->SetClientSite(pClientSite);
        pThis->OnSetClientSite();
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::GetClientSite(LPOLECLIENTSITE* ppClientSite)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = pThis->m_pClientSite;
    if (*ppClientSite)
        (*ppClientSite)->AddRef();
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::SetHostNames(LPCOLESTR, LPCOLESTR)
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::Close(DWORD)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    try
    {
        // OnClose() holds the control for its own duration; once it returns, the last reference
        // may be gone, so its result is passed on without touching pThis again.
        return pThis->OnClose();
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::SetMoniker(DWORD, LPMONIKER)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, LPMONIKER* ppmk)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!ppmk)
        return E_POINTER;
    *ppmk = nullptr;
    // The control keeps no moniker of its own and asks the site for one, so without a site there
    // is nothing to answer.
    if (!pThis->m_pClientSite)
        return E_UNEXPECTED;
    try
    {
        return pThis->m_pClientSite->GetMoniker(dwAssign, dwWhichMoniker, ppmk);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::InitFromData(LPDATAOBJECT, BOOL, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::GetClipboardData(DWORD, LPDATAOBJECT* ppDataObject)
{
    if (ppDataObject)
        *ppDataObject = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::DoVerb(LONG iVerb, LPMSG lpmsg, LPOLECLIENTSITE, LONG, HWND hwndParent,
                                             LPCRECT lprcPosRect)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    try
    {
        switch (iVerb)
        {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_UIACTIVATE:
            return pThis->OnActivateInPlace(TRUE, lpmsg);
        // FALSE stops OnActivateInPlace() after its first step: the window is there, while the
        // frame's active object is left alone and SetFocus() is not called.
        case OLEIVERB_INPLACEACTIVATE:
            return pThis->OnActivateInPlace(FALSE, lpmsg);
        case OLEIVERB_HIDE:
            // The frame and the document drop the active object before its window is hidden.
            pThis->OnUIDeactivate();
            if (pThis->m_hWnd)
                pThis->ShowWindow(SW_HIDE);
            return S_OK;
        case OLEIVERB_PROPERTIES:
            // FALSE covers both a control without pages and a property frame that failed to open;
            // either becomes E_FAIL.
            return pThis->OnProperties(lpmsg, hwndParent, lprcPosRect) ? S_OK : E_FAIL;
        default:
            // Predefined verbs without a case are negative and fail, for example OLEIVERB_OPEN,
            // -2, with E_NOTIMPL. A positive verb, such as 3, gets OLEOBJ_S_INVALIDVERB, a success
            // code, so SUCCEEDED() is true for it.
            return iVerb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
        }
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::EnumVerbs(LPENUMOLEVERB* ppEnumOleVerb)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    try
    {
        // The verbs come from the registry entries of the class, so what is registered there and
        // what DoVerb() handles must agree.
        CLSID clsid;
        pThis->GetClassID(&clsid);
        return ::OleRegEnumVerbs(clsid, ppEnumOleVerb);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::Update()
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::IsUpToDate()
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::GetUserClassID(CLSID* pClsid)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!pClsid)
        return E_POINTER;
    try
    {
        return pThis->GetClassID(pClsid);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!pszUserType)
        return E_POINTER;
    *pszUserType = nullptr;
    try
    {
        CLSID clsid;
        pThis->GetClassID(&clsid);
        if (SUCCEEDED(::OleRegGetUserType(clsid, dwFormOfType, pszUserType)) && *pszUserType)
            return S_OK;
        // Not registered: the module's own name of the type.
        WCHAR name[256];
        // LoadStringW() returns the length without the terminator, at most 255 here. "Clock" gives
        // n = 5 and an allocation of 6 characters, 12 bytes; a missing string gives 0 and E_FAIL.
        // The memory comes from the task allocator, since the caller frees it.
        int n = ::LoadStringW(AfxGetResourceHandle(), pThis->GetUserTypeNameID(), name, 256);
        if (n <= 0)
            return E_FAIL;
        *pszUserType = static_cast<LPOLESTR>(::CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
        if (!*pszUserType)
            return E_OUTOFMEMORY;
        memcpy(*pszUserType, name, (n + 1) * sizeof(WCHAR));
        (*pszUserType)[n] = 0;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::SetExtent(DWORD dwDrawAspect, LPSIZEL psizel)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!psizel)
        return E_POINTER;
    // The HIMETRIC size is stored and the control marked modified; a live window keeps its size
    // until SetObjectRects() brings a rectangle in pixels.
    pThis->m_cxExtent = psizel->cx;
    pThis->m_cyExtent = psizel->cy;
    pThis->SetModifiedFlag();
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::GetExtent(DWORD dwDrawAspect, LPSIZEL psizel)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!psizel)
        return E_POINTER;
    // Before any SetExtent() or load, these are the constructor's 100 by 50 pixels: 2646 by 1323
    // at 96 dpi.
    psizel->cx = pThis->m_cxExtent;
    psizel->cy = pThis->m_cyExtent;
    return S_OK;
}

STDMETHODIMP COleControl::XOleObject::Advise(LPADVISESINK pAdvSink, DWORD* pdwConnection)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    try
    {
        // The holder is made for the first sink and kept until the destructor; it manages the
        // connections, and OnClose() notifies them through it.
        if (!pThis->m_pOleAdviseHolder && FAILED(::CreateOleAdviseHolder(&pThis->m_pOleAdviseHolder)))
            return E_OUTOFMEMORY;
        return pThis->m_pOleAdviseHolder->Advise(pAdvSink, pdwConnection);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

// No holder means that no sink was ever advised, so no cookie can be valid.
STDMETHODIMP COleControl::XOleObject::Unadvise(DWORD dwConnection)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!pThis->m_pOleAdviseHolder)
        return OLE_E_NOCONNECTION;
    return pThis->m_pOleAdviseHolder->Unadvise(dwConnection);
}

STDMETHODIMP COleControl::XOleObject::EnumAdvise(LPENUMSTATDATA* ppenumAdvise)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!ppenumAdvise)
        return E_POINTER;
    *ppenumAdvise = nullptr;
    if (!pThis->m_pOleAdviseHolder)
        return E_FAIL;
    return pThis->m_pOleAdviseHolder->EnumAdvise(ppenumAdvise);
}

STDMETHODIMP COleControl::XOleObject::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus)
{
    METHOD_PROLOGUE(COleControl, OleObject)
    if (!pdwStatus)
        return E_POINTER;
    // The status bits belong to the content aspect; another aspect gets 0, still with S_OK.
    try
    {
        *pdwStatus = dwAspect == DVASPECT_CONTENT ? pThis->GetMiscStatus() : 0;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleObject::SetColorScheme(LPLOGPALETTE)
{
    return E_NOTIMPL;
}

// IOleInPlaceObject

STDMETHODIMP COleControl::XOleInPlaceObject::GetWindow(HWND* phwnd)
{
    METHOD_PROLOGUE(COleControl, OleInPlaceObject)
    if (!phwnd)
        return E_POINTER;
    *phwnd = pThis->m_hWnd;
    // Before activation and after deactivation there is no window: the caller gets a null handle
    // and E_FAIL.
    return pThis->m_hWnd ? S_OK : E_FAIL;
}

STDMETHODIMP COleControl::XOleInPlaceObject::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleInPlaceObject::InPlaceDeactivate()
{
    METHOD_PROLOGUE(COleControl, OleInPlaceObject)
    try
    {
        // The site may release the control at the end of this call, so nothing of pThis is used
        // after it.
        return pThis->OnInPlaceDeactivate();
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleInPlaceObject::UIDeactivate()
{
    METHOD_PROLOGUE(COleControl, OleInPlaceObject)
    try
    {
        return pThis->OnUIDeactivate();
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleInPlaceObject::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect)
{
    METHOD_PROLOGUE(COleControl, OleInPlaceObject)
    if (!lprcPosRect)
        return E_POINTER;
    try
    {
        return pThis->OnSetObjectRects(lprcPosRect, lprcClipRect) ? S_OK : E_FAIL;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XOleInPlaceObject::ReactivateAndUndo()
{
    return INPLACE_E_NOTUNDOABLE;
}

// IOleInPlaceActiveObject

STDMETHODIMP COleControl::XOleInPlaceActiveObject::GetWindow(HWND* phwnd)
{
    METHOD_PROLOGUE(COleControl, OleInPlaceActiveObject)
    return pThis->m_xOleInPlaceObject.GetWindow(phwnd);
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::TranslateAccelerator(LPMSG)
{
    // S_FALSE says that the key was not taken, and the container goes on to handle it itself.
    return S_FALSE;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::OnFrameWindowActivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::OnDocWindowActivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::ResizeBorder(LPCRECT, LPOLEINPLACEUIWINDOW, BOOL)
{
    return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::EnableModeless(BOOL)
{
    return S_OK;
}

// IOleControl

STDMETHODIMP COleControl::XOleControl::GetControlInfo(LPCONTROLINFO pCI)
{
    if (!pCI)
        return E_POINTER;
    // An empty accelerator table gives the container no mnemonic to route here, which fits
    // OnMnemonic() returning E_NOTIMPL.
    pCI->hAccel = nullptr;
    pCI->cAccel = 0;
    pCI->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP COleControl::XOleControl::OnMnemonic(LPMSG)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleControl::OnAmbientPropertyChange(DISPID)
{
    return S_OK;
}

// A count, because freezes nest: after two TRUE calls one FALSE leaves FireEvent() silent, and the
// second lets it fire again. An extra FALSE stays at zero, so it cannot cancel a later freeze.
STDMETHODIMP COleControl::XOleControl::FreezeEvents(BOOL bFreeze)
{
    METHOD_PROLOGUE(COleControl, OleControl)
    if (bFreeze)
        ++pThis->m_nFreezeEvents;
    else if (pThis->m_nFreezeEvents > 0)
        --pThis->m_nFreezeEvents;
    return S_OK;
}

// IViewObject2

STDMETHODIMP COleControl::XViewObject::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw,
                                            LPCRECTL lprcBounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                            ULONG_PTR)
{
    METHOD_PROLOGUE(COleControl, ViewObject)
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!hdcDraw)
        return E_INVALIDARG;
    try
    {
        CRect bounds;
        // The container's bounds win; without them the client area of a live window is used.
        if (lprcBounds)
            bounds = CRect(lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom);
        else if (pThis->m_hWnd)
            pThis->GetClientRect(&bounds);
        CDC dc;
        dc.Attach(hdcDraw);
        // OnDraw() may select objects or change modes in a device context that the container goes
        // on using; RestoreDC() puts its state back.
        int saved = dc.SaveDC();
        // Metafile contexts take the OnDrawMetafile() route, so a control can record differently
        // from how it draws on a screen.
        DWORD type = ::GetObjectType(hdcDraw);
        if (type == OBJ_METADC || type == OBJ_ENHMETADC)
            pThis->OnDrawMetafile(&dc, bounds);
        else
            pThis->OnDraw(&dc, bounds, bounds);
        dc.RestoreDC(saved);
        // Detach() keeps the CDC destructor from deleting a handle that belongs to the container.
        dc.Detach();
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XViewObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet)
{
    if (ppColorSet)
        *ppColorSet = nullptr;
    return S_FALSE;
}

STDMETHODIMP COleControl::XViewObject::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze)
{
    if (pdwFreeze)
        *pdwFreeze = 0;
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XViewObject::Unfreeze(DWORD)
{
    return E_NOTIMPL;
}

// There is one sink at a time: a new one replaces the old, and null just removes it. The new one
// is referenced first, so passing the current sink again cannot destroy it.
STDMETHODIMP COleControl::XViewObject::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink)
{
    METHOD_PROLOGUE(COleControl, ViewObject)
    if (pAdvSink)
        pAdvSink->AddRef();
    if (pThis->m_pViewAdviseSink)
        pThis->m_pViewAdviseSink->Release();
    pThis->m_pViewAdviseSink = pAdvSink;
    pThis->m_dwViewAdviseAspects = aspects;
    pThis->m_dwViewAdviseFlags = advf;
    return S_OK;
}

STDMETHODIMP COleControl::XViewObject::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink)
{
    METHOD_PROLOGUE(COleControl, ViewObject)
    if (pAspects)
        *pAspects = pThis->m_dwViewAdviseAspects;
    if (pAdvf)
        *pAdvf = pThis->m_dwViewAdviseFlags;
    if (ppAdvSink)
    {
        *ppAdvSink = pThis->m_pViewAdviseSink;
        if (*ppAdvSink)
            (*ppAdvSink)->AddRef();
    }
    return S_OK;
}

// Both interfaces share one stored size and one check of the aspect through the object part.
STDMETHODIMP COleControl::XViewObject::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel)
{
    METHOD_PROLOGUE(COleControl, ViewObject)
    return pThis->m_xOleObject.GetExtent(dwDrawAspect, lpsizel);
}

// IProvideClassInfo2

STDMETHODIMP COleControl::XProvideClassInfo::GetClassInfo(LPTYPEINFO* ppTypeInfo)
{
    METHOD_PROLOGUE(COleControl, ProvideClassInfo)
    if (!ppTypeInfo)
        return E_POINTER;
    *ppTypeInfo = nullptr;
    try
    {
        ITypeLib* tl = nullptr;
        HRESULT hr = pThis->GetTypeLib(LOCALE_USER_DEFAULT, &tl);
        if (FAILED(hr))
            return hr;
        // The class is looked up by CLSID, where GetDispatchTypeInfo() uses the primary
        // interface's IID; the coclass description is what names the event interface to a
        // container.
        CLSID clsid;
        pThis->GetClassID(&clsid);
        hr = tl->GetTypeInfoOfGuid(clsid, ppTypeInfo);
        tl->Release();
        return hr;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XProvideClassInfo::GetGUID(DWORD dwGuidKind, GUID* pGUID)
{
    METHOD_PROLOGUE(COleControl, ProvideClassInfo)
    if (!pGUID)
        return E_POINTER;
    // The default outgoing dispatch interface is the single kind answered; for another kind, or a
    // control without events, the output is GUID_NULL, so the caller does not read an unset value.
    if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !pThis->m_piidEvents)
    {
        *pGUID = GUID_NULL;
        return E_INVALIDARG;
    }
    *pGUID = *pThis->m_piidEvents;
    return S_OK;
}

// IConnectionPointContainer

STDMETHODIMP COleControl::XConnPtContainer::EnumConnectionPoints(LPENUMCONNECTIONPOINTS* ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControl::XConnPtContainer::FindConnectionPoint(REFIID iid, LPCONNECTIONPOINT* ppCP)
{
    METHOD_PROLOGUE(COleControl, ConnPtContainer)
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    COleConnPt* cp = nullptr;
    // The pointer is tested first, as a control may have no events. InitializeIIDs() sets
    // m_piidEvents and the event point's m_piid together, so an event point found here has an
    // interface for Advise() to check sinks against.
    if (pThis->m_piidEvents && iid == *pThis->m_piidEvents)
        cp = &pThis->m_xEventConnPt;
    else if (iid == IID_IPropertyNotifySink)
        cp = &pThis->m_xPropConnPt;
    if (!cp)
        return CONNECT_E_NOCONNECTION;
    cp->AddRef();
    *ppCP = cp;
    return S_OK;
}

// ISpecifyPropertyPages

STDMETHODIMP COleControl::XSpecifyPropertyPages::GetPages(CAUUID* pPages)
{
    METHOD_PROLOGUE(COleControl, SpecifyPropertyPages)
    if (!pPages)
        return E_POINTER;
    try
    {
        ULONG count = 0;
        LPCLSID ids = pThis->GetPropPageIDs(count);
        // The empty array is set first and the count stays 0 until the copy is complete, so a
        // failed allocation leaves no count without memory behind it.
        pPages->cElems = 0;
        pPages->pElems = nullptr;
        if (!count)
            return S_OK;
        // The IDs are copied into task memory because the caller frees the array, and the one from
        // GetPropPageIDs() is not the caller's to free. Two pages take 32 bytes.
        pPages->pElems = static_cast<GUID*>(::CoTaskMemAlloc(count * sizeof(GUID)));
        if (!pPages->pElems)
            return E_OUTOFMEMORY;
        memcpy(pPages->pElems, ids, count * sizeof(GUID));
        pPages->cElems = count;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}
