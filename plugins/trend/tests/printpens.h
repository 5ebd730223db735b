// The printing tests' data: three pens of fixed range 0 .. 100 whose places
// on the printout are known.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "hostedtrend.h"

namespace qntest
{

const int64_t kPrintStart = 1318048490;

// Three pens of fixed range 0 .. 100 with a sample every 10 s over
// [kPrintStart, kPrintStart + 900]: points 10 pixels apart on a 900-pixel plot.
inline void FillPens(CWinTrend* trend, bool hideSecond)
{
    for (int p = 0; p < 3; ++p)
    {
        PlugTagRecord r;
        memset(&r, 0, sizeof r);
        snprintf(r.name, sizeof r.name, "P%d", p);
        strcpy(r.lowerLimit, "0");
        strcpy(r.upperLimit, "100");
        r.color = RGB(255, 0, 0);
        r.hidden = hideSecond && p == 1 ? 1 : 0;
        ASSERT_EQ(trend->m_tags.Add(r), 1);
        TrendPen* pen = trend->m_tags.GetAt(p);
        pen->m_yMin = 0;
        pen->m_yMax = 100;
        for (int i = 0; i <= 90; ++i)
        {
            CBaseVal& s = pen->m_samples[i];
            s.time = (kPrintStart + 10 * i) * 10;
            s.type = TT_FLOAT64;
            s.value.f64 = 20 + 30 * p;
        }
        pen->m_count = 91;
    }
    trend->m_start = kPrintStart;
    trend->m_end = kPrintStart + 900;
    trend->m_span = 900;
}

} // namespace qntest
