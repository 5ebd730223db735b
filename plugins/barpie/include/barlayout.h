// Layout, legend rows, hit test and control places of the bar and pie
// windows, without any window, so that both targets test them natively.
#pragma once

#include "bargeom.h"

struct BarLayout
{
    BarRect client, plot, strip, legend;
};

// A client narrower than 320 or lower than 200 is laid out as if it had
// those sizes; the legend still ends at the real right edge.
BarLayout CalcBarLayout(const BarRect& client, int legendWidth);

// Top of legend row i, and whether the legend draws that row at all.
inline int LegendRowTop(int i)
{
    return 8 + 24 * i;
}
bool LegendHasRoom(const BarLayout& layout);
bool LegendRowDrawn(const BarLayout& layout, int i);

enum
{
    BARHIT_NONE = 0,
    BARHIT_SPLITTER = 1,
    BARHIT_SWATCH = 1000, // + index
    BARHIT_NAME = 3000,   // + index
};

// nameLengths: the byte lengths of the tags' names in list order; nameExtra
// widens the name box (the pie's legend puts "(i)" before each name).
// Rows the legend does not draw are not hit.
int BarHitTest(const BarLayout& layout, int x, int y, const int* nameLengths, int count, int nameExtra);

// The splitter follows the pointer only strictly between 200 and right - 8.
bool SplitterAccepts(const BarLayout& layout, int x);

// The strip's controls: id, x, width; all at strip top + 4, strip height - 8.
struct BarControlPlace
{
    int id;
    int x, width;
};
enum
{
    IDC_BAR_COLOR = 3011,
    IDC_BAR_TAGADD = 3008,
    IDC_BAR_IMPORT = 3009,
    IDC_BAR_EXPORT = 3010,
    IDC_BAR_YZERO = 3014,
    IDC_BAR_YZEROOK = 3013,
};
constexpr BarControlPlace kBarControls[] = {
    {IDC_BAR_COLOR, 4, 40},    {IDC_BAR_TAGADD, 44, 40}, {IDC_BAR_IMPORT, 84, 40},
    {IDC_BAR_EXPORT, 124, 40}, {IDC_BAR_YZERO, 216, 56}, {IDC_BAR_YZEROOK, 272, 28},
};
// The pie has the first four only.
constexpr int kBarControlCount = 6;
constexpr int kPieControlCount = 4;

BarRect BarControlRect(const BarLayout& layout, const BarControlPlace& place);

// The Y zero edit's text as a number: what the C library reads, with a text
// that is not a number or a value that is not finite counting as 0.
double ParseYZeroText(const char* text);
// A value that is not finite counts as 0 where a stored Y zero is taken.
double FiniteOrZero(double v);
