// Catches a drawing step that deletes a GDI object while the device context
// still has it selected: Windows refuses that deletion (the object then stays
// for good), and Wine only defers it, so the picture alone never shows it.
// While a watch lives, this program's import of DeleteObject goes through it
// and notes every object that is current in the watched context.
#pragma once

#include <windows.h>

#include <vector>

// The program's import slot of DeleteObject (i686 decoration).
extern "C" void* g_qnImpDeleteObject __asm__("__imp__DeleteObject@4");

namespace qntest
{

class CSelectedDeleteWatch
{
  public:
    explicit CSelectedDeleteWatch(HDC dc)
    {
        s_dc = dc;
        s_selected.clear();
        Swap(reinterpret_cast<void*>(&Watch));
    }
    ~CSelectedDeleteWatch()
    {
        Swap(reinterpret_cast<void*>(s_real));
        s_dc = nullptr;
    }
    CSelectedDeleteWatch(const CSelectedDeleteWatch&) = delete;
    CSelectedDeleteWatch& operator=(const CSelectedDeleteWatch&) = delete;

    // The kinds (OBJ_FONT, OBJ_PEN, ...) of the objects deleted while
    // selected, in order.
    const std::vector<DWORD>& Selected() const
    {
        return s_selected;
    }

  private:
    using DeleteFn = BOOL(WINAPI*)(HGDIOBJ);
    static void Swap(void* fn)
    {
        DWORD old = 0;
        ::VirtualProtect(&g_qnImpDeleteObject, sizeof(void*), PAGE_READWRITE, &old);
        if (fn == reinterpret_cast<void*>(&Watch))
            s_real = reinterpret_cast<DeleteFn>(g_qnImpDeleteObject);
        g_qnImpDeleteObject = fn;
        ::VirtualProtect(&g_qnImpDeleteObject, sizeof(void*), old, &old);
    }
    static BOOL WINAPI Watch(HGDIOBJ h)
    {
        for (DWORD kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP})
            if (s_dc && ::GetCurrentObject(s_dc, kind) == h)
                s_selected.push_back(kind);
        return s_real(h);
    }
    static inline HDC s_dc = nullptr;
    static inline DeleteFn s_real = nullptr;
    static inline std::vector<DWORD> s_selected;
};

} // namespace qntest
