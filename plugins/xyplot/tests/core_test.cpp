// Staging and committing groups, layout, pixel mapping and the reading
// cursors of the XY plot, without a window.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <vector>

#include "xyalloc.h"
#include "xyplotcore.h"

namespace
{

// Drives CXyPlotCore with small series and mouse positions and checks the resulting pixels.
// SetDataSize and SetData stage groups, CommitData turns them into rows, and mapping makes samples
// from the rows, on which the cursors land. Layout comes before a commit whose pixels are checked,
// since mapping needs the plot rectangle. The allocation limit set by XySetAllocLimit outlives the
// object under test, so a test that lowers it puts it back to -1.
const RECT kWindow = {0, 0, 500, 300}; // plot 25..475 x 43..264 with the defaults

// Each value is computed from its index instead of being summed up, so rounding does not build up.
// Ramp(11, 0, 1) gives 0 to 10.
std::vector<float> Ramp(int n, float from, float step)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + step * static_cast<float>(i));
    return v;
}

// Stages the series (the first is X) and commits them.
int Commit(CXyPlotCore& plot, const std::vector<std::vector<float>>& series, const char* xName = "x")
{
    // The groups must exist first: SetData refuses an index beyond them.
    plot.SetDataSize(static_cast<int>(series.size()));
    for (size_t i = 0; i < series.size(); ++i)
        plot.SetData(static_cast<int>(i), i ? "y" : xName, 0xFF, 0, series[i].data(),
                     static_cast<int>(series[i].size()));
    return plot.CommitData();
}

// The name of group 0 makes this a time axis. The stamps go in as 32-bit cells through the same
// call as floats.
int CommitTime(CXyPlotCore& plot, const std::vector<int32_t>& stamps, const std::vector<float>& y)
{
    plot.SetDataSize(2);
    plot.SetData(0, "时间", 0, 0, stamps.data(), static_cast<int>(stamps.size()));
    plot.SetData(1, "y", 0, 0, y.data(), static_cast<int>(y.size()));
    return plot.CommitData();
}

// One window with the two flags that take space, and the plot rectangle expected from them. The
// last two members tell whether the title and legend rectangles stay empty.
struct LayoutCase
{
    const char* what;
    RECT rc;
    int title, tagName;
    RECT plot;
    bool titleEmpty, legendEmpty;
};

TEST(XyPlotLayout, Table)
{
    // A window at most 200 wide or 160 high is all plot. Otherwise 25 pixels go left and right,
    // and the flags set the rest: with both on, 43 at the top and 36 at the bottom, so {10, 20,
    // 410, 320} gives 35, 63, 385, 284.
    const LayoutCase kCases[] = {
        {"200 wide: whole rectangle", {0, 0, 200, 300}, 1, 1, {0, 0, 200, 300}, true, true},
        {"160 high: whole rectangle", {0, 0, 300, 160}, 1, 1, {0, 0, 300, 160}, true, true},
        {"201 x 161 has margins", {0, 0, 201, 161}, 1, 1, {25, 43, 176, 125}, false, false},
        {"neither title nor legend", {0, 0, 400, 300}, 0, 0, {25, 19, 375, 282}, true, true},
        {"title only", {0, 0, 400, 300}, 1, 0, {25, 25, 375, 282}, false, true},
        {"legend only", {0, 0, 400, 300}, 0, 1, {25, 22, 375, 264}, true, false},
        {"both", {10, 20, 410, 320}, 1, 1, {35, 63, 385, 284}, false, false},
    };
    for (const LayoutCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CXyPlotCore plot;
        plot.m_attr.m_bTitle = c.title;
        plot.m_attr.m_bTagName = c.tagName;
        plot.Layout(c.rc);
        EXPECT_EQ(c.plot.left, plot.m_rcPlot.left);
        EXPECT_EQ(c.plot.top, plot.m_rcPlot.top);
        EXPECT_EQ(c.plot.right, plot.m_rcPlot.right);
        EXPECT_EQ(c.plot.bottom, plot.m_rcPlot.bottom);
        // Zero right and bottom are enough to tell an empty rectangle, because the windows in the
        // table all lie at positive coordinates.
        EXPECT_EQ(c.titleEmpty, plot.m_rcTitle.bottom == 0 && plot.m_rcTitle.right == 0);
        EXPECT_EQ(c.legendEmpty, plot.m_rcLegend.bottom == 0 && plot.m_rcLegend.right == 0);
    }
}

