// COlePropertyPage: a dialog template shown as a child of the page frame.
#include "afxctl.h"

IMPLEMENT_DYNAMIC(COlePropertyPage, CWnd)

BEGIN_INTERFACE_MAP(COlePropertyPage, CWnd)
INTERFACE_PART(COlePropertyPage, IID_IPropertyPage, PropertyPage)
END_INTERFACE_MAP()

namespace
{
INT_PTR CALLBACK PageDlgProc(HWND, UINT msg, WPARAM, LPARAM)
{
    // A page without controls of its own: nothing but the focus answer.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}
} // namespace

COlePropertyPage::COlePropertyPage(UINT idDlg, UINT idCaption) : m_idDlg(idDlg), m_idCaption(idCaption)
{
    AfxOleLockApp();
}

COlePropertyPage::~COlePropertyPage()
{
    if (m_hWnd)
    {
        HWND h = Detach();
        ::DestroyWindow(h);
    }
    ReleaseObjects();
    if (m_pPageSite)
        m_pPageSite->Release();
    AfxOleUnlockApp();
}

void COlePropertyPage::OnFinalRelease()
{
    delete this;
}

void COlePropertyPage::ReleaseObjects()
{
    for (LPDISPATCH d : m_objects)
        d->Release();
    m_objects.clear();
}

void COlePropertyPage::SetModifiedFlag(BOOL bModified)
{
    m_bDirty = bModified;
    if (m_pPageSite)
        m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

LPDISPATCH* COlePropertyPage::GetObjectArray(ULONG* pnObjects)
{
    *pnObjects = static_cast<ULONG>(m_objects.size());
    return m_objects.empty() ? nullptr : m_objects.data();
}

IMPLEMENT_PART_UNKNOWN(COlePropertyPage, PropertyPage)

STDMETHODIMP COlePropertyPage::XPropertyPage::SetPageSite(LPPROPERTYPAGESITE pPageSite)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    if (pPageSite)
        pPageSite->AddRef();
    if (pThis->m_pPageSite)
        pThis->m_pPageSite->Release();
    pThis->m_pPageSite = pPageSite;
    return S_OK;
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Activate(HWND hWndParent, LPCRECT pRect, BOOL)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    try
    {
        if (pThis->m_hWnd)
            return S_OK;
        HWND h =
            ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(pThis->m_idDlg), hWndParent, PageDlgProc, 0);
        if (!h)
            return E_FAIL;
        ::SetWindowLongPtrA(h, GWL_STYLE, (::GetWindowLongPtrA(h, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
        ::SetParent(h, hWndParent);
        pThis->Attach(h);
        // The page's controls from its objects' values.
        pThis->UpdateData(FALSE);
        if (pRect)
            ::MoveWindow(h, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Deactivate()
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    try
    {
        if (pThis->m_hWnd)
        {
            HWND h = pThis->Detach();
            ::DestroyWindow(h);
        }
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COlePropertyPage::XPropertyPage::GetPageInfo(LPPROPPAGEINFO pPageInfo)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    if (!pPageInfo)
        return E_POINTER;
    try
    {
        HINSTANCE inst = AfxGetResourceHandle();
        WCHAR title[256];
        int n = ::LoadStringW(inst, pThis->m_idCaption, title, 256);
        if (n < 0)
            n = 0;
        title[n] = 0;
        pPageInfo->pszTitle = static_cast<LPOLESTR>(::CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
        if (pPageInfo->pszTitle)
            memcpy(pPageInfo->pszTitle, title, (n + 1) * sizeof(WCHAR));
        // The size of the dialog template in pixels: made once, hidden (a
        // child template needs a parent).
        SIZE size = {0, 0};
        HWND h = ::CreateDialogParamA(inst, MAKEINTRESOURCEA(pThis->m_idDlg), ::GetDesktopWindow(), PageDlgProc, 0);
        if (h)
        {
            RECT r;
            ::GetWindowRect(h, &r);
            size.cx = r.right - r.left;
            size.cy = r.bottom - r.top;
            ::DestroyWindow(h);
        }
        pPageInfo->size = size;
        pPageInfo->pszDocString = nullptr;
        pPageInfo->pszHelpFile = nullptr;
        pPageInfo->dwHelpContext = 0;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COlePropertyPage::XPropertyPage::SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    try
    {
        pThis->ReleaseObjects();
        for (ULONG i = 0; i < cObjects && ppUnk; ++i)
        {
            LPDISPATCH d = nullptr;
            if (ppUnk[i] && SUCCEEDED(ppUnk[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) && d)
                pThis->m_objects.push_back(d);
        }
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Show(UINT nCmdShow)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    if (pThis->m_hWnd)
        ::ShowWindow(pThis->m_hWnd, static_cast<int>(nCmdShow));
    return S_OK;
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Move(LPCRECT pRect)
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    if (!pRect)
        return E_POINTER;
    if (pThis->m_hWnd)
        ::MoveWindow(pThis->m_hWnd, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top,
                     TRUE);
    return S_OK;
}

STDMETHODIMP COlePropertyPage::XPropertyPage::IsPageDirty()
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    return pThis->m_bDirty ? S_OK : S_FALSE;
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Apply()
{
    METHOD_PROLOGUE(COlePropertyPage, PropertyPage)
    try
    {
        // A value that fails validation keeps the page dirty.
        if (pThis->m_hWnd && !pThis->UpdateData(TRUE))
            return E_FAIL;
        pThis->m_bDirty = FALSE;
        return S_OK;
    }
    catch (...)
    {
        return AfxComBoundaryResult();
    }
}

STDMETHODIMP COlePropertyPage::XPropertyPage::Help(LPCOLESTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP COlePropertyPage::XPropertyPage::TranslateAccelerator(LPMSG)
{
    return S_FALSE;
}
