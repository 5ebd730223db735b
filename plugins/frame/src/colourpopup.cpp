// The colour pop-up: layout, hit test, keyboard, drawing and its endings.
#include "colourpopup.h"

#include "colorbutton.h"

#include <afxdlgs.h>

#include <string.h>

const ColourTableEntry CColourPopup::m_crColours[40] = {
    {RGB(0x00, 0x00, 0x00), "Black"},
    {RGB(0xA5, 0x2A, 0x00), "Brown"},
    {RGB(0x00, 0x40, 0x40), "Dark Olive Green"},
    {RGB(0x00, 0x55, 0x00), "Dark Green"},
    {RGB(0x00, 0x00, 0x5E), "Dark Teal"},
    {RGB(0x00, 0x00, 0x8B), "Dark blue"},
    {RGB(0x4B, 0x00, 0x82), "Indigo"},
    {RGB(0x28, 0x28, 0x28), "Dark grey"},
    {RGB(0x8B, 0x00, 0x00), "Dark red"},
    {RGB(0xFF, 0x68, 0x20), "Orange"},
    {RGB(0x8B, 0x8B, 0x00), "Dark yellow"},
    {RGB(0x00, 0x93, 0x00), "Green"},
    {RGB(0x38, 0x8E, 0x8E), "Teal"},
    {RGB(0x00, 0x00, 0xFF), "Blue"},
    {RGB(0x7B, 0x7B, 0xC0), "Blue-grey"},
    {RGB(0x66, 0x66, 0x66), "Grey - 40"},
    {RGB(0xFF, 0x00, 0x00), "Red"},
    {RGB(0xFF, 0xAD, 0x5B), "Light orange"},
    {RGB(0x32, 0xCD, 0x32), "Lime"},
    {RGB(0x3C, 0xB3, 0x71), "Sea green"},
    {RGB(0x7F, 0xFF, 0xD4), "Aqua"},
    {RGB(0x7D, 0x9E, 0xC0), "Light blue"},
    {RGB(0x80, 0x00, 0x80), "Violet"},
    {RGB(0x7F, 0x7F, 0x7F), "Grey - 50"},
    {RGB(0xFF, 0xC0, 0xCB), "Pink"},
    {RGB(0xFF, 0xD7, 0x00), "Gold"},
    {RGB(0xFF, 0xFF, 0x00), "Yellow"},
    {RGB(0x00, 0xFF, 0x00), "Bright green"},
    {RGB(0x40, 0xE0, 0xD0), "Turquoise"},
    {RGB(0xC0, 0xFF, 0xFF), "Skyblue"},
    {RGB(0x48, 0x00, 0x48), "Plum"},
    {RGB(0xD4, 0xD0, 0xC8), "Light grey"},
    {RGB(0xFF, 0xE4, 0xE1), "Rose"},
    {RGB(0xD2, 0xB4, 0x8C), "Tan"},
    {RGB(0xFF, 0xFF, 0xE0), "Light yellow"},
    {RGB(0x98, 0xFB, 0x98), "Pale green "},
    {RGB(0xAF, 0xEE, 0xEE), "Pale turquoise"},
    {RGB(0x68, 0x83, 0x8B), "Pale blue"},
    {RGB(0xE6, 0xE6, 0xFA), "Lavender"},
    {RGB(0xFF, 0xFF, 0xFF), "White"},
};

BEGIN_MESSAGE_MAP(CColourPopup, CWnd)
ON_WM_NCDESTROY()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_QUERYNEWPALETTE()
ON_WM_PALETTECHANGED()
ON_WM_KILLFOCUS()
ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CColourPopup::CColourPopup(CPoint p, COLORREF crColour, CColorButton* pParentWnd, LPCSTR szDefaultText,
                           LPCSTR szCustomText)
    : m_nNumColours(40), m_nNumColumns(8), m_nNumRows(5), m_nBoxSize(18), m_nMargin(::GetSystemMetrics(SM_CXEDGE)),
      m_nCurrentSel(INVALID_COLOUR), m_nChosenColourSel(INVALID_COLOUR), m_crInitialColour(crColour),
      m_crColour(crColour), m_pParent(pParentWnd), m_bChildWindowVisible(FALSE), m_hButton(nullptr), m_bEnding(FALSE),
      m_bConstructing(TRUE), m_bCreated(FALSE)
{
    m_nNumRows = (m_nNumColours + m_nNumColumns - 1) / m_nNumColumns;
    int minBox = 2 * ::GetSystemMetrics(SM_CXEDGE) + 7;
    if (minBox > m_nBoxSize)
        m_nBoxSize = minBox;
    m_bCreated = Create(p, crColour, pParentWnd, szDefaultText, szCustomText);
    m_bConstructing = FALSE;
}