TEST(XyPlotCommit, StagingAndCommitRules)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    const float xs[] = {1, 2, 3}, ys[] = {4, 5, 6};
    // Eight groups are the most allowed; a refused size returns 0.
    EXPECT_EQ(0, plot.SetDataSize(9));
    EXPECT_EQ(0, plot.SetDataSize(-1));
    EXPECT_EQ(1, plot.SetDataSize(3));
    EXPECT_EQ(0, plot.SetData(3, "x", 0, 0, xs, 3));
    EXPECT_EQ(0, plot.SetData(-1, "x", 0, 0, xs, 3));
    EXPECT_EQ(0, plot.SetData(0, "x", 0, 0, xs, -1));
    // Group 0 empty: the former groups 1 and 2 are committed, 1 as X.
    EXPECT_EQ(1, plot.SetData(0, "e", 0, 0, xs, 0));
    EXPECT_EQ(1, plot.SetData(1, "x", 0x11, 2, xs, 3));
    EXPECT_EQ(1, plot.SetData(2, nullptr, 0x22, 3, ys, 3));
    EXPECT_EQ(1, plot.CommitData());
    ASSERT_EQ(2, plot.m_committed.GetCount());
    EXPECT_EQ(2, plot.m_data.m_n);
    EXPECT_STREQ("x", plot.m_data.m_names[0]);
    EXPECT_STREQ("", plot.m_data.m_names[1]);
    // Committed groups close up over the empty one, so index 1 here was staging index 2, and its
    // colour and mark moved with it.
    EXPECT_EQ(0x22u, plot.m_data.m_colours[1]);
    EXPECT_EQ(3, plot.m_data.m_marks[1]);
    EXPECT_EQ(3, plot.GetSampleCount());
    // A commit takes the points out of staging but leaves the groups there with count 0. That is
    // why the next commit finds nothing to do.
    for (int32_t i = 0; i < plot.m_staging.GetCount(); ++i)
        EXPECT_EQ(0, static_cast<CXyPlotCore::CDITEM*>(plot.m_staging.GetAt(i))->count);
    // A second commit without new data changes nothing.
    EXPECT_EQ(0, plot.CommitData());
    // The refused commit leaves the earlier data valid and its samples in place.
    EXPECT_EQ(1, plot.m_data.m_bValid);
    EXPECT_EQ(3, plot.GetSampleCount());
    // One group with points: refused, the staging group keeps its data.
    plot.SetData(0, "x", 0, 0, xs, 2);
    // An X without a curve cannot be drawn, so at least two groups need points.
    EXPECT_EQ(0, plot.CommitData());
    EXPECT_EQ(2, static_cast<CXyPlotCore::CDITEM*>(plot.m_staging.GetAt(0))->count);
    EXPECT_EQ(3, plot.GetSampleCount());
    // A null array counts as size 0.
    EXPECT_EQ(1, plot.SetData(1, "y", 0, 0, nullptr, 3));
    EXPECT_EQ(0, static_cast<CXyPlotCore::CDITEM*>(plot.m_staging.GetAt(1))->count);
}

TEST(XyPlotCommit, SizeLimitsAndShrinkFromTheFront)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    std::vector<float> big = Ramp(5000, 0, 1);
    EXPECT_EQ(1, Commit(plot, {big, big}));
    // A group holds at most 3600 points; the remaining 1400 of the 5000 are dropped without an
    // error.
    EXPECT_EQ(3600, plot.m_data.m_counts[0]);
    EXPECT_EQ(3600, plot.GetSampleCount());
    EXPECT_EQ(1, Commit(plot, {Ramp(3600, 0, 1), Ramp(3600, 0, 2)}));
    EXPECT_EQ(3600, plot.m_data.m_counts[1]);

    plot.SetDataSize(3);
    // The pointer is kept to show below that this very group survives the shrink, not a copy of
    // it.
    auto* last = static_cast<CXyPlotCore::CDITEM*>(plot.m_staging.GetAt(2));
    last->colour = 0x123;
    plot.SetDataSize(1);
    ASSERT_EQ(1, plot.m_staging.GetCount());
    EXPECT_EQ(last, plot.m_staging.GetAt(0)); // groups go from the front
    EXPECT_EQ(0x123u, last->colour);
    EXPECT_EQ(1, Commit(plot, {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}));
    EXPECT_EQ(8, plot.m_data.m_n);
}

