/*
 * Divides the client area into plot, control strip and legend, and answers pointer and placement
 * questions from that result. The other functions read the BarLayout they are given, so it must be
 * calculated again after a change of size or legend width.
 */
#include "barlayout.h"

#include <math.h>
#include <stdlib.h>

BarLayout CalcBarLayout(const BarRect& C, int legendWidth)
{
    BarRect R = C;
    if (R.right < 320)
        R.right = 320;
    if (R.bottom < 200)
        R.bottom = 200;
    BarLayout l;
    l.client = C;
    // A client of 800 by 500 with a legend of 150 gives a legend from x 650 to 800, a plot from
    // 8,8 to 650,462 and a strip from y 470 to 500.
    l.legend = {C.right - legendWidth, R.top, C.right, R.bottom - 30};
    l.plot = {R.left + 8, R.top + 8, l.legend.left, R.bottom - 38};
    l.strip = {R.left + 8, R.bottom - 30, l.legend.left, R.bottom};
    return l;
}

bool LegendHasRoom(const BarLayout& l)
{
    return l.legend.right - l.legend.left > 11;
}

bool LegendRowDrawn(const BarLayout& l, int i)
{
    return LegendHasRoom(l) && l.legend.bottom >= LegendRowTop(i) + 16;
}

namespace
{
bool InBox(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}
} // namespace

int BarHitTest(const BarLayout& l, int x, int y, const int* nameLengths, int count, int nameExtra)
{
    // Tested before the legend's room, so that a legend dragged shut can still be pulled open.
    if (x >= l.legend.left - 3 && x <= l.legend.left + 3 && y >= l.plot.top && y <= l.plot.bottom)
        return BARHIT_SPLITTER;
    if (!LegendHasRoom(l))
        return BARHIT_NONE;
    for (int i = 0; i < count && LegendRowDrawn(l, i); ++i)
    {
        int t = LegendRowTop(i);
        if (InBox(x, y, l.legend.left + 4, t, l.legend.left + 20, t + 14))
            return BARHIT_SWATCH + i;
        if (InBox(x, y, l.legend.left + 24, t, l.legend.left + 24 + 7 * nameLengths[i] + nameExtra, t + 14))
            return BARHIT_NAME + i;
    }
    return BARHIT_NONE;
}

bool SplitterAccepts(const BarLayout& l, int x)
{
    return x > 200 && x < l.client.right - 8;
}

BarRect BarControlRect(const BarLayout& l, const BarControlPlace& place)
{
    return {place.x, l.strip.top + 4, place.x + place.width, l.strip.bottom - 4};
}

double ParseYZeroText(const char* text)
{
    // strtod stops at the first character it cannot use: "12abc" gives 12.
    return FiniteOrZero(text ? strtod(text, nullptr) : 0.0);
}

double FiniteOrZero(double v)
{
    return isfinite(v) ? v : 0.0;
}