CColourPopup::~CColourPopup() = default;

CColourPopup* CColourPopup::FromButtonPopup(HWND hWnd)
{
    return dynamic_cast<CColourPopup*>(CWnd::FromHandlePermanent(hWnd));
}

BOOL CColourPopup::Create(CPoint p, COLORREF crColour, CColorButton* pParentWnd, LPCSTR szDefaultText,
                          LPCSTR szCustomText)
{
    m_hButton = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_strDefaultText = szDefaultText ? szDefaultText : "";
    m_strCustomText = szCustomText ? szCustomText : "";
    m_crInitialColour = m_crColour = crColour;

    NONCLIENTMETRICSA ncm;
    memset(&ncm, 0, sizeof ncm);
    ncm.cbSize = sizeof ncm;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        m_Font.CreateFontIndirect(&ncm.lfMessageFont);

    struct
    {
        LOGPALETTE head;
        PALETTEENTRY more[39];
    } lp;
    memset(&lp, 0, sizeof lp);
    lp.head.palVersion = 0x300;
    lp.head.palNumEntries = static_cast<WORD>(m_nNumColours);
    PALETTEENTRY* entries = lp.head.palPalEntry;
    for (int i = 0; i < m_nNumColours; ++i)
    {
        entries[i].peRed = GetRValue(m_crColours[i].crColour);
        entries[i].peGreen = GetGValue(m_crColours[i].crColour);
        entries[i].peBlue = GetBValue(m_crColours[i].crColour);
        entries[i].peFlags = 0;
    }
    m_Palette.CreatePalette(&lp.head);

    LPCSTR cls = AfxRegisterWndClass(CS_CLASSDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW,
                                     ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    if (!CreateEx(0, cls, "", WS_VISIBLE | WS_POPUP, p.x, p.y, 100, 100, m_hButton, nullptr, nullptr))
    {
        // Refused after the class library attached it (a CBT hook, say): the
        // handle is dead and must not stay mapped to this object.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    m_WindowRect.SetRect(p.x, p.y, p.x + 100, p.y + 100);
    SetWindowSize();
    CreateToolTips();
    m_nChosenColourSel = FindCellFromColour(crColour);
    ::SetCapture(m_hWnd);
    return TRUE;
}

void CColourPopup::SetWindowSize()
{
    int m = m_nMargin;
    int s = m_nBoxSize;
    CSize text(0, 0);
    if (HasDefault() || HasCustom())
    {
        CClientDC dc(this);
        CFont* old = m_Font.m_hObject ? dc.SelectObject(&m_Font) : nullptr;
        CSize a = HasDefault() ? dc.GetTextExtent(m_strDefaultText) : CSize(0, 0);
        CSize b = HasCustom() ? dc.GetTextExtent(m_strCustomText) : CSize(0, 0);
        if (old)
            dc.SelectObject(old);
        text.cx = (a.cx > b.cx ? a.cx : b.cx) + 2 * m;
        text.cy = (a.cy > b.cy ? a.cy : b.cy) + 4 * m + 2;
    }
    CPoint origin = m_WindowRect.TopLeft();
    m_WindowRect.SetRect(origin.x, origin.y, origin.x + m_nNumColumns * s + 2 * m, origin.y + m_nNumRows * s + 2 * m);
    m_DefaultTextRect.SetRectEmpty();
    m_CustomTextRect.SetRectEmpty();
    if (HasDefault())
    {
        if (m_WindowRect.Width() < text.cx)
            m_WindowRect.right = m_WindowRect.left + text.cx;
        m_DefaultTextRect.SetRect(m, m, m_WindowRect.Width() - m, text.cy + 2 * m);
        m_WindowRect.bottom += m_DefaultTextRect.Height() + 2 * m;
    }
    if (HasCustom())
    {
        if (m_WindowRect.Width() < text.cx)
            m_WindowRect.right = m_WindowRect.left + text.cx;
        int h = m_WindowRect.Height();
        m_CustomTextRect.SetRect(m, h, m_WindowRect.Width() - m, h + m + text.cy);
        m_WindowRect.bottom += m_CustomTextRect.Height() + 2 * m;
    }

    // Kept on the screen; near the bottom it opens above the button.
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    if (m_WindowRect.right > cxScreen)
        m_WindowRect.OffsetRect(cxScreen - m_WindowRect.right, 0);
    if (m_WindowRect.left < 0)
        m_WindowRect.OffsetRect(-m_WindowRect.left, 0);
    if (m_WindowRect.bottom > cyScreen)
    {
        CRect button(0, 0, 0, 0);
        if (m_hButton && ::IsWindow(m_hButton))
            ::GetWindowRect(m_hButton, &button);
        m_WindowRect.OffsetRect(0, -(m_WindowRect.Height() + button.Height()));
    }
    MoveWindow(&m_WindowRect, TRUE);
}

BOOL CColourPopup::GetCellRect(int nIndex, LPRECT rect) const
{
    if (nIndex == CUSTOM_BOX_VALUE && HasCustom())
    {
        *rect = m_CustomTextRect;
        return TRUE;
    }
    if (nIndex == DEFAULT_BOX_VALUE && HasDefault())
    {
        *rect = m_DefaultTextRect;
        return TRUE;
    }
    if (nIndex < 0 || nIndex >= m_nNumColours)
        return FALSE;
    int row = nIndex / m_nNumColumns;
    int col = nIndex % m_nNumColumns;
    rect->left = col * m_nBoxSize + m_nMargin;
    rect->top = row * m_nBoxSize + m_nMargin;
    if (HasDefault())
        rect->top += m_DefaultTextRect.Height() + m_nMargin;
    rect->right = rect->left + m_nBoxSize;
    rect->bottom = rect->top + m_nBoxSize;
    return TRUE;
}

void CColourPopup::CreateToolTips()
{
    if (!m_ToolTip.Create(this))
        return;
    for (int i = 0; i < m_nNumColours; ++i)
    {
        CRect rc;
        if (GetCellRect(i, &rc))
            m_ToolTip.AddTool(this, m_crColours[i].szName, &rc, static_cast<UINT_PTR>(i + 1));
    }
}

int CColourPopup::FindCellFromColour(COLORREF crColour) const
{
    if (crColour == CLR_AUTOMATIC && HasDefault())
        return DEFAULT_BOX_VALUE;
    for (int i = 0; i < m_nNumColours; ++i)
        if (m_crColours[i].crColour == crColour)
            return i;
    return HasCustom() ? CUSTOM_BOX_VALUE : INVALID_COLOUR;
}

LRESULT CColourPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host owns the message loop: the tips see the mouse only from here.
    MSG msg = {m_hWnd, message, wParam, lParam, 0, {0, 0}};
    m_ToolTip.RelayEvent(&msg);
    // Another window took the mouse: take it back, except while the colour
    // dialog is up (it needs the mouse) or the pop-up is ending. A mouse
    // nobody holds stays free: losing the focus let it go for a window
    // opened meanwhile.
    HWND hCapture = ::GetCapture();
    if (m_hWnd && !m_bChildWindowVisible && !m_bEnding && message != WM_NCDESTROY && message != WM_DESTROY &&
        hCapture && hCapture != m_hWnd && ::IsWindowVisible(m_hWnd))
        ::SetCapture(m_hWnd);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CColourPopup::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // A window that fails while the object is being made (WM_CREATE):
    // the constructor is still running, and its creator deletes the object.
    if (m_bConstructing)
        return;
    if (DeleteNowOrDefer())
        delete this;
}

int CColourPopup::HitTest(CPoint point) const
{
    // The point less the margin, as the cells were laid out one margin in.
    point.x -= m_nMargin;
    point.y -= m_nMargin;
    if (HasCustom() && m_CustomTextRect.PtInRect(point))
        return CUSTOM_BOX_VALUE;
    if (HasDefault() && m_DefaultTextRect.PtInRect(point))
        return DEFAULT_BOX_VALUE;
    int y = point.y - (HasDefault() ? m_DefaultTextRect.Height() : 0);
    if (point.x < 0 || y < 0)
        return INVALID_COLOUR;
    int row = y / m_nBoxSize;
    int col = point.x / m_nBoxSize;
    if (row >= m_nNumRows || col >= m_nNumColumns)
        return INVALID_COLOUR;
    int index = row * m_nNumColumns + col;
    return index < m_nNumColours ? index : INVALID_COLOUR;
}

void CColourPopup::OnMouseMove(UINT, CPoint point)
{
    int index = HitTest(point);
    if (index == INVALID_COLOUR)
        return;
    if (index != m_nCurrentSel)
        ChangeSelection(index);
}

void CColourPopup::OnLButtonUp(UINT, CPoint point)
{
    ClientToScreen(&point);
    CRect rc;
    GetWindowRect(&rc);
    EndSelection(rc.PtInRect(point) ? CPN_SELENDOK : CPN_SELENDCANCEL);
}

int CColourPopup::NextCell(UINT nChar, int c) const
{
    const int last = m_nNumColours - 1;
    const int cols = m_nNumColumns;
    const BOOL def = HasDefault();
    const BOOL cus = HasCustom();
    // Nothing hot yet: from the start of the order (or its end going back).
    if (c == INVALID_COLOUR)
        return (nChar == VK_RIGHT || nChar == VK_DOWN) ? (def ? DEFAULT_BOX_VALUE : 0)
                                                       : (cus ? CUSTOM_BOX_VALUE : last);
    switch (nChar)
    {
    case VK_RIGHT:
        if (c == DEFAULT_BOX_VALUE)
            return 0;
        if (c == CUSTOM_BOX_VALUE)
            return def ? DEFAULT_BOX_VALUE : 0;
        if (c < last)
            return c + 1;
        return cus ? CUSTOM_BOX_VALUE : (def ? DEFAULT_BOX_VALUE : 0);
    case VK_LEFT:
        if (c == DEFAULT_BOX_VALUE)
            return cus ? CUSTOM_BOX_VALUE : last;
        if (c == CUSTOM_BOX_VALUE)
            return last;
        if (c > 0)
            return c - 1;
        return def ? DEFAULT_BOX_VALUE : (cus ? CUSTOM_BOX_VALUE : last);
    case VK_DOWN:
        if (c == DEFAULT_BOX_VALUE)
            return 0;
        if (c == CUSTOM_BOX_VALUE)
            return def ? DEFAULT_BOX_VALUE : 0;
        if (c + cols <= last)
            return c + cols;
        return cus ? CUSTOM_BOX_VALUE : (def ? DEFAULT_BOX_VALUE : 0);
    case VK_UP:
        if (c == DEFAULT_BOX_VALUE)
            return cus ? CUSTOM_BOX_VALUE : last;
        if (c == CUSTOM_BOX_VALUE)
            return last;
        if (c >= cols)
            return c - cols;
        return def ? DEFAULT_BOX_VALUE : (cus ? CUSTOM_BOX_VALUE : last);
    default:
        return c;
    }
}

void CColourPopup::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar)
    {
    case VK_RETURN:
    case VK_SPACE:
        EndSelection(CPN_SELENDOK);
        return;
    case VK_ESCAPE:
        m_crColour = m_crInitialColour;
        EndSelection(CPN_SELENDCANCEL);
        return;
    case VK_RIGHT:
    case VK_LEFT:
    case VK_DOWN:
    case VK_UP:
        ChangeSelection(NextCell(nChar, m_nCurrentSel));
        return;
    default:
        Default();
    }
}

