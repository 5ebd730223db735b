// Native point generation of the trend's curves (Google Benchmark): the
// portable TrendCurvePoints over a pen of 5632 samples on a 1900-pixel plot,
// beside the floor of a plain loop over the same samples that keeps the same
// points (one per step of the plot's time resolution) without the search by
// time and the stop after the window's end. Per sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "plugconv.h"
#include "trendbenchdata.h"

namespace
{

using namespace trendbench;

const CTrendTagList& Tags()
{
    static CTrendTagList* tags = [] {
        CTrendTagList* t = new CTrendTagList;
        Fill(t);
        return t;
    }();
    return *tags;
}

// The floor: one pass over the samples in the window, the pixel of every
// sample that lies a step or more after the last one kept.
void PlainPoints(const TrendPen& pen, const TrendRect& plot, int64_t start, int64_t end, double min, double max,
                 std::vector<TrendPoint>* points)
{
    points->clear();
    const int64_t span = end - start;
    const double xScale = static_cast<double>(plot.Width()) / static_cast<double>(span);
    int64_t step = span / plot.Width();
    if (step < 1)
        step = 1;
    int64_t next = start * 10;
    for (int i = 0; i < pen.m_count; ++i)
    {
        const CBaseVal& s = pen.m_samples[i];
        if (s.time < next)
            continue;
        const int x = QnFloatToInt(static_cast<double>(s.time / 10 - start) * xScale + plot.left);
        points->push_back({x, TrendValueY(plot, TrendSampleValue(s), min, max)});
        next = s.time + step * 10;
    }
}

TrendRect Plot(int width)
{
    TrendRect r = kPlot;
    r.right = r.left + width;
    return r;
}

void BM_TrendCurvePoints(benchmark::State& state)
{
    const CTrendTagList& tags = Tags();
    const TrendRect plot = Plot(static_cast<int>(state.range(0)));
    std::vector<TrendPoint> points;
    points.reserve(TREND_MAX_SAMPLES);
    for (auto _ : state)
    {
        TrendCurvePoints(tags, 0, plot, kStart, kStart + kSpan, &points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.SetItemsProcessed(state.iterations() * TREND_MAX_SAMPLES);
}

void BM_PlainLoopFloor(benchmark::State& state)
{
    const CTrendTagList& tags = Tags();
    const TrendRect plot = Plot(static_cast<int>(state.range(0)));
    double min = 0, max = 0;
    tags.GetDrawRange(0, &min, &max);
    std::vector<TrendPoint> points, curve;
    points.reserve(TREND_MAX_SAMPLES);
    // The floor is only a floor if it computes the curve's points.
    TrendCurvePoints(tags, 0, plot, kStart, kStart + kSpan, &curve);
    PlainPoints(*tags.GetAt(0), plot, kStart, kStart + kSpan, min, max, &points);
    if (points.size() != curve.size() ||
        !std::equal(points.begin(), points.end(), curve.begin(),
                    [](const TrendPoint& a, const TrendPoint& b) { return a.x == b.x && a.y == b.y; }))
    {
        state.SkipWithError("the plain loop's points differ from the curve's");
        return;
    }
    for (auto _ : state)
    {
        PlainPoints(*tags.GetAt(0), plot, kStart, kStart + kSpan, min, max, &points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.SetItemsProcessed(state.iterations() * TREND_MAX_SAMPLES);
}

// A plot of 1900 pixels keeps every second sample; one of 5632 or more keeps
// each.
BENCHMARK(BM_TrendCurvePoints)->Arg(1900)->Arg(900)->Arg(5632);
BENCHMARK(BM_PlainLoopFloor)->Arg(1900)->Arg(900)->Arg(5632);

} // namespace

BENCHMARK_MAIN();
