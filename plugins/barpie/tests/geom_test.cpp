// The bar and pie geometry on fixtures whose pixels were worked out by hand.
#include "barlayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

// A NaN compares unequal to itself and an infinity survives ordinary arithmetic, so either one in
// a tag value or a Y zero would spread into the scale and the coordinates unless it is filtered
// out first.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Gives the plot part of a client with its origin at 0, 0. With 108 as the second argument, a
// client 400 wide puts the plot's right edge at 400 - 108 = 292, the value the fixtures below
// build on.
BarRect PlotOf(int cx, int cy)
{
    return CalcBarLayout({0, 0, cx, cy}, 108).plot;
}

// Keeps scene order, so index 0 is the first primitive of that kind in the scene. The pointers
// refer into s.prims and hold only while the scene lives and its list is left unchanged.
std::vector<const BarPrim*> Of(const BarScene& s, BarPrimKind kind)
{
    std::vector<const BarPrim*> out;
    for (const BarPrim& p : s.prims)
        if (p.kind == kind)
            out.push_back(&p);
    return out;
}

// Matches the pen and both end points exactly, in drawing order: the same line drawn from its
// other end is not found. Returns null when nothing matches, which the callers test as false.
const BarPrim* Line(const BarScene& s, BarPen pen, int x0, int y0, int x1, int y1)
{
    for (const BarPrim& p : s.prims)
        if (p.kind == BARPRIM_LINE && p.pen == pen && p.pts[0].x == x0 && p.pts[0].y == y0 && p.pts[1].x == x1 &&
            p.pts[1].y == y1)
            return &p;
    return nullptr;
}

// Compares the whole text, so "20" does not find "20.00". That keeps axis labels and bar values
// apart even where they show the same number.
const BarPrim* Text(const BarScene& s, const char* text)
{
    for (const BarPrim& p : s.prims)
        if (p.kind == BARPRIM_TEXT && p.text.Compare(text) == 0)
            return &p;
    return nullptr;
}

void ExpectRect(const BarRect& r, int l, int t, int ri, int b)
{
    EXPECT_EQ(l, r.left);
    EXPECT_EQ(t, r.top);
    EXPECT_EQ(ri, r.right);
    EXPECT_EQ(b, r.bottom);
}

// Horizontal dotted lines strictly between the axis's top and bottom.
int Divisions(const BarScene& s, int yt, int yb)
{
    int n = 0;
    for (const BarPrim* p : Of(s, BARPRIM_LINE))
        if (p->pen == BARPEN_DOTTED && p->pts[0].y == p->pts[1].y && p->pts[0].y > yt && p->pts[0].y < yb)
            ++n;
    return n;
}

} // namespace

