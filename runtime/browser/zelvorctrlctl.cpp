// The control's COM side: construction, the dispatch and event maps, the
// property persistence, object safety, drawing and placement.
#include "zelvorctrlctl.h"

#include "bindingkeeper.h"
#include "memdc.h"
#include "qniectrl_h.h"
#include "resource.h"
#include "runctrl.h"

#include <gdiplus.h>

IMPLEMENT_DYNCREATE(CZelvorctrlCtrl, COleControl)

BEGIN_MESSAGE_MAP(CZelvorctrlCtrl, COleControl)
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_USER + 1, &CZelvorctrlCtrl::OnMainPictureLoaded)
ON_MESSAGE(WM_RUNCTRL_REQ, &CZelvorctrlCtrl::OnRunCtrlReq)
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEACTIVATE, &CZelvorctrlCtrl::OnMouseActivate)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CZelvorctrlCtrl, COleControl)
DISP_PROPERTY_EX_ID(CZelvorctrlCtrl, "sprjfile", 1, GetSprjfile, SetSprjfile, VT_BSTR)
DISP_PROPERTY_EX_ID(CZelvorctrlCtrl, "spicname", 2, GetSpicname, SetSpicname, VT_BSTR)
DISP_PROPERTY_EX_ID(CZelvorctrlCtrl, "CurVersion", 3, GetCurVersion, SetNotSupported, VT_I4)
DISP_STOCKPROP_READYSTATE()
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "res_left", 4, m_res_left, OnResLeftChanged, VT_I4)
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "res_top", 5, m_res_top, OnResTopChanged, VT_I4)
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "res_right", 6, m_res_right, OnResRightChanged, VT_I4)
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "res_bottom", 7, m_res_bottom, OnResBottomChanged, VT_I4)
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "view_cx", 8, m_view_cx, OnViewCxChanged, VT_I4)
DISP_PROPERTY_NOTIFY_ID(CZelvorctrlCtrl, "view_cy", 9, m_view_cy, OnViewCyChanged, VT_I4)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CZelvorctrlCtrl, COleControl)
EVENT_STOCK_READYSTATECHANGE()
END_EVENT_MAP()

BEGIN_PROPPAGEIDS(CZelvorctrlCtrl, 1)
PROPPAGEID(CLSID_ZelvorctrlPropPage)
END_PROPPAGEIDS(CZelvorctrlCtrl)

BEGIN_INTERFACE_MAP(CZelvorctrlCtrl, COleControl)
INTERFACE_PART(CZelvorctrlCtrl, IID_IObjectSafety, ObjSafe)
END_INTERFACE_MAP()

namespace
{
const char kProgID[] = "QNIECTRL.QniectrlCtrl.1";
const DWORD kMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                          OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
static_assert(kMiscStatus == 0x20191, "the misc status the class is registered with");
} // namespace

CZelvorctrlCtrlFactory::CZelvorctrlCtrlFactory()
    : COleObjectFactory(CLSID_Zelvorctrl, RUNTIME_CLASS(CZelvorctrlCtrl), FALSE, kProgID)
{
}

BOOL CZelvorctrlCtrlFactory::UpdateRegistry(BOOL bRegister)
{
    if (!bRegister)
        return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_ZELVORCTRL, IDB_ZELVORCTRL,
                                      afxRegApartmentThreading, kMiscStatus, LIBID_ZELVORCTRLLib, 1, 0);
}

CZelvorctrlCtrl::CZelvorctrlCtrl() : m_hxdApi(new CHxdApi, CHxdApiRelease{&CBindingKeeper::Keep}), m_mainPicBytes(16384)
{
    InitializeIIDs(&DIID__DZelvorctrl, &DIID__DZelvorctrlEvents);
    m_lReadyState = READYSTATE_UNINITIALIZED;
    for (CAsynPic& slot : m_picSlots)
    {
        slot.SetControl(this);
        slot.ResetData();
    }
    m_topPopups.InitHashTable(17);
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CZelvorctrlCtrl::~CZelvorctrlCtrl()
{
    StopDownloads();
    if (m_gdiplusToken)
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

HRESULT CZelvorctrlCtrl::GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib)
{
    return ::LoadRegTypeLib(LIBID_ZELVORCTRLLib, 1, 0, lcid, ppTypeLib);
}

HRESULT CZelvorctrlCtrl::GetClassID(LPCLSID pclsid)
{
    *pclsid = CLSID_Zelvorctrl;
    return S_OK;
}

UINT CZelvorctrlCtrl::GetUserTypeNameID()
{
    return IDS_ZELVORCTRL;
}

DWORD CZelvorctrlCtrl::GetMiscStatus()
{
    return kMiscStatus;
}

void CZelvorctrlCtrl::OnSetClientSite()
{
    COleControl::OnSetClientSite();
}

void CZelvorctrlCtrl::DoPropExchange(CPropExchange* pPX)
{
    ExchangeVersion(pPX, MAKELONG(0, 1), TRUE);
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, "sprjfile", m_sprjfile);
    PX_String(pPX, "spicname", m_spicname);
    PX_Long(pPX, "res_left", m_res_left);
    PX_Long(pPX, "res_top", m_res_top);
    PX_Long(pPX, "res_right", m_res_right);
    PX_Long(pPX, "res_bottom", m_res_bottom);
    PX_Long(pPX, "view_cx", m_view_cx);
    PX_Long(pPX, "view_cy", m_view_cy);
}

