// The pure conversions: node ids, time stamps, data-change values, write
// values and the variants of writes.
#include "uaconvert.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <limits>
#include <string>

#include "uaclientconfig.h"

namespace
{

// Uses the stored length because a UA_String has no terminator. Valid for string ids only, so the
// test asserts the identifier type before calling it.
std::string IdString(const UA_NodeId& id)
{
    return std::string(reinterpret_cast<const char*>(id.identifier.string.data), id.identifier.string.length);
}

TEST(NodeId, ResolvesByPrefix)
{
    struct Case
    {
        const char* text;
        // Selects whether number or id is checked.
        bool numeric;
        uint32_t number;
        const char* id;
    };
    // The last rows sit at the edges of the prefix rule: "ns=2" has its '=' in the third place,
    // and "i=" and "ab" are under three characters, so each is kept as a literal string id.
    const Case kCases[] = {
        {"i=85", true, 85, nullptr},
        {"I=85", true, 85, nullptr},
        {"i=4294967295", true, 4294967295u, nullptr},
        {"s=Demo.Tag", false, 0, "Demo.Tag"},
        {"S=x", false, 0, "x"},
        {"ns=2", false, 0, "ns=2"},
        {"g=abc", false, 0, "g=abc"},
        {"ab", false, 0, "ab"},
        {"i=", false, 0, "i="},
        {"", false, 0, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        UA_NodeId id = acq::ResolveNodeId(0x10001, c.text);
        EXPECT_EQ(id.namespaceIndex, 1); // the low 16 bits
        if (c.numeric)
        {
            ASSERT_EQ(id.identifierType, UA_NODEIDTYPE_NUMERIC);
            EXPECT_EQ(id.identifier.numeric, c.number);
        }
        else
        {
            // Stops the case here on a mismatch, since IdString would otherwise read the wrong
            // member of the identifier union.
            ASSERT_EQ(id.identifierType, UA_NODEIDTYPE_STRING);
            EXPECT_EQ(IdString(id), c.id);
        }
    }
}

TEST(TimeStamp, OpcUaTimeToTenthsSince1970)
{
    struct Case
    {
        int64_t d;
        int64_t tenths;
    };
    // First row, traced: 126256467067890000 / 10000000 is 12625646706, less 11644473600 is
    // 981173106, times 10 is 9811731060. The remainder 7890000 adds 7 tenths, which gives
    // 9811731067.
    const Case kCases[] = {
        {126256467067890000LL, 9811731067LL},  // 2001-02-03T04:05:06.789Z
        {133485408009999999LL, 17040672009LL}, // 2024-01-01T00:00:00.9999999Z: truncated
        {116444736000000000LL, 0},             // 1970-01-01
        {116444736001000000LL, 1},             // 100 ms later
    };
    for (const Case& c : kCases)
        EXPECT_EQ(acq::UaTimeToTenths(c.d), c.tenths) << c.d;
}

// Holds a source value as raw bytes, so that one case table can mix C types of different widths.
struct Src
{
    int typeIndex;
    uint64_t bits; // the value's bytes, little-endian
};

// T must be the C type that belongs to index and at most eight bytes wide. Bytes the value does
// not cover stay 0, so int16_t(-3) is held as 0xFFFD.
template <class T> Src S(int index, T v)
{
    Src s{index, 0};
    memcpy(&s.bits, &v, sizeof(v));
    return s;
}

t_value8 Convert(const Src& s, int tagtype, bool* ok = nullptr)
{
    UA_Variant v;
    UA_Variant_init(&v);
    uint64_t bits = s.bits;
    // The variant points at the local bits without copying them, which is enough because it is
    // used only inside this function.
    UA_Variant_setScalar(&v, &bits, &UA_TYPES[s.typeIndex]);
    // Needs no initial value: ConvertDataValue clears it before it looks at the source.
    t_value8 out;
    bool r = acq::ConvertDataValue(v, tagtype, out);
    if (ok)
        *ok = r;
    return out;
}

TEST(DataChange, IntegerTargetsFollowTheTable)
{
    struct Case
    {
        const char* what;
        Src src;
        int tagtype;
        int64_t expect; // int32 targets compare the int32, int64 the int64
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The narrowing rows show which bits survive: 0x100000002 keeps its low word, 2, and
    // 4000000000 keeps 0xEE6B2800, which is negative as an int32.
    const Case kCases[] = {
        {"Boolean to digital", S(UA_TYPES_BOOLEAN, true), TT_DIGITAL, 1},
        {"Int16 -3 to digital stays -3", S(UA_TYPES_INT16, int16_t(-3)), TT_DIGITAL, -3},
        {"SByte sign-extended", S(UA_TYPES_SBYTE, int8_t(-7)), TT_INT64, -7},
        {"Byte zero-extended", S(UA_TYPES_BYTE, uint8_t(200)), TT_INT32, 200},
        {"UInt16 zero-extended", S(UA_TYPES_UINT16, uint16_t(65535)), TT_INT32, 65535},
        {"UInt32 to int64", S(UA_TYPES_UINT32, 4000000000u), TT_INT64, 4000000000LL},
        {"UInt32 to int32 keeps bits", S(UA_TYPES_UINT32, 4000000000u), TT_INT32, int32_t(0xEE6B2800u)},
        {"Int64 low 32 bits", S(UA_TYPES_INT64, int64_t(0x100000002LL)), TT_INT32, 2},
        {"UInt64 same bits", S(UA_TYPES_UINT64, ~uint64_t(0)), TT_INT64, -1},
        {"Double 2.9 truncated", S(UA_TYPES_DOUBLE, 2.9), TT_INT32, 2},
        {"Double -2.9 truncated", S(UA_TYPES_DOUBLE, -2.9), TT_INT32, -2},
        {"Float to int64 truncated", S(UA_TYPES_FLOAT, -7.5f), TT_INT64, -7},
        {"NaN gives 0", S(UA_TYPES_DOUBLE, nan), TT_INT32, 0},
        {"1e20 saturates int32", S(UA_TYPES_DOUBLE, 1e20), TT_INT32, INT32_MAX},
        {"-1e20 saturates int32", S(UA_TYPES_DOUBLE, -1e20), TT_INT32, INT32_MIN},
        {"1e30 saturates int64", S(UA_TYPES_DOUBLE, 1e30), TT_INT64, INT64_MAX},
        {"DateTime in tenths", S(UA_TYPES_DATETIME, int64_t(126256467067890000LL)), TT_INT64, 9811731067LL},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        bool ok = false;
        t_value8 v = Convert(c.src, c.tagtype, &ok);
        ASSERT_TRUE(ok);
        // An int32 result fills only four of the eight bytes. Read as i64, a correct -3 would
        // appear as 4294967293, so each target is compared through its own field.
        if (c.tagtype == TT_INT64)
            EXPECT_EQ(v.i64, c.expect);
        else
            EXPECT_EQ(v.i32, c.expect);
    }
}

TEST(DataChange, FloatTargetsFollowTheTable)
{
    struct Case
    {
        const char* what;
        Src src;
        int tagtype;
        double expect;
    };
    // The expected numbers are already rounded as the target rounds them: 0.1 is compared with the
    // nearest float, and the largest UInt64 becomes 2^64 in both widths.
    const Case kCases[] = {
        {"Int32 -5 to float32", S(UA_TYPES_INT32, int32_t(-5)), TT_FLOAT32, -5.0},
        {"Double 0.1 rounded to float32", S(UA_TYPES_DOUBLE, 0.1), TT_FLOAT32, double(0.1f)},
        {"Float kept", S(UA_TYPES_FLOAT, 1.25f), TT_FLOAT32, 1.25},
        {"UInt64 max as unsigned", S(UA_TYPES_UINT64, ~uint64_t(0)), TT_FLOAT64, 1.8446744073709552e19},
        {"UInt64 max to float32 unsigned", S(UA_TYPES_UINT64, ~uint64_t(0)), TT_FLOAT32, double(1.8446744e19f)},
        {"Int64 -2 to float64", S(UA_TYPES_INT64, int64_t(-2)), TT_FLOAT64, -2.0},
        {"UInt32 to float64", S(UA_TYPES_UINT32, 4000000000u), TT_FLOAT64, 4e9},
        {"Double kept", S(UA_TYPES_DOUBLE, 2.9), TT_FLOAT64, 2.9},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        t_value8 v = Convert(c.src, c.tagtype);
        // Exact equality holds because a float widened to double for the table comes back
        // unchanged when cast to float.
        if (c.tagtype == TT_FLOAT32)
            EXPECT_EQ(v.f32, static_cast<float>(c.expect));
        else
            EXPECT_EQ(v.f64, c.expect);
    }
}

TEST(DataChange, NonNumericSourcesAreRefusedAndTextTagsGetZero)
{
    UA_String s = UA_STRING(const_cast<char*>("x"));
    UA_Variant v;
    UA_Variant_init(&v);
    UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_BYTESTRING]);
    t_value8 out;
    EXPECT_FALSE(acq::ConvertDataValue(v, TT_INT32, out));
    // The data is still a plain UA_String. The type index alone decides the refusal, so the bytes
    // are not read as a localized text.
    UA_Variant_setScalar(&v, &s, &UA_TYPES[UA_TYPES_LOCALIZEDTEXT]);
    EXPECT_FALSE(acq::ConvertDataValue(v, TT_INT32, out));

    bool ok = false;
    t_value8 z = Convert(S(UA_TYPES_INT32, int32_t(99)), TT_STRING, &ok);
    EXPECT_TRUE(ok);
    // Checked through i64 so that all eight bytes are seen to be 0, not just the four an int32
    // source might have filled.
    EXPECT_EQ(z.i64, 0);
}

// One record before and after the conversion. The type afterwards is listed apart from tagtype
// because a digital record written to an int32 tag keeps its own type.
struct WriteCase
{
    const char* what;
    int8_t from;
    t_value8 in;
    int tagtype;
    int8_t type;   // afterwards
    t_value8 want; // afterwards, compared by the type afterwards
};

// Starts from an initialized object because the write test compares the whole t_value8, not only
// the four bytes set here.
t_value8 I32(int32_t v)
{
    t_value8 x{};
    x.i32 = v;
    return x;
}
t_value8 I64(int64_t v)
{
    t_value8 x{};
    x.i64 = v;
    return x;
}
t_value8 F32(float v)
{
    t_value8 x{};
    x.f32 = v;
    return x;
}
t_value8 F64(double v)
{
    t_value8 x{};
    x.f64 = v;
    return x;
}

TEST(WriteValue, ConvertsInPlaceToTheTagType)
{
    // In the third row 0x1FFFFFFFF loses its top bit and keeps 32 ones, which is -1. The text row
    // expects both the zero value and the new type.
    const WriteCase kCases[] = {
        {"float64 12.7 to int32", TT_FLOAT64, F64(12.7), TT_INT32, TT_INT32, I32(12)},
        {"float32 -3.9 to digital", TT_FLOAT32, F32(-3.9f), TT_DIGITAL, TT_DIGITAL, I32(-3)},
        {"int64 low bits to int32", TT_INT64, I64(0x1FFFFFFFFLL), TT_INT32, TT_INT32, I32(-1)},
        {"NaN to int32 is 0", TT_FLOAT64, F64(NAN), TT_INT32, TT_INT32, I32(0)},
        {"1e300 saturates int64", TT_FLOAT64, F64(1e300), TT_INT64, TT_INT64, I64(INT64_MAX)},
        {"int32 to float32", TT_INT32, I32(-5), TT_FLOAT32, TT_FLOAT32, F32(-5.0f)},
        {"float64 to float32", TT_FLOAT64, F64(0.1), TT_FLOAT32, TT_FLOAT32, F32(0.1f)},
        {"int32 sign-extended to int64", TT_INT32, I32(-2), TT_INT64, TT_INT64, I64(-2)},
        {"int64 to float64", TT_INT64, I64(-9), TT_FLOAT64, TT_FLOAT64, F64(-9.0)},
        {"digital to int32 unchanged", TT_DIGITAL, I32(7), TT_INT32, TT_DIGITAL, I32(7)},
        {"same type unchanged", TT_FLOAT32, F32(1.5f), TT_FLOAT32, TT_FLOAT32, F32(1.5f)},
        {"numeric to a text tag is 0", TT_INT32, I32(5), TT_STRING, TT_STRING, I64(0)},
    };
    for (const WriteCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CBaseVal v{};
        v.type = c.from;
        v.value = c.in;
        acq::ConvertWriteValue(v, c.tagtype);
        EXPECT_EQ(v.type, c.type);
        // Compares all eight bytes, so what lies beyond a four-byte result must match as well as
        // the value.
        EXPECT_EQ(memcmp(&v.value, &c.want, sizeof(t_value8)), 0);
    }
}

TEST(WriteValue, VariantTypeFollowsRecordAndOpcUaType)
{
    struct Case
    {
        int8_t type;
        t_value8 value;
        int uatype;
        int typeIndex;
        uint64_t bits; // of the variant's data, by its size
    };
    // The bits are the value cut to the width of the variant's type: 300 is 0x12C, whose low byte
    // is 44, and -300 in 16 bits is 0xFED4. The float rows list the IEEE 754 patterns of 1.5 and
    // 2.0.
    const Case kCases[] = {
        {TT_INT32, I32(300), TT_INT32, UA_TYPES_INT32, 300},
        {TT_DIGITAL, I32(1), TT_DIGITAL, UA_TYPES_INT32, 1},
        {TT_INT32, I32(-5), UAT_SBYTE, UA_TYPES_SBYTE, 0xFB},
        {TT_INT32, I32(300), UAT_BYTE, UA_TYPES_BYTE, 44},
        {TT_INT32, I32(-300), UAT_INT16, UA_TYPES_INT16, 0xFED4},
        {TT_INT32, I32(65535), UAT_UINT16, UA_TYPES_UINT16, 0xFFFF},
        {TT_INT32, I32(-1), UAT_UINT32, UA_TYPES_UINT32, 0xFFFFFFFF},
        {TT_FLOAT32, F32(1.5f), TT_FLOAT32, UA_TYPES_FLOAT, 0x3FC00000},
        {TT_INT64, I64(-1), TT_INT64, UA_TYPES_INT64, ~uint64_t(0)},
        {TT_INT64, I64(-1), UAT_UINT64, UA_TYPES_UINT64, ~uint64_t(0)},
        {TT_FLOAT64, F64(2.0), TT_FLOAT64, UA_TYPES_DOUBLE, 0x4000000000000000ull},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " uatype " << c.uatype);
        CBaseVal v{};
        v.type = c.type;
        v.value = c.value;
        UA_Variant var;
        t_value8 storage;
        ASSERT_TRUE(acq::BuildWriteVariant(v, c.uatype, var, storage));
        // Has to hold before the copy below, which takes its size from this type.
        ASSERT_EQ(var.type, &UA_TYPES[c.typeIndex]);
        // Starting from 0 lets one comparison serve every width: only memSize bytes are copied in
        // and the rest stay 0.
        uint64_t bits = 0;
        memcpy(&bits, var.data, var.type->memSize);
        EXPECT_EQ(bits, c.bits);
    }
    // 0 and 6 lie just outside the accepted range 1 to 5, and -1 checks that a negative type is
    // refused as well.
    for (int8_t bad : {int8_t(0), int8_t(6), int8_t(-1)})
    {
        CBaseVal v{};
        v.type = bad;
        UA_Variant var;
        t_value8 storage;
        EXPECT_FALSE(acq::BuildWriteVariant(v, TT_INT32, var, storage)) << int(bad);
    }
}

} // namespace
