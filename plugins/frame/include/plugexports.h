// The five exports of a chart plug-in, the hooks through which each plug-in
// supplies its description, and what a loader needs to bind and check them.
#pragma once

#include "pluginfo.h"
#include "plughandshake.h"

#ifdef _WIN32
#include <windows.h>
#define ZPI_CALL __stdcall
#else
#define ZPI_CALL
#endif

// Provided by the frame and exported by plain name through zpi.def.
extern "C"
{
    int ZPI_CALL ZPI_CheckPlugIn(unsigned char* block); // always 32
    void ZPI_CALL ZPI_GetPlugInfo(PlugInfo* info);
    int ZPI_CALL ZPI_GetInterfaceInfos(InterfaceInfo* records, int n);
    int ZPI_CALL ZPI_GetEventInfos(EventInfo* records, int n);
    int ZPI_CALL ZPI_GetEnumInfos(EnumInfo* records, int n);
}

// Hooks: one definition of each in every plug-in. The counting hooks follow
// PlugFillRecords' rule; IMPLEMENT_PLUG_DESCRIPTION (plugdescription.h)
// defines the four Fill hooks from one description.
const char* GetPlugObjectName(); // also the name of the window class
void FillPlugInfo(PlugInfo* info);
int FillInterfaceInfos(InterfaceInfo* records, int n);
int FillEventInfos(EventInfo* records, int n);
int FillEnumInfos(EnumInfo* records, int n);

typedef int(ZPI_CALL* PFN_ZPI_CheckPlugIn)(unsigned char* block);
typedef void(ZPI_CALL* PFN_ZPI_GetPlugInfo)(PlugInfo* info);
typedef int(ZPI_CALL* PFN_ZPI_GetInterfaceInfos)(InterfaceInfo* records, int n);
typedef int(ZPI_CALL* PFN_ZPI_GetEventInfos)(EventInfo* records, int n);
typedef int(ZPI_CALL* PFN_ZPI_GetEnumInfos)(EnumInfo* records, int n);

// The export names in the order a loader binds them.
extern const char* const kPlugExportNames[5];

// A loader's check of a bound ZPI_CheckPlugIn: hands it a copy of the
// challenge and compares all 32 bytes with the answer the rule gives. The
// export's return value is not trusted, only the bytes it wrote.
bool PlugHandshakeCheck(PFN_ZPI_CheckPlugIn check, const unsigned char* challenge);

#ifdef _WIN32
// The five entry points of a loaded library, all bound or none.
struct PlugExports
{
    PFN_ZPI_CheckPlugIn checkPlugIn;
    PFN_ZPI_GetPlugInfo getPlugInfo;
    PFN_ZPI_GetInterfaceInfos getInterfaceInfos;
    PFN_ZPI_GetEventInfos getEventInfos;
    PFN_ZPI_GetEnumInfos getEnumInfos;
};

// Looks the five exports up by name; false, with every pointer null, when
// any is missing: such a library is not a chart plug-in.
bool PlugBindExports(HMODULE module, PlugExports* exports);
#endif