void CColourPopup::SendToButton(UINT message, COLORREF colour)
{
    if (m_hButton && ::IsWindow(m_hButton))
        ::SendMessageA(m_hButton, message, 0, static_cast<LPARAM>(colour));
}

void CColourPopup::ChangeSelection(int nIndex)
{
    // The colour count itself is no cell: it becomes the "More Colors..." box.
    if (nIndex >= m_nNumColours)
        nIndex = CUSTOM_BOX_VALUE;
    CClientDC dc(this);
    int previous = m_nCurrentSel;
    m_nCurrentSel = nIndex;
    if (previous != INVALID_COLOUR)
        DrawCell(&dc, previous);
    if (nIndex != INVALID_COLOUR)
        DrawCell(&dc, nIndex);

    if (nIndex == CUSTOM_BOX_VALUE)
        SendToButton(CPN_SELCHANGE, m_crInitialColour);
    else if (nIndex == DEFAULT_BOX_VALUE)
    {
        m_crColour = CLR_AUTOMATIC;
        SendToButton(CPN_SELCHANGE, CLR_AUTOMATIC);
    }
    else if (nIndex >= 0)
    {
        m_crColour = m_crColours[nIndex].crColour;
        SendToButton(CPN_SELCHANGE, m_crColour);
    }
}

