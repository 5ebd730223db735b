/*
 * Decides whether a loaded module can serve as a plug-in. One function looks up the five exports
 * by name, and the other runs a challenge through the module's check export and compares the
 * outcome with what PlugHandshake makes of the same bytes.
 */
#include "plugexports.h"

#include <string.h>

// PlugBindExports picks names by index, so a change of order here must be made there too.
const char* const kPlugExportNames[5] = {
    "ZPI_CheckPlugIn", "ZPI_GetPlugInfo", "ZPI_GetInterfaceInfos", "ZPI_GetEventInfos", "ZPI_GetEnumInfos",
};

bool PlugHandshakeCheck(PFN_ZPI_CheckPlugIn check, const unsigned char* challenge)
{
    if (!check || !challenge)
        return false;
    unsigned char expected[PLUG_HANDSHAKE_SIZE];
    unsigned char answer[PLUG_HANDSHAKE_SIZE];
    // Both sides transform their block in place, so each works on its own copy and the caller's
    // challenge stays unchanged.
    memcpy(expected, challenge, sizeof expected);
    memcpy(answer, challenge, sizeof answer);
    PlugHandshake(expected);
    check(answer);
    return memcmp(expected, answer, sizeof expected) == 0;
}

#ifdef _WIN32

namespace
{

// FARPROC to the export's own type, through the generic function type so
// that the compiler accepts the change of signature.
template <class F> F Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

} // namespace

bool PlugBindExports(HMODULE module, PlugExports* exports)
{
    if (!exports)
        return false;
    // Cleared before the module is looked at: a null module or a single absent export leaves all
    // pointers null, never a half-filled table.
    memset(exports, 0, sizeof *exports);
    if (!module)
        return false;
    PlugExports e;
    e.checkPlugIn = Bind<PFN_ZPI_CheckPlugIn>(module, kPlugExportNames[0]);
    e.getPlugInfo = Bind<PFN_ZPI_GetPlugInfo>(module, kPlugExportNames[1]);
    e.getInterfaceInfos = Bind<PFN_ZPI_GetInterfaceInfos>(module, kPlugExportNames[2]);
    e.getEventInfos = Bind<PFN_ZPI_GetEventInfos>(module, kPlugExportNames[3]);
    e.getEnumInfos = Bind<PFN_ZPI_GetEnumInfos>(module, kPlugExportNames[4]);
    if (!e.checkPlugIn || !e.getPlugInfo || !e.getInterfaceInfos || !e.getEventInfos || !e.getEnumInfos)
        return false;
    *exports = e;
    return true;
}

#endif