TEST(XyPlotCommit, SetSizeWithoutMemoryChangesNothing)
{
    // Growing from two groups to five needs three: whichever allocation
    // fails, the groups stay as they were, with their names and points.
    for (long limit : {0L, 1L, 2L})
    {
        SCOPED_TRACE(limit);
        CXyPlotCore plot;
        const float xs[] = {1, 2, 3};
        ASSERT_EQ(1, plot.SetDataSize(2));
        plot.SetData(0, "x", 0x11, 1, xs, 3);
        plot.SetData(1, "y", 0x22, 2, xs, 2);
        // Comparing pointers shows that the old groups were neither freed nor rebuilt when the
        // growth failed.
        void* before[] = {plot.m_staging.GetAt(0), plot.m_staging.GetAt(1)};
        // The limit is the number of allocations that still succeed: with 1, the first new group
        // is made and the second fails.
        XySetAllocLimit(limit);
        const int result = plot.SetDataSize(5);
        // Lifted before the checks, because a failing ASSERT leaves the test at once and would
        // pass the limit on to later tests.
        XySetAllocLimit(-1);
        EXPECT_EQ(0, result);
        ASSERT_EQ(2, plot.m_staging.GetCount());
        const struct
        {
            const char* name;
            int count;
        } kKept[] = {{"x", 3}, {"y", 2}};
        for (int i = 0; i < 2; ++i)
        {
            auto* group = static_cast<CXyPlotCore::CDITEM*>(plot.m_staging.GetAt(i));
            EXPECT_EQ(before[i], group);
            EXPECT_STREQ(kKept[i].name, group->name);
            EXPECT_EQ(kKept[i].count, group->count);
        }
        // With memory again the same call succeeds.
        EXPECT_EQ(1, plot.SetDataSize(5));
        EXPECT_EQ(5, plot.m_staging.GetCount());
    }
}

TEST(XyPlotCommit, TimeAxisSwitchesAtOnce)
{
    CXyPlotCore plot;
    const int32_t stamps[] = {100, 200};
    plot.SetDataSize(2);
    plot.SetData(0, "时间", 0, 0, stamps, 2);
    // No commit has run yet: SetData itself sets the flag, in the plot and in its data.
    EXPECT_EQ(1, plot.m_bTimeAxis);
    EXPECT_EQ(1, plot.m_data.m_bTimeAxis);
    plot.SetData(1, "时间", 0, 0, stamps, 2); // only group 0 decides
    EXPECT_EQ(1, plot.m_bTimeAxis);
    // The name must match exactly. One trailing blank makes it an ordinary X axis again.
    plot.SetData(0, "时间 ", 0, 0, stamps, 2);
    EXPECT_EQ(0, plot.m_bTimeAxis);
    EXPECT_EQ(0, plot.m_data.m_bTimeAxis);
}

TEST(XyPlotMap, OnePointAndFlatSeriesLieInTheMiddle)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    ASSERT_EQ(1, Commit(plot, {{5}, {3}}));
    ASSERT_EQ(1, plot.GetSampleCount());
    // A single value gets a range widened a little to both sides, so it maps near the centre: 25 +
    // 450 / 2 = 250 across, about 43 + 221 / 2 = 153 down. The tolerance of 1 covers rounding of
    // the limits.
    EXPECT_NEAR(250, plot.GetSample(0)->x, 1);
    EXPECT_NEAR(153, plot.GetSample(0)->y[1], 1);

    // Neighbouring floats near 5000 are about 0.0005 apart, so limits moved by about 0.0001 round
    // back to 5000 and the range has no width.
    std::vector<float> flat(100, 5000.0f);
    ASSERT_EQ(1, Commit(plot, {Ramp(100, 0, 1), flat}));
    EXPECT_EQ(plot.m_data.GetYMax(), plot.m_data.GetYMin()); // the widening is lost in float
    // With no span to divide by, the pixel is the middle of the height: 264 - 110 = 154.
    for (int i = 0; i < plot.GetSampleCount(); ++i)
        EXPECT_EQ(264 - 221 / 2, plot.GetSample(i)->y[1]);
}

TEST(XyPlotMap, DescendingXDrawnAscending)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // The commit sorts the rows by X, so sample 0 is the last point given, X 1 with Y 10.
    ASSERT_EQ(1, Commit(plot, {{3, 2, 1}, {30, 20, 10}}));
    ASSERT_EQ(3, plot.GetSampleCount());
    EXPECT_LT(plot.GetSample(0)->x, plot.GetSample(1)->x);
    EXPECT_LT(plot.GetSample(1)->x, plot.GetSample(2)->x);
    EXPECT_GT(plot.GetSample(0)->y[1], plot.GetSample(2)->y[1]); // 10 lower on screen than 30
}

TEST(XyPlotMap, FilterKeepsEightPixelsApart)
{
    for (int filter : {0, 1})
    {
        CXyPlotCore plot;
        plot.m_attr.m_bFilter = filter;
        plot.m_attr.m_strXMin = "0";
        plot.m_attr.m_strXMax = "450"; // one pixel per unit
        plot.Layout(kWindow);
        ASSERT_EQ(1, Commit(plot, {{0, 7, 8, 15, 16}, {1, 2, 3, 4, 5}}));
        if (!filter)
        {
            EXPECT_EQ(5, plot.GetSampleCount());
            continue;
        }
        ASSERT_EQ(3, plot.GetSampleCount());
        // The points fall on pixels 25, 32, 33, 40 and 41. The distance is taken from the last
        // sample kept: 32 is 7 from 25 and goes, 33 is 8 away and stays, 40 is 7 from 33 and goes,
        // 41 stays.
        const int kRows[] = {0, 2, 4}, kX[] = {25, 33, 41};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(kRows[i], plot.GetSample(i)->row);
            EXPECT_EQ(kX[i], plot.GetSample(i)->x);
            // The index counts the samples kept, while the row points into the data. They differ
            // as soon as the filter drops something.
            EXPECT_EQ(i, plot.GetSample(i)->index);
        }
    }
}

