// CImportPatch: one imported function of a loaded module pointed elsewhere
// for the life of the object, so that a test can make a module's own calls
// of the C library or the system fail, or watch them.
#pragma once

#include <windows.h>

#include <string.h>

namespace qntest
{

class CImportPatch
{
  public:
    CImportPatch(HMODULE module, const char* dll, const char* function, void* replacement)
    {
        BYTE* base = reinterpret_cast<BYTE*>(module);
        const IMAGE_NT_HEADERS32* nt =
            reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp)
        {
            if (_stricmp(reinterpret_cast<const char*>(base + imp->Name), dll) != 0)
                continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + imp->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + imp->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots)
            {
                if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                    continue;
                auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                {
                    m_slot = &slots->u1.Function;
                    m_original = *m_slot;
                    Put(reinterpret_cast<DWORD>(replacement));
                    return;
                }
            }
        }
    }
    ~CImportPatch()
    {
        if (m_slot)
            Put(m_original);
    }
    CImportPatch(const CImportPatch&) = delete;
    CImportPatch& operator=(const CImportPatch&) = delete;
    bool Patched() const
    {
        return m_slot != nullptr;
    }
    template <class F> F Original() const
    {
        return reinterpret_cast<F>(m_original);
    }

  private:
    void Put(DWORD value)
    {
        DWORD old;
        ::VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &old);
        *m_slot = value;
        ::VirtualProtect(m_slot, sizeof *m_slot, old, &old);
    }
    DWORD* m_slot = nullptr;
    DWORD m_original = 0;
};

} // namespace qntest
