// The benchmarks' chart: 32 pens, each full with 5632 samples one second
// apart from the window's start, over a span that holds them all, on a
// 1900-pixel plot. Both the Wine bench and the native one draw from it.
#pragma once

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "trendaxis.h"
#include "trendtaglist.h"

namespace trendbench
{

const int kPens = 32;
const int64_t kStart = 1700000000; // the window's start, seconds since 1970
const int64_t kSpan = 5640;        // 1:34:00, a little more than the samples
const int kPlotWidth = 1900;
// The window's client area: plot from x 8, legend 240 wide; plot from y 8,
// time axis and strip 70 high below it.
const int kClientWidth = 8 + kPlotWidth + 240;
const int kClientHeight = 1080;
const TrendRect kPlot = {8, 8, 8 + kPlotWidth, kClientHeight - 70};

inline uint32_t PenColor(int pen)
{
    return static_cast<uint32_t>((pen * 53 % 256) | (pen * 97 % 256) << 8 | (255 - pen * 7) << 16);
}

inline CBaseVal Sample(int pen, int i)
{
    CBaseVal s = {};
    s.time = (kStart + i) * 10;
    s.type = TT_FLOAT64;
    s.value.f64 = pen * 10 + 8 * sin(i / (40.0 + pen * 3));
    return s;
}

inline PlugTagRecord Record(int pen)
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    snprintf(r.name, sizeof r.name, "P%d", pen);
    r.color = PenColor(pen);
    r.autoRange = 1;
    return r;
}

// The same pens and samples as the window holds after its history read.
inline void Fill(CTrendTagList* tags)
{
    for (int p = 0; p < kPens; ++p)
    {
        tags->Add(Record(p));
        TrendPen* pen = tags->GetAt(p);
        for (int i = 0; i < TREND_MAX_SAMPLES; ++i)
            pen->m_samples[i] = Sample(p, i);
        pen->m_count = TREND_MAX_SAMPLES;
        pen->UpdateRange();
    }
}

} // namespace trendbench
