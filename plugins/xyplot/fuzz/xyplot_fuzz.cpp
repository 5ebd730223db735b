// Two modes by the first byte. Even: the rest is an attribute text; what
// Write makes of the fields reads back to the same fields. Odd: the rest
// makes data groups (count, flags, raw cells) that are built, scaled and
// mapped; every pixel lies inside the plot's clip rectangle or is -1.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "xyplotcore.h"

namespace
{

void Check(bool ok, const char* what)
{
    if (!ok)
    {
        fprintf(stderr, "xyplot_fuzz: %s\n", what);
        abort();
    }
}

void SameFields(const CXyPlotAttr& a, const CXyPlotAttr& b)
{
    Check(a.m_strTitle == b.m_strTitle && a.m_strYMax == b.m_strYMax && a.m_strYMin == b.m_strYMin &&
              a.m_strXMax == b.m_strXMax && a.m_strXMin == b.m_strXMin,
          "texts differ after a round");
    Check(a.m_bGrid == b.m_bGrid && a.m_bPlotLine == b.m_bPlotLine && a.m_bTagName == b.m_bTagName &&
              a.m_bTitle == b.m_bTitle && a.m_bYValues == b.m_bYValues && a.m_bFilter == b.m_bFilter &&
              a.m_nMultiY == b.m_nMultiY && a.m_crBack == b.m_crBack,
          "numbers differ after a round");
}

void AttributeRound(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    CXyPlotAttr first;
    first.Read(text.c_str());
    CString written;
    first.Write(written);
    CXyPlotAttr second;
    second.Read(written);
    // Fields that Read made hold no tab or line feed, so nothing is blanked.
    SameFields(first, second);
    CString again;
    second.Write(again);
    Check(again == written, "second write differs");
}

void PlotRound(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const int groups = 2 + data[0] % 7;
    const uint8_t flags = data[1];
    const int width = 150 + data[2] * 4, height = 120 + data[3] * 3;
    data += 4;
    size -= 4;
    const size_t cells = size / 4;
    const int perGroup = static_cast<int>(cells / static_cast<size_t>(groups));

    CXyPlotCore plot;
    plot.m_attr.m_bFilter = flags & 1;
    plot.m_attr.m_nMultiY = (flags >> 1) & 1;
    plot.m_attr.m_bTitle = (flags >> 2) & 1;
    plot.m_attr.m_bTagName = (flags >> 3) & 1;
    const bool time = (flags >> 4) & 1;
    plot.Layout({0, 0, width, height});
    plot.SetDataSize(groups);
    for (int g = 0; g < groups; ++g)
    {
        // Counts differ between groups so that rows beyond a group's count occur.
        int count = perGroup - (g * (flags >> 5)) % (perGroup + 1);
        plot.SetData(g, g == 0 && time ? "时间" : "g", 0, g, data + static_cast<size_t>(g * perGroup) * 4, count);
    }
    if (!plot.CommitData())
        return;
    Check(plot.m_data.m_bValid == 1, "committed data not valid");
    const RECT& rc = plot.m_rcPlot;
    for (int i = 0; i < plot.GetSampleCount(); ++i)
    {
        const CXyPlotCore::CDIDX* s = plot.GetSample(i);
        Check(s->index == i, "sample index");
        Check(s->row >= 0 && s->row < plot.m_data.m_rows.GetCount(), "sample row");
        if (!time)
            Check(s->x >= rc.left - 1 && s->x <= rc.right + 1, "pixel x outside the plot");
        for (int j = 1; j < 8; ++j)
            Check(s->y[j] == -1 || (s->y[j] >= rc.top - 1 && s->y[j] <= rc.bottom + 1), "pixel y outside the plot");
    }
    plot.OnLButtonDown(rc.left, (rc.top + rc.bottom) / 2);
    plot.OnMouseMove(rc.left + width / 3, (rc.top + rc.bottom) / 2, true);
    plot.OnLButtonUp(rc.left + width / 3, (rc.top + rc.bottom) / 2);
    plot.RefreshCursors();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        PlotRound(data + 1, size - 1);
    else
        AttributeRound(data + 1, size - 1);
    return 0;
}
