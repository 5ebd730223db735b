#include "memdc.h"

namespace ZEL
{

namespace
{
// A metafile records drawing, it has no pixels to copy back onto.
bool IsMetafile(CDC* pDC)
{
    DWORD type = ::GetObjectType(pDC->m_hDC);
    return type == OBJ_METADC || type == OBJ_ENHMETADC;
}
} // namespace

CMemDC::CMemDC(CDC* pDC, const RECT* pRect)
    : CDC(), m_oldBitmap(nullptr), m_pDC(pDC), m_bMemDC(!pDC->IsPrinting() && !IsMetafile(pDC))
{
    if (pRect)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);

    if (m_bMemDC)
    {
        m_devRect = m_rect;
        pDC->LPtoDP(&m_devRect);
        m_devRect.NormalizeRect(); // a mapping with y upwards flips it
        // A bitmap that cannot be had (an area too large for memory) would
        // leave the paint drawing into nothing: the target is drawn into
        // directly instead, as for a printer.
        if (CreateCompatibleDC(pDC) && m_bitmap.CreateCompatibleBitmap(pDC, m_devRect.Width(), m_devRect.Height()))
        {
            m_oldBitmap = SelectObject(&m_bitmap);
            // Edge pixels that the logical fill below misses by rounding
            // must not come out black.
            FillSolidRect(0, 0, m_devRect.Width(), m_devRect.Height(), pDC->GetBkColor());
            CopyMapping(pDC);
            m_rect = m_devRect;
            pDC->DPtoLP(&m_rect);
        }
        else
            UseTargetDirectly();
    }
    else
        UseTargetDirectly();

    FillSolidRect(m_rect, pDC->GetBkColor());
}

// The target's whole mapping (mode, extents, origins), shifted by whole
// device pixels so that the bitmap's origin is the area's corner: every
// logical coordinate then lands on the same pixel as in the target. The
// mode alone would be wrong for scaled modes, and a window origin at the
// area's logical corner is off by a rounding for the metric ones.
void CMemDC::CopyMapping(CDC* pDC)
{
    HDC src = pDC->m_hAttribDC;
    SetMapMode(::GetMapMode(src));
    SIZE ext;
    if (::GetMapMode(src) == MM_ISOTROPIC || ::GetMapMode(src) == MM_ANISOTROPIC)
    {
        ::GetWindowExtEx(src, &ext);
        SetWindowExt(ext.cx, ext.cy);
        ::GetViewportExtEx(src, &ext);
        SetViewportExt(ext.cx, ext.cy);
    }
    POINT org;
    ::GetWindowOrgEx(src, &org);
    SetWindowOrg(org.x, org.y);
    ::GetViewportOrgEx(src, &org);
    SetViewportOrg(org.x - m_devRect.left, org.y - m_devRect.top);
}

void CMemDC::UseTargetDirectly()
{
    if (m_hDC)
        DeleteDC();
    m_bMemDC = FALSE;
    m_bPrinting = m_pDC->m_bPrinting;
    m_hDC = m_pDC->m_hDC;
    m_hAttribDC = m_pDC->m_hAttribDC;
}

CMemDC::~CMemDC()
{
    if (m_bMemDC)
    {
        // Copied in device pixels, so that rounding of logical extents
        // cannot drop an edge row; the target's mapping is restored after.
        HDC target = m_pDC->m_hDC;
        int saved = ::SaveDC(target);
        ::SetMapMode(target, MM_TEXT);
        ::SetWindowOrgEx(target, 0, 0, nullptr);
        ::SetViewportOrgEx(target, 0, 0, nullptr);
        SetMapMode(MM_TEXT);
        SetWindowOrg(0, 0);
        SetViewportOrg(0, 0);
        ::BitBlt(target, m_devRect.left, m_devRect.top, m_devRect.Width(), m_devRect.Height(), m_hDC, 0, 0, SRCCOPY);
        ::RestoreDC(target, saved);
        SelectObject(m_oldBitmap);
    }
    else
    {
        // The handles are the target's: the base class must not delete them.
        m_hDC = m_hAttribDC = nullptr;
    }
    m_bitmap.DeleteObject();
}

} // namespace ZEL
