#include "bindingkeeper.h"

#include "afxctl.h"

#include "dbclient.h"
#include "safelock.h"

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

// The kept binding of this thread's timer, taken out of the list once its
// connection thread has ended; else null.
CHxdApi* TakeEnded(UINT_PTR timer, bool& found)
{
    CSafeLock lock(&g_keptLock);
    const DWORD thread = ::GetCurrentThreadId();
    for (size_t i = 0; i < g_kept.size(); ++i)
    {
        if (g_kept[i].thread != thread || g_kept[i].timer != timer)
            continue;
        found = true;
        CHxdApi* api = g_kept[i].api;
        if (!api->WaitThreadEnd(0))
            return nullptr;
        g_kept.erase(g_kept.begin() + static_cast<std::ptrdiff_t>(i));
        return api;
    }
    found = false;
    return nullptr;
}

void CALLBACK OnKeptTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    try
    {
        bool found = false;
        CHxdApi* api = TakeEnded(timer, found);
        if (found && !api)
            return; // still running
        ::KillTimer(nullptr, timer);
        // The thread has ended: the client is ended and the library freed
        // now, so no callback comes any more; then the module may go.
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
