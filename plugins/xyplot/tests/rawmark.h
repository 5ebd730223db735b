// One mark of the XY plot drawn with raw GDI in whatever pen and brush the
// context holds: the paint test's reference and the bench's floor.
#pragma once

#include <windows.h>

inline void DrawRawMark(HDC dc, int mark, int x, int y, int r)
{
    const POINT triangle[3] = {{x, y - r}, {x - r, y + r}, {x + r, y + r}};
    switch (mark)
    {
    case 0:
        ::Ellipse(dc, x - r, y - r, x + r, y + r);
        break;
    case 1:
        ::Polygon(dc, triangle, 3);
        break;
    case 2:
        ::Rectangle(dc, x - r, y - r, x + r, y + r);
        break;
    case 3:
        ::MoveToEx(dc, x - r, y - r, nullptr);
        ::LineTo(dc, x + r, y + r);
        ::MoveToEx(dc, x - r, y + r, nullptr);
        ::LineTo(dc, x + r, y - r);
        break;
    }
}
