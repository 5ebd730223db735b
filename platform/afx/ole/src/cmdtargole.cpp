// The COM base of every command target: unknowns, interface maps and
// IDispatch over the dispatch map.
#include "afxwin.h"

#include "afxdisp.h"

// Rethrows the exception being handled to find its type, so call it only inside a catch block:
// with none in flight, throw ends the process. The catch (...) blocks below use it to keep C++
// exceptions from crossing into a COM caller.
HRESULT AfxComBoundaryResult() noexcept
{
    try
    {
        throw;
    }
    catch (CMemoryException* e)
    {
        // This handler must stand before the one for CException, its base class, or running out of
        // memory would be reported as E_UNEXPECTED.
        e->Delete();
        return E_OUTOFMEMORY;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return E_UNEXPECTED;
}

CCmdTarget::CCmdTarget() noexcept
{
    // The embedded interface objects reach their target only through m_pThis, so it is set before
    // either pointer can be handed out.
    m_xInnerUnknown.m_pThis = this;
    m_xDispatch.m_pThis = this;
}

// The root of the chain: no base function and only the terminating entry, so a walk that finds
// nothing ends here.
const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap()
{
    static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, nullptr}};
    static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const
{
    return GetThisInterfaceMap();
}

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap()
{
    static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, 0, VT_EMPTY, nullptr, nullptr}};
    static const AFX_DISPMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const
{
    return GetThisDispatchMap();
}

// With this default, GetTypeInfoCount reports 0 and GetTypeInfo returns E_NOTIMPL.
HRESULT CCmdTarget::GetDispatchTypeInfo(LCID, ITypeInfo** ppTypeInfo)
{
    *ppTypeInfo = nullptr;
    return E_NOTIMPL;
}

void CCmdTarget::EnableAggregation()
{
    m_bAggregation = TRUE;
}

void CCmdTarget::EnableAutomation()
{
    m_bAutomation = TRUE;
}

// Adds no reference; InternalQueryInterface does that. The walk starts at the most derived map, so
// a derived class's entry hides its base's for the same IID. Until automation is enabled,
// IDispatch is found only if a map lists it.
LPUNKNOWN CCmdTarget::GetInterface(const void* piid)
{
    const IID& iid = *static_cast<const IID*>(piid);
    if (iid == IID_IDispatch && m_bAutomation)
        return &m_xDispatch;
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->piid; ++e)
            if (*e->piid == iid)
                return static_cast<LPUNKNOWN>(e->pfnPart(this));
    return nullptr;
}

DWORD CCmdTarget::InternalQueryInterface(const void* piid, LPVOID* ppvObj)
{
    if (!ppvObj)
        return static_cast<DWORD>(E_POINTER);
    *ppvObj = nullptr;
    const IID& iid = *static_cast<const IID*>(piid);
    LPUNKNOWN unk = nullptr;
    if (iid == IID_IUnknown)
        unk = &m_xInnerUnknown;
    else
        unk = GetInterface(piid);
    if (!unk)
        return static_cast<DWORD>(E_NOINTERFACE);
    // The inner unknown counts for this object alone; a part counts for
    // the aggregate.
    if (unk == &m_xInnerUnknown)
        InternalAddRef();
    else
        ExternalAddRef();
    *ppvObj = unk;
    return S_OK;
}

DWORD CCmdTarget::InternalAddRef()
{
    return static_cast<DWORD>(::InterlockedIncrement(&m_dwRef));
}

// A release at 0 changes nothing, so the count can't reach -1 this way.
DWORD CCmdTarget::InternalRelease()
{
    if (m_dwRef == 0)
        return 0;
    // The count is kept in a local because OnFinalRelease may delete the object; no member may be
    // read after that call.
    long n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0)
        OnFinalRelease();
    return static_cast<DWORD>(n);
}

// The External functions go to the outer unknown when there is one, so a client of any part sees
// the aggregate's identity and count.
DWORD CCmdTarget::ExternalQueryInterface(const void* piid, LPVOID* ppvObj)
{
    if (m_pOuterUnknown)
        return static_cast<DWORD>(m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(piid), ppvObj));
    return InternalQueryInterface(piid, ppvObj);
}

DWORD CCmdTarget::ExternalAddRef()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->AddRef();
    return InternalAddRef();
}

DWORD CCmdTarget::ExternalRelease()
{
    if (m_pOuterUnknown)
        return m_pOuterUnknown->Release();
    return InternalRelease();
}

// The pointer is borrowed: no reference is added.
LPUNKNOWN CCmdTarget::GetControllingUnknown()
{
    return m_pOuterUnknown ? m_pOuterUnknown : &m_xInnerUnknown;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef)
{
    if (!m_bAutomation)
        return nullptr;
    if (bAddRef)
        ExternalAddRef();
    return &m_xDispatch;
}

// Requires an object made with new; a class with static objects must override it, as
// COleObjectFactory does.
void CCmdTarget::OnFinalRelease()
{
    delete this;
}

// The inner unknown uses the Internal functions even in an aggregate. If it delegated, the outer
// object's hold on this one would count on the outer itself, and this object would not be freed.
STDMETHODIMP_(ULONG) CCmdTarget::XInnerUnknown::AddRef()
{
    try
    {
        return m_pThis->InternalAddRef();
    }
    catch (...)
    {
        AfxComBoundaryResult();
        return 0;
    }
}

