/*
 * Treats the pens of a chart as one list. ReadHistory reloads the pens' buffers and
 * ReadCurrentValues adds at most one live value to each; the range methods then combine the limits
 * those reads left behind. The Find methods search one pen's buffer and expect its times in
 * ascending order. Sample times are in tenths of a second, while ReadHistory and FindSampleNear
 * take seconds.
 */
#include "trendtaglist.h"

#include <math.h>
#include <string.h>

// Leaves a finite range alone unless both ends are equal, even if the minimum lies above the
// maximum. Otherwise 5 and 5 become 4 and 6, and an infinite minimum with a maximum of 7 gives 6
// and 8.
void TrendOpenRange(double* min, double* max)
{
    if (isfinite(*min) && isfinite(*max) && *min != *max)
        return;
    // No vertical scale: centre the curve in a range of 2.
    const double v = isfinite(*min) ? *min : isfinite(*max) ? *max : 0;
    *min = v - 1;
    *max = v + 1;
}

int CTrendTagList::ReadHistory(CTrendHost* host, int64_t start, int64_t end, int64_t step, int mode)
{
    for (int i = 0; i < m_count; ++i)
    {
        int result = 0;
        // Only a lost connection ends the loop, leaving the later pens with their old samples.
        // Another failure empties that one pen and the rest are still read.
        if (!m_items[i]->ReadHistory(host, start, end, step, mode, &result) && result == TREND_ERR_NOTCONNECTED)
            return TREND_ERR_NOTCONNECTED;
    }
    return 0;
}

int CTrendTagList::ReadCurrentValues(CTrendHost* host, rec_tagval* slots, int64_t* newest, int* full)
{
    *newest = 0;
    if (!slots)
        return 0;
    memset(slots, 0, sizeof(rec_tagval) * CHART_MAX_TAGS);
    for (int i = 0; i < m_count; ++i)
    {
        memcpy(slots[i].name, m_items[i]->m_record.name, 79); // slot zeroed: byte 79 ends it
        // The engine clears the mark of every record it fills.
        slots[i].val.status = 1;
    }
    if (!host || host->ReadTagValues(slots, m_count) != 0)
        return 0;
    for (int i = 0; i < m_count; ++i)
    {
        if (slots[i].val.status != 0)
            continue;
        TrendPen* pen = m_items[i];
        // Tested before AppendValue, which refuses a value once the buffer is full. The flag is
        // only raised here, so the caller has to clear it first.
        if (pen->m_count >= TREND_MAX_SAMPLES && full)
            *full = 1;
        pen->AppendValue(slots[i].val);
        if (slots[i].val.time > *newest)
            *newest = slots[i].val.time;
    }
    return *newest / 10 > 2678402 ? 1 : 0;
}

int CTrendTagList::GetCommonRange(double* min, double* max) const
{
    int n = 0;
    for (int i = 0; i < m_count; ++i)
    {
        const TrendPen* pen = m_items[i];
        if (pen->m_record.ownAxis)
            continue;
        // The n == 0 test takes the first shared pen's limits whatever the caller passed in. If no
        // pen shares the axis, nothing is written and 0 is returned.
        if (n == 0 || pen->m_yMin < *min)
            *min = pen->m_yMin;
        if (n == 0 || pen->m_yMax > *max)
            *max = pen->m_yMax;
        ++n;
    }
    return n;
}

bool CTrendTagList::GetDrawRange(int index, double* min, double* max) const
{
    const TrendPen* pen = GetAt(index);
    if (!pen)
        return false;
    double lo = pen->m_yMin;
    double hi = pen->m_yMax;
    if (!pen->m_record.ownAxis)
        GetCommonRange(&lo, &hi);
    TrendOpenRange(&lo, &hi);
    *min = lo;
    *max = hi;
    return true;
}

int CTrendTagList::FindSampleAfter(int index, int64_t* time, CBaseVal* out) const
{
    int from = 0;
    return FindSampleAfter(index, time, out, &from);
}

int CTrendTagList::FindSampleAfter(int index, int64_t* time, CBaseVal* out, int* from) const
{
    const TrendPen* pen = GetAt(index);
    if (!pen || pen->m_count <= 0 || *time > pen->m_samples[pen->m_count - 1].time)
        return 0;
    // The found index goes back through from, so a caller moving forward in time can resume there.
    for (int i = *from < 0 ? 0 : *from; i < pen->m_count; ++i)
    {
        if (pen->m_samples[i].time >= *time)
        {
            *out = pen->m_samples[i];
            *time = out->time;
            *from = i;
            return 1;
        }
    }
    return 0;
}

int CTrendTagList::FindSampleAt(int index, int64_t* time, CBaseVal* out) const
{
    const TrendPen* pen = GetAt(index);
    if (!pen || pen->m_count <= 0 || *time < pen->m_samples[0].time)
        return 0;
    for (int i = 0; i < pen->m_count; ++i)
    {
        const CBaseVal& s = pen->m_samples[i];
        const bool exact = s.time == *time;
        // With samples at 10 and 20, a time of 15 finds the one at 10. A time of 25 finds nothing,
        // since the last sample has no successor.
        const bool before = i + 1 < pen->m_count && s.time < *time && pen->m_samples[i + 1].time > *time;
        if (exact || before)
        {
            *out = s;
            *time = s.time;
            return 1;
        }
    }
    return 0;
}

int CTrendTagList::FindSampleNear(int index, int64_t seconds, CBaseVal* out) const
{
    const TrendPen* pen = GetAt(index);
    const int64_t t = seconds * 10;
    if (!pen || pen->m_count <= 0 || t < pen->m_samples[0].time || t > pen->m_samples[pen->m_count - 1].time)
        return 0;
    for (int i = 0; i < pen->m_count; ++i)
    {
        const CBaseVal& s = pen->m_samples[i];
        // The last sample has no later neighbour but still matches exactly.
        if (s.time == t)
        {
            *out = s;
            return 1;
        }
        if (i + 1 < pen->m_count && s.time < t && pen->m_samples[i + 1].time > t)
        {
            // A tie goes to the later sample: with 95 and 105 around t = 100, 5 < 5 is false and
            // next is taken.
            const CBaseVal& next = pen->m_samples[i + 1];
            *out = t - s.time < next.time - t ? s : next;
            return 1;
        }
    }
    return 0;
}