TEST(XyPlotMap, TimeAxisLinearAcrossTwoToTheTwentyThree)
{
    // The float reading of these stamps doubles its step at 200 * 2^23 s.
    const int32_t edge = 200 << 23;
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // As integers the stamps span 200 seconds over 450 pixels, so the middle one lies at 25 + 225
    // = 250. Read as floats, the upper half would count double and push it to 25 + 150 = 175.
    ASSERT_EQ(1, CommitTime(plot, {edge - 100, edge, edge + 100}, {1, 2, 3}));
    ASSERT_EQ(3, plot.GetSampleCount());
    EXPECT_EQ(25, plot.GetSample(0)->x);
    EXPECT_EQ(250, plot.GetSample(1)->x);
    EXPECT_EQ(475, plot.GetSample(2)->x);
    // The same within one span of equal top bits.
    ASSERT_EQ(1, CommitTime(plot, {edge, edge + 100, edge + 200}, {1, 2, 3}));
    EXPECT_EQ(250, plot.GetSample(1)->x);
}

TEST(XyPlotMap, DynamicPointOnATimeAxisIsAStamp)
{
    // Its x holds a stamp's bits, mapped like the X cells.
    const int32_t edge = 200 << 23;
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // Set before there is any data: the values are stored now and get their pixel in the commit.
    plot.SetCurVal(1, 0, 0, static_cast<uint32_t>(edge + 50), XyFloatCell(2));
    ASSERT_EQ(1, CommitTime(plot, {edge - 100, edge, edge + 100}, {1, 2, 3}));
    // The stamp is 150 seconds into a span of 200, three quarters of 450 pixels: 25 + 337 = 362,
    // the same as 250 + 112.
    EXPECT_EQ(250 + 450 / 4, plot.m_dyn[1].px);
    EXPECT_EQ(plot.GetSample(1)->y[1], plot.m_dyn[1].py);
}

TEST(XyPlotMap, DescendingStampsGiveAReversedAxis)
{
    // The axis runs from the first stamp to the last, so the points still
    // go from left to right and the filter keeps them.
    CXyPlotCore plot;
    plot.m_attr.m_bFilter = 1;
    plot.Layout(kWindow);
    // Stamps are not sorted. 2000 maps as (2000 - 3000) / (1000 - 3000), which is 0.5, so pixel
    // 250; both signs cancel.
    ASSERT_EQ(1, CommitTime(plot, {3000, 2000, 1000}, {1, 2, 3}));
    ASSERT_EQ(3, plot.GetSampleCount());
    EXPECT_EQ(25, plot.GetSample(0)->x);
    EXPECT_EQ(250, plot.GetSample(1)->x);
    EXPECT_EQ(475, plot.GetSample(2)->x);
}

TEST(XyPlotMap, CellsWithoutNumbers)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    ASSERT_EQ(1, Commit(plot, {{1, NAN, 3, 4}, {10, 20, NAN, -INFINITY}}));
    // NaN sorts nowhere in particular: look the rows up by their X.
    ASSERT_EQ(3, plot.GetSampleCount());
    for (int i = 0; i < 3; ++i)
    {
        const CXyPlotCore::CDIDX* s = plot.GetSample(i);
        double x = plot.m_data.GetValue(s->row, 0);
        ASSERT_TRUE(isfinite(x));
        // The point at X 1 has a finite Y and gets a real pixel. The other two have NaN and minus
        // infinity, for which -1 stands as "no pixel".
        if (x == 1)
            EXPECT_LE(plot.m_rcPlot.top, s->y[1]);
        else
            EXPECT_EQ(-1, s->y[1]);
        EXPECT_GE(s->x, plot.m_rcPlot.left);
        EXPECT_LE(s->x, plot.m_rcPlot.right);
    }
}

