// The chart window base, its window class and the class's procedure.
#include "plugwin.h"

#include "plugexports.h"

BEGIN_MESSAGE_MAP(CPlugWin, CWnd)
ON_MESSAGE(WM_RUNCTRL_REQ, &CPlugWin::OnRunCtrlRequest)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace
{

// The commands whose params point at a block; the properties dialog has none.
bool TakesArgumentBlock(uint32_t type)
{
    switch (type)
    {
    case REQ_PLUG_CALL:
    case REQ_PLUG_LOADCONFIG:
    case REQ_PLUG_CONFIGSIZE:
    case REQ_PLUG_SAVECONFIG:
    case REQ_PLUG_BIND:
        return true;
    default:
        return false;
    }
}

} // namespace

CPlugWin::CPlugWin() noexcept : m_hEngineWnd(nullptr), m_nEngineVal(0)
{
}

CPlugWin::~CPlugWin() = default;

// A request leaves in one of three ways: a null block where one is needed is answered with 1, an
// unknown type is refused, and a handled one gets its result first and then RUNCTRL_ACK as its
// status.
LRESULT CPlugWin::OnRunCtrlRequest(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    if (!req->params && TakesArgumentBlock(req->type))
    {
        // Answered here, with nothing done, so that no chart has to check.
        RunCtrlAnswer(req, 1);
        return 0;
    }
    switch (req->type)
    {
    case REQ_PLUG_CALL:
        req->result = OnCallInterface(static_cast<PlugCall*>(req->params));
        break;
    case REQ_PLUG_PROPERTIES:
        req->result = OnEditProperties();
        break;
    case REQ_PLUG_LOADCONFIG:
        req->result = OnLoadConfig(static_cast<PlugBuffer*>(req->params));
        break;
    case REQ_PLUG_CONFIGSIZE:
        req->result = OnGetConfigSize(static_cast<int*>(req->params));
        break;
    case REQ_PLUG_SAVECONFIG:
        req->result = OnSaveConfig(static_cast<PlugBuffer*>(req->params));
        break;
    case REQ_PLUG_BIND: {
        const t_runctrlargs* args = static_cast<const t_runctrlargs*>(req->params);
        // Only the low 32 bits of the argument are used, zero-extended to pointer width. Window
        // handles have 32 significant bits on 64-bit Windows too, so none of the handle is lost.
        m_hEngineWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(args->Int64(0))));
        m_nEngineVal = static_cast<int32_t>(args->Int64(1));
        req->result = 0;
        break;
    }
    default:
        // REQ_PLUG_EVENT among them: a chart sends events, it takes none.
        RunCtrlRefuse(req);
        return 0;
    }
    req->status = RUNCTRL_ACK;
    return 0;
}

void CPlugWin::OnNcDestroy()
{
    // The base handler still needs the object, so it runs first. After the delete no member may be
    // touched, which is why that is the last statement.
    CWnd::OnNcDestroy();
    if (DeleteNowOrDefer())
        delete this;
}

void CPlugWin::SendPlugEvent(uint16_t id, const PlugValue& arg)
{
    // Without a window or a parent there is no receiver, and the event is dropped silently.
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return;
    // The block lives in this stack frame and is gone once SendPlugEvent returns, so a receiver
    // must not keep the pointer.
    CPlugCallArgs<2> call;
    call->id = id;
    call->count = 0;
    *call->Entry(1) = arg;
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = REQ_PLUG_EVENT;
    req.param1 = id;
    req.param2 = static_cast<uint32_t>(::GetDlgCtrlID(m_hWnd));
    // The same control id again, as a signed number: an id of -1 is 0xFFFFFFFF in param2 and -1
    // here.
    req.param3 = static_cast<int32_t>(req.param2);
    req.params = call.Get();
    RunCtrlSendReq(parent, req);
}

LRESULT CALLBACK PlugWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // This module's copy of the class library keeps its own handle maps and
    // thread state, so the engine's module state is never in the way.
    try
    {
        // The first message of a new window finds no object in the permanent map, so one is
        // created and attached here; later messages go straight to AfxWndProc.
        if (!CWnd::FromHandlePermanent(hWnd))
        {
            CPlugWin* pWnd = CreatePlugWindow();
            if (!pWnd)
                return message == WM_NCCREATE ? FALSE : ::DefWindowProcA(hWnd, message, wParam, lParam);
            pWnd->Attach(hWnd);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        return message == WM_NCCREATE ? FALSE : 0;
    }
    catch (...)
    {
        // No exception may pass into the system code that called this procedure. FALSE for
        // WM_NCCREATE makes the window's creation fail.
        return message == WM_NCCREATE ? FALSE : 0;
    }
    return AfxWndProc(hWnd, message, wParam, lParam);
}

int RegisterPlugWndClass(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    // CS_GLOBALCLASS lets other modules of the process create the window by class name alone, and
    // without CS_DBLCLKS no double-click messages would arrive.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = &PlugWndProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = GetPlugObjectName();
    return ::RegisterClassA(&wc) ? 1 : 0;
}

void UnregisterPlugWndClass(HINSTANCE instance)
{
    ::UnregisterClassA(GetPlugObjectName(), instance);
}
