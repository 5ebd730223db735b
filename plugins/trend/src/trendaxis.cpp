/*
 * Converts between the trend's time window and value ranges on one side and pixels on the other:
 * tick times, Y divisions, label formats, curve points, and the reading at a moment. Window times
 * are whole seconds while sample times count tenths, so curve code multiplies by 10 before a
 * search and divides afterwards. The functions keep no state; they share the plot rectangle, the
 * window and the tag list their callers pass in. Zero widths, spans and ranges are answered before
 * anything is divided by them.
 */
#include "trendaxis.h"

#include "plugconv.h"

namespace
{

// The bounds are exclusive: a span of exactly 3600 gives 120, while 3601 gives 300.
int64_t StepUnit(int64_t span)
{
    if (span > 864000)
        return 86400;
    if (span > 86400)
        return 7200;
    if (span > 43200)
        return 3600;
    if (span > 3600)
        return 300;
    if (span > 1800)
        return 120;
    if (span > 900)
        return 60;
    if (span > 300)
        return 30;
    if (span > 60)
        return 5;
    return 1;
}

// The first multiple of step at or after t (t may be negative).
int64_t RoundUp(int64_t t, int64_t step)
{
    // Division truncates toward zero, so a negative t is already rounded up: -7 with step 5 gives
    // -5. For 7 the quotient 1 falls short and is raised, giving 10.
    int64_t q = t / step;
    if (q * step < t)
        ++q;
    return q * step;
}

} // namespace

// Aims at one tick per 90 pixels, then rounds up to the unit. A width of 900 and a span of 3500
// give n = 10, a raw step of 350 and, with unit 120, a step of 360.
int64_t TrendTimeStep(int width, int64_t span)
{
    int n = width / 90;
    if (n <= 0)
        n = 1;
    int64_t step = span / n;
    const int64_t unit = StepUnit(span);
    step = RoundUp(step, unit);
    // A span smaller than n yields 0, which would keep the tick loop from advancing.
    return step < 1 ? 1 : step;
}

// Ticks lie on multiples of the step, so they keep their times when the window moves. With start
// 1000, span 3600 and width 900 the step is 360 and the first tick, 1080, sits 20 pixels from the
// left. The end itself gets no tick.
void TrendTimeTicks(int64_t start, int64_t end, int axisLeft, int axisWidth, std::vector<TrendTick>* ticks)
{
    ticks->clear();
    const int64_t span = end - start;
    if (span <= 0 || axisWidth <= 0)
        return;
    const double pixelsPerSecond = static_cast<double>(axisWidth) / static_cast<double>(span);
    const int64_t step = TrendTimeStep(axisWidth, span);
    for (int64_t t = RoundUp(start, step); t < end; t += step)
        ticks->push_back({t, QnFloatToInt(static_cast<double>(t - start) * pixelsPerSecond + axisLeft)});
}

int TrendYDivisions(int h)
{
    if (h >= 400)
        return 10;
    if (h >= 300)
        return 6;
    if (h >= 200)
        return 4;
    if (h < 100)
        return 1;
    return 2;
}

int TrendYGridLine(int bottom, int i, int h, int n)
{
    return n > 0 ? bottom - static_cast<int>(static_cast<int64_t>(i) * h / n) : bottom;
}

const char* FormatAxisLabel(double range)
{
    const double r = range < 0 ? -range : range;
    if (r > 100)
        return "%.0f";
    if (r > 10)
        return "%.1f";
    if (r > 1)
        return "%.2f";
    if (r > 0.1)
        return "%.3f";
    return "%.4f";
}

// Screen y grows downward, so min lands on the bottom edge and max on the top. A zero range puts
// every value on the bottom edge.
int TrendValueY(const TrendRect& plot, double v, double min, double max)
{
    const double range = max - min;
    const double scale = range != 0 ? plot.Height() / range : 0;
    return QnFloatToInt(plot.bottom - (v - min) * scale);
}

void TrendCurvePoints(const CTrendTagList& tags, int index, const TrendRect& plot, int64_t start, int64_t end,
                      std::vector<TrendPoint>* points)
{
    points->clear();
    const int width = plot.Width();
    const int64_t span = end - start;
    double min = 0;
    double max = 0;
    if (width <= 0 || span <= 0 || !tags.GetDrawRange(index, &min, &max))
        return;
    const double xScale = static_cast<double>(width) / static_cast<double>(span);
    // Thins the curve to about one sample per pixel column: 3600 seconds on 600 pixels skip 6
    // seconds, or 60 in sample time, after each hit.
    int64_t step = span / width;
    if (step < 1)
        step = 1;
    int64_t t = start * 10;
    CBaseVal sample;
    int from = 0;
    while (tags.FindSampleAfter(index, &t, &sample, &from))
    {
        const int64_t ts = t;
        const int x = QnFloatToInt(static_cast<double>(ts / 10 - start) * xScale + plot.left);
        points->push_back({x, TrendValueY(plot, TrendSampleValue(sample), min, max)});
        // The line to the first sample past the end reaches the plot's edge;
        // later ones would only be clipped away.
        if (ts > end * 10)
            break;
        t = ts + step * 10;
    }
}

int64_t TrendTimeAtX(const TrendRect& plot, int64_t start, int64_t span, int x)
{
    const int width = plot.Width();
    if (width <= 0)
        return start;
    return start + QnFloatToInt64(static_cast<double>(span) / width * (x - plot.left));
}

// Here t is in sample time. The value is interpolated, but the sample returned is a stored one,
// the nearer neighbour or the earlier on a tie: with 10 at time 100 and 20 at 200, t = 130 gives
// 13 and the sample at 100.
bool TrendTipReading(const CTrendTagList& tags, int index, int64_t t, CBaseVal* sample, double* value)
{
    CBaseVal before;
    CBaseVal after;
    int64_t tb = t;
    int64_t ta = t;
    const bool hasBefore = tags.FindSampleAt(index, &tb, &before) != 0;
    const bool hasAfter = tags.FindSampleAfter(index, &ta, &after) != 0;
    if (!hasBefore && !hasAfter)
        return false;
    // A lone neighbour stands in for both, so the equal-time branch returns it as it is and
    // nothing is extrapolated.
    if (!hasBefore)
        before = after;
    if (!hasAfter)
        after = before;
    if (before.time == after.time)
    {
        *sample = before;
        *value = TrendSampleValue(before);
        return true;
    }
    *sample = t - before.time <= after.time - t ? before : after;
    const double vb = TrendSampleValue(before);
    const double va = TrendSampleValue(after);
    *value = vb + (va - vb) * static_cast<double>(t - before.time) / static_cast<double>(after.time - before.time);
    return true;
}