TEST(XyPlotMap, GroupsOfDifferentCountsHaveNoPixelBeyondTheirCount)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    ASSERT_EQ(1, Commit(plot, {{1, 2, 3, 4}, {5, 6}, {7, 8, 9, 10}}));
    ASSERT_EQ(4, plot.GetSampleCount());
    // Group 1 has two points, so rows 0 and 1 map and row 2 gives -1, while group 2 goes on to the
    // last row.
    EXPECT_GE(plot.GetSample(1)->y[1], 0);
    EXPECT_EQ(-1, plot.GetSample(2)->y[1]);
    EXPECT_GE(plot.GetSample(3)->y[2], 0);
    // An X group shorter than a curve bounds the samples.
    ASSERT_EQ(1, Commit(plot, {{1, 2}, {5, 6, 7, 8}}));
    EXPECT_EQ(2, plot.GetSampleCount());
}

TEST(XyPlotMap, FailedSampleKeepsThoseBuiltAndTheDynamicPoints)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // These values equal the second point of the curve, so the dynamic point must land on sample
    // 1.
    plot.SetCurVal(1, 0xFF, 2, XyFloatCell(2), XyFloatCell(20));
    ASSERT_EQ(1, Commit(plot, {{1, 2, 3}, {10, 20, 30}}));
    const int px = plot.m_dyn[1].px, py = plot.m_dyn[1].py;
    EXPECT_EQ(plot.GetSample(1)->x, px);
    EXPECT_EQ(plot.GetSample(1)->y[1], py);
    plot.SetCurVal(1, 0xFF, 2, XyFloatCell(3), XyFloatCell(30));
    // Memory for two samples: the third fails, and mapping ends before it reaches the dynamic
    // points. They keep their old pixels although SetCurVal has already stored new values.
    XySetAllocLimit(2);
    plot.MapPixels();
    XySetAllocLimit(-1);
    EXPECT_EQ(2, plot.GetSampleCount());
    EXPECT_EQ(px, plot.m_dyn[1].px);
    EXPECT_EQ(py, plot.m_dyn[1].py);
    // A full pass then brings the dynamic point to its new place, on sample 2.
    plot.MapPixels();
    EXPECT_EQ(plot.GetSample(2)->x, plot.m_dyn[1].px);
}

TEST(XyPlotMap, SeveralYAxesMapEachCurveOnItsOwnRange)
{
    // Ranges 0-1 and 100-200: with their margins both run from a twentysecond
    // of the plot's height above its bottom to as far below its top.
    CXyPlotCore plot;
    plot.m_attr.m_nMultiY = 1;
    plot.Layout(kWindow); // plot 43..264
    // Each dynamic point has the middle value of its own curve, so a shared range would pull the
    // two apart.
    plot.SetCurVal(1, 0, 0, XyFloatCell(1), XyFloatCell(0.5f));
    plot.SetCurVal(2, 0, 0, XyFloatCell(1), XyFloatCell(150));
    ASSERT_EQ(1, Commit(plot, {{0, 1, 2}, {0, 0.5f, 1}, {100, 150, 200}}));
    const RECT& p = plot.m_rcPlot;
    const int H = p.bottom - p.top;
    ASSERT_EQ(3, plot.GetSampleCount());
    // Limits are 5 percent wider at both ends: 0 to 1 becomes -0.05 to 1.05, and 0.05 / 1.1 is
    // 1/22. 100 to 200 becomes 95 to 205, and 5 / 110 is again 1/22. With a height of 221 that is
    // 10 pixels.
    const struct
    {
        int sample;
        int y;
    } kRows[] = {{0, p.bottom - H / 22}, {1, p.bottom - H / 2}, {2, p.top + H / 22}};
    for (auto& r : kRows)
    {
        for (int j : {1, 2})
            EXPECT_NEAR(r.y, plot.GetSample(r.sample)->y[j], 1) << "sample " << r.sample << " curve " << j;
    }
    // A dynamic point maps on its own group's range: both in the middle.
    EXPECT_NEAR(p.bottom - H / 2, plot.m_dyn[1].py, 1);
    EXPECT_NEAR(p.bottom - H / 2, plot.m_dyn[2].py, 1);
    EXPECT_EQ(plot.GetSample(1)->x, plot.m_dyn[1].px);
}

