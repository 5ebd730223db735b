/*
 * Wraps GDI handles in C++ objects. CGdiObject and CDC destroy the handle they hold, while
 * FromHandle finds or makes a wrapper in per-thread maps for a handle that comes from elsewhere;
 * selecting a pen or font returns the previous one this way. CDC holds two contexts: m_hDC
 * receives the drawing and m_hAttribDC answers most queries. They are usually the same handle, and
 * when they differ the state setters apply to both. CPaintDC and CClientDC detach their context
 * before the CDC destructor could delete it.
 */
#include "afxtextrec.h"
#include "afxstate.h"

IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException;
}

// GDI objects

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// The wrapper belongs to the thread's map, not to the caller. The same handle gives the same
// pointer as long as its entry stays there.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    auto it = st->tempGdi.find(hObject);
    if (it != st->tempGdi.end())
        return it->second;
    // The temporary object is of the class of the handle's kind, so that
    // the caller's CBitmap* or CPen* is what it says.
    CGdiObject* p;
    // A handle of another kind, or one GDI does not recognise, gets a plain CGdiObject.
    switch (::GetObjectType(hObject))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        p = new CPen;
        break;
    case OBJ_BRUSH:
        p = new CBrush;
        break;
    case OBJ_FONT:
        p = new CFont;
        break;
    case OBJ_BITMAP:
        p = new CBitmap;
        break;
    case OBJ_PAL:
        p = new CPalette;
        break;
    default:
        p = new CGdiObject;
    }
    p->m_hObject = hObject;
    st->tempGdi[hObject] = p;
    return p;
}

// Takes ownership and destroys the object held before. Null is refused before that, so a Create
// method whose GDI call fails returns FALSE and leaves the old object in place. The handle must
// not be the one already held, as it would be deleted first.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

// Gives up ownership: the caller now has to delete the handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach empties the member before the handle is deleted, so a second call, or the destructor,
    // finds nothing left to do.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

// A constructor has no result to return, so failure throws. Code that would rather test a result
// calls CreatePen on an empty pen.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (!CreatePen(nPenStyle, nWidth, crColor))
        AfxThrowResourceException();
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor))
        AfxThrowResourceException();
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return Attach(::GetSysColorBrush(nIndex)) ? TRUE : FALSE;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // The format comes from the output context. A fresh memory context holds a monochrome bitmap,
    // so passing one gives a monochrome result; pass the window or screen context for colour.
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

// Device contexts

CDC::CDC() noexcept : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE)
{
}

// DeleteDC suits contexts that were created. One obtained from GetDC or BeginPaint has to be
// detached before this runs, as the derived classes do.
CDC::~CDC()
{
    if (m_hDC)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    AFX_THREAD_STATE* st = AfxGetThreadState();
    auto it = st->tempDC.find(hDC);
    if (it != st->tempDC.end())
        return it->second;
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = hDC;
    st->tempDC[hDC] = p;
    return p;
}

// Makes hDC both the output and the attribute context. The object should be empty: unlike
// CGdiObject::Attach, nothing held before is freed.
BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    m_hDC = hDC;
    SetAttribDC(hDC);
    return TRUE;
}

// Returns the output handle, read before both members are cleared.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    ReleaseAttribDC();
    ReleaseOutputDC();
    return h;
}

void CDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
}

void CDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
}

void CDC::ReleaseAttribDC()
{
    m_hAttribDC = nullptr;
}

void CDC::ReleaseOutputDC()
{
    m_hDC = nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC gives a memory context compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC()
{
    int n = 0;
    if (m_hAttribDC)
        n = ::SaveDC(m_hAttribDC);
    // Two contexts may stand at different save levels, so no single number fits both; -1 means the
    // latest save on each.
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
        n = -1; // restored with RestoreDC(-1)
    return n;
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    BOOL ok = TRUE;
    // The output context goes back one level whatever nSavedDC says, so with separate contexts
    // each SaveDC needs its own RestoreDC.
    if (m_hDC != m_hAttribDC)
        ok = ::RestoreDC(m_hDC, -1);
    if (m_hAttribDC)
        ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
    return ok;
}

// With one shared handle only the second branch runs. Selecting twice into the same context would
// return hObject itself as the old object, and the caller could no longer restore the real one.
// With two contexts the attribute context's old object is returned. The other state setters follow
// the same pattern.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    HGDIOBJ old = nullptr;
    if (m_hDC != m_hAttribDC && m_hDC)
        old = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC)
        old = ::SelectObject(m_hAttribDC, hObject);
    return old;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The cast holds because GDI returns an object of the kind that was selected, and FromHandle
    // builds the matching class. A null pPen selects nothing and yields null.
    return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pPen ? pPen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(pBrush ? pBrush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(pFont ? pFont->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // A bitmap lives in one memory context: the output one.
    HGDIOBJ old = m_hDC && pBitmap ? ::SelectObject(m_hDC, pBitmap->m_hObject) : nullptr;
    // A failed selection, for instance of a bitmap already selected into another context, comes
    // back as a null pointer.
    return static_cast<CBitmap*>(CGdiObject::FromHandle(old));
}

int CDC::GetMapMode() const
{
    return ::GetMapMode(m_hAttribDC);
}

int CDC::SetMapMode(int nMapMode)
{
    int old = 0;
    if (m_hDC != m_hAttribDC && m_hDC)
        old = ::SetMapMode(m_hDC, nMapMode);
    if (m_hAttribDC)
        old = ::SetMapMode(m_hAttribDC, nMapMode);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    POINT pt = {};
    ::GetWindowOrgEx(m_hAttribDC, &pt);
    return pt;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    // Zeroed so that the result is (0, 0) when there is no context to ask.
    POINT pt = {};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetWindowOrgEx(m_hDC, x, y, &pt);
    if (m_hAttribDC)
        ::SetWindowOrgEx(m_hAttribDC, x, y, &pt);
    return pt;
}

CPoint CDC::GetViewportOrg() const
{
    POINT pt = {};
    ::GetViewportOrgEx(m_hAttribDC, &pt);
    return pt;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetViewportOrgEx(m_hDC, x, y, &pt);
    if (m_hAttribDC)
        ::SetViewportOrgEx(m_hAttribDC, x, y, &pt);
    return pt;
}

// The extents count only in the MM_ISOTROPIC and MM_ANISOTROPIC modes, so SetMapMode has to come
// first. In isotropic mode the window extent must also be set before the viewport extent.
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE sz = {};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &sz);
    if (m_hAttribDC)
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &sz);
    return sz;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE sz = {};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &sz);
    if (m_hAttribDC)
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &sz);
    return sz;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    ::LPtoDP(m_hAttribDC, lpPoints, nCount);
}

