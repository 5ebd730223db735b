// Tag and value records exchanged by pointer between the runtime, the engine,
// the chart plug-ins and the acquisition driver. Their byte layouts are a
// contract with components built elsewhere: every field offset is pinned.
#pragma once

#include <stddef.h>
#include <stdint.h>

// One signed byte; 0 and every value outside 1..7 mean "no type".
enum TagDataType : int8_t
{
    TT_DIGITAL = 1,
    TT_INT32 = 2,
    TT_FLOAT32 = 3,
    TT_INT64 = 4,
    TT_FLOAT64 = 5,
    TT_STRING = 6,
    TT_BLOB = 7,
};

// Tag attribute record, filled by the database client and the tag picker.
// The bytes marked lib belong to the client library; callers zero them.
struct t_zeltag
{
    uint8_t lib0[4];
    int8_t type; // TagDataType
    uint8_t lib1[7];
    char name[80];
    char description[80];
    char unit[40];
    uint8_t reqflag; // set to 1 by the plug-ins before an information request
    uint8_t lib2[35];
    int64_t cachetime; // seconds since 1970, when the attribute cache filled it
};

// The 8 value bytes of CBaseVal, laid out by the record's type.
union t_value8 {
    int32_t i32; // TT_DIGITAL, TT_INT32
    float f32;   // TT_FLOAT32
    int64_t i64; // TT_INT64
    double f64;  // TT_FLOAT64
    uint8_t bytes[8];
};

class CString;

// Numeric value record. Always copied whole (24 bytes).
struct CBaseVal
{
    int64_t time; // tenths of a second since 1970 UTC; -1 no valid time
    t_value8 value;
    int8_t type;      // TagDataType
    int8_t quality;   // the database's quality byte
    uint8_t status;   // not-updated mark: 1 set by a requester, 0 by the filler
    uint8_t extra;    // carried along unchanged
    uint32_t extra32; // carried along unchanged

    // The value as a number of the given width, by the record's type; a
    // record without a numeric type reads as 0. Floats to integers truncate
    // toward zero and saturate (NaN 0). Defined in basevalue.cpp (qn_baseval).
    void GetInt(int* out) const;
    void GetInt64(int64_t* out) const;
    void GetFloat(float* out) const;
    void GetDouble(double* out) const;
    void CopyFrom(const CBaseVal& src);
    // Takes src's time, flags and value, converted to this record's type
    // when that is 1 to 5; otherwise src's type and value bytes as they are.
    void Assign(const CBaseVal& src);
    // Texts of the chart tips and legends (need the class library's CString).
    CString FormatValue() const;
    CString FormatTime(int offset) const; // offset in seconds
    CString FormatQuality() const;
};

// Text or binary value record.
struct CVarVal
{
    int64_t time;
    uint8_t word[8]; // the first 4 bytes are the 32-bit word of a text write
    int8_t type;     // TT_STRING or TT_BLOB
    int8_t quality;
    uint8_t status[4];
    uint16_t length; // data bytes in use
    char data[1000];
};

// Tag value record: a name followed by the value part.
struct rec_tagval
{
    char name[80];
    CBaseVal val;
};

// Text or binary tag value record of the acquisition driver.
struct rec_tagobj
{
    char name[80];
    CVarVal val;
};

static_assert(sizeof(TagDataType) == 1, "type byte");

static_assert(sizeof(t_zeltag) == 256, "t_zeltag size");
static_assert(offsetof(t_zeltag, type) == 4, "t_zeltag.type");
static_assert(offsetof(t_zeltag, lib1) == 5, "t_zeltag.lib1");
static_assert(offsetof(t_zeltag, name) == 12, "t_zeltag.name");
static_assert(offsetof(t_zeltag, description) == 92, "t_zeltag.description");
static_assert(offsetof(t_zeltag, unit) == 172, "t_zeltag.unit");
static_assert(offsetof(t_zeltag, reqflag) == 212, "t_zeltag.reqflag");
static_assert(offsetof(t_zeltag, lib2) == 213, "t_zeltag.lib2");
static_assert(offsetof(t_zeltag, cachetime) == 248, "t_zeltag.cachetime");

static_assert(sizeof(t_value8) == 8, "value size");
static_assert(sizeof(CBaseVal) == 24, "CBaseVal size");
static_assert(offsetof(CBaseVal, time) == 0, "CBaseVal.time");
static_assert(offsetof(CBaseVal, value) == 8, "CBaseVal.value");
static_assert(offsetof(CBaseVal, type) == 16, "CBaseVal.type");
static_assert(offsetof(CBaseVal, quality) == 17, "CBaseVal.quality");
static_assert(offsetof(CBaseVal, status) == 18, "CBaseVal.status");
static_assert(offsetof(CBaseVal, extra) == 19, "CBaseVal.extra");
static_assert(offsetof(CBaseVal, extra32) == 20, "CBaseVal.extra32");

static_assert(sizeof(CVarVal) == 1024, "CVarVal size");
static_assert(offsetof(CVarVal, time) == 0, "CVarVal.time");
static_assert(offsetof(CVarVal, word) == 8, "CVarVal.word");
static_assert(offsetof(CVarVal, type) == 16, "CVarVal.type");
static_assert(offsetof(CVarVal, quality) == 17, "CVarVal.quality");
static_assert(offsetof(CVarVal, status) == 18, "CVarVal.status");
static_assert(offsetof(CVarVal, length) == 22, "CVarVal.length");
static_assert(offsetof(CVarVal, data) == 24, "CVarVal.data");

static_assert(sizeof(rec_tagval) == 104, "rec_tagval size");
static_assert(offsetof(rec_tagval, name) == 0, "rec_tagval.name");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, time) == 80, "rec_tagval.time");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, value) == 88, "rec_tagval.value");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, type) == 96, "rec_tagval.type");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, quality) == 97, "rec_tagval.quality");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, status) == 98, "rec_tagval.status");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, extra) == 99, "rec_tagval.extra");
static_assert(offsetof(rec_tagval, val) + offsetof(CBaseVal, extra32) == 100, "rec_tagval.extra32");

static_assert(sizeof(rec_tagobj) == 1104, "rec_tagobj size");
static_assert(offsetof(rec_tagobj, val) + offsetof(CVarVal, time) == 80, "rec_tagobj.time");
static_assert(offsetof(rec_tagobj, val) + offsetof(CVarVal, type) == 96, "rec_tagobj.type");
static_assert(offsetof(rec_tagobj, val) + offsetof(CVarVal, length) == 102, "rec_tagobj.length");
static_assert(offsetof(rec_tagobj, val) + offsetof(CVarVal, data) == 104, "rec_tagobj.data");
