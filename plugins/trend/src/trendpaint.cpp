// The trend window's drawing: time axis, Y axes, curves, legend, strip
// labels, frames and the cursor line, into the paint's off-screen context.
#include "wintrend.h"

#include <stdio.h>
#include <string.h>
#include <vector>

#include "chartcolor.h"
#include "localtime.h"

namespace
{

// Axis labels print with a character height (negative), the screen's with
// a cell height.
void MakeFont(CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
}

CRect ToRect(const TrendRect& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

// The grid pen: on the screen dotted in the grid colour with the grid on,
// else solid in the contrast colour; printed dashed grey or solid black.
void MakeGridPen(CPen& pen, const ChartHeader& header, bool print)
{
    if (print)
        pen.CreatePen(header.grid ? PS_DASH : PS_SOLID, 1, header.grid ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
    else if (header.grid)
        pen.CreatePen(PS_DOT, 1, GridColor(header.background));
    else
        pen.CreatePen(PS_SOLID, 1, ContrastColor(header.background));
}

// The format must take exactly one double, as those from FormatAxisLabel do.
void DrawLabel(CDC* pDC, const char* format, double value, const TrendRect& r)
{
    char text[64];
    snprintf(text, sizeof text, format, value);
    CRect rc = ToRect(r);
    pDC->DrawText(text, -1, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

// The n + 1 labels of an axis from min to max.
void DrawAxisLabels(CDC* pDC, const TrendRect& plot, int n, double min, double max)
{
    const double range = max - min;
    const char* format = FormatAxisLabel(range);
    const int h = plot.Height();
    for (int i = 0; i <= n; ++i)
    {
        int y = TrendYGridLine(plot.bottom, i, h, n);
        // Labels hang below their line; the lowest one is lifted by its height of 14 to stay
        // inside the plot.
        if (i == 0)
            y -= 14;
        DrawLabel(pDC, format, min + i * range / n, {plot.left + 2, y, plot.right, y + 14});
    }
}

} // namespace

// CalcLayout comes first because the steps after it read the rectangles it sets. The rest is in
// painting order: later steps cover earlier ones, so the cursor line comes last and stays on top.
void CWinTrend::DrawChart(CDC* pDC, const RECT& client)
{
    CalcLayout(CRect(client));
    DrawTimeAxis(pDC, false);
    DrawYAxes(pDC, false);
    DrawCurves(pDC, false);
    DrawLegend(pDC, false);
    DrawStripLabels(pDC);
    DrawFrames(pDC);
    DrawCursorLine(pDC);
}

// Leaves the layout set to the printer's area. The screen isn't upset by that, as DrawChart lays
// out anew each time. The strip, the window's frames and the cursor line have no place on paper.
void CWinTrend::PrintChart(CDC* pDC, const RECT& client)
{
    CalcLayout(CRect(client));
    DrawTimeAxis(pDC, true);
    DrawYAxes(pDC, true);
    DrawCurves(pDC, true);
    DrawLegend(pDC, true);
    PrintPlotFrame(pDC);
}

// Shapes 0 to 2 are a hollow square, triangle and circle, 3 to 5 the same filled, and any other
// number is a cross. The curve and its legend row both pass the pen's index, which is what ties
// them together in print; pens from index 6 on share the cross.
void CWinTrend::DrawMarker(CDC* pDC, int shape, int x, int y)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush black(RGB(0, 0, 0));
    // RestoreDC at the end puts the old pen and brush back before the local ones are destroyed; a
    // GDI object mustn't be deleted while it's selected. The other drawing methods rely on the
    // same pairing.
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    const bool filled = shape >= 3 && shape <= 5;
    if (filled)
        pDC->SelectObject(&black);
    else
        pDC->SelectStockObject(NULL_BRUSH);
    const POINT triangle[3] = {{x, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}};
    switch (shape)
    {
    case 0:
    case 3:
        pDC->Rectangle(x - 3, y - 3, x + 3, y + 4);
        break;
    case 1:
    case 4:
        pDC->Polygon(triangle, 3);
        break;
    case 2:
    case 5:
        pDC->Ellipse(x - 3, y - 3, x + 3, y + 4);
        break;
    default:
        pDC->MoveTo(x - 3, y - 3);
        pDC->LineTo(x + 3, y + 3);
        pDC->MoveTo(x + 3, y - 3);
        pDC->LineTo(x - 3, y + 3);
        break;
    }
    pDC->RestoreDC(saved);
}

// Drawn as four lines because Rectangle would also fill the inside and cover the curves, which are
// already there.
void CWinTrend::PrintPlotFrame(CDC* pDC)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    pDC->MoveTo(m_rcPlot.left, m_rcPlot.top);
    pDC->LineTo(m_rcPlot.right, m_rcPlot.top);
    pDC->LineTo(m_rcPlot.right, m_rcPlot.bottom);
    pDC->LineTo(m_rcPlot.left, m_rcPlot.bottom);
    pDC->LineTo(m_rcPlot.left, m_rcPlot.top);
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawTimeAxis(CDC* pDC, bool print)
{
    std::vector<TrendTick> ticks;
    TrendTimeTicks(m_start, m_end, m_rcAxis.left, m_rcAxis.Width(), &ticks);
    CPen pen;
    MakeGridPen(pen, m_header, print);
    CFont font;
    MakeFont(font, print ? -13 : 13);
    const int saved = pDC->SaveDC();
    // The printout sets no clipping: labels at the plot's edges print whole.
    if (!print)
        pDC->IntersectClipRect(m_rcPlot.left, m_rcPlot.top, m_rcPlot.right, m_rcAxis.bottom);
    pDC->SelectObject(&pen);
    pDC->SelectObject(&font);
    pDC->SetTextColor(print ? RGB(0, 0, 0) : ContrastColor(m_header.background));
    pDC->SetBkMode(TRANSPARENT);
    for (const TrendTick& tick : ticks)
    {
        pDC->MoveTo(tick.x, m_rcAxis.top);
        // With the grid on, the tick runs up through the whole plot; without it, it's a mark 5
        // pixels long.
        pDC->LineTo(tick.x, m_header.grid ? m_rcPlot.top : m_rcAxis.top + 5);
        struct tm local;
        // A time that can't be converted loses its label but keeps its line.
        if (!QnLocalTime(tick.time, &local))
            continue;
        char text[64];
        snprintf(text, sizeof text, "%02d:%02d:%02d\n%d/%d/%d", local.tm_hour, local.tm_min, local.tm_sec,
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // The box is 60 pixels wide and centred on the tick; the newline in the text puts the date
        // under the time.
        CRect rc(tick.x - 30, m_rcAxis.top + 5, tick.x + 30, m_rcAxis.bottom - 1);
        pDC->DrawText(text, -1, &rc, DT_CENTER | DT_WORDBREAK);
    }
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawYAxes(CDC* pDC, bool print)
{
    const int h = m_rcPlot.Height();
    const int n = TrendYDivisions(h);
    CPen pen;
    MakeGridPen(pen, m_header, print);
    CFont font;
    MakeFont(font, print ? -13 : 13);
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    // Only the inner lines: 0 and n would fall on the plot's bottom and top edges.
    for (int i = 1; i < n; ++i)
    {
        const int y = TrendYGridLine(m_rcPlot.bottom, i, h, n);
        pDC->MoveTo(m_rcPlot.left, y);
        pDC->LineTo(m_header.grid ? m_rcPlot.right : m_rcPlot.left + 5, y);
    }
    pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(print ? RGB(0, 0, 0) : ContrastColor(m_header.background));
    int column = 0;
    double min = 0;
    double max = 0;
    // The range shared by pens without their own axis takes column 0, with a label at every line.
    // If there's no such range, the first pen with its own axis gets that column instead.
    if (m_tags.GetCommonRange(&min, &max) > 0)
    {
        TrendOpenRange(&min, &max);
        DrawAxisLabels(pDC, ToTrendRect(m_rcPlot), n, min, max);
        column = 1;
    }
    for (int i = 0; i < m_tags.GetCount(); ++i)
    {
        const TrendPen* p = m_tags.GetAt(i);
        if (!p->m_record.ownAxis)
            continue;
        min = p->m_yMin;
        max = p->m_yMax;
        TrendOpenRange(&min, &max);
        // On screen the colour shows which pen an axis belongs to.
        pDC->SetTextColor(print ? RGB(0, 0, 0) : p->m_record.color);
        // Further axes have room only for their max and min, in columns 60 pixels apart: column 1
        // starts 62 pixels from the plot's left edge.
        if (column > 0)
        {
            const char* format = FormatAxisLabel(max - min);
            const int left = m_rcPlot.left + 60 * column + 2;
            DrawLabel(pDC, format, max, {left, m_rcPlot.top, m_rcPlot.right, m_rcPlot.top + 14});
            DrawLabel(pDC, format, min, {left, m_rcPlot.bottom - 14, m_rcPlot.right, m_rcPlot.bottom});
        }
        else
            DrawAxisLabels(pDC, ToTrendRect(m_rcPlot), n, min, max);
        ++column;
    }
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawCurves(CDC* pDC, bool print)
{
    const int saved = pDC->SaveDC();
    // Curve points may lie outside the plot, such as the first sample past the end, and are cut
    // off here.
    pDC->IntersectClipRect(m_rcPlot.left, m_rcPlot.top, m_rcPlot.right, m_rcPlot.bottom);
    std::vector<TrendPoint> points;
    for (int i = 0; i < m_tags.GetCount(); ++i)
    {
        const TrendPen* p = m_tags.GetAt(i);
        if (p->m_record.hidden)
            continue;
        TrendCurvePoints(m_tags, i, ToTrendRect(m_rcPlot), m_start, m_end, &points);
        // No points come back when the pen has no sample to show or no range to scale it by.
        if (points.empty())
            continue;
        CPen pen(PS_SOLID, 1, print ? RGB(0, 0, 0) : p->m_record.color);
        // The previous pen is selected again at the end of each round, before this round's pen
        // goes out of scope.
        CPen* old = pDC->SelectObject(&pen);
        if (print)
        {
            // Pens told apart by their markers, one at most every 60 pixels.
            CTrendMarkerSpacing spacing;
            for (size_t k = 0; k < points.size(); ++k)
            {
                if (k == 0)
                    pDC->MoveTo(points[k].x, points[k].y);
                else
                    pDC->LineTo(points[k].x, points[k].y);
                if (spacing.Take(points[k].x))
                {
                    DrawMarker(pDC, i, points[k].x, points[k].y);
                    // A cross marker moves the current position, so it's set back for the next
                    // line of the curve.
                    pDC->MoveTo(points[k].x, points[k].y);
                }
            }
            pDC->SelectObject(old);
            continue;
        }
        // Polyline gets the vector's memory directly. The check catches a change in size; the
        // order of x and y must match POINT as well.
        static_assert(sizeof(TrendPoint) == sizeof(POINT), "points pass as POINT");
        if (points.size() == 1)
        {
            pDC->MoveTo(points[0].x, points[0].y);
            pDC->LineTo(points[0].x, points[0].y);
        }
        else
            pDC->Polyline(reinterpret_cast<const POINT*>(points.data()), static_cast<int>(points.size()));
        pDC->SelectObject(old);
    }
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawLegend(CDC* pDC, bool print)
{
    // Nothing is drawn when the legend is folded to 7 pixels or less, or when its rows would start
    // too near the chart's right edge.
    if (m_nLegendWidth <= 7 || m_rcLegend.left + 12 >= m_rcChart.right)
        return;
    PlugTagRecord records[CHART_MAX_TAGS];
    // Row i must stand for pen i, since curves are marked and cursor readings placed by that same
    // index.
    const int n = m_tags.GetRecords(records, CHART_MAX_TAGS);
    CFont font;
    MakeFont(font, 15);
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(print ? RGB(0, 0, 0) : ContrastColor(m_header.background));
    const int l = m_rcLegend.left;
    for (int i = 0; i < n && print; ++i)
    {
        // The printed row: the pen's marker on its centre line, then its text.
        const int b = 16 + 36 * i;
        // Rows are 36 pixels apart, and the first one that doesn't fit whole ends the list. Row 1
        // has its centre at 52 and needs a legend bottom of at least 60.
        if (m_rcLegend.bottom < b + 8)
            break;
        DrawMarker(pDC, i, l + 20, b);
        const char* label = records[i].description[0] ? records[i].description : records[i].name;
        CRect rc(l + 44, b - 8, m_rcLegend.right, b + 8);
        pDC->DrawText(label, -1, &rc, DT_LEFT | DT_TOP);
    }
    for (int i = 0; i < n && !print; ++i)
    {
        const int y = 8 + 36 * i;
        if (m_rcLegend.bottom < y + 16)
            break;
        DrawSwatch(pDC, CRect(l + 4, y, l + 20, y + 16), records[i].color);
        DrawLegendBitmap(pDC, CPoint(l + 24, y), records[i].hidden ? &m_bmpHidden : &m_bmpShown);
        // A pen without a description goes by its name.
        const char* label = records[i].description[0] ? records[i].description : records[i].name;
        CRect rc(l + 44, y, m_rcLegend.right, y + 16);
        pDC->DrawText(label, -1, &rc, DT_LEFT | DT_TOP);
    }
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawStripLabels(CDC* pDC)
{
    // The band takes its width from the chart and its height from the strip, so it also covers the
    // space beside the strip.
    CRect band(m_rcChart.left, m_rcStrip.top, m_rcChart.right, m_rcStrip.bottom);
    pDC->FillSolidRect(&band, ::GetSysColor(COLOR_BTNFACE));
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // The 4 is a length in bytes, two for each character, and must change with the text.
    pDC->TextOut(m_rcStrip.left + 52, m_rcStrip.top + 8, "起点", 4);
    pDC->TextOut(m_rcStrip.left + 220, m_rcStrip.top + 8, "区间", 4);
    pDC->RestoreDC(saved);
}

void CWinTrend::DrawCursorLine(CDC* pDC)
{
    // A cursor on the plot's left edge stands for no cursor.
    if (m_nCursorX == m_rcPlot.left)
        return;
    const COLORREF contrast = ContrastColor(m_header.background);
    CPen pen(PS_SOLID, 1, contrast);
    // Declared outside the block that creates it, because it stays selected until RestoreDC and
    // has to live that long.
    CFont font;
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    pDC->MoveTo(m_nCursorX, m_rcPlot.top);
    pDC->LineTo(m_nCursorX, m_rcPlot.bottom);
    if (m_nLegendWidth > 7)
    {
        MakeFont(font, 14);
        pDC->SelectObject(&font);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(contrast);
        // The pixel becomes a time in seconds: on a plot 600 wide with a span of 900, a cursor 200
        // pixels in reads m_start + 300.
        const int64_t t = TrendTimeAtX(ToTrendRect(m_rcPlot), m_start, m_span, m_nCursorX);
        struct tm local;
        if (QnLocalTime(t, &local))
        {
            char text[64];
            snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
            // The cursor's time goes below the legend, in the corner beside the time axis.
            CRect rc(m_rcLegend.left, m_rcLegend.bottom, m_rcLegend.right, m_rcAxis.bottom);
            pDC->DrawText(text, -1, &rc, DT_CENTER | DT_WORDBREAK);
        }
        for (int i = 0; i < m_tags.GetCount(); ++i)
        {
            // Only rows the legend shows get a reading.
            if (m_rcLegend.bottom < 8 + 36 * i + 16)
                break;
            CBaseVal sample;
            // A pen without a sample near this time gets no reading, and its row shows the label
            // alone.
            if (!m_tags.FindSampleNear(i, t, &sample))
                continue;
            const CString value = sample.FormatValue();
            // The reading fills the gap under the row's label: in row 0 the label ends at 24, the
            // reading at 44, where row 1 begins.
            CRect rc(m_rcLegend.left + 44, 24 + 36 * i, m_rcLegend.right, 44 + 36 * i);
            pDC->DrawText(value, &rc, DT_LEFT | DT_TOP);
        }
    }
    pDC->RestoreDC(saved);
}