TEST(XyPlotMap, FarPointsStayWhereTheDrawingCanReachThem)
{
    // A point at 1e9 on a 0-100 axis lies far outside the plot; its pixel
    // must leave room for what the drawing adds to it (marks, labels, cursor
    // boxes up to 100 pixels) and stay inside GDI's 27-bit coordinates.
    const float kDistant[] = {1e9f, -1e9f, 3e38f, -3e38f};
    for (float distant : kDistant)
    {
        SCOPED_TRACE(distant);
        CXyPlotCore plot;
        // Fixed limits keep the distant value from stretching the axis; with Auto it would lie
        // inside the plot.
        plot.m_attr.m_strXMin = plot.m_attr.m_strYMin = "0";
        plot.m_attr.m_strXMax = plot.m_attr.m_strYMax = "100";
        plot.Layout(kWindow);
        plot.SetCurVal(1, 0, 0, XyFloatCell(distant), XyFloatCell(50));
        plot.SetCurVal(2, 0, 0, XyFloatCell(50), XyFloatCell(distant));
        ASSERT_EQ(1, Commit(plot, {{10, distant, 20}, {distant, 30, 40}, {50, 60, 70}}));
        // Held in a wider type, so that adding or subtracting 100 in the checks cannot itself
        // overflow.
        std::vector<long long> pixels = {plot.m_dyn[1].px, plot.m_dyn[1].py, plot.m_dyn[2].px, plot.m_dyn[2].py};
        for (int i = 0; i < plot.GetSampleCount(); ++i)
        {
            pixels.push_back(plot.GetSample(i)->x);
            for (int j : {1, 2})
                pixels.push_back(plot.GetSample(i)->y[j]);
        }
        for (long long v : pixels)
        {
            EXPECT_LE(v + 100, INT32_MAX);
            EXPECT_GE(v - 100, INT32_MIN);
            EXPECT_LT(llabs(v), 1LL << 27);
        }
        // Still on the right side of the plot.
        const bool high = distant > 0;
        // Limiting the pixel must not change its side: a large X stays right of the plot, and a
        // large Y stays above it, where pixel rows are smaller.
        EXPECT_EQ(high, plot.m_dyn[1].px > plot.m_rcPlot.right);
        EXPECT_EQ(high, plot.m_dyn[2].py < plot.m_rcPlot.top);
    }
}

TEST(XyPlotMap, DynamicPointOfGroupZeroIsStoredNotMapped)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // Indexes run from 0 to 7, one per possible group.
    EXPECT_EQ(0, plot.SetCurVal(8, 0, 0, 0, 0));
    EXPECT_EQ(0, plot.SetCurVal(-1, 0, 0, 0, 0));
    EXPECT_EQ(1, plot.SetCurVal(0, 0x1, 3, XyFloatCell(2), XyFloatCell(2)));
    EXPECT_EQ(1, plot.m_dyn[0].set);
    ASSERT_EQ(1, Commit(plot, {{1, 2, 3}, {1, 2, 3}}));
    // Group 0 is the X axis and has no curve to lie on, so mapping passes over its point and the
    // pixel keeps its starting values 0 and -1.
    EXPECT_EQ(0, plot.m_dyn[0].px);
    EXPECT_EQ(-1, plot.m_dyn[0].py);
}

// A committed plot of 11 samples, 45 pixels apart from x = 25 to 475.
void TenSteps(CXyPlotCore& plot)
{
    plot.Layout(kWindow);
    // An ASSERT that fails here ends this helper alone; the calling test goes on.
    ASSERT_EQ(1, Commit(plot, {Ramp(11, 0, 1), Ramp(11, 0, 1)}));
    plot.m_attr.m_strXMin = "0";
    plot.m_attr.m_strXMax = "10";
    // The limit texts changed after the commit, so the ranges must be computed again, and then the
    // pixels from them. The other order would map with the old ranges.
    plot.Rescale();
    plot.MapPixels();
    // Ten units over 450 pixels make 45 a step, so the second sample is at 25 + 45.
    ASSERT_EQ(70, plot.GetSample(1)->x);
}

// Pulls a new cursor out of the left edge and drops it at x.
CXyPlotCore::CMouseResult PlaceCursor(CXyPlotCore& plot, int x, int edge = 25)
{
    // The press must fall in the narrow zone around a plot edge, and y 100 is inside the plot's
    // height. The move matters too: without it the release has no drag position to work from.
    plot.OnLButtonDown(edge, 100);
    plot.OnMouseMove(x, 100, true);
    return plot.OnLButtonUp(x, 100);
}

