/*
 * Paints the whole plot into a device context from the state held in a CXyPlotCore. XyPlotDraw
 * sets up font, text colour and background mode, then runs the title, legend, curves, axes and
 * cursors in that order, so later parts lie over earlier ones. The helpers may leave the normal
 * font and their own text colour selected, since XyPlotDraw puts the originals back at the end.
 * Pens and brushes are deselected before they are destroyed, because GDI does not delete an object
 * that is still in use by a context.
 */
#include "xyplotpaint.h"

#include <time.h>

#include "plugconv.h"

// Gives lines and text a colour that stands out from the background: white gives black, and
// applying it twice returns the original colour.
COLORREF InverseColor(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

// The legend's counterpart to the shapes in DrawMark. An unknown mark gives an empty string, so
// the legend then shows the name alone.
const char* MarkGlyph(int mark)
{
    switch (mark)
    {
    case 0:
        return "●";
    case 1:
        return "▲";
    case 2:
        return "■";
    case 3:
        return "×";
    default:
        return "";
    }
}

// Two lines, time above date, which is why callers give it a box of two text heights and allow
// word breaks.
CString XyTimeLabel(int32_t stamp)
{
    time_t t = stamp;
    // localtime returns a pointer to storage that later calls reuse, so the fields are formatted
    // at once. It can also return null, and the label is then "-1:-1:-1" over "0-0-0".
    struct tm* tm = localtime(&t);
    CString text;
    if (!tm)
        text.Format("%02d:%02d:%02d\n%d-%d-%d", -1, -1, -1, 0, 0, 0);
    else
        text.Format("%02d:%02d:%02d\n%d-%d-%d", tm->tm_hour, tm->tm_min, tm->tm_sec, tm->tm_year + 1900, tm->tm_mon + 1,
                    tm->tm_mday);
    return text;
}

namespace
{

// A RECT excludes its right and bottom edges, so a width from 0 to 10 is drawn at 0 and 9. LineTo
// leaves out its end pixel, but the next line starts there and the last one closes on the first
// corner.
void FrameLines(CDC* pDC, const RECT& rc)
{
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right - 1, rc.top);
    pDC->LineTo(rc.right - 1, rc.bottom - 1);
    pDC->LineTo(rc.left, rc.bottom - 1);
    pDC->LineTo(rc.left, rc.top);
}

bool IsEmpty(const RECT& rc)
{
    // Reversed rectangles count as empty too.
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

void Text(CDC* pDC, const CString& text, int l, int t, int r, int b, UINT format)
{
    // DrawText takes a rectangle it may change, so each call gets a fresh one.
    RECT rc = {l, t, r, b};
    pDC->DrawText(text, &rc, format);
}

// The pens and brushes of the marks and the curves' lines: one of each for
// every curve and every dynamic point, made on first use and selected only
// when another one is needed, since the curves are drawn a point of each in
// turn. The context gets its own pen and brush back before they go.
class CMarkTools
{
  public:
    enum
    {
        // Dynamic points have slots of their own because their colour can differ from that of the
        // curve they belong to.
        kDynamic = CXyPlotDataMin::kMaxGroups, // slot of group j's dynamic point: kDynamic + j
        kSlots = 2 * CXyPlotDataMin::kMaxGroups,
    };

    explicit CMarkTools(CDC* pDC) : m_pDC(pDC)
    {
    }
    ~CMarkTools()
    {
        // A slot of -1 means nothing was ever selected, so there is nothing to put back. This body
        // runs before the members are destroyed, so the pens and brushes are free by then.
        if (m_nPen >= 0)
            m_pDC->SelectObject(m_oldPen);
        if (m_nBrush >= 0)
            m_pDC->SelectObject(m_oldBrush);
    }
    // A copy would put the old pen and brush back a second time.
    CMarkTools(const CMarkTools&) = delete;
    CMarkTools& operator=(const CMarkTools&) = delete;

    // The slot's solid 1-pixel pen in the colour, and its solid brush when
    // the mark fills; the colour is the slot's for the whole paint.
    void Select(int slot, COLORREF colour, int mark)
    {
        // The colour is used only when the slot is first filled; later calls with the same slot
        // get the existing tools whatever colour they pass.
        CTool& tool = m_tools[slot];
        if (!tool.pen.m_hObject)
        {
            // Width 0 is the one-pixel pen at any mapping, the same pixels as
            // width 1 in the plot's pixel units; Wine selects it several times
            // faster, and the curves select a pen for almost every point.
            if (!tool.pen.CreatePen(PS_SOLID, 0, colour) || !tool.brush.CreateSolidBrush(colour))
                AfxThrowResourceException();
        }
        if (m_nPen != slot)
        {
            HGDIOBJ old = m_pDC->SelectObject(tool.pen.m_hObject);
            // Only the first selection returns the context's own pen; later ones return a pen of
            // another slot, which must not be saved.
            if (m_nPen < 0)
                m_oldPen = old;
            m_nPen = slot;
        }
        // The cross and unknown marks need no brush, so whichever one is selected may stay.
        const bool fills = mark >= 0 && mark <= 2;
        if (fills && m_nBrush != slot)
        {
            HGDIOBJ old = m_pDC->SelectObject(tool.brush.m_hObject);
            if (m_nBrush < 0)
                m_oldBrush = old;
            m_nBrush = slot;
        }
    }

  private:
    struct CTool
    {
        CPen pen;
        CBrush brush;
    };
    CDC* m_pDC;
    CTool m_tools[kSlots];
    int m_nPen = -1;
    int m_nBrush = -1;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
};

// A mark of radius r around (x, y) in the selected pen and brush; with a
// previous point, the curve's line to it in the same pen.
void DrawMark(CDC* pDC, int mark, int x, int y, int r, const POINT* lineTo = nullptr)
{
    // Ellipse and Rectangle leave out their right and bottom edges, so radius 3 covers x-3 to x+2.
    // The size is thus 2r, not 2r+1.
    switch (mark)
    {
    case 0:
        pDC->Ellipse(x - r, y - r, x + r, y + r);
        break;
    case 1: {
        POINT pts[3] = {{x, y - r}, {x - r, y + r}, {x + r, y + r}};
        pDC->Polygon(pts, 3);
        break;
    }
    case 2:
        pDC->Rectangle(x - r, y - r, x + r, y + r);
        break;
    case 3:
        pDC->MoveTo(x - r, y - r);
        pDC->LineTo(x + r, y + r);
        pDC->MoveTo(x - r, y + r);
        pDC->LineTo(x + r, y - r);
        break;
    default:
        break;
    }
    // Drawn after the mark, starting from its centre, so the line runs over the mark's filling.
    if (lineTo)
    {
        pDC->MoveTo(x, y);
        pDC->LineTo(lineTo->x, lineTo->y);
    }
}

// Keeps loops over groups inside the arrays of kMaxGroups elements.
int GroupLimit(const CXyPlotDataMin& data)
{
    return data.m_n < CXyPlotDataMin::kMaxGroups ? data.m_n : CXyPlotDataMin::kMaxGroups;
}

void DrawTitle(CDC* pDC, CXyPlotCore& plot, const CXyPlotFonts& fonts)
{
    if (IsEmpty(plot.m_rcTitle))
        return;
    CFont* old = pDC->SelectObject(fonts.title);
    pDC->SetTextColor(fonts.titleColour);
    RECT rc = plot.m_rcTitle;
    pDC->DrawText(plot.m_attr.m_strTitle, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(old);
}

void DrawLegend(CDC* pDC, CXyPlotCore& plot, const CXyPlotFonts& fonts)
{
    const CXyPlotDataMin& data = plot.m_data;
    // Besides an empty area, data without a finished Build also leaves the legend out.
    if (IsEmpty(plot.m_rcLegend) || !data.m_bValid || data.m_n == 0)
        return;
    const int n = GroupLimit(data);
    pDC->SelectObject(fonts.normal);
    int x = plot.m_rcLegend.left;
    // Starts at 1 because column 0 is the X group, whose name goes under the plot instead.
    for (int k = 1; k < n; ++k)
    {
        pDC->SetTextColor(data.m_colours[k]);
        CString text(MarkGlyph(data.m_marks[k]));
        text += data.m_names[k];
        // An estimate of the width from the text length, not a measurement: height 14 and length
        // 10 give 560 / 7 + 8 = 88 pixels.
        int w = (fonts.h * text.GetLength() * 4) / 7 + 8;
        Text(pDC, text, x, plot.m_rcLegend.top, x + w, plot.m_rcLegend.bottom, DT_SINGLELINE | DT_VCENTER);
        x += w;
    }
    const RECT& p = plot.m_rcPlot;
    pDC->SetTextColor(InverseColor(plot.m_attr.m_crBack));
    Text(pDC, data.m_names[data.m_nXColumn], p.right - 120, p.bottom + 16, p.right, p.bottom + 16 + fonts.h,
         DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

// Walks the samples on the outside and the groups inside, so drawn and prev must remember the
// state of each curve separately.
void DrawCurves(CDC* pDC, CXyPlotCore& plot)
{
    const CXyPlotDataMin& data = plot.m_data;
    if (!data.m_bValid)
        return;
    const int n = GroupLimit(data);
    const int xcol = data.m_nXColumn;
    // One pixel wider on each side, so that points on the border still show. A plot from 10 to 110
    // accepts x from 9 to 110.
    const RECT clip = {plot.m_rcPlot.left - 1, plot.m_rcPlot.top - 1, plot.m_rcPlot.right + 1,
                       plot.m_rcPlot.bottom + 1};
    CMarkTools tools(pDC);
    bool drawn[CXyPlotDataMin::kMaxGroups] = {};
    POINT prev[CXyPlotDataMin::kMaxGroups] = {};
    for (int i = 0; i < plot.GetSampleCount(); ++i)
    {
        const CDIDX* s = plot.GetSample(i);
        for (int j = 0; j < n; ++j)
        {
            // A negative y marks a missing point. drawn and prev stay untouched, so with A and C
            // present and B missing, the line joins C to A.
            if (j == xcol || s->y[j] < 0)
                continue; // no point here: the line passes over
            POINT pt = {s->x, s->y[j]};
            if (pt.x >= clip.left && pt.x < clip.right && pt.y >= clip.top && pt.y < clip.bottom)
            {
                const bool line = plot.m_attr.m_bPlotLine && drawn[j];
                tools.Select(j, data.m_colours[j], data.m_marks[j]);
                DrawMark(pDC, data.m_marks[j], pt.x, pt.y, 3, line ? &prev[j] : nullptr);
                drawn[j] = true;
            }
            else
                drawn[j] = false;
            prev[j] = pt;
        }
    }
    // Dynamic points come after all the curves so they lie on top, with the larger radius 5.
    for (int j = 0; j < n; ++j)
    {
        const CXyPlotCore::CDynPoint& d = plot.m_dyn[j];
        if (j == xcol || !d.set || !d.HasPlace(data.m_bTimeAxis))
            continue;
        tools.Select(CMarkTools::kDynamic + j, d.colour, d.mark);
        DrawMark(pDC, d.mark, d.px, d.py, 5);
        pDC->SetTextColor(d.colour);
        CString label;
        label.Format("(%G,%G)", static_cast<double>(XyCellFloat(d.x)), static_cast<double>(XyCellFloat(d.y)));
        // The rectangle has no size and only fixes the top left corner; DT_NOCLIP lets the text
        // extend beyond it.
        Text(pDC, label, d.px + 8, d.py - 6, d.px + 8, d.py - 6, DT_NOCLIP | DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
}

// A span of exactly 100 still gets one decimal. With automatic margins, data from 0 to 100 spans
// 110 and is shown without decimals.
const char* NumberFormat(double span)
{
    return span > 100 ? "%.0f" : "%.1f";
}

CString Number(const char* format, double v)
{
    CString s;
    s.Format(format, v);
    return s;
}

// Writes the labels of division k just above its line. DrawAxes has selected the font and colour;
// both label layouts take their values from the minimum plus k steps.
void DrawYLabels(CDC* pDC, CXyPlotCore& plot, const CXyPlotFonts& fonts, int k, int ny, int dy)
{
    const CXyPlotDataMin& data = plot.m_data;
    const RECT& p = plot.m_rcPlot;
    const int h = fonts.h;
    const UINT left = DT_LEFT | DT_SINGLELINE;
    if (!plot.m_attr.m_nMultiY)
    {
        // Widened to double before subtracting. A range of 0 to 105 over 10 divisions has a step
        // of 10.5, so k = 2 is labelled 21.
        const double step = (static_cast<double>(data.GetYMax()) - data.GetYMin()) / ny;
        const char* format = NumberFormat(ny * step);
        Text(pDC, Number(format, data.GetYMin() + k * step), p.left + 2, p.bottom - h - dy, p.left + 62, p.bottom - dy,
             left);
        // The edges have no division line, so the first pass also writes the minimum at the
        // bottom, and the final pass of three or more divisions writes the maximum at the top.
        if (k == 1)
            Text(pDC, Number(format, data.GetYMin()), p.left + 2, p.bottom - h, p.left + 62, p.bottom,
                 left | DT_BOTTOM);
        else if (k == ny - 1)
            Text(pDC, Number(format, data.GetYMax()), p.left + 2, p.top, p.left + 62, p.top + h, left);
        return;
    }
    const int n = GroupLimit(data);
    const char* format = nullptr;
    int c = 0;
    for (int j = 0; j < n; ++j)
    {
        if (j == data.m_nXColumn)
            continue;
        const double step = (static_cast<double>(data.GetMax(j)) - data.GetMin(j)) / ny;
        pDC->SetTextColor(data.m_colours[j]);
        if (!format)
        {
            // The first curve alone labels the division; its format serves all.
            format = NumberFormat(ny * step);
            Text(pDC, Number(format, data.GetMin(j) + k * step), p.left + 2, p.bottom - h - dy, p.left + 62,
                 p.bottom - dy, left);
        }
        // c counts Y groups only, which leaves no hole for X: the columns start 2, 62 and 122
        // pixels from the left edge.
        const int off = 60 * c++;
        if (k == 1)
            Text(pDC, Number(format, data.GetMin(j)), p.left + 2 + off, p.bottom - h, p.left + 62 + off, p.bottom,
                 left | DT_BOTTOM);
        else if (k == ny - 1)
            Text(pDC, Number(format, data.GetMax(j)), p.left + 2 + off, p.top, p.left + 62 + off, p.top + h, left);
    }
    // The loop left the colour of the last curve selected, and the X labels drawn afterwards
    // expect the inverse of the background.
    pDC->SetTextColor(InverseColor(plot.m_attr.m_crBack));
}

void DrawAxes(CDC* pDC, CXyPlotCore& plot, const CXyPlotFonts& fonts)
{
    const RECT& p = plot.m_rcPlot;
    const int W = p.right - p.left, H = p.bottom - p.top, h = fonts.h;
    const COLORREF inverse = InverseColor(plot.m_attr.m_crBack);
    {
        CPen framePen(PS_SOLID, 1, inverse);
        CPen* old = pDC->SelectObject(&framePen);
        FrameLines(pDC, p);
        pDC->SelectObject(old);
    }
    pDC->SelectObject(fonts.normal);
    CPen dotted(PS_DOT, 1, RGB(128, 128, 128));
    CPen* oldPen = pDC->SelectObject(&dotted);
    pDC->SetTextColor(inverse);
    CXyPlotDataMin& data = plot.m_data;
    // Must precede any use of the ranges: without built data it sets them to 0 to 100 and X to
    // column 0.
    data.SetEmptyRanges();
    const bool grid = plot.m_attr.m_bGrid != 0;

    // Steps only with two divisions or more: fewer draw nothing.
    const int ny = H / 30, nx = W / 60;
    for (int k = 1; ny >= 2 && k <= ny - 1; ++k)
    {
        // Multiplying before dividing keeps the rounding error under one pixel on each line
        // instead of adding it up.
        const int dy = (H * k) / ny;
        if (grid)
        {
            pDC->MoveTo(p.left, p.bottom - dy);
            pDC->LineTo(p.right, p.bottom - dy);
        }
        else
        {
            // Without the grid, a tick of 4 pixels outside the frame takes the place of the line.
            pDC->MoveTo(p.left, p.bottom - dy);
            pDC->LineTo(p.left - 4, p.bottom - dy);
        }
        if (plot.m_attr.m_bYValues)
            DrawYLabels(pDC, plot, fonts, k, ny, dy);
    }

    const int x = data.m_nXColumn;
    if (nx >= 2)
    {
        const bool time = plot.m_bTimeAxis != 0;
        double mn, step;
        const char* format = nullptr;
        if (time)
        {
            // A double holds every 32-bit stamp exactly, which a float could not.
            mn = XyCellTime(data.m_min[x]);
            step = (static_cast<double>(XyCellTime(data.m_max[x])) - mn) / nx;
        }
        else
        {
            mn = data.GetMin(x);
            step = (static_cast<double>(data.GetMax(x)) - mn) / nx;
            format = NumberFormat(nx * step);
        }
        for (int k = 1; k <= nx - 1; ++k)
        {
            const int dx = (W * k) / nx;
            if (grid)
            {
                pDC->MoveTo(p.left + dx, p.top);
                pDC->LineTo(p.left + dx, p.bottom);
            }
            else
            {
                pDC->MoveTo(p.left + dx, p.bottom + 4);
                pDC->LineTo(p.left + dx, p.bottom);
            }
            if (time)
            {
                // Stamps below 0 are raised to 0 before formatting, as DrawCursors does too.
                int32_t stamp = QnFloatToInt(k * step + mn);
                Text(pDC, XyTimeLabel(stamp < 0 ? 0 : stamp), p.left + dx - 30, p.bottom + 2, p.left + dx + 30,
                     p.bottom + 2 + 2 * h, DT_CENTER | DT_WORDBREAK);
                continue;
            }
            Text(pDC, Number(format, mn + k * step), p.left + dx - 30, p.bottom + 2, p.left + dx + 30, p.bottom + 2 + h,
                 DT_CENTER | DT_SINGLELINE);
            // As with the Y labels, the outer passes also write the limits at the plot's edges.
            if (k == 1)
                Text(pDC, Number(format, mn), p.left, p.bottom + 2, p.left + 60, p.bottom + 2 + h,
                     DT_LEFT | DT_SINGLELINE);
            else if (k == nx - 1)
                Text(pDC, Number(format, mn + nx * step), p.right - 60, p.bottom + 2, p.right, p.bottom + 2 + h,
                     DT_RIGHT | DT_SINGLELINE);
        }
    }
    // dotted is destroyed when the function returns, so the old pen has to be back by now.
    pDC->SelectObject(oldPen);
}

// A box: outlined in the inverse of the background, filled with it, then
// the text.
void Box(CDC* pDC, CXyPlotCore& plot, const CString& text, int l, int t, int r, int b, COLORREF colour, UINT format)
{
    CPen pen(PS_SOLID, 1, InverseColor(plot.m_attr.m_crBack));
    CBrush brush(plot.m_attr.m_crBack);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(l, t, r, b);
    pDC->SetTextColor(colour);
    if ((format & DT_VCENTER) && !(format & DT_SINGLELINE))
    {
        // DrawText centres single lines only: the block is measured and
        // placed in the middle by hand.
        format &= ~DT_VCENTER;
        RECT block = {l, t, r, b};
        // DT_CALCRECT only measures and draws nothing. In a box 40 high, a block of 28 moves down
        // by 6.
        pDC->DrawText(text, &block, format | DT_CALCRECT);
        t += ((b - t) - (block.bottom - block.top)) / 2;
    }
    Text(pDC, text, l, t, r, b, format);
    // The caller's own pen is selected again here; DrawCursors relies on that to go on drawing
    // lines after a box.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void DrawCursors(CDC* pDC, CXyPlotCore& plot, const CXyPlotFonts& fonts)
{
    const RECT& p = plot.m_rcPlot;
    const int h = fonts.h;
    if (plot.m_nGrabbed >= 0)
    {
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = pDC->SelectObject(&black);
        // R2_NOT inverts the pixels below, so the line shows on any colour without regard to the
        // pen's. The old mode must return, or everything drawn next would be inverted as well.
        int rop = ::SetROP2(pDC->m_hDC, R2_NOT);
        pDC->MoveTo(plot.m_nDragX, p.top);
        pDC->LineTo(plot.m_nDragX, p.bottom);
        ::SetROP2(pDC->m_hDC, rop);
        pDC->SelectObject(old);
    }
    bool any = false;
    for (int i = 0; i < CXyPlotCore::kCursors; ++i)
        any = any || plot.IsCursorPlaced(i);
    if (!any)
        return;
    const CXyPlotDataMin& data = plot.m_data;
    const int n = GroupLimit(data);
    const COLORREF inverse = InverseColor(plot.m_attr.m_crBack);
    CPen pen(PS_SOLID, 1, inverse);
    CPen* oldPen = pDC->SelectObject(&pen);
    for (int i = 0; i < CXyPlotCore::kCursors; ++i)
    {
        if (!plot.IsCursorPlaced(i))
            continue;
        // A cursor holds the row for reading values and the pixel positions of its sample for
        // drawing.
        const CDIDX& c = plot.m_cursors[i];
        const int x = c.x;
        for (int e = 0; e < n; ++e)
        {
            CString value;
            if (e == data.m_nXColumn)
            {
                if (plot.m_bTimeAxis)
                {
                    // Read as a raw cell, because GetValue would treat the stamp as a float.
                    int32_t t = XyCellTime(data.GetCell(c.row, e));
                    Box(pDC, plot, XyTimeLabel(t < 0 ? 0 : t), x - 45, p.bottom + 2, x + 45, p.bottom + 2 * h + 4,
                        inverse, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
                }
                else
                {
                    value.Format("%G", data.GetValue(c.row, e));
                    // One text height is enough for a number, where the time label above needs
                    // two.
                    Box(pDC, plot, value, x - 45, p.bottom + 2, x + 45, p.bottom + h + 6, inverse,
                        DT_CENTER | DT_SINGLELINE);
                }
                continue;
            }
            const int y = c.y[e];
            if (y < 0)
                continue; // the curve has no point at this sample
            // A line leads from the point to the left edge, the value box sits just above it in
            // the curve's colour, and a second line drops to the X axis.
            pDC->MoveTo(x, y);
            pDC->LineTo(p.left, y);
            value.Format("%G", data.GetValue(c.row, e));
            Box(pDC, plot, value, p.left + 1, y - h - 6, p.left + 91, y - 2, data.m_colours[e],
                DT_CENTER | DT_SINGLELINE);
            pDC->MoveTo(x, y);
            pDC->LineTo(x, p.bottom);
        }
    }
    pDC->SelectObject(oldPen);
}

} // namespace

void XyPlotDraw(CDC* pDC, const RECT& client, CXyPlotCore& plot, const CXyPlotFonts& fonts)
{
    {
        CPen framePen(PS_SOLID, 1, InverseColor(plot.m_attr.m_crBack));
        CPen* old = pDC->SelectObject(&framePen);
        FrameLines(pDC, client);
        pDC->SelectObject(old);
    }
    // Keeps text from painting a background over the curves, and leaves the gaps of the dotted
    // grid lines clear.
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = pDC->SelectObject(fonts.normal);
    COLORREF oldColour = pDC->SetTextColor(RGB(0, 0, 0));
    DrawTitle(pDC, plot, fonts);
    DrawLegend(pDC, plot, fonts);
    // The curves come before the axes, so grid lines and labels stay visible over dense data, and
    // the cursors' filled boxes cover both.
    DrawCurves(pDC, plot);
    DrawAxes(pDC, plot, fonts);
    DrawCursors(pDC, plot, fonts);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(oldFont);
    pDC->SetBkMode(oldMode);
}
