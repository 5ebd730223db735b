/*
 * Runs a plain function or a message loop on a system thread, with a CWinThread standing for it.
 * AfxThreadEntry stores the object in the thread's state, where AfxGetThread finds it, then runs
 * the function or InitInstance and Run. Run alternates idle work with pumping until WM_QUIT. At
 * the end the object deletes itself if m_bAutoDelete is set, and the thread state is freed last.
 */
#include "afxstate.h"

#include <process.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace
{

unsigned __stdcall AfxThreadEntry(void* pParam)
{
    CWinThread* pThread = static_cast<CWinThread*>(pParam);
    UINT nResult = 0;
    // No exception may leave into the system's thread start.
    try
    {
        AfxGetThreadState()->pThread = pThread;
        if (pThread->m_pfnThreadProc)
            nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
        else if (pThread->InitInstance())
            nResult = static_cast<UINT>(pThread->Run());
        else
            nResult = static_cast<UINT>(pThread->ExitInstance());
    }
    catch (CException* e)
    {
        e->Delete();
        // The exit code becomes 0xFFFFFFFF.
        nResult = static_cast<UINT>(-1);
    }
    catch (...)
    {
        nResult = static_cast<UINT>(-1);
    }
    try
    {
        // The pointer is cleared before Delete may free the object. The state goes last: a
        // destructor that calls AfxGetThreadState after it was freed would create a new one.
        AfxGetThreadState()->pThread = nullptr;
        pThread->Delete();
        AfxFreeThreadState();
    }
    catch (...)
    {
    }
    return nResult;
}

} // namespace

CWinThread::CWinThread() noexcept
    : m_pMainWnd(nullptr), m_bAutoDelete(TRUE), m_hThread(nullptr), m_nThreadID(0), m_pfnThreadProc(nullptr),
      m_pThreadParams(nullptr), m_msgCur()
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) noexcept : CWinThread()
{
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
    // Closing the handle doesn't stop the thread; a handle from _beginthreadex stays open until it
    // is closed here.
    if (m_hThread)
        ::CloseHandle(m_hThread);
    // Peeked, not made: the application object of a DLL is destroyed after
    // the library's state is gone.
    AFX_THREAD_STATE* st = AfxPeekThreadState();
    // The peeked state is that of the thread running the destructor, so it is changed only if it
    // names this object.
    if (st && st->pThread == this)
        st->pThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // An object that already has a thread handle can't start another thread. Of dwCreateFlags only
    // CREATE_SUSPENDED is passed on.
    if (m_hThread)
        return FALSE;
    unsigned id = 0;
    uintptr_t h =
        ::_beginthreadex(lpSecurityAttrs, nStackSize, &AfxThreadEntry, this, dwCreateFlags & CREATE_SUSPENDED, &id);
    if (!h)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(h);
    m_nThreadID = id;
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    return ::SetThreadPriority(m_hThread, nPriority);
}

BOOL CWinThread::InitInstance()
{
    // A derived class must return TRUE to reach Run; with FALSE the thread goes straight to
    // ExitInstance.
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // After WM_QUIT this is its exit code. m_msgCur starts zeroed, so the result is 0 if no
    // message was ever fetched.
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::PumpMessage()
{
    BOOL r = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (r == 0 || r == -1)
        return FALSE; // WM_QUIT (its exit code is in m_msgCur.wParam) or no queue
    if (!PreTranslateMessage(&m_msgCur))
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    for (;;)
    {
        MSG peek;
        // The count restarts whenever the queue runs dry. OnIdle gets 0, 1, 2 and so on until it
        // returns FALSE or a message arrives; then PumpMessage blocks for the next one.
        LONG lIdleCount = 0;
        while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(lIdleCount++))
                break;
        do
        {
            if (!PumpMessage())
                return ExitInstance();
        } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// From the message's window up to the main window, each window with an
// object gets the message first; then the main window.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    HWND hMain = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h))
    {
        if (CWnd* pWnd = CWnd::FromHandlePermanent(h))
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        // The main window has just been asked in this pass, so stopping here keeps it from being
        // asked twice.
        if (h == hMain)
            return FALSE;
    }
    return m_pMainWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Pointers from FromHandle die here, so they mustn't be stored across messages. An override
    // that skips this base call lets the temporary maps grow.
    if (lCount == 0)
        AfxDeleteTempMap();
    return FALSE;
}

void CWinThread::Delete()
{
    // The object must come from new while m_bAutoDelete is set, and nothing may touch it after
    // this call.
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    // Started suspended, so that the priority is set before it runs and the
    // caller can still change m_bAutoDelete when it asked for suspension.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    // Once the thread runs, an auto-deleting object may be gone before the caller uses this
    // pointer.
    return pThread;
}

// Ends the calling thread and doesn't return. Destructors of locals still on the stack don't run,
// and st is invalid after AfxFreeThreadState.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    AFX_THREAD_STATE* st = AfxGetThreadState();
    CWinThread* pThread = st->pThread;
    st->pThread = nullptr;
    if (pThread && bDelete)
        pThread->Delete();
    AfxFreeThreadState();
    ::_endthreadex(nExitCode);
}

CWinThread* AFXAPI AfxGetThread()
{
    return AfxGetThreadState()->pThread;
}
