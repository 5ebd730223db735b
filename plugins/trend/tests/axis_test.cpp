#include <gtest/gtest.h>

#include "fakehost.h"
#include "trendaxis.h"

using trendtest::MakeRecord;
using trendtest::MakeSample;

TEST(TrendAxis, TimeStepsAndTicks)
{
    struct Case
    {
        int width;
        int64_t span;
        int64_t step;
    };
    const Case kCases[] = {
        {900, 900, 90},                      // n 10, unit 30: already a multiple
        {450, 2678400, 604800},              // 6.2 days up to 7 days
        {900, 30, 3},                        // no rounding at or below 60 s
        {900, 3600, 360},                    // unit 120
        {900, 86400, 10800},                 // unit 3600
        {900, 86401, 14400},                 // above a day: unit 7200
        {50, 900, 900},                      // no whole division: one
        {0, 900, 900},          {900, 5, 1}, // at least 1
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(TrendTimeStep(c.width, c.span), c.step);
    }

    // 900 s on 900 pixels from a start 30 s after a multiple of 90.
    std::vector<TrendTick> ticks;
    const int64_t start = 1700000040; // 30 s past a multiple of 90
    TrendTimeTicks(start, start + 900, 8, 900, &ticks);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks[0].time, 1700000100);
    EXPECT_EQ(ticks[0].x, 8 + 60);
    for (const TrendTick& t : ticks)
    {
        EXPECT_EQ(t.time % 90, 0);
        EXPECT_LT(t.time, start + 900);
        EXPECT_EQ(t.x, 8 + static_cast<int>(t.time - start));
    }
    TrendTimeTicks(start, start, 8, 900, &ticks);
    EXPECT_TRUE(ticks.empty());
    TrendTimeTicks(start, start + 900, 8, 0, &ticks);
    EXPECT_TRUE(ticks.empty());
}

TEST(TrendAxis, DivisionsGridLinesAndLabelFormats)
{
    const struct
    {
        int h, n;
    } kDivisions[] = {{400, 10}, {399, 6}, {300, 6}, {250, 4}, {200, 4}, {199, 2}, {100, 2}, {99, 1}, {0, 1}};
    for (const auto& c : kDivisions)
        EXPECT_EQ(TrendYDivisions(c.h), c.n) << c.h;

    // 250 pixels in 4: lines and labels at the same truncated rows.
    EXPECT_EQ(TrendYGridLine(408, 1, 250, 4), 408 - 62);
    EXPECT_EQ(TrendYGridLine(408, 3, 250, 4), 408 - 187);
    EXPECT_EQ(TrendYGridLine(408, 4, 250, 4), 158);
    EXPECT_EQ(TrendYGridLine(408, 1, 250, 0), 408);

    const struct
    {
        double range;
        const char* format;
    } kFormats[] = {{100, "%.1f"}, {100.5, "%.0f"}, {-200, "%.0f"}, {10, "%.2f"},
                    {1, "%.3f"},   {0.1, "%.4f"},   {0.11, "%.3f"}, {0, "%.4f"}};
    for (const auto& c : kFormats)
        EXPECT_STREQ(FormatAxisLabel(c.range), c.format) << c.range;
}

