// CBaseVal's value routines: readers by width, the typed assignment and the
// value, time and quality texts. TZ is UTC+8 (Asia/Shanghai, or CST-8 for the
// Windows C library).
#include "tagrecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <math.h>
#include <string>
#include <string.h>

#include "afxstr.h"

namespace
{

// Builds a record from raw value bits. The memset gives the fields not set here, such as quality
// and status, a known 0 and lets whole records be compared with memcmp. The time counts tenths of
// a second: 17986896005 is 1798689600 s and 5 tenths.
CBaseVal Val(int8_t type, uint64_t bits, int64_t time = 17986896005)
{
    CBaseVal v;
    memset(&v, 0, sizeof v);
    v.time = time;
    v.type = type;
    memcpy(v.value.bytes, &bits, 8);
    return v;
}

CBaseVal F32(float f)
{
    // The float goes into the first four bytes and the 0xDD pattern stays in the other four, so a
    // reader that took all eight bytes of a four-byte type would give a wrong number.
    CBaseVal v = Val(TT_FLOAT32, 0xDDDDDDDD00000000ull);
    v.value.f32 = f;
    return v;
}

CBaseVal F64(double d)
{
    CBaseVal v = Val(TT_FLOAT64, 0);
    v.value.f64 = d;
    return v;
}

CBaseVal I32(int32_t i)
{
    // The cast through uint32_t stops a negative number from spreading its sign into the upper
    // half: -5 gives 0xDDDDDDDDFFFFFFFB, with the pattern intact.
    return Val(TT_INT32, 0xDDDDDDDD00000000ull | static_cast<uint32_t>(i));
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Equal, or both NaN.
bool Same(double a, double b)
{
    // NaN is unequal even to itself, so a plain comparison would fail the NaN cases.
    return (isnan(a) && isnan(b)) || a == b;
}

} // namespace

// The four readers convert from whatever type the record holds. An int64 read as int keeps its low
// 32 bits, so 0x100000002 gives 2, whereas a float too large for the target saturates: 3e9 gives
// INT32_MAX. Floats are cut toward zero, NaN becomes integer 0, and text, blob and unknown types
// read as 0 whatever their value bytes hold.
TEST(BaseVal, ReadersByWidth)
{
    struct Case
    {
        const char* what;
        CBaseVal v;
        int asInt;
        int64_t asInt64;
        float asFloat;
        double asDouble;
    };
    const Case kCases[] = {
        {"int32 -5", I32(-5), -5, -5, -5.0f, -5.0},
        {"digital 1", Val(TT_DIGITAL, 0xFFFFFFFF00000001ull), 1, 1, 1.0f, 1.0},
        {"int64 0x100000002", Val(TT_INT64, 0x100000002ull), 2, 0x100000002ll, 4294967298.0f, 4294967298.0},
        {"int64 -1", Val(TT_INT64, ~0ull), -1, -1, -1.0f, -1.0},
        {"float32 2.7", F32(2.7f), 2, 2, 2.7f, static_cast<double>(2.7f)},
        {"float64 -2.7", F64(-2.7), -2, -2, -2.7f, -2.7},
        {"float64 NaN", F64(kNaN), 0, 0, static_cast<float>(kNaN), kNaN},
        {"float64 3e9", F64(3e9), INT32_MAX, 3000000000ll, 3e9f, 3e9},
        {"float64 -3e9", F64(-3e9), INT32_MIN, -3000000000ll, -3e9f, -3e9},
        {"float32 inf", F32(static_cast<float>(kInf)), INT32_MAX, INT64_MAX, static_cast<float>(kInf), kInf},
        {"float64 1e300", F64(1e300), INT32_MAX, INT64_MAX, static_cast<float>(kInf), 1e300},
        {"float64 -1e39", F64(-1e39), INT32_MIN, INT64_MIN, -static_cast<float>(kInf), -1e39},
        {"string", Val(TT_STRING, 0x4142434445464748ull), 0, 0, 0.0f, 0.0},
        {"blob", Val(TT_BLOB, 1), 0, 0, 0.0f, 0.0},
        {"type 0", Val(0, 7), 0, 0, 0.0f, 0.0},
        {"type 8", Val(8, 7), 0, 0, 0.0f, 0.0},
        {"type -1", Val(-1, 7), 0, 0, 0.0f, 0.0},
    };
    for (const Case& c : kCases)
    {
        // No case expects these starting values, so a reader that returns without writing its
        // output fails the checks below.
        int i = 0xBAD;
        int64_t l = 0xBAD;
        float f = 99.0f;
        double d = 99.0;
        c.v.GetInt(&i);
        c.v.GetInt64(&l);
        c.v.GetFloat(&f);
        c.v.GetDouble(&d);
        EXPECT_EQ(c.asInt, i) << c.what;
        EXPECT_EQ(c.asInt64, l) << c.what;
        EXPECT_TRUE(Same(c.asFloat, f)) << c.what << ": " << f;
        EXPECT_TRUE(Same(c.asDouble, d)) << c.what << ": " << d;
    }
    // The float nearest the largest one still rounds to it, not to infinity.
    float f = 0;
    F64(3.4028235e38).GetFloat(&f);
    EXPECT_EQ(std::numeric_limits<float>::max(), f);
}

// A sample of numeric type keeps that type and has the source converted to it; a sample of another
// type takes over the source's type and all eight value bytes. Conversion into a four-byte type
// leaves the upper half alone: 3e9 into int32 saturates to 0x7FFFFFFF below the old 0x11111111. A
// source without a numeric value converts to 0.
TEST(BaseVal, AssignKeepsTheSamplesNumericType)
{
    struct Case
    {
        const char* what;
        CBaseVal sample;
        CBaseVal src;
        int8_t type;
        uint64_t bits; // the value bytes afterwards
    };
    double seven = 7.0, zero = 0.0;
    float half = 0.5f;
    uint64_t sevenBits, zeroBits;
    uint32_t halfBits;
    // The expected values are held as bit patterns, so one comparison covers both the number and
    // the upper bytes that a four-byte store must not touch.
    memcpy(&sevenBits, &seven, 8);
    memcpy(&zeroBits, &zero, 8);
    memcpy(&halfBits, &half, 4);
    const Case kCases[] = {
        {"int32 7 into float64", F64(1.0), I32(7), TT_FLOAT64, sevenBits},
        {"int32 7 into type 0", Val(0, ~0ull), I32(7), TT_INT32, 0xDDDDDDDD00000007ull},
        {"string into float64", F64(1.0), Val(TT_STRING, 0x4142434445464748ull), TT_FLOAT64, zeroBits},
        {"type 0 into int32", Val(TT_INT32, 0x1111111122222222ull), Val(0, ~0ull), TT_INT32, 0x1111111100000000ull},
        {"float64 3e9 into int32", Val(TT_INT32, 0x1111111122222222ull), F64(3e9), TT_INT32, 0x111111117FFFFFFFull},
        {"float64 -2.7 into int64", Val(TT_INT64, 0), F64(-2.7), TT_INT64, static_cast<uint64_t>(-2ll)},
        {"float64 NaN into digital", Val(TT_DIGITAL, 5), F64(kNaN), TT_DIGITAL, 0},
        {"float64 0.5 into float32", Val(TT_FLOAT32, 0x3333333300000000ull), F64(0.5), TT_FLOAT32,
         0x3333333300000000ull | halfBits},
        {"int64 into string", Val(TT_STRING, 9), Val(TT_INT64, 0x100000002ull), TT_INT64, 0x100000002ull},
        {"float32 into type 9", Val(9, 9), F32(0.5f), TT_FLOAT32, 0xDDDDDDDD00000000ull | halfBits},
    };
    for (const Case& c : kCases)
    {
        CBaseVal sample = c.sample;
        // Quality and status start out different from the source's, so the checks can tell a
        // copied field from one left as it was.
        sample.quality = 1;
        sample.status = 1;
        CBaseVal src = c.src;
        src.time = 123456789;
        src.quality = -64;
        src.status = 0;
        src.extra = 0x5A;
        src.extra32 = 0xCAFEF00D;
        sample.Assign(src);
        uint64_t bits;
        memcpy(&bits, sample.value.bytes, 8);
        EXPECT_EQ(c.type, sample.type) << c.what;
        EXPECT_EQ(c.bits, bits) << c.what << std::hex << ": " << bits;
        EXPECT_EQ(123456789, sample.time) << c.what;
        EXPECT_EQ(-64, sample.quality) << c.what;
        EXPECT_EQ(0, sample.status) << c.what;
        EXPECT_EQ(0x5A, sample.extra) << c.what;
        EXPECT_EQ(0xCAFEF00Du, sample.extra32) << c.what;
    }

    // Source and target are the same object here, so Assign must not clear or overwrite the value
    // before it has read it.
    CBaseVal self = F64(2.5);
    self.Assign(self);
    EXPECT_EQ(2.5, self.value.f64);

    CBaseVal copy;
    memset(&copy, 0, sizeof copy);
    // CopyFrom, unlike Assign, converts nothing: the target takes the string type and the raw
    // bytes too. Both records were zeroed in full first, which makes the memcmp over the whole
    // struct meaningful.
    const CBaseVal from = Val(TT_STRING, 0x0102030405060708ull, -1);
    copy.CopyFrom(from);
    EXPECT_EQ(0, memcmp(&from, &copy, sizeof copy));
}

// A float32 is written with three decimals, so -0.0004 rounds to zero but keeps its sign. A
// float64 takes the shorter general form, with a capital E and at least two exponent digits. Types
// that hold no number give an empty text.
TEST(BaseVal, ValueTexts)
{
    CBaseVal big = Val(TT_INT64, 0);
    big.value.i64 = INT64_MIN;
    const struct
    {
        CBaseVal v;
        const char* text;
    } kCases[] = {
        {I32(-5), "-5"},
        {Val(TT_DIGITAL, 1), "1"},
        {F32(1.5f), "1.500"},
        {F32(-0.0004f), "-0.000"},
        {Val(TT_INT64, 0x7FFFFFFFFFFFFFFFull), "9223372036854775807"},
        {big, "-9223372036854775808"},
        {F64(0.000012), "1.2E-05"},
        {F64(3e9), "3E+09"},
        {F64(123456.0), "123456"},
        {F64(kNaN), "NAN"},
        {F64(-kInf), "-INF"},
        {Val(TT_STRING, 0x41), ""},
        {Val(TT_BLOB, 0x41), ""},
        {Val(0, 1), ""},
        {Val(9, 1), ""},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(c.text, c.v.FormatValue().GetString()) << c.text;
}

// The offset in seconds is added to the whole seconds before the calendar conversion. With 19
// tenths and an offset of -1 that is 1 - 1 = 0, which counts as a bad time; a time of 0 with 3600
// gives 09:00 in UTC+8. The quality text depends on the stored time and type but not on the
// offset: it is blank for times 0 and -1 and for type 0. INT64_MAX ends in the digit 7, hence
// .700.
TEST(BaseVal, TimeAndQualityTexts)
{
    // 2026-12-31 12:00:00 in UTC+8 is 1798689600 s after 1970.
    const struct
    {
        CBaseVal v;
        int offset;
        const char* time;
        const char* quality;
    } kCases[] = {
        {Val(TT_FLOAT64, 0, 17986896005), 0, "2026-12-31 12:00:00.500", "0"},
        {Val(TT_FLOAT64, 0, 17986896005), 3600, "2026-12-31 13:00:00.500", "0"},
        {Val(TT_INT32, 0, 17986896009), -43200, "2026-12-31 00:00:00.900", "0"},
        {Val(TT_STRING, 0, 10), 0, "1970-01-01 08:00:01.000", "0"},
        {Val(TT_INT32, 0, 9), 0, "BADTIME", "0"}, // 0 whole seconds
        {Val(TT_INT32, 0, 19), -1, "BADTIME", "0"},
        {Val(TT_INT32, 0, 0), 3600, "1970-01-01 09:00:00.000", ""},
        {Val(TT_INT32, 0, -1), 0, "BADTIME", ""},
        {Val(0, 0, 17986896005), 0, "BADTIME", ""},
        {Val(8, 0, 17986896005), 0, "BADTIME", "0"},
        // Too far for the calendar: the fields that could not be had.
        {Val(TT_INT32, 0, INT64_MAX), 0, "0000-00-00 -1:-1:-1.700", "0"},
    };
    for (const auto& c : kCases)
    {
        EXPECT_STREQ(c.time, c.v.FormatTime(c.offset).GetString()) << c.time;
        EXPECT_STREQ(c.quality, c.v.FormatQuality().GetString()) << c.time;
    }

    CBaseVal q = I32(1);
    // Quality is a signed byte, so the bit pattern 0xC0 (192) prints as 192 - 256 = -64.
    q.quality = static_cast<int8_t>(0xC0);
    EXPECT_STREQ("-64", q.FormatQuality().GetString());
    q.quality = 127;
    EXPECT_STREQ("127", q.FormatQuality().GetString());
}
