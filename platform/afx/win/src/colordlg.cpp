/*
 * Wraps the system colour picker: the constructor fills the CHOOSECOLOR structure, DoModal shows
 * it, and the instances share one 16-entry custom colour array that outlives each dialog.
 */
#include "afxdlgs.h"

#include <string.h>

namespace
{

COLORREF g_customColors[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

} // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
{
    memset(&m_cc, 0, sizeof m_cc);
    m_cc.lStructSize = sizeof m_cc;
    m_cc.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = g_customColors;
    // CC_RGBINIT makes the picker start from rgbResult, here clrInit; without it that field is
    // ignored.
    m_cc.Flags = dwFlags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    if (!m_cc.hwndOwner && AfxGetMainWnd())
        m_cc.hwndOwner = AfxGetMainWnd()->GetSafeHwnd();
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors()
{
    return g_customColors;
}
