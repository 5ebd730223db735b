/*
 * Turns tag values into a flat list of lines, shapes and texts that the paint layer replays in
 * order, so that what is appended later covers what came before. Both charts work in two passes:
 * the first over the tags that count finds the range or the sum, the second appends shapes scaled
 * by it. A tag that does not count is skipped but keeps its index, so its neighbours hold their
 * place and number. Input that gives no usable scale leaves the scene as it was.
 */
#include "bargeom.h"

#include "plugconv.h"

#include <math.h>
#include <stdint.h>

namespace
{

// Finiteness is tested again beside the flag: a NaN as the first value would stay in both ends of
// the bar range, since comparisons with it fail, and blank the chart.
bool Counts(const BarGeomTag& tag)
{
    return tag.valid && isfinite(tag.value);
}

void AddLine(BarScene* scene, BarPen pen, int x0, int y0, int x1, int y1)
{
    BarPrim prim{};
    prim.kind = BARPRIM_LINE;
    prim.pen = pen;
    prim.pts = {{x0, y0}, {x1, y1}};
    scene->prims.push_back(prim);
}

void AddText(BarScene* scene, const BarRect& rc, BarAlign align, const CString& text)
{
    BarPrim prim{};
    prim.kind = BARPRIM_TEXT;
    prim.rc = rc;
    prim.align = align;
    prim.text = text;
    scene->prims.push_back(prim);
}

void AddAxisLabel(BarScene* scene, const BarRect& plot, int y, double v)
{
    AddText(scene, {plot.left + 5, y - 8, plot.left + 30, y + 8}, BARALIGN_RIGHT, FormatBarLabel(v));
}

// Screen y grows downwards, so the sine is subtracted: angles run counterclockwise from three
// o'clock, and a quarter turn at radius 100 lands about 100 pixels above the centre.
BarPoint OnCircle(int cx, int cy, double q, double a)
{
    return {QnFloatToInt(cx + q * cos(a)), QnFloatToInt(cy - q * sin(a))};
}

} // namespace

CString FormatBarLabel(double v)
{
    CString s;
    // The format is chosen before rounding: 0.96 gives "1.0", but 1.04 gives "1".
    s.Format(fabs(v) < 1 ? "%.1f" : "%.0f", v);
    return s;
}

CString FormatBarValue(double v)
{
    double a = fabs(v);
    CString s;
    // Larger values lose decimals so that the text stays short: 12.3 gives "12.30", 123.46 "123.5"
    // and 1234.6 "1235".
    s.Format(a > 999 ? "%.0f" : a > 99 ? "%.1f" : "%.2f", v);
    return s;
}

CString FormatPieLabel(int index, double share, double absValue)
{
    CString s;
    if (absValue > 999)
        s.Format("(%d)%.1f%%\n%.0f", index, share, absValue);
    else if (absValue > 99)
        s.Format("(%d)%.1f%%\n%.1f", index, share, absValue);
    else
        s.Format("(%d)%.1f%%\n%.2f", index, share, absValue);
    return s;
}

void ComputeBars(const BarRect& P, const BarGeomTag* tags, int n, double yZero, BarScene* scene)
{
    // Refusing n <= 0 here also protects the division by n that sets the slot width.
    if (P.bottom - P.top < 20 || P.right - P.left < 20 || n <= 0)
        return;
    if (!isfinite(yZero))
        yZero = 0;

    bool any = false;
    double lo = 0, hi = 0;
    for (int i = 0; i < n; ++i)
    {
        if (!Counts(tags[i]))
            continue;
        double v = tags[i].value;
        if (!any)
            lo = hi = v, any = true;
        else if (v > hi)
            hi = v;
        else if (v < lo)
            lo = v;
    }
    // Without a valid value the axes are still drawn, over 0 to 100.
    if (!any)
        lo = 0, hi = 100;
    // The range is stretched to take in yZero, so that the line the bars stand on lies inside the
    // plot: values 20 and 50 with yZero 0 give 0 to 50.
    if (hi < yZero)
        hi = yZero;
    if (lo > yZero)
        lo = yZero;
    // A range beyond the doubles (values near their limits) has no scale.
    double range = hi - lo;
    // The negated comparison also catches NaN. When the values all equal yZero the range is 0 and
    // not even the axes appear.
    if (!(range >= 1e-6) || !isfinite(range))
        return;

    const int x0 = P.left + 40, x1 = P.right - 16;
    const int yt = P.top + 24, yb = P.bottom - 24;
    const int H = P.bottom - P.top - 48;
    // Pixels per unit: H 200 over a range of 50 gives 4, so a value 20 above lo lies 80 pixels
    // above yb.
    const double s = H / range;

    // D is the number of divisions, chosen so that they stay over 50 pixels high: H 250 gives 4
    // divisions of 62.5 pixels and three inner lines.
    int D = H > 400 ? 8 : H > 300 ? 6 : H > 200 ? 4 : H > 100 ? 2 : 0;
    if (D > 1)
    {
        double step = range / D;
        for (int k = 1; k < D; ++k)
        {
            int y = QnFloatToInt(yb - k * step * s);
            AddLine(scene, BARPEN_DOTTED, x0, y, x1, y);
            AddAxisLabel(scene, P, y, lo + k * step);
        }
    }

    const int yz = QnFloatToInt(yb - (yZero - lo) * s);
    AddLine(scene, BARPEN_SOLID, x0, yz, x1, yz);

    AddLine(scene, BARPEN_DOTTED, x0, yb, x1, yb);
    AddAxisLabel(scene, P, yb, lo);
    AddLine(scene, BARPEN_DOTTED, x0, yt, x1, yt);
    AddAxisLabel(scene, P, yt, hi);
    AddLine(scene, BARPEN_DOTTED, x0, yt, x0, yb);
    AddLine(scene, BARPEN_DOTTED, x1, yt, x1, yb);

    // A slot is w wide and its left third stays empty: 640 pixels for 32 tags give w 20, K 6 and
    // bars 14 wide. The remainder of the division stays blank at the right.
    const int w = (x1 - x0) / n, K = w / 3;
    for (int i = 0; i < n; ++i)
    {
        if (!Counts(tags[i]))
            continue;
        double v = tags[i].value;
        int left = x0 + i * w + K, right = x0 + (i + 1) * w;
        int yv = yz - QnFloatToInt((v - yZero) * s);

        BarPrim bar{};
        bar.kind = BARPRIM_RECT;
        bar.pen = BARPEN_SOLID;
        // Top must be the smaller y, so the ends swap for a value below yZero, whose bar hangs
        // from the line.
        bar.rc = {left, yv < yz ? yv : yz, right, yv < yz ? yz : yv};
        bar.colour = tags[i].colour;
        scene->prims.push_back(bar);

        BarRect box{left - K + 2, 0, right + K - 2, 0};
        if (yv < yz)
            box.top = yv - 20, box.bottom = yv + 8;
        else
            box.top = (yv > yz ? yv : yz) + 1, box.bottom = box.top + 29;
        AddText(scene, box, BARALIGN_CENTRE, FormatBarValue(v));
    }
}