// The axis box is the plot moved in by 40 pixels on the left, 16 on the right and 24 at top and
// bottom: 8 + 40 = 48, 292 - 16 = 276, 8 + 24 = 32, 262 - 24 = 238.
TEST(BarGeom, TwoTagsAroundTheYZeroOfA400By300Client)
{
    BarRect P = PlotOf(400, 300);
    ExpectRect(P, 8, 8, 292, 262);
    BarGeomTag tags[] = {{0x0000FF, true, 20}, {0x00FF00, true, 80}};
    BarScene s;
    ComputeBars(P, tags, 2, 50, &s);

    // x0 48, x1 276, yt 32, yb 238, H 206, s = 206 / 60.
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 48, 135, 276, 135)) << "zero line";
    // The divisions split the range 20 to 80 into quarters. 35 lies 15 * 206 / 60 = 51.5 pixels
    // above 238, at 186.5, and is expected at 186; 65 at 83.5 is expected at 83. At 135 the dotted
    // division and the solid zero line coincide, and both must be in the scene.
    for (int y : {186, 135, 83})
        EXPECT_TRUE(Line(s, BARPEN_DOTTED, 48, y, 276, y)) << y;
    EXPECT_EQ(3, Divisions(s, 32, 238));
    const struct
    {
        const char* text;
        int y;
    } labels[] = {{"35", 186}, {"50", 135}, {"65", 83}, {"20", 238}, {"80", 32}};
    for (const auto& l : labels)
    {
        const BarPrim* t = Text(s, l.text);
        ASSERT_TRUE(t) << l.text;
        // A label box is 25 by 16 pixels, centred on its line's height, and ends 10 pixels left of
        // the axis at x 48.
        ExpectRect(t->rc, 13, l.y - 8, 38, l.y + 8);
        EXPECT_EQ(BARALIGN_RIGHT, t->align);
    }
    EXPECT_TRUE(Line(s, BARPEN_DOTTED, 48, 238, 276, 238));
    EXPECT_TRUE(Line(s, BARPEN_DOTTED, 48, 32, 276, 32));
    EXPECT_TRUE(Line(s, BARPEN_DOTTED, 48, 32, 48, 238));
    EXPECT_TRUE(Line(s, BARPEN_DOTTED, 276, 32, 276, 238));

    // Slots of 114, bars start a third in.
    auto bars = Of(s, BARPRIM_RECT);
    ASSERT_EQ(2u, bars.size());
    // A slot is 228 / 2 = 114 wide and its first third, 38 pixels, stays free: 48 + 38 = 86 to
    // 162, then 162 + 38 = 200 to 276. The Y zero at 135 is the top of the lower bar and the
    // bottom of the higher one.
    ExpectRect(bars[0]->rc, 86, 135, 162, 238);
    EXPECT_EQ(0x0000FFu, bars[0]->colour);
    ExpectRect(bars[1]->rc, 200, 32, 276, 135);
    EXPECT_EQ(0x00FF00u, bars[1]->colour);

    // The hanging bar's text below it, the rising bar's above.
    const BarPrim* low = Text(s, "20.00");
    ASSERT_TRUE(low);
    // The text box is 148 pixels wide, more than the bar, and centred on it: (86 + 162) / 2 = 124
    // gives 50 to 198. It starts one pixel below the bar's end at 238.
    ExpectRect(low->rc, 50, 239, 198, 268);
    EXPECT_EQ(BARALIGN_CENTRE, low->align);
    const BarPrim* high = Text(s, "80.00");
    ASSERT_TRUE(high);
    ExpectRect(high->rc, 164, 12, 312, 40);
}

TEST(BarGeom, RangeFollowsTheValidValuesAndTheYZero)
{
    // The range is spanned by the valid values together with the Y zero. Without a valid value it
    // falls back to 0 to 100. In the third row the invalid 0 comes first and must not become the
    // minimum, so the axis starts at the Y zero, 40. In the last row the Y zero is the maximum.
    const struct
    {
        const char* name;
        std::vector<BarGeomTag> tags;
        double yZero;
        const char* min;
        const char* max;
        size_t bars;
    } cases[] = {
        {"no value", {{1, false, 5}}, 0, "0.0", "100", 0},
        {"60 80 zero 0", {{1, true, 60}, {2, true, 80}}, 0, "0.0", "80", 2},
        {"behind a tag without value", {{1, false, 0}, {2, true, 60}, {3, true, 80}}, 40, "40", "80", 2},
        {"below the zero", {{1, true, -5}, {2, true, -0.5}}, 0, "-5", "0.0", 2},
    };
    BarRect P = PlotOf(400, 300);
    for (const auto& c : cases)
    {
        BarScene s;
        ComputeBars(P, c.tags.data(), static_cast<int>(c.tags.size()), c.yZero, &s);
        const BarPrim* lo = Text(s, c.min);
        const BarPrim* hi = Text(s, c.max);
        ASSERT_TRUE(lo && hi) << c.name;
        // A label's top is 8 pixels above its line, so these checks tie the minimum to the axis
        // bottom at 238 and the maximum to its top at 32.
        EXPECT_EQ(238 - 8, lo->rc.top) << c.name;
        EXPECT_EQ(32 - 8, hi->rc.top) << c.name;
        EXPECT_EQ(c.bars, Of(s, BARPRIM_RECT).size()) << c.name;
    }

    // Everything at the Y zero: no range, not even the axis.
    BarGeomTag flat[] = {{1, true, 50}, {2, true, 50}};
    BarScene s;
    ComputeBars(P, flat, 2, 50, &s);
    EXPECT_TRUE(s.prims.empty());
}