void CColourPopup::EndSelection(int nMessage)
{
    if (m_bEnding || m_bChildWindowVisible)
        return; // one ending; none while the colour dialog decides
    m_bEnding = TRUE;
    ::ReleaseCapture();
    if (nMessage == CPN_SELENDCANCEL)
        m_crColour = m_crInitialColour;
    // The colour dialog, and the button's owner answering the ending, may
    // destroy this window: the object lives on until the function ends.
    CModalGuard guard(this);
    if (nMessage == CPN_SELENDOK && m_nCurrentSel == CUSTOM_BOX_VALUE)
    {
        m_bChildWindowVisible = TRUE;
        CColorDialog dlg(m_crInitialColour, CC_FULLOPEN | CC_ANYCOLOR, this);
        INT_PTR answer = dlg.DoModal();
        if (!guard.IsAlive())
            return; // ended silently meanwhile (its button went away)
        m_bChildWindowVisible = FALSE;
        if (answer == IDOK)
            m_crColour = dlg.GetColor();
        else
        {
            nMessage = CPN_SELENDCANCEL;
            m_crColour = m_crInitialColour;
        }
    }
    SendToButton(static_cast<UINT>(nMessage), m_crColour);
    if (guard.IsAlive())
        DestroyWindow();
}

void CColourPopup::EndSilently()
{
    m_bEnding = TRUE;
    m_hButton = nullptr;
    m_pParent = nullptr;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_hWnd)
        DestroyWindow(); // with the colour dialog it owns, when one is up
}

