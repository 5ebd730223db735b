// For the tests of every DLL that a host loads and frees again (chart
// plug-ins, the browser control): freeing it must give back every TLS slot
// it took, or a host that loads one per picture or page runs out of them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Slots the process can still take: all taken, counted, given back.
inline int FreeTlsSlots()
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = ::TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (DWORD slot : taken)
        ::TlsFree(slot);
    return static_cast<int>(taken.size());
}

struct UnloadCycles
{
    std::string failure; // empty when every cycle loaded, was used and unloaded
    int slotsKept = 0;   // free slots before the cycles minus free slots after
};

// Loads the library by full path, calls use(module) while it is loaded and
// frees it, `cycles` times. use returns an empty text or what went wrong.
// The library must not be loaded when this starts.
template <class Use> UnloadCycles RunUnloadCycles(const std::string& path, int cycles, Use use)
{
    UnloadCycles out;
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    if (::GetModuleHandleA(name.c_str()))
    {
        out.failure = name + " is already loaded";
        return out;
    }
    const int before = FreeTlsSlots();
    for (int i = 0; i < cycles && out.failure.empty(); ++i)
    {
        HMODULE module = ::LoadLibraryA(path.c_str());
        if (!module)
        {
            out.failure = "cycle " + std::to_string(i) + ": not loaded, error " + std::to_string(::GetLastError());
            break;
        }
        std::string used = use(module);
        ::FreeLibrary(module);
        if (!used.empty())
            out.failure = "cycle " + std::to_string(i) + ": " + used;
        else if (::GetModuleHandleA(name.c_str()))
            out.failure = "cycle " + std::to_string(i) + ": still loaded after FreeLibrary";
    }
    out.slotsKept = before - FreeTlsSlots();
    return out;
}
