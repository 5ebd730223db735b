// Layout, legend rows, hit test and the Y zero text of the bar and pie windows.
#include "barlayout.h"

#include <gtest/gtest.h>

namespace
{
// EXPECT rather than ASSERT, so one call reports all wrong edges of a rectangle, with `what`
// telling which rectangle failed.
void ExpectRect(const BarRect& r, int l, int t, int ri, int b, const char* what)
{
    EXPECT_EQ(l, r.left) << what;
    EXPECT_EQ(t, r.top) << what;
    EXPECT_EQ(ri, r.right) << what;
    EXPECT_EQ(b, r.bottom) << what;
}
} // namespace

TEST(BarLayout, SmallClientIsLaidOutAtTheMinimumSize)
{
    // The client is 150 high but is laid out as if it were 200: the strip takes 170 to 200, below
    // the visible area, while `client` keeps the real size.
    BarLayout l = CalcBarLayout({0, 0, 300, 150}, 108);
    ExpectRect(l.client, 0, 0, 300, 150, "client");
    ExpectRect(l.legend, 192, 0, 300, 170, "legend");
    ExpectRect(l.plot, 8, 8, 192, 162, "plot");
    ExpectRect(l.strip, 8, 170, 192, 200, "strip");
    // The edit starts at 216, beyond the strip's right edge at 192, so a control's place is not
    // clipped to the strip.
    ExpectRect(BarControlRect(l, kBarControls[4]), 216, 174, 272, 196, "Y zero edit");

    // Above the minimum the real size counts: 400 - 108 = 292 for the legend's left edge, 300 - 30
    // = 270 for the strip's top.
    l = CalcBarLayout({0, 0, 400, 300}, 108);
    ExpectRect(l.legend, 292, 0, 400, 270, "legend");
    ExpectRect(l.plot, 8, 8, 292, 262, "plot");
    ExpectRect(l.strip, 8, 270, 292, 300, "strip");
}

TEST(BarLayout, HitTestOfSplitterSwatchesAndNames)
{
    BarLayout l = CalcBarLayout({0, 0, 400, 300}, 108);
    int lengths[12];
    for (int& n : lengths)
        n = 4;
    const struct
    {
        // `extra` widens the name's hit area: 4 characters take 28 pixels from 316, so 343 is the
        // last hit; with 21 more it is 364.
        int x, y, extra, hit;
    } cases[] = {
        {289, 100, 0, BARHIT_SPLITTER},
        {295, 262, 0, BARHIT_SPLITTER},
        {288, 100, 0, BARHIT_NONE},
        {296, 100, 0, BARHIT_NONE},
        {292, 7, 0, BARHIT_NONE},
        {296, 8, 0, BARHIT_SWATCH},
        {311, 21, 0, BARHIT_SWATCH},
        {312, 8, 0, BARHIT_NONE},
        {296, 22, 0, BARHIT_NONE},
        {296, 32, 0, BARHIT_SWATCH + 1},
        {316, 8, 0, BARHIT_NAME},
        {343, 8, 0, BARHIT_NAME},
        {344, 8, 0, BARHIT_NONE},
        {364, 8, 21, BARHIT_NAME},
        {365, 8, 21, BARHIT_NONE},
        // Row 10 ends at 264, inside the legend; row 11 would end at 288.
        {296, 248, 0, BARHIT_SWATCH + 10},
        {296, 272, 0, BARHIT_NONE},
        {316, 272, 0, BARHIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, BarHitTest(l, c.x, c.y, lengths, 12, c.extra)) << c.x << "," << c.y;
    // Drawing and hit testing must agree on the last row: row 11 is neither drawn nor hit.
    EXPECT_TRUE(LegendRowDrawn(l, 10));
    EXPECT_FALSE(LegendRowDrawn(l, 11));

    // Only as many rows as tags; a legend 11 pixels wide has none.
    EXPECT_EQ(BARHIT_NONE, BarHitTest(l, 296, 32, lengths, 1, 0));
    // The legend now starts at 389, so 393 is where a swatch would begin; the splitter still
    // answers at 389.
    BarLayout narrow = CalcBarLayout({0, 0, 400, 300}, 11);
    EXPECT_EQ(BARHIT_NONE, BarHitTest(narrow, 393, 8, lengths, 12, 0));
    EXPECT_FALSE(LegendRowDrawn(narrow, 0));
    EXPECT_EQ(BARHIT_SPLITTER, BarHitTest(narrow, 389, 100, lengths, 12, 0));
}

TEST(BarLayout, SplitterFollowsOnlyInsideItsLimits)
{
    BarLayout l = CalcBarLayout({0, 0, 400, 300}, 108);
    // Both limits are exclusive: 201 to 391 is accepted, 200 and 392 are not.
    EXPECT_FALSE(SplitterAccepts(l, 200));
    EXPECT_TRUE(SplitterAccepts(l, 201));
    EXPECT_TRUE(SplitterAccepts(l, 391));
    EXPECT_FALSE(SplitterAccepts(l, 392));
}

TEST(BarLayout, YZeroTextCountsAsZeroWhenNotAFiniteNumber)
{
    const struct
    {
        const char* text;
        // Leading blanks are skipped and text after the number is ignored; 1e999 overflows a
        // double and so gives 0.
        double v;
    } cases[] = {{"abc", 0},     {"1e999", 0}, {"-1e999", 0}, {"nan", 0}, {"inf", 0},
                 {"12.5", 12.5}, {" -3", -3},  {"7abc", 7},   {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.v, ParseYZeroText(c.text)) << c.text;
    EXPECT_EQ(0.0, ParseYZeroText(nullptr));
}
