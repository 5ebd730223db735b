#include "afxstate.h"

#include <atomic>

namespace
{
// Native TLS, not a C++ thread_local: with a thread_local state, a test
// process whose worker thread had used it did not end under Wine. Worker
// threads of AfxBeginThread free their state at their end; the state of
// other threads lives until the process ends or AfxTermThreadState.
// The slot is taken on first use and given back by AfxTermThreadState: a DLL
// holding its own copy of the library would otherwise keep one slot per load.
std::atomic<DWORD> g_slot{TLS_OUT_OF_INDEXES};

DWORD StateSlot()
{
    DWORD slot = g_slot.load();
    if (slot != TLS_OUT_OF_INDEXES)
        return slot;
    DWORD fresh = ::TlsAlloc();
    if (!g_slot.compare_exchange_strong(slot, fresh))
    {
        ::TlsFree(fresh); // another thread was first
        return slot;
    }
    return fresh;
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

AFX_THREAD_STATE* AfxPeekThreadState()
{
    DWORD slot = g_slot.load();
    return slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
}

void AfxFreeThreadState()
{
    DWORD slot = g_slot.load();
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    delete static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    ::TlsSetValue(slot, nullptr);
}

void AFXAPI AfxTermThreadState()
{
    DWORD slot = g_slot.exchange(TLS_OUT_OF_INDEXES);
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    delete static_cast<AFX_THREAD_STATE*>(::TlsGetValue(slot));
    ::TlsFree(slot);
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
