// One curve of the trend: the persisted tag record, the tag's resolved type,
// a fixed buffer of samples and the Y range that scales the curve.
#pragma once

#include <stdint.h>

#include "chartconfig.h"
#include "tagrecords.h"
#include "trendhost.h"

enum : int
{
    TREND_MAX_SAMPLES = 5632,
    TREND_ERR_NOTCONNECTED = 31,
};

// The numeric value of a sample by its type; 0 for a type without a number.
double TrendSampleValue(const CBaseVal& sample);

// A limit text read as a floating-point number; 0 for a text that is not one.
double TrendLimitValue(const char* text);

class TrendPen
{
  public:
    PlugTagRecord m_record;
    int m_count; // samples held, 0 .. TREND_MAX_SAMPLES
    CBaseVal m_samples[TREND_MAX_SAMPLES];
    int m_resolved;
    int8_t m_type; // the tag's type as the engine reported it
    double m_yMin;
    double m_yMax;

    TrendPen();
    // Every sample zeroed, the record zeroed with colour red, no samples,
    // range 0 to 0, not resolved.
    void Reset();
    // 1 when the tag's attributes are known (fetched now or before).
    int Resolve(CTrendHost* host);
    // Reads the samples of [start, end] (seconds) with the step; the
    // engine's answer goes to *result. 1 read, 0 failed (the pen is emptied).
    int ReadHistory(CTrendHost* host, int64_t start, int64_t end, int64_t step, int mode, int* result);
    void UpdateRange();
    // 1 appended; 0 when full or not later than the last sample.
    int AppendValue(const CBaseVal& value);

  private:
    void SetFixedRange();
};
