#include "afxstate.h"

namespace
{
// Native TLS, not a C++ thread_local: with a thread_local state, a test
// process whose worker thread had used it did not end under Wine. Worker
// threads of AfxBeginThread free their state at their end; the state of
// other threads lives until the process ends.
DWORD StateSlot()
{
    static const DWORD slot = ::TlsAlloc();
    return slot;
}

// Permanent objects are not ours to free; temporary ones are, without their
// handles.
template <class Map, class Clear> void FreeTemps(Map& map, Clear clear)
{
    Map local;
    local.swap(map);
    for (auto& entry : local)
    {
        clear(entry.second);
        delete entry.second;
    }
}
} // namespace

AFX_THREAD_STATE* AfxGetThreadState()
{
    DWORD slot = StateSlot();
    AFX_THREAD_STATE* st = static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    if (!st)
    {
        st = new AFX_THREAD_STATE;
        ::TlsSetValue(slot, st);
    }
    return st;
}

void AfxFreeThreadState()
{
    DWORD slot = StateSlot();
    delete static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    ::TlsSetValue(slot, nullptr);
}

void AFX_THREAD_STATE::DeleteTemps()
{
    FreeTemps(tempWnd, [](CWnd* p) { p->m_hWnd = nullptr; });
    FreeTemps(tempDC, [](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; });
    FreeTemps(tempGdi, [](CGdiObject* p) { p->m_hObject = nullptr; });
    FreeTemps(tempMenu, [](CMenu* p) { p->m_hMenu = nullptr; });
}

AFX_THREAD_STATE::~AFX_THREAD_STATE()
{
    DeleteTemps();
    if (hHookCbt)
        ::UnhookWindowsHookEx(hHookCbt);
}

void AFXAPI AfxDeleteTempMap()
{
    AfxGetThreadState()->DeleteTemps();
}

static void CodeModuleAnchor()
{
}

HINSTANCE AfxGetCodeModule()
{
    HMODULE h = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&CodeModuleAnchor), &h);
    return h;
}
