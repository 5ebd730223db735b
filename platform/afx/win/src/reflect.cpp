// Reflection of control notifications to the control's own object, and the
// owner-drawn side of buttons.
#include "afxstate.h"

#include "afxddx.h"

namespace
{

// The first reflected entry of the map chain for message (already offset by
// WM_REFLECT_BASE) and code.
const AFX_MSGMAP_ENTRY* FindReflectEntry(const AFX_MSGMAP* pMap, UINT message, UINT nCode)
{
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn; ++e)
            if (e->nMessage == message && e->nCode == nCode)
                return e;
    return nullptr;
}

} // namespace

BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hChild = nullptr;
    if (message == WM_COMMAND && lParam)
        hChild = reinterpret_cast<HWND>(lParam);
    else if (message == WM_NOTIFY && lParam)
        hChild = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    else if (message == WM_DRAWITEM && lParam)
    {
        // A parent that draws its controls itself keeps doing so.
        const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType != ODT_MENU && !FindMessageEntry(GetMessageMap(), WM_DRAWITEM))
            hChild = dis->hwndItem;
    }
    if (!hChild || hChild == m_hWnd)
        return FALSE;
    CWnd* pChild = FromHandlePermanent(hChild);
    if (!pChild)
        return FALSE;
    // The child may destroy itself (and this window) in its handler: only
    // the local result is written afterwards.
    LRESULT result = 0;
    if (!pChild->OnChildNotify(message, wParam, lParam, &result))
        return FALSE;
    *pResult = result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT nCode;
    if (message == WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        nCode = static_cast<UINT>(reinterpret_cast<const NMHDR*>(lParam)->code);
    else
        return FALSE;
    const AFX_MSGMAP_ENTRY* e = FindReflectEntry(GetMessageMap(), WM_REFLECT_BASE + message, nCode);
    if (!e)
        return FALSE;
    LRESULT notifyResult = 0;
    LRESULT handled = e->pfn(this, wParam, lParam, &notifyResult);
    if (!handled)
        return FALSE;
    *pResult = notifyResult;
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
        return TRUE;
    }
    catch (CUserException* e)
    {
        e->Delete(); // the failing routine has told the user already
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

// Buttons

UINT CButton::GetButtonStyle() const
{
    return static_cast<UINT>(GetStyle() & 0xFF);
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
}
