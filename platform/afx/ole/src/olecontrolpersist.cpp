// COleControl's persistence: the property exchange of the stock properties
// and the extent, property bags and streams.
#include "afxctl.h"

IMPLEMENT_PART_UNKNOWN(COleControl, PersistStreamInit)
IMPLEMENT_PART_UNKNOWN(COleControl, PersistPropertyBag)

void COleControl::ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert)
{
    DWORD loaded = dwVersionDefault;
    pPX->ExchangeVersion(loaded, dwVersionDefault, bConvert);
}

void COleControl::ExchangeExtent(CPropExchange* pPX)
{
    long cx = m_cxExtent, cy = m_cyExtent;
    PX_Long(pPX, "_ExtentX", cx);
    PX_Long(pPX, "_ExtentY", cy);
    if (pPX->IsLoading() && cx > 0 && cy > 0)
    {
        m_cxExtent = cx;
        m_cyExtent = cy;
    }
}

void COleControl::ExchangeStockProps(CPropExchange*)
{
    // ReadyState, the one stock property, is not persistent.
}

void COleControl::DoPropExchange(CPropExchange* pPX)
{
    ExchangeExtent(pPX);
    ExchangeStockProps(pPX);
}

void COleControl::OnResetState()
{
    CResetPropExchange px;
    DoPropExchange(&px);
    InvalidateControl();
}

HRESULT COleControl::LoadFromBag(IPropertyBag* pBag, IErrorLog* pLog)
{
    CPropbagPropExchange px(pBag, pLog, TRUE);
    DoPropExchange(&px);
    m_bInitialized = TRUE;
    SetModifiedFlag(FALSE);
    InvalidateControl();
    return px.m_bFailed ? E_FAIL : S_OK;
}

HRESULT COleControl::SaveToBag(IPropertyBag* pBag, BOOL fClearDirty)
{
    CPropbagPropExchange px(pBag, nullptr, FALSE);
    DoPropExchange(&px);
    if (px.m_bFailed)
        return E_FAIL;
    if (fClearDirty)
        SetModifiedFlag(FALSE);
    return S_OK;
}

HRESULT COleControl::LoadFromStream(IStream* pStm)
{
    CStreamPropExchange px(pStm, TRUE);
    DoPropExchange(&px);
    m_bInitialized = TRUE;
    SetModifiedFlag(FALSE);
    InvalidateControl();
    return px.m_bFailed ? E_FAIL : S_OK;
}

HRESULT COleControl::SaveToStream(IStream* pStm, BOOL fClearDirty)
{
    CStreamPropExchange px(pStm, FALSE);
    DoPropExchange(&px);
    if (px.m_bFailed)
        return STG_E_CANTSAVE;
    if (fClearDirty)
        SetModifiedFlag(FALSE);
    return S_OK;
}

// IPersistStreamInit

STDMETHODIMP COleControl::XPersistStreamInit::GetClassID(LPCLSID pClassID)
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    if (!pClassID)
        return E_POINTER;
    try
    {
        return pThis->GetClassID(pClassID);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XPersistStreamInit::IsDirty()
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    return pThis->m_bModified ? S_OK : S_FALSE;
}

STDMETHODIMP COleControl::XPersistStreamInit::Load(LPSTREAM pStm)
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    if (!pStm)
        return E_POINTER;
    try
    {
        return pThis->LoadFromStream(pStm);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XPersistStreamInit::Save(LPSTREAM pStm, BOOL fClearDirty)
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    if (!pStm)
        return E_POINTER;
    try
    {
        return pThis->SaveToStream(pStm, fClearDirty);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XPersistStreamInit::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    if (!pcbSize)
        return E_POINTER;
    try
    {
        // The size of what a save writes now.
        IStream* stm = nullptr;
        if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stm)))
            return E_OUTOFMEMORY;
        HRESULT hr = pThis->SaveToStream(stm, FALSE);
        STATSTG st = {};
        if (SUCCEEDED(hr))
            hr = stm->Stat(&st, STATFLAG_NONAME);
        stm->Release();
        if (SUCCEEDED(hr))
            *pcbSize = st.cbSize;
        return hr;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XPersistStreamInit::InitNew()
{
    METHOD_PROLOGUE(COleControl, PersistStreamInit)
    try
    {
        pThis->OnResetState();
        pThis->m_bInitialized = TRUE;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

// IPersistPropertyBag

STDMETHODIMP COleControl::XPersistPropertyBag::GetClassID(LPCLSID pClassID)
{
    METHOD_PROLOGUE(COleControl, PersistPropertyBag)
    return pThis->m_xPersistStreamInit.GetClassID(pClassID);
}

STDMETHODIMP COleControl::XPersistPropertyBag::InitNew()
{
    METHOD_PROLOGUE(COleControl, PersistPropertyBag)
    return pThis->m_xPersistStreamInit.InitNew();
}

STDMETHODIMP COleControl::XPersistPropertyBag::Load(LPPROPERTYBAG pPropBag, LPERRORLOG pErrorLog)
{
    METHOD_PROLOGUE(COleControl, PersistPropertyBag)
    if (!pPropBag)
        return E_POINTER;
    try
    {
        return pThis->LoadFromBag(pPropBag, pErrorLog);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COleControl::XPersistPropertyBag::Save(LPPROPERTYBAG pPropBag, BOOL fClearDirty, BOOL)
{
    METHOD_PROLOGUE(COleControl, PersistPropertyBag)
    if (!pPropBag)
        return E_POINTER;
    try
    {
        return pThis->SaveToBag(pPropBag, fClearDirty);
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}
