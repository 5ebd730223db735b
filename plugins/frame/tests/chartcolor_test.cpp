// Contrast and grid colours on a chart's background.
#include "chartcolor.h"

#include <gtest/gtest.h>

TEST(ChartColor, ContrastAndGridColoursByBackground)
{
    struct Case
    {
        COLORREF background;
        COLORREF contrast;
        COLORREF grid;
    };
    const Case kCases[] = {
        {0x000000, 0xFFFFFF, 0x808080},   {0xFFFFFF, 0x000000, 0x808080},
        {0x7F7F7F, 0x000000, 0x545454}, // 128 / 3 × 2 = 84
        {0x808080, 0x7F7F7F, 0x545454}, // 127 / 3 × 2 = 84
        {0x0000FF, 0xFFFF00, 0xAAAA00}, // red: red 0, green and blue 85 × 2
        {0x666666, 0x999999, 0x000000}, // (255 - 102) / 3 × 2 = 102: the background itself
        {0x102030, 0xEFDFCF, 0x9E948A},   {0x02FFFFFF, 0x000000, 0x808080}, // the top byte is not a component
        {0x017F7F7F, 0x000000, 0x545454},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(c.contrast, ContrastColor(c.background)) << std::hex << c.background;
        EXPECT_EQ(c.grid, GridColor(c.background)) << std::hex << c.background;
    }
}
