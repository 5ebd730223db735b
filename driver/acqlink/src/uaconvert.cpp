/*
 * Converts between OPC UA values and the driver's tag records, keeping no state between calls. For
 * a data change, ReadSource widens the variant's value into a signed, unsigned or floating form,
 * and ConvertDataValue stores that form in the field the tag type selects. For a write,
 * ConvertWriteValue recasts a record to the tag's type, and BuildWriteVariant picks the OPC UA
 * type from the record's type and narrows the bits to fit. Floating values going to integers
 * saturate in both directions, while integers going to narrower integers keep their low bits.
 */
#include "uaconvert.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "uaclientconfig.h"

namespace acq
{

UA_NodeId ResolveNodeId(int32_t ns, const char* text)
{
    UA_UInt16 ns16 = static_cast<UA_UInt16>(ns & 0xFFFF);
    char* t = const_cast<char*>(text);
    // The length test comes first so that text[1] is not read past the end of an empty string.
    // Three characters is the shortest prefixed form, so "i=" alone becomes a string id.
    if (strlen(text) < 3 || text[1] != '=')
        return UA_NODEID_STRING(ns16, t);
    if (text[0] == 'i' || text[0] == 'I')
        return UA_NODEID_NUMERIC(ns16, static_cast<UA_UInt32>(strtoul(text + 2, nullptr, 10)));
    if (text[0] == 's' || text[0] == 'S')
        return UA_NODEID_STRING(ns16, t + 2);
    // Another letter before '=' is no prefix here: "g=abc" stays whole as a string id.
    return UA_NODEID_STRING(ns16, t);
}

int64_t UaTimeToTenths(UA_DateTime d)
{
    // 11644473600 is the number of seconds from 1601 to 1970. For 116444736001000000 the quotient
    // is 11644473600, which leaves 0 seconds, and the remainder 1000000 gives 1 tenth, so the
    // result is 1.
    return (d / 10000000LL - 11644473600LL) * 10 + (d % 10000000LL) / 1000000LL;
}

int32_t SatI32(double v)
{
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t SatI64(double v)
{
    if (isnan(v))
        return 0;
    // As a double this literal rounds up to 2^63, one more than int64 can hold, so equality has to
    // saturate too. The next double below it fits.
    if (v >= 9223372036854775807.0)
        return INT64_MAX;
    if (v <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

namespace
{

// A source value in the three forms the table distinguishes.
struct source
{
    // Tells which of s, u and d holds the value; FLOAT and DOUBLE both use d, since widening a
    // float is exact.
    enum
    {
        SIGNED,
        UNSIGNED,
        FLOAT,
        DOUBLE
    } kind;
    int64_t s;
    uint64_t u;
    double d;
};

// Reads v.data as the C type that typeIndex names, so the caller must have ruled out a null type
// and null data. On false, src is left unset.
bool ReadSource(const UA_Variant& v, source& src)
{
    const void* p = v.data;
    switch (v.type->typeIndex)
    {
    case UA_TYPES_BOOLEAN:
        src = {source::SIGNED, *static_cast<const UA_Boolean*>(p) ? 1 : 0, 0, 0};
        return true;
    case UA_TYPES_SBYTE:
        src = {source::SIGNED, *static_cast<const UA_SByte*>(p), 0, 0};
        return true;
    case UA_TYPES_INT16:
        src = {source::SIGNED, *static_cast<const UA_Int16*>(p), 0, 0};
        return true;
    case UA_TYPES_INT32:
        src = {source::SIGNED, *static_cast<const UA_Int32*>(p), 0, 0};
        return true;
    case UA_TYPES_INT64:
        src = {source::SIGNED, *static_cast<const UA_Int64*>(p), 0, 0};
        return true;
    case UA_TYPES_DATETIME:
        // carried as the system's own time-stamp unit
        src = {source::SIGNED, UaTimeToTenths(*static_cast<const UA_DateTime*>(p)), 0, 0};
        return true;
    case UA_TYPES_BYTE:
        src = {source::UNSIGNED, 0, *static_cast<const UA_Byte*>(p), 0};
        return true;
    case UA_TYPES_UINT16:
        src = {source::UNSIGNED, 0, *static_cast<const UA_UInt16*>(p), 0};
        return true;
    case UA_TYPES_UINT32:
        src = {source::UNSIGNED, 0, *static_cast<const UA_UInt32*>(p), 0};
        return true;
    case UA_TYPES_UINT64:
        src = {source::UNSIGNED, 0, *static_cast<const UA_UInt64*>(p), 0};
        return true;
    case UA_TYPES_FLOAT:
        src = {source::FLOAT, 0, 0, *static_cast<const UA_Float*>(p)};
        return true;
    case UA_TYPES_DOUBLE:
        src = {source::DOUBLE, 0, 0, *static_cast<const UA_Double*>(p)};
        return true;
    default:
        return false;
    }
}

} // namespace

bool ConvertDataValue(const UA_Variant& v, int tagtype, t_value8& out)
{
    // Clears all eight bytes, so a refused source leaves 0 in out and a four-byte result has no
    // stray bytes beside it.
    memset(&out, 0, sizeof(out));
    source src;
    if (!v.type || !v.data || !ReadSource(v, src))
        return false;
    bool fl = src.kind == source::FLOAT || src.kind == source::DOUBLE;
    switch (tagtype)
    {
    case TT_DIGITAL:
    case TT_INT32:
        // Floats saturate, but integers keep their low 32 bits: the unsigned 4000000000 becomes
        // -294967296.
        if (fl)
            out.i32 = SatI32(src.d);
        else if (src.kind == source::SIGNED)
            out.i32 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(src.s)));
        else
            out.i32 = static_cast<int32_t>(static_cast<uint32_t>(src.u));
        break;
    case TT_FLOAT32:
        if (src.kind == source::FLOAT)
            out.f32 = static_cast<float>(src.d);
        else if (fl)
            out.f32 = static_cast<float>(src.d);
        else if (src.kind == source::SIGNED)
            out.f32 = static_cast<float>(src.s);
        else
            out.f32 = static_cast<float>(src.u);
        break;
    case TT_INT64:
        if (fl)
            out.i64 = SatI64(src.d);
        else if (src.kind == source::SIGNED)
            out.i64 = src.s;
        else
            out.i64 = static_cast<int64_t>(src.u);
        break;
    // The unsigned form needs its own cast: a UInt64 with all bits set must become about 1.8e19,
    // not -1.
    case TT_FLOAT64:
        if (fl)
            out.f64 = src.d;
        else if (src.kind == source::SIGNED)
            out.f64 = static_cast<double>(src.s);
        else
            out.f64 = static_cast<double>(src.u);
        break;
    default:
        break; // text and blob tags get 0
    }
    return true;
}

void ConvertWriteValue(CBaseVal& val, int tagtype)
{
    int from = val.type;
    // Digital and int32 records both use i32, so between these two nothing changes, not even the
    // type: a digital record for an int32 tag stays TT_DIGITAL.
    bool fromInt = from == TT_DIGITAL || from == TT_INT32;
    bool toInt = tagtype == TT_DIGITAL || tagtype == TT_INT32;
    if (from == tagtype || (fromInt && toInt))
        return;
    t_value8 in = val.value;
    t_value8 out;
    memset(&out, 0, sizeof(out));
    switch (tagtype)
    {
    case TT_DIGITAL:
    case TT_INT32:
        if (from == TT_FLOAT32)
            out.i32 = SatI32(in.f32);
        else if (from == TT_FLOAT64)
            out.i32 = SatI32(in.f64);
        else if (from == TT_INT64)
            out.i32 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(in.i64)));
        break;
    case TT_FLOAT32:
        if (fromInt)
            out.f32 = static_cast<float>(in.i32);
        else if (from == TT_INT64)
            out.f32 = static_cast<float>(in.i64);
        else if (from == TT_FLOAT64)
            out.f32 = static_cast<float>(in.f64);
        break;
    case TT_INT64:
        if (fromInt)
            out.i64 = in.i32;
        else if (from == TT_FLOAT32)
            out.i64 = SatI64(in.f32);
        else if (from == TT_FLOAT64)
            out.i64 = SatI64(in.f64);
        break;
    case TT_FLOAT64:
        if (fromInt)
            out.f64 = in.i32;
        else if (from == TT_FLOAT32)
            out.f64 = in.f32;
        else if (from == TT_INT64)
            out.f64 = static_cast<double>(in.i64);
        break;
    default:
        break;
    }
    // Value and type are replaced together so that the type keeps naming the field that was
    // filled. A text or blob target matches no case and takes the zeroed value.
    val.value = out;
    val.type = static_cast<int8_t>(tagtype);
}