TEST(TrendAxis, CurvePointsStayInThePlotAndStopPastTheEnd)
{
    CTrendTagList list;
    ASSERT_EQ(list.Add(MakeRecord("A")), 1);
    TrendPen* pen = list.GetAt(0);
    const int64_t start = 1000;
    // A sample every 0.5 s from 100 s before the window to 100 s after it.
    for (int i = 0; i < 2200; ++i)
        pen->m_samples[i] = MakeSample((start - 100) * 10 + i * 5, i % 2 ? 100 : 0);
    pen->m_count = 2200;
    pen->m_yMin = 0;
    pen->m_yMax = 100;

    const TrendRect plot = {8, 8, 908, 408}; // 900 × 400
    std::vector<TrendPoint> points;
    TrendCurvePoints(list, 0, plot, start, start + 900, &points);
    // One point per second of the window plus the first sample past the end.
    ASSERT_EQ(points.size(), 902u);
    EXPECT_EQ(points.front().x, plot.left);
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        EXPECT_GE(points[i].x, plot.left);
        EXPECT_LE(points[i].x, plot.right);
        EXPECT_GE(points[i].y, plot.top);
        EXPECT_LE(points[i].y, plot.bottom);
    }
    EXPECT_EQ(points.back().x, plot.right + 1);
    EXPECT_EQ(points[0].y, plot.bottom); // value 0 at the bottom

    // A span of 1800 s on 900 pixels: a point every 2 s.
    TrendCurvePoints(list, 0, plot, start, start + 1800, &points);
    EXPECT_EQ(points.size(), 500u); // the samples end 1000 s into the window

    // No width, no span: no curve.
    TrendCurvePoints(list, 0, {8, 8, 8, 408}, start, start + 900, &points);
    EXPECT_TRUE(points.empty());
    TrendCurvePoints(list, 0, plot, start, start, &points);
    EXPECT_TRUE(points.empty());

    // An empty range is drawn around the value: the middle of the plot.
    pen->m_yMin = pen->m_yMax = 0;
    for (int i = 0; i < pen->m_count; ++i)
        pen->m_samples[i].value.f64 = 0;
    TrendCurvePoints(list, 0, plot, start, start + 900, &points);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[5].y, 208);

    // Samples out of order are taken as a search from the first sample
    // finds them: at 1000 s, then the first at or after 1001 s in the
    // buffer's order (1002 s, before the 1001 s stored after it), then 1003 s.
    const int64_t times[] = {1000, 1002, 1001, 1003};
    for (int i = 0; i < 4; ++i)
        pen->m_samples[i] = MakeSample(times[i] * 10, 0);
    pen->m_count = 4;
    TrendCurvePoints(list, 0, plot, start, start + 900, &points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 8);
    EXPECT_EQ(points[1].x, 10);
    EXPECT_EQ(points[2].x, 11);
}

TEST(TrendAxis, PrintMarkersEverySixtyPixels)
{
    // Points 10 pixels apart from x 8: markers on every sixth from x 68.
    CTrendMarkerSpacing spacing;
    std::vector<int> marked;
    for (int x = 8; x < 300; x += 10)
        if (spacing.Take(x))
            marked.push_back(x);
    EXPECT_EQ(marked, (std::vector<int>{68, 128, 188, 248}));
}

TEST(TrendAxis, TipReadingInterpolatesAndPicksTheNearerSample)
{
    CTrendTagList list;
    ASSERT_EQ(list.Add(MakeRecord("A")), 1);
    TrendPen* pen = list.GetAt(0);
    pen->m_samples[0] = MakeSample(100, 10);
    pen->m_samples[1] = MakeSample(200, 20);
    pen->m_count = 2;
    struct Case
    {
        int64_t t;
        bool found;
        int64_t sample;
        double value;
    };
    const Case kCases[] = {
        {100, true, 100, 10},   {125, true, 100, 12.5}, {150, true, 100, 15}, // the earlier on a tie
        {175, true, 200, 17.5}, {200, true, 200, 20},   {50, true, 100, 10},  // only the later one
        {201, false, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.t);
        CBaseVal sample = {};
        double v = -1;
        ASSERT_EQ(TrendTipReading(list, 0, c.t, &sample, &v), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(sample.time, c.sample);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    const TrendRect plot = {8, 8, 908, 408};
    EXPECT_EQ(TrendTimeAtX(plot, 1000, 900, 8), 1000);
    EXPECT_EQ(TrendTimeAtX(plot, 1000, 900, 458), 1450);
    EXPECT_EQ(TrendTimeAtX({8, 8, 8, 408}, 1000, 900, 458), 1000);
    EXPECT_EQ(TrendValueY(plot, 50, 0, 100), 208);
}
