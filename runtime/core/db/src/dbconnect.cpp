// The live side of the binding: starting and stopping the connection, the
// connection thread and the state callback.
#include "dbclient.h"

#include <process.h>
#include <string.h>

namespace
{

// A 16-byte field of a connection entry need not be terminated.
struct CTextField
{
    explicit CTextField(const char (&field)[16])
    {
        memcpy(m_text, field, sizeof field);
        m_text[16] = 0;
    }
    const char* Get() const
    {
        return m_text;
    }
    char m_text[17];
};

} // namespace

int CHxdApi::StartConnect()
{
    if (m_threadRunning)
        return 1;
    if (m_thread && ::WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT)
        return 1; // started, not yet running
    if (!m_client)
        CreateClient();
    t_dbconitem main;
    memset(&main, 0, sizeof main);
    if (GetConArg(&main, 0))
    {
        t_dbconitem backup;
        memset(&backup, 0, sizeof backup);
        if (GetConArg(&backup, 1))
            ZB_setslavedb(CTextField(backup.host).Get(), static_cast<int32_t>(backup.port),
                          CTextField(backup.user).Get(), CTextField(backup.password).Get());
        ZB_ConnectAsyn(CTextField(main.host).Get(), static_cast<int32_t>(main.port), CTextField(main.user).Get(),
                       CTextField(main.password).Get());
    }
    // Reset here, not in the thread: a stop that comes before the thread
    // runs must not be erased.
    ::ResetEvent(m_stoppedEvent);
    ::ResetEvent(m_stopEvent);
    if (m_thread)
    {
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    uintptr_t h = _beginthreadex(nullptr, 0, ConnectThreadProc, this, 0, nullptr);
    m_thread = reinterpret_cast<HANDLE>(h);
    return 1;
}

int CHxdApi::StopConnect()
{
    // A thread that never started cannot signal; waiting for it would only
    // freeze the caller.
    if (!m_thread)
        return 1;
    ::ResetEvent(m_stoppedEvent);
    ::SetEvent(m_stopEvent);
    HANDLE handles[2] = {m_stoppedEvent, m_thread};
    for (int i = 0; i < 100; ++i)
        if (::WaitForMultipleObjects(2, handles, FALSE, 100) != WAIT_TIMEOUT)
            break;
    ::ResetEvent(m_stoppedEvent);
    return 1;
}

bool CHxdApi::WaitThreadEnd(DWORD ms)
{
    return !m_thread || ::WaitForSingleObject(m_thread, ms) == WAIT_OBJECT_0;
}

bool CHxdApi::Release(CHxdApi* api)
{
    if (!api)
        return true;
    // StopConnect has waited its ten seconds already: a thread that set the
    // stopped event ends at once, one that did not is not coming back soon.
    api->StopConnect();
    if (!api->WaitThreadEnd(1000))
        return false; // deliberately left alive: its thread still uses it
    delete api;
    return true;
}

void CHxdApi::WorkerLoop()
{
    m_threadRunning = 1;
    for (;;)
    {
        DWORD timeout = 1000;
        if (m_connected)
        {
            if (m_resync.exchange(0))
                SOE_subscription(3);
            timeout = 100;
        }
        if (::WaitForSingleObject(m_stopEvent, timeout) != WAIT_TIMEOUT)
            break;
    }
    ZB_DisConnnect();
    m_threadRunning = 0;
    ::SetEvent(m_stoppedEvent);
}

unsigned __stdcall ConnectThreadProc(void* param)
{
    try
    {
        static_cast<CHxdApi*>(param)->WorkerLoop();
    }
    catch (...)
    {
    }
    return 0;
}

void OnConnectNotify(int code, int, void* user)
{
    try
    {
        CHxdApi* api = static_cast<CHxdApi*>(user);
        if (!api)
            return;
        switch (code)
        {
        case ZB_NOTIFY_CONNECTED: {
            api->m_resync = 1;
            api->ClearAttrCache(); // under the client lock
            api->m_connected = 1;
            break;
        }
        case ZB_NOTIFY_DISCONNECTED:
        case ZB_NOTIFY_DISCONNECTED2:
            api->m_connected = 0;
            break;
        default:
            break;
        }
    }
    catch (...)
    {
    }
}
