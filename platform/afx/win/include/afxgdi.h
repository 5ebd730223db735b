// Device contexts and GDI objects. Objects own their handle and delete it
// with themselves; FromHandle gives a temporary object that the thread
// frees at idle time (or on AfxDeleteTempMap).
#pragma once

#include "afx.h"
#include "afxtypes.h"

class CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)
  public:
    CGdiObject() noexcept : m_hObject(nullptr)
    {
    }
    ~CGdiObject() override;

    HGDIOBJ m_hObject;
    operator HGDIOBJ() const
    {
        return m_hObject;
    }
    HGDIOBJ GetSafeHandle() const
    {
        return m_hObject;
    }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
};

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
  public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor); // raises CMemoryException on failure
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    static CPen* PASCAL FromHandle(HPEN hPen)
    {
        return static_cast<CPen*>(CGdiObject::FromHandle(hPen));
    }
    operator HPEN() const
    {
        return static_cast<HPEN>(GetSafeHandle());
    }
};

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
  public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor); // raises CMemoryException on failure
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    static CBrush* PASCAL FromHandle(HBRUSH hBrush)
    {
        return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
    }
    operator HBRUSH() const
    {
        return static_cast<HBRUSH>(GetSafeHandle());
    }
};

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
  public:
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename);
    static CFont* PASCAL FromHandle(HFONT hFont)
    {
        return static_cast<CFont*>(CGdiObject::FromHandle(hFont));
    }
    operator HFONT() const
    {
        return static_cast<HFONT>(GetSafeHandle());
    }
};

class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
  public:
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL LoadBitmap(UINT nIDResource);
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap)
    {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
    }
    operator HBITMAP() const
    {
        return static_cast<HBITMAP>(GetSafeHandle());
    }
};

// A logical palette.
class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
  public:
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    UINT GetEntryCount();
    static CPalette* PASCAL FromHandle(HPALETTE hPalette)
    {
        return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
    }
    operator HPALETTE() const
    {
        return static_cast<HPALETTE>(GetSafeHandle());
    }
};

class CWnd;

// A device context pair: output goes to m_hDC, queries (mapping mode,
// colours, coordinate conversion) to m_hAttribDC; both are the same handle
// except for print preview and similar stand-ins. m_bPrinting marks a
// printer context.
class CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
  public:
    CDC() noexcept;
    ~CDC() override;

    HDC m_hDC;
    HDC m_hAttribDC;
    BOOL m_bPrinting;

    operator HDC() const
    {
        return m_hDC;
    }
    HDC GetSafeHdc() const
    {
        return m_hDC;
    }
    BOOL IsPrinting() const
    {
        return m_bPrinting;
    }

    static CDC* PASCAL FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    // Selection: into the output and the attribute context. The object
    // returned for the previous selection is a temporary one.
    CGdiObject* SelectStockObject(int nIndex);
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    HGDIOBJ SelectObject(HGDIOBJ hObject);

    // Mapping
    int GetMapMode() const;
    int SetMapMode(int nMapMode);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point)
    {
        return SetWindowOrg(point.x, point.y);
    }
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;

    // Clipping
    int GetClipBox(LPRECT lpRect) const;
    int IntersectClipRect(int x1, int y1, int x2, int y2);

    // Colours and modes
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    COLORREF GetTextColor() const;
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);

    // Drawing
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect)
    {
        return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // An opaque fill in one colour; the background colour is left as it was.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);

    // Text
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str)
    {
        return TextOut(x, y, str, str.GetLength());
    }
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return DrawText(str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const
    {
        return GetTextExtent(str, str.GetLength());
    }
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;
    int GetDeviceCaps(int nIndex) const;

    // Palettes, edges and frames (palette.cpp)
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
    void DrawFocusRect(LPCRECT lpRect);
};

// The context of one WM_PAINT: BeginPaint in the constructor, EndPaint in
// the destructor.
class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
  public:
    // Raises CResourceException when there is no context. A WM_PAINT with a
    // context in wParam paints into that context over the client area.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

  protected:
    HWND m_hWnd;
    BOOL m_bGivenDC;
};

// A window's client-area context for drawing outside WM_PAINT.
class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
  public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

  protected:
    HWND m_hWnd;
};

class CResourceException : public CException
{
    DECLARE_DYNAMIC(CResourceException)
  public:
    CResourceException() = default;
};
[[noreturn]] void AFXAPI AfxThrowResourceException();
