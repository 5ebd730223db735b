// The one float-to-integer conversion of the value records (CBaseVal's
// readers) and of the charts (call arguments, pixels): truncation toward
// zero, NaN gives 0 and a value out of the target's range gives the nearest
// end of the range. A plain cast of such a value is undefined in C++, and the
// processor's answer (the lowest value) would put a pixel at the far edge.
#pragma once

#include <stdint.h>

inline int32_t QnFloatToInt(double v)
{
    if (v != v)
        return 0;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

inline uint32_t QnFloatToUInt(double v)
{
    if (v != v || v <= 0.0)
        return 0;
    if (v >= 4294967296.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

inline int64_t QnFloatToInt64(double v)
{
    if (v != v)
        return 0;
    if (v <= -9223372036854775808.0)
        return INT64_MIN;
    if (v >= 9223372036854775808.0)
        return INT64_MAX;
    return static_cast<int64_t>(v);
}
