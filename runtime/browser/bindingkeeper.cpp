#include "bindingkeeper.h"

#include "afxctl.h"

#include "dbclient.h"
#include "safelock.h"

#include <algorithm>
#include <vector>

namespace
{
struct CKeptBinding
{
    DWORD thread; // the timer's thread
    UINT_PTR timer;
    CHxdApi* api;
};

const UINT kPollMs = 200;

// Controls of several pages may run on several threads of one process.
CDbCriticalSection g_keptLock;
std::vector<CKeptBinding> g_kept;

void CALLBACK OnKeptTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    try
    {
        CHxdApi* api = nullptr;
        {
            CSafeLock lock(&g_keptLock);
            const DWORD thread = ::GetCurrentThreadId();
            auto it = std::find_if(g_kept.begin(), g_kept.end(),
                                   [&](const CKeptBinding& k) { return k.thread == thread && k.timer == timer; });
            if (it != g_kept.end())
            {
                if (!it->api->WaitThreadEnd(0))
                    return; // still inside the library
                api = it->api;
                g_kept.erase(it);
            }
        }
        ::KillTimer(nullptr, timer);
        // The thread has ended: the client is ended and the library freed
        // now, so that no callback comes any more; then the module may go.
        if (api && CHxdApi::Release(api))
            AfxOleUnlockApp();
    }
    catch (...)
    {
    }
}
} // namespace

void CBindingKeeper::Keep(CHxdApi* api)
{
    if (!api)
        return;
    AfxOleLockApp();
    try
    {
        // Without a timer the binding stays, and so does the lock.
        UINT_PTR timer = ::SetTimer(nullptr, 0, kPollMs, &OnKeptTimer);
        if (!timer)
            return;
        CSafeLock lock(&g_keptLock);
        g_kept.push_back({::GetCurrentThreadId(), timer, api});
    }
    catch (...)
    {
    }
}
