// modpeek's side of a chart plug-in: loading it, proving it by the handshake,
// reading its description and writing that description as a text report.
// The dialog is a thin shell over this.
#pragma once

#include <stdint.h>
#include <string>

#include "plugexports.h"

#ifdef _WIN32
typedef HMODULE PlugModule;
#else
typedef void* PlugModule; // the report and the saving also build natively
#endif

#define MODPEEK_PATH_MAX 256

// Results of Load.
enum ModpeekLoadResult : int
{
    MODPEEK_OK = 0,
    MODPEEK_NOLOAD = -1,   // the library did not load
    MODPEEK_NOPLUGIN = -2, // not a chart plug-in of this system
    MODPEEK_NOMEMORY = -3,
};

// The one loaded plug-in.
struct LoadedPlugin
{
    PlugInfo info; // the counts are those the exports returned
    PlugModule module;
    char path[MODPEEK_PATH_MAX];
    PFN_ZPI_CheckPlugIn checkPlugIn;
    PFN_ZPI_GetPlugInfo getPlugInfo;
    PFN_ZPI_GetInterfaceInfos getInterfaceInfos;
    PFN_ZPI_GetEventInfos getEventInfos;
    PFN_ZPI_GetEnumInfos getEnumInfos;
    InterfaceInfo* interfaces; // info.interfaceCount records, or null
    EventInfo* events;
    EnumInfo* enums;

    LoadedPlugin();
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Clears everything, path included.
    void Init();
    // Forgets the description and frees the library; the path is kept.
    void Release();

#ifdef _WIN32
    // Releases what is loaded, then loads the library at path, checks that it
    // is a chart plug-in and reads its description. A library that fails a
    // check is not kept loaded. A path longer than the path buffer is refused
    // rather than cut to the name of another file.
    int Load(const char* path);

    // What choosing a plug-in shows: the report, or the path and the error
    // line of the failure. Returns Load's result.
    int LoadAndReport(const char* path, std::string& text);
#endif

    // Appends the report of the loaded plug-in, lines ended by nl. Counts and
    // texts are bounded by the records, whatever the plug-in wrote in them.
    void BuildReport(std::string& text, const char* nl) const;

    // The C name of a PlugParamType code, "" for an unknown base type.
    static std::string TypeName(unsigned code);
};

// The error line shown under the path for a failed Load.
const char* ModpeekLoadErrorText(int result);

// Writes the report as a text file (each "\n" becomes a line end of the
// platform); false when the file cannot be opened or written.
bool ModpeekSaveReport(const char* file, const std::string& text);

// Shown when ModpeekSaveReport fails, with a warning icon.
extern const char* const kModpeekSaveFailedText;
extern const char* const kModpeekSaveFailedCaption;

// The challenge of the handshake, derived from a time in seconds.
void ModpeekChallenge(int64_t now, unsigned char* block);

// The clock behind the challenge; null restores the system's (_time64).
typedef int64_t (*ModpeekClock)();
void ModpeekSetClock(ModpeekClock clock);