STDMETHODIMP_(ULONG) CCmdTarget::XInnerUnknown::Release()
{
    try
    {
        return m_pThis->InternalRelease();
    }
    catch (...)
    {
        AfxComBoundaryResult();
        return 0;
    }
}

STDMETHODIMP CCmdTarget::XInnerUnknown::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
    try
    {
        return static_cast<HRESULT>(m_pThis->InternalQueryInterface(&iid, ppvObj));
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

// IDispatch

const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispEntry(DISPID dispid) const
{
    // Most derived map first, so a derived property wins over a base one with the same DISPID.
    for (const AFX_DISPMAP* map = GetDispatchMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e)
            if (e->lDispID == dispid)
                return e;
    return nullptr;
}

STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::AddRef()
{
    return m_pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::Release()
{
    try
    {
        return m_pThis->ExternalRelease();
    }
    catch (...)
    {
        AfxComBoundaryResult();
        return 0;
    }
}

STDMETHODIMP CCmdTarget::XDispatch::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
    try
    {
        return static_cast<HRESULT>(m_pThis->ExternalQueryInterface(&iid, ppvObj));
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    // Starts null so that the test and the release below also hold when the call fails without
    // setting it. The type information is fetched only to see whether it exists.
    ITypeInfo* info = nullptr;
    try
    {
        *pctinfo = SUCCEEDED(m_pThis->GetDispatchTypeInfo(LOCALE_USER_DEFAULT, &info)) && info ? 1 : 0;
        if (info)
            info->Release();
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    // There is at most one type description, at index 0.
    if (iTInfo != 0)
        return DISP_E_BADINDEX;
    try
    {
        return m_pThis->GetDispatchTypeInfo(lcid, ppTInfo);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!rgszNames || !rgDispId || cNames == 0)
        return E_INVALIDARG;
    try
    {
        HRESULT hr = S_OK;
        // All ids are preset because only the first can be resolved, and DISPID_UNKNOWN also tells
        // the map walk to go on.
        for (UINT i = 0; i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        // Names of members only; the dispatch map's properties take no
        // named arguments.
        char name[256];
        // The buffer holds 255 bytes and the terminator; a longer name fails the conversion and
        // counts as unknown.
        if (!::WideCharToMultiByte(CP_ACP, 0, rgszNames[0], -1, name, sizeof name, nullptr, nullptr))
            return DISP_E_UNKNOWNNAME;
        for (const AFX_DISPMAP* map = m_pThis->GetDispatchMap(); map && rgDispId[0] == DISPID_UNKNOWN;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
            for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e)
                if (::lstrcmpiA(e->lpszName, name) == 0)
                {
                    rgDispId[0] = e->lDispID;
                    // Leaves only the entry loop; the outer loop stops because the id is now set.
                    break;
                }
        // With two names, a known member still gets its id in slot 0, slot 1 stays DISPID_UNKNOWN,
        // and the call reports failure.
        if (rgDispId[0] == DISPID_UNKNOWN || cNames > 1)
            hr = DISP_E_UNKNOWNNAME;
        return hr;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                           VARIANT* pVarResult, EXCEPINFO*, UINT* puArgErr)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (!pDispParams)
        return E_INVALIDARG;
    try
    {
        const AFX_DISPMAP_ENTRY* e = m_pThis->FindDispEntry(dispIdMember);
        if (!e)
            return DISP_E_MEMBERNOTFOUND;
        // Tested before the get flags, so a call carrying both is a put.
        if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        {
            if (!e->pfnSet)
                return DISP_E_MEMBERNOTFOUND;
            if (pDispParams->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            if (pDispParams->cNamedArgs != 1 || pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTOPTIONAL;
            // The value is coerced to the property's type first.
            VARIANT value;
            ::VariantInit(&value);
            // A string "42" put to a VT_I4 property becomes the long 42 in a separate VARIANT; the
            // caller's argument is left as it was.
            HRESULT hr = ::VariantChangeType(&value, &pDispParams->rgvarg[0], 0, e->vt);
            if (FAILED(hr))
            {
                if (puArgErr)
                    *puArgErr = 0;
                return DISP_E_TYPEMISMATCH;
            }
            // The setter only borrows the value, which is cleared next whether or not the put
            // succeeded.
            hr = e->pfnSet(m_pThis, &value);
            ::VariantClear(&value);
            return hr;
        }
        // A call flagged as a method reads the property too; arguments are refused in either case.
        if (!(wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) || !e->pfnGet)
            return DISP_E_MEMBERNOTFOUND;
        if (pDispParams->cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        VARIANT result;
        ::VariantInit(&result);
        // The getter fills a local, so a failed read leaves the caller's VARIANT untouched. On
        // success the plain copy hands over any BSTR, which must then not be cleared here; with no
        // result wanted, it is freed.
        HRESULT hr = e->pfnGet(m_pThis, &result);
        if (FAILED(hr))
            return hr;
        if (pVarResult)
            *pVarResult = result;
        else
            ::VariantClear(&result);
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}
