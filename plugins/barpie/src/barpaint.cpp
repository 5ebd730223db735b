/*
 * Replays a scene in list order, so that later shapes cover earlier ones. The context's font, text
 * colour, background mode and pen are saved before the loop and put back after it, because the
 * pens are local and must not be selected when they are destroyed.
 */
#include "barpaint.h"

namespace
{
POINT ToPoint(const BarPoint& p)
{
    return {p.x, p.y};
}

RECT ToRect(const BarRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
} // namespace

void PaintBarScene(CDC* dc, const BarScene& scene, COLORREF contrast, COLORREF grid, CFont* font)
{
    if (scene.prims.empty())
        return;
    // Width 0 means one pixel whatever the mapping mode.
    CPen solid(PS_SOLID, 0, contrast);
    CPen dotted(PS_DOT, 0, grid);
    CFont* oldFont = dc->SelectObject(font);
    // Keeps the gaps of dotted lines and the ground behind texts as already painted.
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(contrast);
    CPen* oldPen = dc->SelectObject(&dotted);
    std::vector<POINT> pts;

    for (const BarPrim& p : scene.prims)
    {
        switch (p.kind)
        {
        case BARPRIM_LINE:
            dc->SelectObject(p.pen == BARPEN_SOLID ? &solid : &dotted);
            dc->MoveTo(p.pts[0].x, p.pts[0].y);
            dc->LineTo(p.pts[1].x, p.pts[1].y);
            break;
        case BARPRIM_CIRCLE:
            // Filled with the context's current brush, the default white one.
            dc->SelectObject(&solid);
            dc->Ellipse(p.rc.left, p.rc.top, p.rc.right, p.rc.bottom);
            break;
        case BARPRIM_RECT:
        case BARPRIM_POLYGON: {
            // The brush lives for one shape. It must be deselected before the block ends, which
            // also gives the next circle its original brush back.
            CBrush fill(p.colour);
            CBrush* oldBrush = dc->SelectObject(&fill);
            dc->SelectObject(&solid);
            if (p.kind == BARPRIM_RECT)
            {
                dc->Rectangle(p.rc.left, p.rc.top, p.rc.right, p.rc.bottom);
            }
            else
            {
                pts.clear();
                for (const BarPoint& q : p.pts)
                    pts.push_back(ToPoint(q));
                dc->Polygon(pts.data(), static_cast<int>(pts.size()));
            }
            dc->SelectObject(oldBrush);
            break;
        }
        case BARPRIM_TEXT: {
            RECT rc = ToRect(p.rc);
            UINT align = p.align == BARALIGN_RIGHT ? DT_RIGHT : DT_CENTER;
            // Without DT_SINGLELINE the newline in a pie label starts a second line.
            dc->DrawText(p.text, &rc, align | DT_TOP);
            break;
        }
        }
    }

    dc->SelectObject(oldPen);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}