TEST(XyPlotCursor, EdgeZonesAndDrops)
{
    CXyPlotCore plot;
    TenSteps(plot);
    // The zone reaches 2 pixels to either side of an edge: 23 to 27 on the left, 473 to 477 on the
    // right.
    const struct
    {
        int x;
        bool grabs;
    } kPress[] = {{22, false},  {23, true},  {27, true},  {28, false},
                  {472, false}, {473, true}, {477, true}, {478, false}};
    for (auto& c : kPress)
    {
        CXyPlotCore::CMouseResult r = plot.OnLButtonDown(c.x, 100);
        EXPECT_EQ(c.grabs, plot.m_nGrabbed == 0) << c.x;
        EXPECT_EQ(c.grabs ? CXyPlotCore::PTR_SIZEWE : CXyPlotCore::PTR_KEEP, r.pointer) << c.x;
        EXPECT_TRUE(r.defaultProc);
        // Let go by hand, so the next press starts with nothing grabbed and no cursor is dropped
        // in between.
        plot.m_nGrabbed = -1;
    }
    // Above or below the plot nothing is grabbed.
    plot.OnLButtonDown(25, 42);
    EXPECT_EQ(-1, plot.m_nGrabbed);
    plot.OnLButtonDown(25, 265);
    EXPECT_EQ(-1, plot.m_nGrabbed);

    // Dropped at L + 2 it is free again; at L + 3 it lands on the nearest sample.
    PlaceCursor(plot, 27);
    EXPECT_FALSE(plot.IsCursorPlaced(0));
    EXPECT_EQ(-1, plot.m_nGrabbed);
    CXyPlotCore::CMouseResult r = PlaceCursor(plot, 28);
    EXPECT_TRUE(plot.IsCursorPlaced(0));
    EXPECT_EQ(25, plot.m_cursors[0].x);
    EXPECT_EQ(0, plot.m_cursors[0].index);
    EXPECT_EQ(CXyPlotCore::PTR_ARROW, r.pointer);
    // Equally near samples: the first wins.
    PlaceCursor(plot, 92, 475);
    // 92 is 22 pixels from the sample at 70 and 23 from the one at 115.
    EXPECT_EQ(70, plot.m_cursors[1].x);
    PlaceCursor(plot, 93, 475);
    // 93 is 23 pixels from 70 and 22 from 115. A new cursor takes the first free place, so this
    // third one is number 2.
    EXPECT_EQ(115, plot.m_cursors[2].x);
    EXPECT_EQ(2, plot.m_cursors[2].row);
}

TEST(XyPlotCursor, GrabWithinFivePixelsAndFiveAtMost)
{
    CXyPlotCore plot;
    TenSteps(plot);
    PlaceCursor(plot, 160);
    // 160 is the fourth sample, 25 + 3 * 45, so the cursor lands exactly where it is dropped.
    ASSERT_EQ(160, plot.m_cursors[0].x);
    EXPECT_EQ(-1, plot.HitCursor(154, 100));
    EXPECT_EQ(0, plot.HitCursor(155, 100));
    EXPECT_EQ(0, plot.HitCursor(165, 100));
    EXPECT_EQ(-1, plot.HitCursor(166, 100));
    EXPECT_EQ(-1, plot.HitCursor(160, 42));
    // Taking hold of a placed cursor asks for a repaint and keeps the message from default
    // handling. A press that pulls a new cursor from the edge lets default handling run.
    CXyPlotCore::CMouseResult r = plot.OnLButtonDown(165, 100);
    EXPECT_EQ(0, plot.m_nGrabbed);
    EXPECT_TRUE(r.repaint);
    EXPECT_FALSE(r.defaultProc);
    plot.OnMouseMove(300, 100, true);
    plot.OnLButtonUp(300, 100);
    // The nearest sample to 300 is 25 + 6 * 45 = 295.
    EXPECT_EQ(295, plot.m_cursors[0].x);

    // Four more drops, on samples at 115, 205, 250 and 340, use up the five cursors. After that
    // the edge neither grabs nor shows the sizing pointer.
    for (int x : {115, 205, 250, 340})
        PlaceCursor(plot, x);
    EXPECT_EQ(-1, plot.FreeCursor());
    plot.OnLButtonDown(25, 100);
    EXPECT_EQ(-1, plot.m_nGrabbed);
    EXPECT_EQ(CXyPlotCore::PTR_ARROW, plot.OnMouseMove(25, 100, false).pointer);
}

TEST(XyPlotCursor, PointerShapeWhileHovering)
{
    CXyPlotCore plot;
    TenSteps(plot);
    PlaceCursor(plot, 160);
    const struct
    {
        int x, y;
        CXyPlotCore::XyPointer pointer;
        bool defaultProc;
    } kCases[] = {
        {162, 100, CXyPlotCore::PTR_SIZEWE, false}, {25, 100, CXyPlotCore::PTR_SIZEWE, true},
        {25, 43, CXyPlotCore::PTR_ARROW, true},     {100, 100, CXyPlotCore::PTR_ARROW, true},
        {476, 200, CXyPlotCore::PTR_SIZEWE, true},
    };
    for (auto& c : kCases)
    {
        CXyPlotCore::CMouseResult r = plot.OnMouseMove(c.x, c.y, false);
        EXPECT_EQ(c.pointer, r.pointer) << c.x << "," << c.y;
        EXPECT_EQ(c.defaultProc, r.defaultProc) << c.x << "," << c.y;
    }
}

