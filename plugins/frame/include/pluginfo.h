// The description that a chart plug-in publishes: one information record and
// arrays of interface, event and enumeration records. The loader allocates and
// zeroes every record and the plug-in only writes into it, so the layouts are
// a contract with libraries built elsewhere: every size and offset is pinned.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Type code of a parameter, return value, event argument or call entry: the
// low four bits give the base type, PT_PTR marks a pointer to it.
enum PlugParamType : uint16_t
{
    PT_CHAR = 0,
    PT_UCHAR = 1,
    PT_SHORT = 2,
    PT_USHORT = 3,
    PT_INT = 4,  // the return type of every published interface
    PT_UINT = 5, // colours as COLORREF
    PT_FLOAT = 6,
    PT_INT64 = 7,
    PT_DOUBLE = 8,
    PT_PTR = 0x10, // PT_PTR | PT_CHAR is a zero-terminated text
    PT_BASEMASK = 0x0F,
};

#define PLUG_NAME_MAX 32
#define PLUG_DESC_MAX 200
#define PLUG_IFACE_ENTRIES 32 // header, return value, at most 30 parameters
#define PLUG_IFACE_PARAMS_MAX (PLUG_IFACE_ENTRIES - 2)
#define PLUG_ENUM_ITEMS_MAX 31

struct PlugInfo
{
    int32_t version;     // printed as four hexadecimal digits
    int32_t specVersion; // 0x0400
    uint16_t interfaceCount;
    uint16_t reserved;
    uint16_t eventCount;
    uint16_t enumCount;
    char objectName[32]; // also the name of the plug-in's window class
    char plugName[32];
    char developer[32];
    char description[256];
    char copyright[128];
    uint8_t unused[16];
};

// Entry 0 of an InterfaceInfo.
struct InterfaceHeader
{
    uint16_t id;    // what a call names in its header entry
    uint16_t count; // entries behind the header: 1 (return value) + parameters
    char name[PLUG_NAME_MAX];
    char description[PLUG_DESC_MAX];
    uint8_t unused[20];
};

// The return value or one parameter of an interface.
struct ParamInfo
{
    uint16_t type; // PlugParamType
    uint16_t zero;
    char name[PLUG_NAME_MAX]; // empty for the return value
    char description[PLUG_DESC_MAX];
    uint8_t unused[20];
};

struct InterfaceInfo
{
    InterfaceHeader header;
    ParamInfo ret;
    ParamInfo params[PLUG_IFACE_PARAMS_MAX]; // in call order
};

struct EventInfo
{
    uint16_t id;
    uint16_t argType; // PlugParamType of the event's one argument
    char name[PLUG_NAME_MAX];
    char description[PLUG_DESC_MAX];
    uint8_t unused[20];
};

// Entry 0 of an EnumInfo.
struct EnumHeader
{
    uint16_t id;    // the enumeration's type id
    uint16_t count; // items behind the header
    char name[PLUG_NAME_MAX];
    char description[PLUG_DESC_MAX];
    uint8_t unused[20];
};

struct EnumItem
{
    int32_t value;
    char name[PLUG_NAME_MAX];
    char description[PLUG_DESC_MAX];
    uint8_t unused[20];
};

struct EnumInfo
{
    EnumHeader header;
    EnumItem items[PLUG_ENUM_ITEMS_MAX];
};

// Entry builders of the description hooks. Each writes its 16- or 32-bit
// values, then the name (at most 31 characters) and the description (at most
// 199), zero-filling each array behind its text; a null text is left empty.
// The 20 bytes behind the description are not touched. An interface header is
// built with count 0: the hook sets the count once it knows its parameters.
void FillInfoEntry(InterfaceHeader* entry, uint16_t id, const char* name, const char* description);
void FillInfoEntry(ParamInfo* entry, uint16_t type, const char* name, const char* description);
void FillPairEntry(EventInfo* entry, uint16_t id, uint16_t argType, const char* name, const char* description);
void FillPairEntry(EnumHeader* entry, uint16_t id, uint16_t count, const char* name, const char* description);
void FillEnumItem(EnumItem* item, int32_t value, const char* name, const char* description);

// Copies a text into a fixed array, cut so that the array ends with a zero;
// the rest of the array behind the text is zero-filled. Null gives "".
void PlugCopyText(char* array, size_t size, const char* text);
template <size_t N> void PlugCopyText(char (&array)[N], const char* text)
{
    PlugCopyText(array, N, text);
}