void ComputePie(const BarRect& P, const BarGeomTag* tags, int n, BarScene* scene)
{
    if (P.bottom - P.top < 20 || P.right - P.left < 20 || n <= 0)
        return;
    double total = 0;
    bool any = false;
    // Shares go by magnitude: -30 and 10 take 75% and 25%.
    for (int i = 0; i < n; ++i)
        if (Counts(tags[i]))
            total += fabs(tags[i].value), any = true;
    // A sum that overflows has no shares to draw.
    if (!any || !(total >= 1e-6) || !isfinite(total))
        return;

    const int wr = (P.right - P.left) / 2 - 50, hr = (P.bottom - P.top) / 2 - 40;
    const int r = wr < hr ? wr : hr;
    if (r <= 0)
        return;
    // The centre sits 15 pixels low because the label boxes stand above their lines.
    const int cx = (P.left + P.right) / 2, cy = (P.top + P.bottom) / 2 + 15;

    BarPrim disc{};
    disc.kind = BARPRIM_CIRCLE;
    disc.pen = BARPEN_SOLID;
    disc.rc = {cx - r, cy - r, cx + r, cy + r};
    scene->prims.push_back(disc);
    AddLine(scene, BARPEN_SOLID, cx, cy, cx + r, cy);

    double a = 0;
    for (int i = 0; i < n; ++i)
    {
        if (!Counts(tags[i]))
            continue;
        double av = fabs(tags[i].value);
        double sweep = av * kPieTurn / total;
        double start = a, end = a + sweep;
        a = end;

        BarPoint pe = OnCircle(cx, cy, r, end);
        AddLine(scene, BARPEN_SOLID, cx, cy, pe.x, pe.y);

        double mid = end - sweep / 2;
        BarPoint pm = OnCircle(cx, cy, r, mid);
        BarPoint pl = OnCircle(cx, cy, 1.2 * r, mid);
        int ex = pl.x > cx ? pl.x + 30 : pl.x - 30;
        AddLine(scene, BARPEN_SOLID, pm.x, pm.y, pl.x, pl.y);
        AddLine(scene, BARPEN_SOLID, pl.x, pl.y, ex, pl.y);

        // Each angle from the start, so that rounding does not add up over
        // a sector of hundreds of points.
        BarPrim poly{};
        poly.kind = BARPRIM_POLYGON;
        poly.pen = BARPEN_SOLID;
        poly.colour = tags[i].colour;
        poly.pts.reserve(kPieMaxPolyPoints);
        poly.pts.push_back({cx, cy});
        for (int k = 0; k < kPieMaxPolyPoints - 2; ++k)
        {
            double ang = start + k * kPieDegree;
            // Stops a step early so that the exact end point closes the arc: a sector of 2.5
            // degrees gets points at 0 and 1 degree, then 2.5.
            if (!(ang + kPieDegree < end))
                break;
            poly.pts.push_back(OnCircle(cx, cy, r, ang));
        }
        poly.pts.push_back(pe);
        // A sector of one degree or less has just the centre and the end point, no area, and shows
        // as its radius line.
        if (poly.pts.size() > 2)
            scene->prims.push_back(poly);

        AddText(scene, {ex - 30, pl.y - 28, ex + 30, pl.y}, BARALIGN_CENTRE, FormatPieLabel(i, av * 100 / total, av));
    }
}
