// Palettes and the device context's palette, edge and frame calls.
#include "afxstate.h"

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    return Attach(::CreatePalette(lpLogPalette));
}

UINT CPalette::GetEntryCount()
{
    WORD n = 0;
    // For a palette, GetObject writes a single WORD, the number of entries. No handle or a failed
    // call gives 0.
    if (!m_hObject || !::GetObjectA(m_hObject, sizeof n, &n))
        return 0;
    return n;
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    HPALETTE old =
        ::SelectPalette(m_hDC, pPalette ? static_cast<HPALETTE>(pPalette->m_hObject) : nullptr, bForceBackground);
    // The attribute DC needs the palette too when it is a different DC. A null pPalette reaches
    // the output DC only, and the previous palette returned is that of the output DC.
    if (m_hAttribDC && m_hAttribDC != m_hDC && pPalette)
        ::SelectPalette(m_hAttribDC, static_cast<HPALETTE>(pPalette->m_hObject), bForceBackground);
    return CPalette::FromHandle(old);
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    // With BF_ADJUST in nFlags the call shrinks the caller's rectangle to the inner area.
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    ::DrawFocusRect(m_hDC, lpRect);
}