// The rows sit on both sides of each step: no inner line up to a height of 100, then 1, and two
// more from 201, 301 and 401 on.
TEST(BarGeom, DivisionsFollowTheAxisHeight)
{
    const struct
    {
        int H;
        int lines;
    } cases[] = {{100, 0}, {101, 1}, {200, 1}, {201, 3}, {301, 5}, {401, 7}};
    BarGeomTag tags[] = {{1, true, 10}};
    for (const auto& c : cases)
    {
        // The extra 48 pixels are the 24 pixel margins above and below, so the axis is exactly H
        // high. With a Y zero of 0 below the value 10, the zero line falls on the axis bottom and
        // is not counted as a division.
        BarRect P{8, 8, 292, 8 + c.H + 48};
        BarScene s;
        ComputeBars(P, tags, 1, 0, &s);
        EXPECT_EQ(c.lines, Divisions(s, P.top + 24, P.bottom - 24)) << c.H;
        // Bottom, top and zero line are there whatever the height.
        EXPECT_TRUE(Line(s, BARPEN_SOLID, 48, P.bottom - 24, 276, P.bottom - 24)) << c.H;
    }
}

TEST(BarGeom, ValueAndLabelTexts)
{
    // The magnitude picks the decimals, without regard to the sign: two at 99, one at 150.27 and
    // 999, none at 1500.25.
    const struct
    {
        double v;
        const char* value;
    } values[] = {{1500.25, "1500"}, {999, "999.0"},   {150.27, "150.3"},  {99, "99.00"},
                  {12.3, "12.30"},   {-2000, "-2000"}, {-150.27, "-150.3"}};
    for (const auto& c : values)
        EXPECT_STREQ(c.value, FormatBarValue(c.v)) << c.v;
    // The decimal is chosen before rounding: 0.96 is below 1, so it keeps one place and reads
    // "1.0", while 1 itself reads "1".
    const struct
    {
        double v;
        const char* label;
    } labels[] = {{0.5, "0.5"}, {-0.5, "-0.5"}, {25, "25"}, {1, "1"}, {0.96, "1.0"}};
    for (const auto& c : labels)
        EXPECT_STREQ(c.label, FormatBarLabel(c.v)) << c.v;
}

TEST(BarGeom, TagWithoutValueLeavesItsSlotEmpty)
{
    BarGeomTag tags[] = {{1, true, 10}, {2, true, 20}, {3, false, 30}, {4, true, 40}, {5, true, 50}};
    BarScene s;
    ComputeBars(PlotOf(400, 300), tags, 5, 0, &s);
    auto bars = Of(s, BARPRIM_RECT);
    ASSERT_EQ(4u, bars.size());
    // Slots of 45 pixels from x0 48, bars 15 pixels in.
    const int lefts[] = {63, 108, 198, 243};
    const uint32_t colours[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lefts[i], bars[i]->rc.left) << i;
        EXPECT_EQ(lefts[i] + 30, bars[i]->rc.right) << i;
        EXPECT_EQ(colours[i], bars[i]->colour) << i;
    }
    EXPECT_FALSE(Text(s, "30.00"));
}

TEST(BarGeom, ValuesThatAreNotFiniteCountAsNoValue)
{
    // These tags are flagged valid, so the finiteness test has to come from the geometry. A Y zero
    // that is not finite counts as 0, which is why each round expects the same axis from 0 to 60.
    BarGeomTag tags[] = {{1, true, kNaN}, {2, true, 60}, {3, true, kInf}, {4, true, -kInf}};
    for (double yZero : {kNaN, kInf, -kInf, 0.0})
    {
        BarScene s;
        ComputeBars(PlotOf(400, 300), tags, 4, yZero, &s);
        auto bars = Of(s, BARPRIM_RECT);
        ASSERT_EQ(1u, bars.size()) << yZero;
        EXPECT_EQ(2u, bars[0]->colour);
        EXPECT_TRUE(Text(s, "0.0") && Text(s, "60")) << yZero;
        for (const BarPrim& p : s.prims)
            for (const BarPoint& pt : p.pts)
                EXPECT_TRUE(pt.y >= 32 && pt.y <= 238) << yZero;
    }
    // Finite values whose range is beyond the doubles have no scale.
    BarGeomTag wide[] = {{1, true, 1e308}, {2, true, -1e308}};
    BarScene s;
    ComputeBars(PlotOf(400, 300), wide, 2, 0, &s);
    EXPECT_TRUE(s.prims.empty());
}

