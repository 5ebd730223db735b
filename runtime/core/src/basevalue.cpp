// Value routines of CBaseVal: the readers by width, the typed assignment and
// the texts of the chart tips and legends.
#include "tagrecords.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "afxstr.h"
#include "localtime.h"
#include "plugconv.h"

namespace
{

// Text and blob types count here too, so FormatTime also gives the time of a record that has no
// numeric value.
bool HasType(int8_t type)
{
    return type >= TT_DIGITAL && type <= TT_BLOB;
}

// A double beyond the float range becomes the infinity or the largest float
// that IEEE rounding gives, without the conversion C++ leaves undefined.
float ToFloat(double d)
{
    // This lies halfway between FLT_MAX and 2^128. A tie rounds to even, which here means
    // infinity, so the limit itself belongs to the infinite side.
    const double kRoundsToInfinity = 0x1.ffffffp127; // FLT_MAX + half its last step
    if (d >= kRoundsToInfinity)
        return HUGE_VALF;
    if (d <= -kRoundsToInfinity)
        return -HUGE_VALF;
    // What lies between FLT_MAX and that limit rounds back to FLT_MAX.
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    // NaN fails every comparison above and arrives here, where the cast keeps it NaN.
    return static_cast<float>(d);
}

} // namespace

void CBaseVal::GetInt(int* out) const
{
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        *out = value.i32;
        break;
    // Keeps the low 32 bits rather than saturating as the float cases do: 4294967297 reads as 1.
    case TT_INT64:
        *out = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value.i64)));
        break;
    case TT_FLOAT32:
        *out = QnFloatToInt(value.f32);
        break;
    case TT_FLOAT64:
        *out = QnFloatToInt(value.f64);
        break;
    default:
        *out = 0;
        break;
    }
}

void CBaseVal::GetInt64(int64_t* out) const
{
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        *out = value.i32;
        break;
    case TT_INT64:
        *out = value.i64;
        break;
    case TT_FLOAT32:
        *out = QnFloatToInt64(value.f32);
        break;
    case TT_FLOAT64:
        *out = QnFloatToInt64(value.f64);
        break;
    default:
        *out = 0;
        break;
    }
}

void CBaseVal::GetFloat(float* out) const
{
    switch (type)
    {
    // Beyond 2^24 the result may be rounded: 16777217 reads as 16777216.
    case TT_DIGITAL:
    case TT_INT32:
        *out = static_cast<float>(value.i32);
        break;
    case TT_INT64:
        *out = static_cast<float>(value.i64);
        break;
    case TT_FLOAT32:
        *out = value.f32;
        break;
    case TT_FLOAT64:
        *out = ToFloat(value.f64);
        break;
    default:
        *out = 0;
        break;
    }
}

void CBaseVal::GetDouble(double* out) const
{
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        *out = value.i32;
        break;
    // Exact up to 2^53 in magnitude; larger values may be rounded.
    case TT_INT64:
        *out = static_cast<double>(value.i64);
        break;
    case TT_FLOAT32:
        *out = value.f32;
        break;
    case TT_FLOAT64:
        *out = value.f64;
        break;
    default:
        *out = 0;
        break;
    }
}

// Takes the type along with the value, whatever this record held before; memmove allows src to be
// this record.
void CBaseVal::CopyFrom(const CBaseVal& src)
{
    memmove(this, &src, sizeof(CBaseVal));
}

void CBaseVal::Assign(const CBaseVal& src)
{
    // src may be this record: everything of it is read before it is written.
    const CBaseVal from = src;
    time = from.time;
    // The type of this record picks the conversion and survives it: a TT_INT32 record given the
    // TT_FLOAT64 value 2.9 stores 2.
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        from.GetInt(&value.i32); // the other four bytes stay
        break;
    case TT_FLOAT32:
        from.GetFloat(&value.f32);
        break;
    case TT_INT64:
        from.GetInt64(&value.i64);
        break;
    case TT_FLOAT64:
        from.GetDouble(&value.f64);
        break;
    // Only here does type change, so a record starting at type 0 adopts a numeric type on its
    // first assignment and converts to it from then on.
    default:
        type = from.type;
        value = from.value;
        break;
    }
    quality = from.quality;
    status = from.status;
    extra = from.extra;
    extra32 = from.extra32;
}

CString CBaseVal::FormatValue() const
{
    CString text;
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        text.Format("%d", value.i32);
        break;
    case TT_FLOAT32:
        text.Format("%.3f", static_cast<double>(value.f32));
        break;
    case TT_INT64:
        text.Format("%lld", static_cast<long long>(value.i64));
        break;
    case TT_FLOAT64:
        text.Format("%G", value.f64);
        break;
    // Without a numeric type the text stays empty.
    default:
        break;
    }
    return text;
}

CString CBaseVal::FormatTime(int offset) const
{
    if (!HasType(type))
        return CString("BADTIME");
    // Tenths become whole seconds before the offset is added. A time of -1 gives -1 / 10 = 0, so
    // with offset 0 it ends as BADTIME.
    const int64_t s = time / 10 + offset;
    if (s <= 0)
        return CString("BADTIME");
    struct tm local;
    // These values remain when the conversion fails and print as 0000-00-00 -1:-1:-1.
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (QnLocalTime(s, &local))
    {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    // The milliseconds come from the tenth that the division dropped: time 12345 ends in .500. A
    // whole-second offset cannot alter them.
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                static_cast<int>(time % 10) * 100);
    return text;
}

CString CBaseVal::FormatQuality() const
{
    CString text;
    // The quality byte is signed, so 200 prints as -56.
    if (type != 0 && time > 0)
        text.Format("%d", quality);
    return text;
}
