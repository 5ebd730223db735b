// Records of the plug-in commands between the picture engine and a chart
// window: interface calls and events, and the configuration buffer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pluginfo.h"

// Result of REQ_PLUG_CALL in the request's result field.
enum PlugCallResult : int
{
    PLUG_OK = 0,
    PLUG_NOINTERFACE = 3, // no published interface has the call's id
    PLUG_BADARGCOUNT = 4, // the call's entry count is not the published one
};

// Command types of t_runctrlreq, engine to chart window unless noted.
enum PlugReqCode : uint32_t
{
    REQ_PLUG_CALL = 0xB01,
    REQ_PLUG_PROPERTIES = 0xB02,
    REQ_PLUG_EVENT = 0xB03, // chart window to its parent
    REQ_PLUG_LOADCONFIG = 0xB04,
    REQ_PLUG_CONFIGSIZE = 0xB05,
    REQ_PLUG_SAVECONFIG = 0xB06,
    REQ_PLUG_BIND = 0xB07,
};

// One typed entry of a call. Integers of up to 32 bits, floats and pointers
// (a text is a pointer to its zero-terminated string) sit in the low 4 bytes
// of the value; a 64-bit integer or a double fills all 8.
struct PlugValue
{
    uint16_t type; // PlugParamType
    uint8_t unused[6];
    union {
        int32_t i32;
        uint32_t u32;
        float f32;
        int64_t i64;
        double f64;
        void* ptr;
        const char* text;
        uint8_t bytes[8];
    } value;

    // Argument converters by the entry's type code: chars and shorts with
    // their own signedness, a float or double truncated toward zero (to 64
    // bits, of which GetUInt keeps the low 32; to int for GetInt), anything
    // else the value's low 32 bits. Floats go through the charts' one
    // conversion (plugconv.h): NaN gives 0, out of range the nearest end.
    static void GetUInt(const PlugValue* entry, unsigned* out);
    static void GetInt(const PlugValue* entry, int* out);
    // The value read by its type code as that type and made a float (the
    // XY plot's coordinates); codes 5 and above 8 read the low 32 bits as
    // unsigned. A float entry keeps its bits.
    static void GetFloat(const PlugValue* entry, float* out);
};

// An interface call or an event: a header entry followed, in the sender's
// storage, by count entries: the return value (or an event's one argument)
// in entry 1, then the call's arguments in their published order.
struct PlugCall
{
    uint16_t id;    // interface or event id
    uint16_t count; // entries behind the header: 1 + arguments; 0 for an event
    uint8_t unused[12];

    PlugValue* Entry(int k)
    {
        return reinterpret_cast<PlugValue*>(this) + k;
    }
    const PlugValue* Entry(int k) const
    {
        return reinterpret_cast<const PlugValue*>(this) + k;
    }
};

// Storage for a sender's call of N entries (header included), zeroed.
template <int N> struct CPlugCallArgs
{
    PlugValue m_entries[N] = {};
    PlugCall* Get()
    {
        return reinterpret_cast<PlugCall*>(m_entries);
    }
    PlugCall* operator->()
    {
        return Get();
    }
};

// The configuration buffer of REQ_PLUG_LOADCONFIG and REQ_PLUG_SAVECONFIG.
struct PlugBuffer
{
    int32_t capacity; // bytes allocated at data
    int32_t length;   // bytes of configuration held
    int32_t reserved; // cleared when a reservation fails
    char* data;       // from the C run time's allocator

    // Resizes the block to size bytes and empties it: 1 with capacity = size,
    // or 0 with the buffer holding nothing and every field 0 (a size below 1
    // is refused the same way).
    static int Reserve(PlugBuffer* buffer, int size);
    // Frees the block; every field 0.
    static void Free(PlugBuffer* buffer);
    // The bytes at data that a reader may take: the length, never more than
    // the capacity; 0 without a block. A sender's length can name bytes it
    // never allocated.
    static int Readable(const PlugBuffer* buffer);
};

static_assert(sizeof(PlugValue) == 16, "PlugValue size");
static_assert(offsetof(PlugValue, unused) == 2, "PlugValue.unused");
static_assert(offsetof(PlugValue, value) == 8, "PlugValue.value");
static_assert(sizeof(PlugCall) == sizeof(PlugValue), "PlugCall header is one entry");
static_assert(offsetof(PlugCall, count) == 2, "PlugCall.count");
static_assert(offsetof(PlugBuffer, length) == 4, "PlugBuffer.length");
static_assert(offsetof(PlugBuffer, reserved) == 8, "PlugBuffer.reserved");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(PlugBuffer, data) == 12, "PlugBuffer.data");
static_assert(sizeof(PlugBuffer) == 16, "PlugBuffer size");
#endif
