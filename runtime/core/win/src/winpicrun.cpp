/*
 * Packs each message for an engine window into a zeroed request record and sends it to that
 * window's handle; with no object or no handle the senders return without a word. Each wrapper
 * object loads the engine library when built and gives it back when destroyed.
 */
#include "winpicrun.h"

#include "runctrl.h"
#include "safeload.h"

BEGIN_MESSAGE_MAP(CWinPicRun, CWnd)
END_MESSAGE_MAP()

namespace
{

void SendRequest(CWnd* pEngine, uint32_t type, void* params)
{
    if (!pEngine || !pEngine->m_hWnd)
        return;
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    RunCtrlSendReq(pEngine->m_hWnd, req);
}

} // namespace

void SendSetHost(CWnd* pEngine, uint32_t hostWnd)
{
    SendRequest(pEngine, REQ_SETHOST, reinterpret_cast<void*>(static_cast<uintptr_t>(hostWnd)));
}

void SendGlobalScripts(CWnd* pEngine, CGrowPtrArray* pScripts)
{
    SendRequest(pEngine, REQ_SETGLOBALSCRIPTS, pScripts);
}

void SendLoadPicture(CWnd* pEngine, uint32_t ownerWnd, const void* pBytes, int32_t nCount, const char* lpszParam)
{
    if (!pEngine || !pEngine->m_hWnd)
        return;
    t_runctrlpic pic;
    RunCtrlFillPicture(pic, ownerWnd, pBytes, nCount, lpszParam);
    SendRequest(pEngine, REQ_LOADPICTURE, &pic);
}

CWinPicRun::CWinPicRun() : m_hEngine(QnLoadLibrary("qnrunctrl.dll"))
{
}

CWinPicRun::~CWinPicRun()
{
    // The window ends first: its class and procedure live in the library, which the FreeLibrary
    // below may unload.
    if (m_hWnd)
        DestroyWindow();
    if (m_hEngine)
        ::FreeLibrary(m_hEngine);
}
