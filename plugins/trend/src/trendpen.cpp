/*
 * Holds one pen of a trend chart: its record, a fixed buffer of samples and the vertical range
 * drawn for them. Resolve fetches the tag's type and texts from the host until it has succeeded
 * once; ReadHistory calls it first, then replaces the buffer and rebuilds the range. AppendValue
 * adds live values behind that history and stamps them with the type Resolve found. Times come in
 * as seconds and go to the host multiplied by ten.
 */
#include "trendpen.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace
{

// Copies at most size - 1 bytes of an engine text and ends it inside dst.
void CopyBounded(char* dst, size_t size, const char* src, size_t srcSize)
{
    size_t n = 0;
    while (n + 1 < size && n < srcSize && src[n])
        ++n;
    memcpy(dst, src, n);
    // n stays below a non-zero size, so at least one zero is written. Clearing the whole tail also
    // removes what is left of a longer earlier text.
    memset(dst + n, 0, size - n);
}

} // namespace

double TrendSampleValue(const CBaseVal& sample)
{
    switch (sample.type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        return sample.value.i32;
    case TT_FLOAT32:
        return sample.value.f32;
    case TT_INT64:
        return static_cast<double>(sample.value.i64);
    case TT_FLOAT64:
        return sample.value.f64;
    default:
        return 0;
    }
}

double TrendLimitValue(const char* text)
{
    // The record's limit arrays are terminated when they are taken in.
    return text ? atof(text) : 0;
}

TrendPen::TrendPen()
{
    Reset();
}

void TrendPen::Reset()
{
    memset(m_samples, 0, sizeof m_samples);
    memset(&m_record, 0, sizeof m_record);
    m_record.color = 255;
    m_count = 0;
    m_yMin = 0;
    m_yMax = 0;
    m_resolved = 0;
    m_type = 0;
}

void TrendPen::SetFixedRange()
{
    m_yMin = TrendLimitValue(m_record.lowerLimit);
    m_yMax = TrendLimitValue(m_record.upperLimit);
}

int TrendPen::Resolve(CTrendHost* host)
{
    if (m_resolved)
        return 1;
    if (!m_record.name[0])
        return 0;
    // This comes before the host test, so a pen with fixed limits has its range even when there is
    // no host or the lookup fails.
    if (!m_record.autoRange)
        SetFixedRange();
    if (!host)
        return 0;
    t_zeltag tag;
    memset(&tag, 0, sizeof tag);
    CopyBounded(tag.name, sizeof tag.name, m_record.name, sizeof m_record.name);
    if (host->GetTagInfo(&tag) != 0)
        return 0;
    CopyBounded(m_record.description, sizeof m_record.description, tag.description, sizeof tag.description);
    CopyBounded(m_record.unit, sizeof m_record.unit, tag.unit, sizeof tag.unit);
    m_type = tag.type;
    CopyBounded(m_record.typeName, sizeof m_record.typeName, GetTagTypeName(m_type), 8);
    m_resolved = 1;
    for (CBaseVal& sample : m_samples)
        sample.type = m_type;
    return 1;
}

int TrendPen::ReadHistory(CTrendHost* host, int64_t start, int64_t end, int64_t step, int mode, int* result)
{
    Resolve(host);
    int count = 0;
    int flag = 0;
    // A missing host counts as answer 1 and takes the same path as a failed read: no samples and a
    // return of 0.
    const int answer = host ? host->ReadTagHistory(m_record.name, start * 10, end * 10, step * 10, mode, m_samples,
                                                   TREND_MAX_SAMPLES, &count, &flag)
                            : 1;
    if (result)
        *result = answer;
    if (answer != 0)
    {
        m_count = 0;
        return 0;
    }
    // A negative count would index before the buffer, a large one past it.
    m_count = count < 0 ? 0 : count > TREND_MAX_SAMPLES ? TREND_MAX_SAMPLES : count;
    UpdateRange();
    return 1;
}

void TrendPen::UpdateRange()
{
    if (!m_record.autoRange)
    {
        SetFixedRange();
        return;
    }
    double lo = 0;
    double hi = 0;
    for (int i = 0; i < m_count; ++i)
    {
        const double v = TrendSampleValue(m_samples[i]);
        if (i == 0 || v < lo)
            lo = v;
        if (i == 0 || v > hi)
            hi = v;
    }
    // Outward by 5 % of each limit's size, so a negative range is widened
    // rather than narrowed or turned over.
    m_yMax = hi + fabs(hi) * 0.05;
    m_yMin = lo - fabs(lo) * 0.05;
}

int TrendPen::AppendValue(const CBaseVal& value)
{
    if (m_count >= TREND_MAX_SAMPLES)
        return 0;
    // Times must rise strictly, so a repeated or older value is dropped. The searches in the tag
    // list compare neighbouring samples and depend on this order.
    if (m_count > 0 && value.time <= m_samples[m_count - 1].time)
        return 0;
    CBaseVal& sample = m_samples[m_count];
    sample.type = m_type;
    sample.Assign(value);
    if (m_record.autoRange)
    {
        const double v = TrendSampleValue(sample);
        // m_count is raised only at the end, so 0 here still means the first sample. Later values
        // stretch the limits to themselves, without the 5 % margin of UpdateRange.
        if (m_count == 0)
        {
            m_yMin = v;
            m_yMax = v;
        }
        else
        {
            if (v > m_yMax)
                m_yMax = v;
            if (v < m_yMin)
                m_yMin = v;
        }
    }
    ++m_count;
    return 1;
}