// The variant borrows storage, so storage must outlive its use, and UA_Variant_clear must not be
// called on it, as that would try to free storage.
bool BuildWriteVariant(const CBaseVal& val, int uatype, UA_Variant& v, t_value8& storage)
{
    UA_Variant_init(&v);
    memset(&storage, 0, sizeof(storage));
    const t_value8& in = val.value;
    int type = val.type;
    if (type < TT_DIGITAL || type > TT_FLOAT64)
        return false;
    const UA_DataType* dt = nullptr;
    if (type == TT_DIGITAL || type == TT_INT32)
    {
        // Unsigned bits make the narrowing plain truncation: 300 is 0x12C and goes out as Byte 44,
        // and -5 goes out as SByte 0xFB.
        uint32_t bits = static_cast<uint32_t>(in.i32);
        switch (uatype)
        {
        case UAT_SBYTE:
            storage.bytes[0] = static_cast<uint8_t>(bits);
            dt = &UA_TYPES[UA_TYPES_SBYTE];
            break;
        case UAT_BYTE:
            storage.bytes[0] = static_cast<uint8_t>(bits);
            dt = &UA_TYPES[UA_TYPES_BYTE];
            break;
        case UAT_INT16:
        case UAT_UINT16: {
            uint16_t w = static_cast<uint16_t>(bits);
            memcpy(storage.bytes, &w, sizeof(w));
            dt = &UA_TYPES[uatype == UAT_INT16 ? UA_TYPES_INT16 : UA_TYPES_UINT16];
            break;
        }
        case UAT_UINT32:
            memcpy(storage.bytes, &bits, sizeof(bits));
            dt = &UA_TYPES[UA_TYPES_UINT32];
            break;
        // Also reached when uatype is just the tag's own type, such as TT_DIGITAL or TT_INT32.
        default:
            storage.i32 = in.i32;
            dt = &UA_TYPES[UA_TYPES_INT32];
            break;
        }
    }
    else if (type == TT_FLOAT32)
    {
        storage.f32 = in.f32;
        dt = &UA_TYPES[UA_TYPES_FLOAT];
    }
    else if (type == TT_INT64)
    {
        storage.i64 = in.i64;
        // The 64 bits are the same either way; only the type differs, so -1 is sent as
        // 18446744073709551615 to a UInt64 node.
        dt = &UA_TYPES[uatype == UAT_UINT64 ? UA_TYPES_UINT64 : UA_TYPES_INT64];
    }
    else
    {
        storage.f64 = in.f64;
        dt = &UA_TYPES[UA_TYPES_DOUBLE];
    }
    UA_Variant_setScalar(&v, storage.bytes, dt);
    return true;
}

} // namespace acq