void CZelvorctrlCtrl::OnDraw(CDC* pdc, const CRect&, const CRect&)
{
    COLORREF old = pdc->SetBkColor(RGB(0, 0, 0));
    ZEL::CMemDC mem(pdc);
    pdc->SetBkColor(old);
}

BOOL CZelvorctrlCtrl::OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    m_rcPos = *lprcPosRect;
    CRect work(*lprcPosRect);
    // No tracker is shown: the working rectangle is the position itself,
    // and the window is placed unclipped.
    if (m_hWnd)
        ::MoveWindow(m_hWnd, work.left, work.top, work.Width(), work.Height(), TRUE);
    return TRUE;
}

// Properties

BSTR CZelvorctrlCtrl::GetSprjfile()
{
    return AfxAllocSysString(m_sprjfile);
}

void CZelvorctrlCtrl::SetSprjfile(LPCSTR)
{
    // The project comes only from the page's parameters.
}

BSTR CZelvorctrlCtrl::GetSpicname()
{
    return AfxAllocSysString(m_spicname);
}

void CZelvorctrlCtrl::SetSpicname(LPCSTR lpszNewValue)
{
    m_spicname = lpszNewValue;
    if (m_bProjectLoaded)
        OpenMainPicture("", m_spicname);
    SetModifiedFlag();
}

long CZelvorctrlCtrl::GetCurVersion()
{
    return 5000;
}

// The margins and the view size move the engine window at the next WM_SIZE.
void CZelvorctrlCtrl::OnResLeftChanged()
{
    SetModifiedFlag();
}

void CZelvorctrlCtrl::OnResTopChanged()
{
    SetModifiedFlag();
}

void CZelvorctrlCtrl::OnResRightChanged()
{
    SetModifiedFlag();
}

void CZelvorctrlCtrl::OnResBottomChanged()
{
    SetModifiedFlag();
}

void CZelvorctrlCtrl::OnViewCxChanged()
{
    SetModifiedFlag();
}

void CZelvorctrlCtrl::OnViewCyChanged()
{
    SetModifiedFlag();
}

// Window messages of the COM side

BOOL CZelvorctrlCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT CZelvorctrlCtrl::OnMouseActivate(WPARAM, LPARAM)
{
    if (!GetUIActive())
        OnActivateInPlace(TRUE, nullptr);
    return Default();
}

void CZelvorctrlCtrl::OnClose()
{
    Default();
}

// Object safety: always safe for scripting and initialisation; nothing is
// stored, and switching an option off fails.

IMPLEMENT_PART_UNKNOWN(CZelvorctrlCtrl, ObjSafe)

STDMETHODIMP CZelvorctrlCtrl::XObjSafe::GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                                  DWORD* pdwEnabledOptions)
{
    METHOD_PROLOGUE(CZelvorctrlCtrl, ObjSafe)
    if (!pdwSupportedOptions || !pdwEnabledOptions)
        return E_POINTER;
    try
    {
        IUnknown* unk = nullptr;
        HRESULT hr = static_cast<HRESULT>(pThis->ExternalQueryInterface(&riid, reinterpret_cast<void**>(&unk)));
        if (unk)
            unk->Release();
        *pdwSupportedOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        *pdwEnabledOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        return hr;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP CZelvorctrlCtrl::XObjSafe::SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask,
                                                                  DWORD dwEnabledOptions)
{
    METHOD_PROLOGUE(CZelvorctrlCtrl, ObjSafe)
    try
    {
        IUnknown* unk = nullptr;
        if (FAILED(pThis->ExternalQueryInterface(&riid, reinterpret_cast<void**>(&unk))) || !unk)
            return E_NOINTERFACE;
        unk->Release();
        const DWORD both = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        if ((dwOptionSetMask & ~both) || (dwOptionSetMask & ~dwEnabledOptions))
            return E_FAIL;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}