// A RECT has the layout of two POINTs, left-top and right-bottom, hence the count of 2.
void CDC::LPtoDP(LPRECT lpRect) const
{
    ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    ::DPtoLP(m_hAttribDC, lpPoints, nCount);
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Clipping is read from the output context, unlike the mode and colour queries, which go to the
// attribute one.
int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    int r = ERROR;
    if (m_hDC != m_hAttribDC && m_hDC)
        r = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC)
        r = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return r;
}

COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hAttribDC);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    // Stays CLR_INVALID when neither context is set, the value GDI itself uses for failure.
    COLORREF old = CLR_INVALID;
    if (m_hDC != m_hAttribDC && m_hDC)
        old = ::SetBkColor(m_hDC, crColor);
    if (m_hAttribDC)
        old = ::SetBkColor(m_hAttribDC, crColor);
    return old;
}

int CDC::SetBkMode(int nBkMode)
{
    int old = 0;
    if (m_hDC != m_hAttribDC && m_hDC)
        old = ::SetBkMode(m_hDC, nBkMode);
    if (m_hAttribDC)
        old = ::SetBkMode(m_hAttribDC, nBkMode);
    return old;
}

COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hAttribDC);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    COLORREF old = CLR_INVALID;
    if (m_hDC != m_hAttribDC && m_hDC)
        old = ::SetTextColor(m_hDC, crColor);
    if (m_hAttribDC)
        old = ::SetTextColor(m_hAttribDC, crColor);
    return old;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT pt = {};
    if (m_hDC != m_hAttribDC && m_hDC)
        ::MoveToEx(m_hDC, x, y, &pt);
    if (m_hAttribDC)
        ::MoveToEx(m_hAttribDC, x, y, &pt);
    return pt;
}

// Drawing a line also moves the current position to its end. A separate attribute context draws
// nothing, so its position is moved by hand to keep the two in step.
BOOL CDC::LineTo(int x, int y)
{
    if (m_hAttribDC && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

// Draws an empty string with ETO_OPAQUE, which fills the rectangle with the background colour and
// needs no brush. The previous colour is put back afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Right and bottom are exclusive: x = 10 with cx = 5 covers columns 10 to 14.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    int x = lpRect->left, y = lpRect->top, cx = lpRect->right - x, cy = lpRect->bottom - y;
    // For a 20 by 10 rectangle at (0, 0), the top edge covers columns 0 to 18 and the left edge
    // rows 0 to 8. The right edge runs from 20 back to 19 and so fills column 19; the bottom edge
    // fills row 9 in the same way. The corners at top right and bottom left thus take
    // clrBottomRight.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // The source may be null for raster operations that read none, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // Recorded before the draw, because DrawTextA can change the rectangle, for example with
    // DT_CALCRECT.
    AfxRecordDrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // Measured with the font selected in the attribute context; the size stays 0 by 0 if the call
    // fails.
    SIZE sz = {};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &sz);
    return sz;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const
{
    return ::GetTextMetricsA(m_hAttribDC, lpMetrics);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hAttribDC, nIndex);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd), m_bGivenDC(FALSE)
{
    // A WM_PAINT that carries a context in wParam paints into it, whole
    // client area, as the system's controls do: tests render a window into
    // a memory bitmap this way.
    const MSG& msg = AfxGetThreadState()->lastSentMsg;
    // An ordinary WM_PAINT has a wParam of 0 and goes on to BeginPaint. The window is compared
    // too, since the thread's last message may have been meant for another one.
    if (msg.message == WM_PAINT && msg.hwnd == m_hWnd && msg.wParam)
    {
        memset(&m_ps, 0, sizeof m_ps);
        m_ps.hdc = reinterpret_cast<HDC>(msg.wParam);
        ::GetClientRect(m_hWnd, &m_ps.rcPaint);
        m_bGivenDC = TRUE;
        Attach(m_ps.hdc);
        return;
    }
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

// A context given in the message belongs to its sender, so EndPaint is skipped. Detach is needed
// either way, or the CDC destructor would call DeleteDC on a context this object did not create.
CPaintDC::~CPaintDC()
{
    if (!m_bGivenDC)
        ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null pWnd gives the context of the whole screen, and the destructor releases it with the same
// null window.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

// Detach hands the handle to ReleaseDC and empties the object in one step. GDI wants the release
// on the thread that called GetDC.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
