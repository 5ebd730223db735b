// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with MFC's members.
#pragma once

#include <windows.h>

// Adds no data and no virtual functions to SIZE, so the layout stays the same and a CSize can be
// passed wherever Win32 expects a SIZE. The implicit constructor from SIZE covers the other
// direction.
class CSize : public tagSIZE
{
  public:
    CSize() noexcept
    {
        cx = cy = 0;
    }
    CSize(int initCX, int initCY) noexcept
    {
        cx = initCX;
        cy = initCY;
    }
    CSize(SIZE initSize) noexcept
    {
        cx = initSize.cx;
        cy = initSize.cy;
    }
    BOOL operator==(SIZE size) const noexcept
    {
        return cx == size.cx && cy == size.cy;
    }
    BOOL operator!=(SIZE size) const noexcept
    {
        return !(*this == size);
    }
};

// Has exactly the layout of POINT; CRect::TopLeft and BottomRight depend on that, so no member or
// virtual function may be added here.
class CPoint : public tagPOINT
{
  public:
    CPoint() noexcept
    {
        x = y = 0;
    }
    CPoint(int initX, int initY) noexcept
    {
        x = initX;
        y = initY;
    }
    CPoint(POINT initPt) noexcept
    {
        x = initPt.x;
        y = initPt.y;
    }
    // The low word is x, the high word y, both signed (a mouse message's lParam).
    explicit CPoint(LPARAM dwPoint) noexcept
    {
        // The casts to short keep negative coordinates, which occur on monitors left of or above
        // the primary one. For 0xFFF60014 the low word gives x = 20 and the high word y = -10;
        // without the cast y would be 65526.
        x = static_cast<short>(LOWORD(dwPoint));
        y = static_cast<short>(HIWORD(dwPoint));
    }
    void Offset(int xOffset, int yOffset) noexcept
    {
        x += xOffset;
        y += yOffset;
    }
    BOOL operator==(POINT point) const noexcept
    {
        return x == point.x && y == point.y;
    }
    BOOL operator!=(POINT point) const noexcept
    {
        return !(*this == point);
    }
    CPoint operator+(SIZE size) const noexcept
    {
        return CPoint(x + size.cx, y + size.cy);
    }
    CPoint operator-(SIZE size) const noexcept
    {
        return CPoint(x - size.cx, y - size.cy);
    }
    // The distance between two points is a size, while adding or subtracting a SIZE gives another
    // point; the argument's type picks the overload.
    CSize operator-(POINT point) const noexcept
    {
        return CSize(x - point.x, y - point.y);
    }
};

// The right and bottom edges lie just outside the rectangle, so the width is plainly right - left.
// Like CPoint it must stay free of extra data, because its address is handed to Win32 as a RECT.
class CRect : public tagRECT
{
  public:
    CRect() noexcept
    {
        left = top = right = bottom = 0;
    }
    CRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& srcRect) noexcept
    {
        ::CopyRect(this, &srcRect);
    }
    CRect(LPCRECT lpSrcRect) noexcept
    {
        ::CopyRect(this, lpSrcRect);
    }
    CRect(POINT point, SIZE size) noexcept
    {
        left = point.x;
        top = point.y;
        // Point (10, 20) with size (30, 40) gives right 40 and bottom 60.
        right = left + size.cx;
        bottom = top + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight) noexcept
    {
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    }

    // Negative when right is less than left; call NormalizeRect first if the corners may be
    // swapped.
    int Width() const noexcept
    {
        return right - left;
    }
    int Height() const noexcept
    {
        return bottom - top;
    }
    CSize Size() const noexcept
    {
        return CSize(Width(), Height());
    }
    // The reference aliases left and top, so writing through it moves that corner of this
    // rectangle.
    CPoint& TopLeft() noexcept
    {
        return *reinterpret_cast<CPoint*>(this);
    }
    CPoint& BottomRight() noexcept
    {
        // One CPoint past the start skips left and top and lands on right and bottom.
        return *(reinterpret_cast<CPoint*>(this) + 1);
    }
    const CPoint& TopLeft() const noexcept
    {
        return *reinterpret_cast<const CPoint*>(this);
    }
    const CPoint& BottomRight() const noexcept
    {
        return *(reinterpret_cast<const CPoint*>(this) + 1);
    }
    CPoint CenterPoint() const noexcept
    {
        // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -5 and 0 give
        // -2.
        return CPoint((left + right) / 2, (top + bottom) / 2);
    }

    operator LPRECT() noexcept
    {
        return this;
    }
    operator LPCRECT() const noexcept
    {
        return this;
    }

    BOOL IsRectEmpty() const noexcept
    {
        // Empty means a width or height of zero or less, whereas IsRectNull wants all four edges
        // zero: (5, 5, 5, 5) is empty but not null.
        return ::IsRectEmpty(this);
    }
    BOOL IsRectNull() const noexcept
    {
        return left == 0 && right == 0 && top == 0 && bottom == 0;
    }
    BOOL PtInRect(POINT point) const noexcept
    {
        // Points on the left and top edges count as inside, those on the right and bottom edges do
        // not. A rectangle with swapped edges contains no point.
        return ::PtInRect(this, point);
    }
    void SetRect(int x1, int y1, int x2, int y2) noexcept
    {
        ::SetRect(this, x1, y1, x2, y2);
    }
    void SetRectEmpty() noexcept
    {
        ::SetRectEmpty(this);
    }
    void InflateRect(int x, int y) noexcept
    {
        ::InflateRect(this, x, y);
    }
    // Each side moves inward by the amount, so the width shrinks by twice x: (0, 0, 10, 10)
    // deflated by (2, 3) becomes (2, 3, 8, 7).
    void DeflateRect(int x, int y) noexcept
    {
        ::InflateRect(this, -x, -y);
    }
    void OffsetRect(int x, int y) noexcept
    {
        ::OffsetRect(this, x, y);
    }
    void OffsetRect(POINT point) noexcept
    {
        ::OffsetRect(this, point.x, point.y);
    }
    void NormalizeRect() noexcept;
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
    {
        // Without an overlap the result is FALSE and this rectangle becomes all zeros.
        return ::IntersectRect(this, lpRect1, lpRect2);
    }
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
    {
        // An empty source is ignored, so a union can be accumulated starting from a default CRect.
        return ::UnionRect(this, lpRect1, lpRect2);
    }

    BOOL operator==(const RECT& rect) const noexcept
    {
        return ::EqualRect(this, &rect);
    }
    BOOL operator!=(const RECT& rect) const noexcept
    {
        return !::EqualRect(this, &rect);
    }
    void operator&=(const RECT& rect) noexcept
    {
        ::IntersectRect(this, this, &rect);
    }
    void operator|=(const RECT& rect) noexcept
    {
        ::UnionRect(this, this, &rect);
    }
};

inline void CRect::NormalizeRect() noexcept
{
    // Each axis is swapped on its own: (10, 0, 4, 8) becomes (4, 0, 10, 8).
    if (left > right)
    {
        LONG t = left;
        left = right;
        right = t;
    }
    if (top > bottom)
    {
        LONG t = top;
        top = bottom;
        bottom = t;
    }
}
