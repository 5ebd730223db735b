// The data of the printing and tip tests: pens of fixed range 0 .. 100 whose
// places on the plot are known.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "hostedtrend.h"

namespace qntest
{

const int64_t kPrintStart = 1318048490;

// A red record of fixed range 0 .. 100.
inline PlugTagRecord FixedRangeRecord(const char* name, bool hidden)
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    snprintf(r.name, sizeof r.name, "%s", name);
    strcpy(r.lowerLimit, "0");
    strcpy(r.upperLimit, "100");
    r.color = RGB(255, 0, 0);
    r.hidden = hidden ? 1 : 0;
    return r;
}

// Adds the pen of a fixed-range record with a sample every 10 s over
// [kPrintStart, kPrintStart + 900] (points 10 pixels apart on a 900-pixel
// plot); fill(sample, i) gives the i-th sample its value.
template <class Fill> void AddFixedRangePen(CWinTrend* trend, const PlugTagRecord& r, Fill fill)
{
    const int index = trend->m_tags.GetCount();
    ASSERT_EQ(trend->m_tags.Add(r), 1);
    TrendPen* pen = trend->m_tags.GetAt(index);
    pen->m_yMin = 0;
    pen->m_yMax = 100;
    for (int i = 0; i <= 90; ++i)
    {
        CBaseVal& s = pen->m_samples[i];
        s.time = (kPrintStart + 10 * i) * 10;
        s.type = TT_FLOAT64;
        fill(s, i);
    }
    pen->m_count = 91;
}

// Three such pens at 20, 50 and 80 over the window [kPrintStart,
// kPrintStart + 900].
inline void FillPens(CWinTrend* trend, bool hideSecond)
{
    for (int p = 0; p < 3; ++p)
    {
        char name[8];
        snprintf(name, sizeof name, "P%d", p);
        AddFixedRangePen(trend, FixedRangeRecord(name, hideSecond && p == 1),
                         [p](CBaseVal& s, int) { s.value.f64 = 20 + 30 * p; });
    }
    trend->m_start = kPrintStart;
    trend->m_end = kPrintStart + 900;
    trend->m_span = 900;
}

} // namespace qntest
