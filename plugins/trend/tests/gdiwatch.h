// Catches a drawing step that deletes a GDI object while the device context
// still has it selected: Windows refuses that deletion (the object then stays
// for good), and Wine only defers it, so the picture alone never shows it.
// While a watch lives, this program's import of DeleteObject goes through it
// and notes every object that is current in the watched context.
#pragma once

#include <windows.h>

#include <vector>

#include "importpatch.h"

namespace qntest
{

class CSelectedDeleteWatch
{
  public:
    explicit CSelectedDeleteWatch(HDC dc)
        : m_patch(::GetModuleHandleA(nullptr), "gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&Watch))
    {
        s_dc = dc;
        s_selected.clear();
        s_real = m_patch.Original<DeleteFn>();
    }
    ~CSelectedDeleteWatch()
    {
        s_dc = nullptr;
    }
    CSelectedDeleteWatch(const CSelectedDeleteWatch&) = delete;
    CSelectedDeleteWatch& operator=(const CSelectedDeleteWatch&) = delete;

    bool Watching() const
    {
        return m_patch.Patched();
    }
    // The kinds (OBJ_FONT, OBJ_PEN, ...) of the objects deleted while
    // selected, in order.
    const std::vector<DWORD>& Selected() const
    {
        return s_selected;
    }

  private:
    using DeleteFn = BOOL(WINAPI*)(HGDIOBJ);
    static BOOL WINAPI Watch(HGDIOBJ h)
    {
        for (DWORD kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP})
            if (s_dc && ::GetCurrentObject(s_dc, kind) == h)
                s_selected.push_back(kind);
        return s_real(h);
    }
    CImportPatch m_patch;
    static inline HDC s_dc = nullptr;
    static inline DeleteFn s_real = nullptr;
    static inline std::vector<DWORD> s_selected;
};

} // namespace qntest