TEST(BarGeom, NothingOnATinyPlotOrWithoutTags)
{
    BarGeomTag tags[] = {{1, true, 10}};
    BarScene s;
    ComputeBars({0, 0, 19, 200}, tags, 1, 0, &s);
    ComputeBars({0, 0, 200, 19}, tags, 1, 0, &s);
    ComputeBars({0, 0, 200, 200}, tags, 0, 0, &s);
    ComputePie({0, 0, 19, 200}, tags, 1, &s);
    ComputePie({0, 0, 200, 200}, tags, 0, &s);
    EXPECT_TRUE(s.prims.empty());
}

TEST(PieGeom, ThirtyAndMinusTenOnRadius87)
{
    // The centre at 150, 150 is 15 pixels below the plot's vertical middle, (8 + 262) / 2 = 135.
    // Shares come from absolute values: 30 and 10 of 40 give 75% and 25%, and the label of -10
    // shows 10.00.
    BarRect P = PlotOf(400, 300);
    BarGeomTag tags[] = {{0x0000FF, true, 30}, {0x00FF00, true, -10}};
    BarScene s;
    ComputePie(P, tags, 2, &s);

    auto circles = Of(s, BARPRIM_CIRCLE);
    ASSERT_EQ(1u, circles.size());
    ExpectRect(circles[0]->rc, 63, 63, 237, 237);
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 150, 150, 237, 150)) << "angle 0";

    auto polys = Of(s, BARPRIM_POLYGON);
    ASSERT_EQ(2u, polys.size());
    // Three quarters: centre, 0 to 269 degrees, the end just short of 270
    // (the chart's turn is a little less than 2 pi).
    const auto& a = polys[0]->pts;
    EXPECT_EQ(0x0000FFu, polys[0]->colour);
    ASSERT_EQ(271u, a.size());
    EXPECT_EQ(150, a[0].x);
    EXPECT_EQ(150, a[0].y);
    EXPECT_EQ(237, a[1].x);
    EXPECT_EQ(150, a[1].y);
    // Point 0 is the centre and point 1 the start, so index n + 1 is n degrees further on. At 45
    // degrees both offsets are 87 * 0.7071 = 61.5, cut to 211 and 88. Angles run counter-clockwise
    // on screen, since y grows downward.
    EXPECT_EQ(211, a[46].x) << "45 degrees";
    EXPECT_EQ(88, a[46].y);
    EXPECT_EQ(88, a[226].x) << "225 degrees";
    EXPECT_EQ(211, a[226].y);
    EXPECT_EQ(149, a.back().x);
    EXPECT_EQ(237, a.back().y);
    // The quarter starts where the first ended and passes 315 degrees.
    const auto& b = polys[1]->pts;
    // Guards the index 46 used below; the upper bound on the point count is checked separately.
    ASSERT_GE(b.size(), 47u);
    EXPECT_EQ(149, b[1].x);
    EXPECT_EQ(237, b[1].y);
    EXPECT_EQ(211, b[46].x) << "315 degrees";
    EXPECT_EQ(211, b[46].y);
    EXPECT_LE(b.size(), static_cast<size_t>(kPieMaxPolyPoints));

    // Leaders at 135 and 315 degrees, 30 pixels outward.
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 88, 88, 76, 76));
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 76, 76, 46, 76));
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 211, 211, 223, 223));
    EXPECT_TRUE(Line(s, BARPEN_SOLID, 223, 223, 253, 223));
    const BarPrim* first = Text(s, "(0)75.0%\n30.00");
    ASSERT_TRUE(first);
    // The label is 60 by 28 pixels, centred on the leader's outer end at x 46, and its bottom lies
    // on the leader at y 76.
    ExpectRect(first->rc, 16, 48, 76, 76);
    EXPECT_EQ(BARALIGN_CENTRE, first->align);
    const BarPrim* second = Text(s, "(1)25.0%\n10.00");
    ASSERT_TRUE(second);
    ExpectRect(second->rc, 223, 195, 283, 223);
}

