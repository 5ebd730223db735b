/*
 * Keeps the engine library loaded for as long as the engine window may exist and passes the host's
 * requests on to that window. While there is no window, a request is dropped without an error.
 */
#include "winpicrun.h"

#include "safeload.h"

CWinPicRun::CWinPicRun() : m_engine(QnLoadLibrary("qnrunctrl.dll"))
{
}

CWinPicRun::~CWinPicRun()
{
    if (m_hWnd)
        DestroyWindow();
    if (m_engine)
        ::FreeLibrary(m_engine);
}

void CWinPicRun::SendSetHost(HWND host)
{
    if (m_hWnd)
        RunCtrlSend(m_hWnd, REQ_SETHOST, host);
}

void CWinPicRun::SendGlobalScripts(CGrowPtrArray* scripts)
{
    if (m_hWnd)
        RunCtrlSend(m_hWnd, REQ_SETGLOBALSCRIPTS, scripts);
}

void CWinPicRun::SendLoadPicture(HWND owner, const void* bytes, int32_t count, const char* parameter)
{
    if (!m_hWnd)
        return;
    t_runctrlpic pic;
    RunCtrlFillPicture(pic, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner)), bytes, count, parameter);
    RunCtrlSend(m_hWnd, REQ_LOADPICTURE, &pic);
}
