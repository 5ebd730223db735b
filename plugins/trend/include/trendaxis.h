// The steps of the trend's drawing that need no device: time-axis ticks, Y
// divisions and label formats, curve points, print markers, cursor and tip
// readings. The screen and the printout draw from the same results.
#pragma once

#include <stdint.h>
#include <vector>

#include "trendtaglist.h"

struct TrendRect
{
    int left;
    int top;
    int right;
    int bottom;
    int Width() const
    {
        return right - left;
    }
    int Height() const
    {
        return bottom - top;
    }
};

struct TrendPoint
{
    int x;
    int y;
};

struct TrendTick
{
    int64_t time; // seconds since 1970
    int x;
};

// The time between ticks for an axis of width pixels over span seconds:
// span / (width / 90), rounded up to the unit the span calls for, at least 1.
int64_t TrendTimeStep(int width, int64_t span);

// The ticks of [start, end) on the axis: multiples of the step, x from
// axisLeft. None for an empty window or axis.
void TrendTimeTicks(int64_t start, int64_t end, int axisLeft, int axisWidth, std::vector<TrendTick>* ticks);

// Horizontal divisions of a plot of height h: 10, 6, 4, 2 or 1.
int TrendYDivisions(int h);

// The y of grid line or label i of n: bottom - i × h / n in integers, so
// lines and labels meet.
int TrendYGridLine(int bottom, int i, int h, int n);

// The printf format of the axis labels for a range.
const char* FormatAxisLabel(double range);

// The curve of pen index in the plot over [start, end]: at most one point per
// step of the plot's time resolution; the first sample past the end is the
// last point. None for a plot without width or a window without span.
void TrendCurvePoints(const CTrendTagList& tags, int index, const TrendRect& plot, int64_t start, int64_t end,
                      std::vector<TrendPoint>* points);

// A printed curve's markers: a point gets one when it lies 60 or more pixels
// right of the last marker (the first from x 60).
class CTrendMarkerSpacing
{
  public:
    bool Take(int x)
    {
        if (x - m_lastX < 60)
            return false;
        m_lastX = x;
        return true;
    }

  private:
    int m_lastX = 0;
};

// The time under plot column x (seconds); start for a plot without width.
int64_t TrendTimeAtX(const TrendRect& plot, int64_t start, int64_t span, int x);

// What a tip at pointer time t (tenths) shows for pen index: the sample
// nearer in time (the earlier on a tie) and the curve value between the
// samples around t. false when the pen has no sample there.
bool TrendTipReading(const CTrendTagList& tags, int index, int64_t t, CBaseVal* sample, double* value);

// The y of value v in the plot with the range [min, max].
int TrendValueY(const TrendRect& plot, double v, double min, double max);