// A counting hook's rule: nothing for n <= 0, otherwise records 0, 1, ... in
// publishing order up to n; the result is min(n, published count).
template <class R> int PlugFillRecords(R* records, int n, void (*const* fill)(R*), size_t count)
{
    if (!records || n <= 0)
        return 0;
    int done = 0;
    for (; done < n && static_cast<size_t>(done) < count; ++done)
        fill[done](&records[done]);
    return done;
}
template <class R, size_t N> int PlugFillRecords(R* records, int n, void (*const (&fill)[N])(R*))
{
    return PlugFillRecords(records, n, fill, N);
}

static_assert(sizeof(PlugInfo) == 512, "PlugInfo size");
static_assert(offsetof(PlugInfo, specVersion) == 4, "PlugInfo.specVersion");
static_assert(offsetof(PlugInfo, interfaceCount) == 8, "PlugInfo.interfaceCount");
static_assert(offsetof(PlugInfo, reserved) == 10, "PlugInfo.reserved");
static_assert(offsetof(PlugInfo, eventCount) == 12, "PlugInfo.eventCount");
static_assert(offsetof(PlugInfo, enumCount) == 14, "PlugInfo.enumCount");
static_assert(offsetof(PlugInfo, objectName) == 16, "PlugInfo.objectName");
static_assert(offsetof(PlugInfo, plugName) == 48, "PlugInfo.plugName");
static_assert(offsetof(PlugInfo, developer) == 80, "PlugInfo.developer");
static_assert(offsetof(PlugInfo, description) == 112, "PlugInfo.description");
static_assert(offsetof(PlugInfo, copyright) == 368, "PlugInfo.copyright");
static_assert(offsetof(PlugInfo, unused) == 496, "PlugInfo.unused");

static_assert(sizeof(InterfaceHeader) == 256, "InterfaceHeader size");
static_assert(offsetof(InterfaceHeader, count) == 2, "InterfaceHeader.count");
static_assert(offsetof(InterfaceHeader, name) == 4, "InterfaceHeader.name");
static_assert(offsetof(InterfaceHeader, description) == 36, "InterfaceHeader.description");
static_assert(offsetof(InterfaceHeader, unused) == 236, "InterfaceHeader.unused");

static_assert(sizeof(ParamInfo) == 256, "ParamInfo size");
static_assert(offsetof(ParamInfo, zero) == 2, "ParamInfo.zero");
static_assert(offsetof(ParamInfo, name) == 4, "ParamInfo.name");
static_assert(offsetof(ParamInfo, description) == 36, "ParamInfo.description");
static_assert(offsetof(ParamInfo, unused) == 236, "ParamInfo.unused");

static_assert(sizeof(InterfaceInfo) == 8192, "InterfaceInfo size");
static_assert(offsetof(InterfaceInfo, ret) == 256, "InterfaceInfo.ret");
static_assert(offsetof(InterfaceInfo, params) == 512, "InterfaceInfo.params");

static_assert(sizeof(EventInfo) == 256, "EventInfo size");
static_assert(offsetof(EventInfo, argType) == 2, "EventInfo.argType");
static_assert(offsetof(EventInfo, name) == 4, "EventInfo.name");
static_assert(offsetof(EventInfo, description) == 36, "EventInfo.description");
static_assert(offsetof(EventInfo, unused) == 236, "EventInfo.unused");

static_assert(sizeof(EnumHeader) == 256, "EnumHeader size");
static_assert(offsetof(EnumHeader, count) == 2, "EnumHeader.count");
static_assert(offsetof(EnumHeader, name) == 4, "EnumHeader.name");
static_assert(offsetof(EnumHeader, description) == 36, "EnumHeader.description");

static_assert(sizeof(EnumItem) == 256, "EnumItem size");
static_assert(offsetof(EnumItem, name) == 4, "EnumItem.name");
static_assert(offsetof(EnumItem, description) == 36, "EnumItem.description");
static_assert(offsetof(EnumItem, unused) == 236, "EnumItem.unused");

static_assert(sizeof(EnumInfo) == 8192, "EnumInfo size");
static_assert(offsetof(EnumInfo, items) == 256, "EnumInfo.items");