TEST(PieGeom, OneTagIsAFullDiscLabelledToTheLeft)
{
    BarGeomTag tags[] = {{0x123456, true, -7}};
    BarScene s;
    ComputePie(PlotOf(400, 300), tags, 1, &s);
    auto polys = Of(s, BARPRIM_POLYGON);
    ASSERT_EQ(1u, polys.size());
    // The centre and at least 360 points around the rim. The middle of a whole turn is 180
    // degrees, so the leader goes left.
    EXPECT_GE(polys[0]->pts.size(), 361u);
    const BarPrim* label = Text(s, "(0)100.0%\n7.00");
    ASSERT_TRUE(label);
    EXPECT_LT(label->rc.right, 150) << "leader points left";
}

TEST(PieGeom, SharesThatCannotBeDrawn)
{
    BarRect P = PlotOf(400, 300);
    BarScene s;
    BarGeomTag zeros[] = {{1, true, 0}, {2, true, 0}};
    ComputePie(P, zeros, 2, &s);
    EXPECT_TRUE(s.prims.empty()) << "all zero";
    BarGeomTag none[] = {{1, false, 5}, {2, true, kNaN}, {3, true, kInf}};
    ComputePie(P, none, 3, &s);
    EXPECT_TRUE(s.prims.empty()) << "no valid value";
    BarGeomTag huge[] = {{1, true, 1e308}, {2, true, 1e308}};
    ComputePie(P, huge, 2, &s);
    EXPECT_TRUE(s.prims.empty()) << "a sum beyond the doubles";
    // Radius 0 and below: a plot 100 wide.
    BarGeomTag one[] = {{1, true, 5}};
    // The radius is half of what the width leaves beyond 100, cut to whole pixels: 101 gives 0, 60
    // gives a negative one and 102 gives 1.
    ComputePie({0, 0, 101, 300}, one, 1, &s);
    ComputePie({0, 0, 60, 300}, one, 1, &s);
    EXPECT_TRUE(s.prims.empty()) << "no radius";
    ComputePie({0, 0, 102, 300}, one, 1, &s);
    EXPECT_FALSE(s.prims.empty()) << "radius 1";
}

TEST(PieGeom, SectorUnderOneDegreeIsLeftUnfilled)
{
    // 1 of 1001 is 0.36 degrees, too narrow for a polygon, yet its share still rounds to 0.1% in
    // the label.
    BarGeomTag tags[] = {{1, true, 1000}, {2, true, 1}};
    BarScene s;
    ComputePie(PlotOf(400, 300), tags, 2, &s);
    auto polys = Of(s, BARPRIM_POLYGON);
    ASSERT_EQ(1u, polys.size());
    EXPECT_EQ(1u, polys[0]->colour);
    EXPECT_TRUE(Text(s, "(1)0.1%\n1.00")) << "its label stays";
    // Centre line, end line and two leader lines per tag.
    EXPECT_EQ(1u + 2 * 3, Of(s, BARPRIM_LINE).size());
}

TEST(PieGeom, MissingTagKeepsTheNumbering)
{
    // The number in brackets is the tag's index in the array, so the third tag stays (2). The tag
    // without a value adds nothing to the sum: 10 and 30 of 40.
    BarGeomTag tags[] = {{1, true, 10}, {2, false, 0}, {3, true, 30}};
    BarScene s;
    ComputePie(PlotOf(400, 300), tags, 3, &s);
    EXPECT_EQ(2u, Of(s, BARPRIM_POLYGON).size());
    EXPECT_TRUE(Text(s, "(0)25.0%\n10.00"));
    EXPECT_TRUE(Text(s, "(2)75.0%\n30.00"));
    EXPECT_EQ(2u, Of(s, BARPRIM_TEXT).size());
}

TEST(PieGeom, LabelFormatsByMagnitude)
{
    // The index and share are passed in and printed as given; only the value's decimals vary, by
    // the same steps as for the bars.
    const struct
    {
        double v;
        const char* text;
    } cases[] = {{1500.25, "(3)12.5%\n1500"},
                 {999, "(3)12.5%\n999.0"},
                 {150.27, "(3)12.5%\n150.3"},
                 {99, "(3)12.5%\n99.00"},
                 {0.5, "(3)12.5%\n0.50"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, FormatPieLabel(3, 12.5, c.v)) << c.v;
}