void CColourPopup::OnKillFocus(CWnd* pNewWnd)
{
    (void)pNewWnd;
    ::ReleaseCapture();
}

void CColourPopup::OnActivateApp(BOOL bActive, DWORD)
{
    if (!bActive)
        EndSelection(CPN_SELENDCANCEL);
}

BOOL CColourPopup::OnQueryNewPalette()
{
    Invalidate();
    return Default() != 0;
}

void CColourPopup::OnPaletteChanged(CWnd* pFocusWnd)
{
    if (!pFocusWnd || pFocusWnd->m_hWnd != m_hWnd)
        Invalidate();
}

void CColourPopup::OnPaint()
{
    CPaintDC dc(this);
    if (HasDefault())
        DrawCell(&dc, DEFAULT_BOX_VALUE);
    for (int i = 0; i < m_nNumColours; ++i)
        DrawCell(&dc, i);
    if (HasCustom())
        DrawCell(&dc, CUSTOM_BOX_VALUE);
    CRect rc;
    GetClientRect(&rc);
    dc.DrawEdge(&rc, EDGE_RAISED, BF_RECT);
}

void CColourPopup::DrawCell(CDC* pDC, int nIndex)
{
    CRect rect;
    if (!GetCellRect(nIndex, &rect))
        return;
    const int m = m_nMargin;
    const BOOL hot = nIndex == m_nCurrentSel;
    const BOOL chosen = nIndex == m_nChosenColourSel;

    if (nIndex == CUSTOM_BOX_VALUE || nIndex == DEFAULT_BOX_VALUE)
    {
        CRect box = rect;
        if (nIndex == CUSTOM_BOX_VALUE)
        {
            // The separator across the top, then the box below it.
            pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_3DFACE));
            CRect line(rect.left + 2 * m, rect.top + m, rect.right - 2 * m, rect.top + m + 1);
            pDC->FillSolidRect(&line, ::GetSysColor(COLOR_3DSHADOW));
            line.OffsetRect(0, 1);
            pDC->FillSolidRect(&line, ::GetSysColor(COLOR_3DHILIGHT));
            box.top += 2 * m;
        }
        pDC->FillSolidRect(&box, ::GetSysColor(COLOR_3DFACE));
        if (chosen && !hot)
        {
            CRect inner = box;
            inner.DeflateRect(1, 1);
            pDC->FillSolidRect(&inner, ::GetSysColor(COLOR_3DLIGHT));
        }
        CRect outline = box;
        outline.DeflateRect(2 * m, 2 * m);
        CBrush shadow(::GetSysColor(COLOR_3DSHADOW));
        pDC->FrameRect(&outline, &shadow);
        if (hot)
            pDC->DrawEdge(&box, BDR_RAISEDINNER, BF_RECT);
        else if (chosen)
            pDC->DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT);
        CFont* old = m_Font.m_hObject ? pDC->SelectObject(&m_Font) : nullptr;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->DrawText(nIndex == CUSTOM_BOX_VALUE ? m_strCustomText : m_strDefaultText, &box,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old)
            pDC->SelectObject(old);
        return;
    }

    pDC->FillSolidRect(&rect, ::GetSysColor(chosen && !hot ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    if (hot)
        pDC->DrawEdge(&rect, BDR_RAISEDINNER, BF_RECT);
    else if (chosen)
        pDC->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);

    CPalette* oldPalette = nullptr;
    if (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE)
    {
        oldPalette = pDC->SelectPalette(&m_Palette, FALSE);
        pDC->RealizePalette();
    }
    const COLORREF c = m_crColours[nIndex].crColour;
    CBrush brush(PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)));
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    CRect swatch = rect;
    swatch.DeflateRect(m + 1, m + 1);
    pDC->Rectangle(&swatch);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    if (oldPalette)
        pDC->SelectPalette(oldPalette, FALSE);
}
