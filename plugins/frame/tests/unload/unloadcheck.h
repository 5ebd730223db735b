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

// The libraries that a loaded module imports, each loaded once more so that
// they stay in the process while it is freed and loaded again: the cycles
// then measure the DLL itself, not the system's libraries coming and going
// with it (comdlg32 brings a dozen and makes every load slow).
inline std::vector<HMODULE> HoldImports(HMODULE module)
{
    std::vector<HMODULE> held;
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return held;
    for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name; ++d)
        if (HMODULE h = ::LoadLibraryA(reinterpret_cast<const char*>(base + d->Name)))
            held.push_back(h);
    return held;
}

struct UnloadCycles
{
    std::string failure; // empty when every cycle loaded, was used and unloaded
    int slotsKept = 0;   // free slots before the cycles minus free slots after
};

// Loads the library by full path, calls use(module) while it is loaded and
// frees it, `cycles` times, with its imports held (HoldImports). use returns an empty text or what went wrong.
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
    std::vector<HMODULE> held;
    if (HMODULE first = ::LoadLibraryA(path.c_str()))
    {
        held = HoldImports(first);
        ::FreeLibrary(first);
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
    for (HMODULE h : held)
        ::FreeLibrary(h);
    return out;
}
