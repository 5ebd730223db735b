// A chart plug-in's whole description in one record, and the hooks built
// from it: each plug-in states its values and tables once, and the counts it
// publishes are those of its tables.
#pragma once

#include "plugexports.h"

// A table of record builders in publishing order.
template <class R> struct PlugRecordTable
{
    void (*const* fill)(R*);
    uint16_t count;
};

template <class R, size_t N> constexpr PlugRecordTable<R> PlugTable(void (*const (&fill)[N])(R*))
{
    static_assert(N <= 0xFFFF, "a count is 16 bits");
    return {fill, static_cast<uint16_t>(N)};
}

// The counting rule of PlugFillRecords over a table.
template <class R> int PlugFillRecords(R* records, int n, const PlugRecordTable<R>& table)
{
    return PlugFillRecords(records, n, table.fill, table.count);
}

// How the information record is written: zeroed first, or field by field
// over what the caller passed (its unused bytes stay as the caller left them).
enum PlugInfoFill
{
    PLUG_INFO_ZEROED,
    PLUG_INFO_OVER_CALLER,
};

struct PlugDescription
{
    int32_t version;
    const char* plugName;
    const char* developer;
    const char* description;
    const char* copyright;
    PlugRecordTable<InterfaceInfo> interfaces;
    PlugRecordTable<EventInfo> events;
    PlugRecordTable<EnumInfo> enums;
    PlugInfoFill fill;
};

// The information record of a description: its version, specification
// version 0x0400, the counts of its tables, reserved 0, the object name and
// its texts, each cut to its array.
void PlugFillInfo(PlugInfo* info, const char* objectName, const PlugDescription& desc);

// Defines the four description hooks of the plug-in from one description.
#define IMPLEMENT_PLUG_DESCRIPTION(desc)                                                                               \
    void FillPlugInfo(PlugInfo* info)                                                                                  \
    {                                                                                                                  \
        PlugFillInfo(info, GetPlugObjectName(), desc);                                                                 \
    }                                                                                                                  \
    int FillInterfaceInfos(InterfaceInfo* records, int n)                                                              \
    {                                                                                                                  \
        return PlugFillRecords(records, n, (desc).interfaces);                                                         \
    }                                                                                                                  \
    int FillEventInfos(EventInfo* records, int n)                                                                      \
    {                                                                                                                  \
        return PlugFillRecords(records, n, (desc).events);                                                             \
    }                                                                                                                  \
    int FillEnumInfos(EnumInfo* records, int n)                                                                        \
    {                                                                                                                  \
        return PlugFillRecords(records, n, (desc).enums);                                                              \
    }