TEST(XyPlotCursor, RefreshKeepsTheSampleIndexAndFilterLimitsLanding)
{
    CXyPlotCore plot;
    TenSteps(plot);
    PlaceCursor(plot, 471);
    ASSERT_EQ(10, plot.m_cursors[0].index);
    PlaceCursor(plot, 70);
    // Fewer samples: the cursor on index 10 goes, the one on index 1 moves.
    ASSERT_EQ(1, Commit(plot, {Ramp(5, 0, 1), Ramp(5, 0, 1)}));
    EXPECT_FALSE(plot.IsCursorPlaced(0));
    ASSERT_TRUE(plot.IsCursorPlaced(1));
    EXPECT_EQ(1, plot.m_cursors[1].index);
    EXPECT_EQ(plot.GetSample(1)->x, plot.m_cursors[1].x);

    plot.m_attr.m_bFilter = 1;
    plot.m_attr.m_strXMax = "1000"; // samples 0.45 px apart: only the first is kept
    plot.Rescale();
    plot.MapPixels();
    // After a manual remapping the cursors follow only through this call, which must come after
    // the new samples exist.
    plot.RefreshCursors();
    ASSERT_EQ(1, plot.GetSampleCount());
    EXPECT_FALSE(plot.IsCursorPlaced(1));
    PlaceCursor(plot, 300);
    // Just one sample is left to land on, however far from the drop at 300.
    EXPECT_EQ(25, plot.m_cursors[0].x);
}

TEST(XyPlotCursor, LostCaptureDropsAtTheLastDragPosition)
{
    CXyPlotCore plot;
    TenSteps(plot);
    plot.OnLButtonDown(25, 100);
    plot.OnMouseMove(200, 100, true);
    // Losing the capture counts as a release at the last drag position: from 200 the nearest
    // sample is 25 + 4 * 45 = 205.
    EXPECT_TRUE(plot.OnCaptureLost().repaint);
    EXPECT_EQ(-1, plot.m_nGrabbed);
    EXPECT_EQ(205, plot.m_cursors[0].x);
    // A new cursor never moved is dropped at -1: free again.
    plot.OnLButtonDown(475, 100);
    plot.OnCaptureLost();
    EXPECT_FALSE(plot.IsCursorPlaced(1));
    // With nothing grabbed the call changes nothing and asks for no repaint, so a repeated notice
    // does no harm.
    EXPECT_FALSE(plot.OnCaptureLost().repaint);
}

TEST(XyPlotCursor, GrabbedCursorGoesWhenTheDataStopsBeingValid)
{
    CXyPlotCore plot;
    TenSteps(plot);
    PlaceCursor(plot, 160);
    // A cursor just pulled from the edge and one that already stood on a sample are both tried,
    // since either may be in hand when the data goes.
    for (bool placed : {false, true})
    {
        SCOPED_TRACE(placed ? "grabbed again" : "new");
        plot.OnLButtonDown(placed ? 160 : 475, 100);
        plot.OnMouseMove(300, 100, true);
        ASSERT_GE(plot.m_nGrabbed, 0);
        // No memory for the rows: the data is not valid any more.
        plot.SetDataSize(2);
        const float xs[] = {1, 2}, ys[] = {3, 4};
        plot.SetData(0, "x", 0, 0, xs, 2);
        plot.SetData(1, "y", 0, 0, ys, 2);
        XySetAllocLimit(0);
        // The commit still reports 1, because the groups were taken over; that no rows could be
        // built shows in m_bValid alone.
        EXPECT_EQ(1, plot.CommitData());
        XySetAllocLimit(-1);
        ASSERT_EQ(0, plot.m_data.m_bValid);
        // Without samples a cursor has no index to hold, so the placed ones go too and the drag
        // ends.
        EXPECT_EQ(-1, plot.m_nGrabbed);
        for (int i = 0; i < CXyPlotCore::kCursors; ++i)
            EXPECT_FALSE(plot.IsCursorPlaced(i));
        // New data: nothing is dragged, the release places nothing.
        TenSteps(plot);
        EXPECT_EQ(-1, plot.m_nGrabbed);
        plot.OnLButtonUp(300, 100);
        EXPECT_FALSE(plot.IsCursorPlaced(0));
        // The loss above removed the cursor at 160, and the second pass needs one there to grab.
        PlaceCursor(plot, 160);
    }
}

TEST(XyPlotCursor, NothingWithoutData)
{
    CXyPlotCore plot;
    plot.Layout(kWindow);
    // The point is one that would grab a cursor if there were data.
    CXyPlotCore::CMouseResult r = plot.OnLButtonDown(25, 100);
    EXPECT_EQ(-1, plot.m_nGrabbed);
    EXPECT_FALSE(r.defaultProc);
    EXPECT_FALSE(plot.OnMouseMove(25, 100, false).defaultProc);
    EXPECT_EQ(CXyPlotCore::PTR_KEEP, plot.OnMouseMove(25, 100, false).pointer);
}

} // namespace
