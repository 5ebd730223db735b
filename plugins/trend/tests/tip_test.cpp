// What the trend's tip says, with the window living in the test program so
// that the tip's text can be read: a point of a curve (the nearer sample's
// time, quality and value), a hidden pen passed over, a legend row.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>

#include "printpens.h"

using namespace qntest;

namespace
{

const int64_t kStart = kPrintStart; // 2011-10-8 12:34:50 at UTC+8

// A pen alternating 50 and 51 so that neighbours differ; quality i % 3.
void AddPen(CWinTrend* trend, const char* name, const char* description, const char* unit, bool hidden)
{
    PlugTagRecord r = FixedRangeRecord(name, hidden);
    strcpy(r.description, description);
    strcpy(r.unit, unit);
    AddFixedRangePen(trend, r, [](CBaseVal& s, int i) {
        s.quality = static_cast<int8_t>(i % 3);
        s.value.f64 = 50 + i % 2;
    });
}

} // namespace

TEST(TrendTip, TextOfACurvePointAndOfALegendRow)
{
    _putenv("TZ=CST-8");
    _tzset();
    RegisterTrendClass();
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("", "qn_trend_4.0", 1148, 478, false));
    CWinTrend* trend = TrendOf(engine);
    ASSERT_NE(trend, nullptr);
    ::KillTimer(engine.Chart(), 1); // its history pass would replace the samples
    // The first pen is hidden: its curve lies under the second one's and
    // must not answer.
    AddPen(trend, "H", "隐藏", "kPa", true);
    AddPen(trend, "T1", "压力", "MPa", false);
    trend->m_start = kStart;
    trend->m_end = kStart + 900;
    trend->m_span = 900;

    // The plot spans x 8 .. 908 for 900 s; 50 .. 51 of 0 .. 100 lies about
    // y 205 .. 208 of 8 .. 408.
    const struct
    {
        const char* label;
        int x, y;
        const char* text;
    } kCases[] = {
        {"on a sample", 8 + 300, 208, "名称:T1\n描述:压力\n单位:MPa\nTime:2011-10-08 12:39:50.000\nQ:0\nVal:50\n"},
        {"nearer the next sample", 8 + 306, 206,
         "名称:T1\n描述:压力\n单位:MPa\nTime:2011-10-08 12:40:00.000\nQ:1\nVal:51\n"},
        {"nearer the previous sample", 8 + 313, 206,
         "名称:T1\n描述:压力\n单位:MPa\nTime:2011-10-08 12:40:00.000\nQ:1\nVal:51\n"},
        {"the end of the window", 908, 208,
         "名称:T1\n描述:压力\n单位:MPa\nTime:2011-10-08 12:49:50.000\nQ:0\nVal:50\n"},
        // A legend row (36 pixels each from y 8) names its pen from x 44 of
        // the legend, 7 pixels a character.
        {"legend row", 908 + 46, 8 + 36 + 5, "名称:T1\n描述:压力\n单位:MPa\n"},
        {"the hidden pen's legend row", 908 + 46, 8 + 5, "名称:H\n描述:隐藏\n单位:kPa\n"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.label);
        trend->m_tip.Show(FALSE);
        trend->m_tip.m_strText = "";
        ::SendMessageA(engine.Chart(), WM_MOUSEHOVER, 0, MAKELPARAM(c.x, c.y));
        EXPECT_TRUE(::IsWindowVisible(trend->m_tip.GetSafeHwnd()));
        EXPECT_STREQ(trend->m_tip.m_strText, c.text);
    }
}
