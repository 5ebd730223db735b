#include "picrunview.h"

#include "dbreqdispatch.h"
#include "memdc.h"
#include "resource.h"
#include "wndwatch.h"

#include <stdio.h>
#include <string.h>

BEGIN_MESSAGE_MAP(CPicRunView, CWnd)
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_LOADPENDINGPICTURE, &CPicRunView::OnLoadPendingPicture)
ON_MESSAGE(WM_RUNCTRL_REQ, &CPicRunView::OnRunCtrlRequest)
ON_COMMAND(ID_TOGGLE_SOETABLE, &CPicRunView::OnToggleSoeTable)
ON_UPDATE_COMMAND_UI(ID_TOGGLE_SOETABLE, &CPicRunView::OnUpdateToggleSoeTable)
END_MESSAGE_MAP()

namespace
{
// Window handles travel in the engine's 32-bit fields.
uint32_t HandleValue(HWND hWnd)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hWnd));
}

void CopyName(char* field, const char* text)
{
    memset(field, 0, RUNCTRL_PARAM_MAX + 1);
    if (text)
        strncpy(field, text, RUNCTRL_PARAM_MAX);
}

// Reads the whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, CMemFile& out)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    try
    {
        BYTE block[4096];
        for (UINT n; (n = file.Read(block, sizeof block)) > 0;)
            out.Write(block, n);
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}
} // namespace

CPicRunView::CPicRunView()
    : m_insetLeft(0), m_insetRight(0), m_insetTop(0), m_insetBottom(0), m_hxdApi(new CHxdApi), m_trackedPopups(8),
      m_pWndSoe(nullptr)
{
    memset(m_currentPicture, 0, sizeof m_currentPicture);
    memset(m_pendingPicture, 0, sizeof m_pendingPicture);
    memset(m_pictureParam, 0, sizeof m_pictureParam);
}

CPicRunView::~CPicRunView()
{
    // The pop-ups have destroyed themselves with their owner frame; the
    // engine window, the project and the binding go in member order.
    m_trackedPopups.RemoveAll();
}

bool CPicRunView::OpenProject(const char* path)
{
    bool loaded = false;
    CFile file;
    if (file.Open(path, CFile::modeRead))
    {
        // A file cut short or malformed raises out of Load: it is reported
        // like any other file that is not a project.
        try
        {
            loaded = m_project.Load(&file) == CProjectData::loadOk;
        }
        catch (CArchiveException* e)
        {
            e->Delete();
        }
        catch (CFileException* e)
        {
            e->Delete();
        }
    }
    if (!loaded)
    {
        CString text;
        text.Format("读入工程文件<%s>错误!", path);
        AfxMessageBox(text, MB_OK);
        return false;
    }
    m_project.BuildLocalValues(m_project.m_localTags);
    if (!m_hxdApi->LoadClientLibrary(m_project.m_dbConArgs))
    {
        // The view does not exist yet: the box has no owner.
        AfxShowMessageBox(nullptr, "hxdapi.dll不存在或者版本错误!", AfxGetAppName(), MB_OK);
        return false;
    }
    m_hxdApi->StartConnect();
    for (int i = 0; i < 50 && !m_hxdApi->IsConnected(); ++i)
        ::Sleep(10);
    return true;
}

BOOL CPicRunView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~WS_BORDER;
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                       ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
    return TRUE;
}

void CPicRunView::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkColor(RGB(0, 0, 0));
    // The off-screen bitmap is filled with the background colour and copied
    // back: what the engine window leaves free (the insets) is black.
    ZEL::CMemDC memDC(&dc);
}

int CPicRunView::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without the engine library the class is missing and the view stays black.
    m_wndPicRun.Create("QNRUNCTRLV5", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                       kEngineId);
    m_wndPicRun.SendSetHost(HandleValue(m_hWnd));
    m_wndPicRun.SendGlobalScripts(&m_project.m_globalScripts);
    return 0;
}

void CPicRunView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_wndPicRun.m_hWnd)
        m_wndPicRun.MoveWindow(m_insetLeft, m_insetTop, cx - m_insetRight - m_insetLeft,
                               cy - m_insetBottom - m_insetTop, TRUE);
}

BOOL CPicRunView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPicRunView::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXTMENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, GetParent());
}

bool CPicRunView::LoadPicture(const char* name)
{
    CString path = m_pictureFolder + (name ? name : "");
    CMemFile bytes(16384);
    if (!ReadWholeFile(path, bytes))
        return false;
    UINT count = static_cast<UINT>(bytes.GetLength());
    BYTE* data = bytes.Detach();
    m_wndPicRun.SendLoadPicture(HandleValue(m_hWnd), data, static_cast<int32_t>(count), m_pictureParam);
    free(data);
    return true;
}

namespace
{
// The outer size of a pop-up whose request left its size to the engine:
// the picture's size plus the frame of its kind, 400 x 300 when the engine
// tells none.
CSize PopupSizeFromEngine(HWND hPop, int kind)
{
    int32_t picture[2] = {0, 0};
    RunCtrlSend(hPop, REQ_GETPICTURESIZE, picture);
    if (picture[0] == 0 && picture[1] == 0)
        return CSize(400, 300);
    if (kind == CPicRunView::kPopupTracked)
        return CSize(picture[0] + ::GetSystemMetrics(SM_CXBORDER), picture[1] + ::GetSystemMetrics(SM_CYBORDER));
    return CSize(picture[0] + 2 * ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER) +
                     ::GetSystemMetrics(SM_CXVSCROLL),
                 picture[1] + 2 * ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER) +
                     ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL));
}
} // namespace

void CPicRunView::SetPendingPicture(const char* parameter, const char* name)
{
    if (!name)
        return;
    if (strcmp(name, m_currentPicture) == 0)
        return;
    CopyName(m_pendingPicture, name);
    CopyName(m_pictureParam, parameter);
    PostMessage(WM_LOADPENDINGPICTURE);
}

LRESULT CPicRunView::OnLoadPendingPicture(WPARAM, LPARAM)
{
    if (!m_pendingPicture[0])
        return 0;
    // The engine may ask for another picture inside the load: the name is
    // taken and cleared first, so such a request stays pending for later.
    char name[RUNCTRL_PARAM_MAX + 1];
    memcpy(name, m_pendingPicture, sizeof name);
    memset(m_pendingPicture, 0, sizeof m_pendingPicture);
    memcpy(m_currentPicture, name, sizeof m_currentPicture);
    LoadPicture(name);
    return 0;
}

int CPicRunView::OnReqNop(int, t_runctrlargs*)
{
    return 0;
}

int CPicRunView::OnReqOpenPicture(int, t_runctrlargs* params)
{
    if (params)
        SetPendingPicture(params->Text(0), params->Text(1));
    return 0;
}

int CPicRunView::OnReqOpenPopup(int, t_runctrlargs* params)
{
    if (params && params->Text(1))
        OpenPopupPicture(params, kPopupTitled);
    return 0;
}

int CPicRunView::OnReqOpenTrackedPopup(int, t_runctrlargs* params)
{
    if (params && params->Text(1) && !FindTrackedPopup(params->Text(1)))
        OpenPopupPicture(params, kPopupTracked);
    return 0;
}

int CPicRunView::OnReqCloseTrackedPopup(int, t_runctrlargs* params)
{
    if (!params || !params->Text(1))
        return 0;
    for (int32_t i = 0; i < m_trackedPopups.GetCount(); ++i)
    {
        CWinPicPop* pop = static_cast<CWinPicPop*>(m_trackedPopups.GetAt(i));
        if (strcmp(pop->m_name, params->Text(1)) == 0)
        {
            m_trackedPopups.RemoveAt(i);
            pop->PostMessage(WM_CLOSE);
            break;
        }
    }
    return 0;
}

CWinPicPop* CPicRunView::FindTrackedPopup(const char* name) const
{
    for (int32_t i = 0; i < m_trackedPopups.GetCount(); ++i)
    {
        CWinPicPop* pop = static_cast<CWinPicPop*>(m_trackedPopups.GetAt(i));
        if (strcmp(pop->m_name, name) == 0)
            return pop;
    }
    return nullptr;
}

int CPicRunView::OpenPopupPicture(t_runctrlargs* params, int kind)
{
    const char* name = params->Text(1);
    CMemFile bytes(16384);
    if (!ReadWholeFile(m_pictureFolder + name, bytes))
        return 0;

    CWinPicPop* pop = new CWinPicPop;
    pop->m_name = name;
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    if (kind == kPopupTracked)
        pop->m_pList = &m_trackedPopups;
    else
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // The view is a child: the system makes the frame the owner, so the
    // pop-ups stay above it and are destroyed before it.
    // The new window's engine may send requests of its own while it is
    // driven here, and one of them may end it: the watch tells.
    CWndWatch watch(pop->m_pWatch);
    if (!pop->CreateEx(0, "QNRUNCTRLV5", params->Text(2), style, CRect(0, 0, 0, 0), this, 0))
    {
        if (!watch.Gone())
            delete pop;
        return 0;
    }
    // A full list leaves the window open but unlisted.
    if (kind == kPopupTracked && !m_trackedPopups.Append(pop))
        pop->m_pList = nullptr;

    ::SendSetHost(pop, HandleValue(m_hWnd));
    UINT count = static_cast<UINT>(bytes.GetLength());
    BYTE* data = bytes.Detach();
    if (!watch.Gone())
        ::SendLoadPicture(pop, HandleValue(m_hWnd), data, static_cast<int32_t>(count), params->Text(0));
    free(data);

    CSize size(params->Int(5), params->Int(6));
    if (!watch.Gone() && (size.cx == 0 || size.cy == 0))
        size = PopupSizeFromEngine(pop->m_hWnd, kind);
    CPoint at(params->Int(3), params->Int(4));
    if (at.x == 0 && at.y == 0)
    {
        CRect client;
        GetClientRect(&client);
        at = CPoint((client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2);
    }
    if (!watch.Gone())
        pop->MoveWindow(at.x < 0 ? 0 : at.x, at.y < 0 ? 0 : at.y, size.cx, size.cy, TRUE);
    if (!watch.Gone())
        pop->ShowWindow(SW_SHOW);
    return 0;
}

int CPicRunView::OnReqGetViewSize(int, t_runctrlargs* params)
{
    if (!params)
        return 0;
    if (int32_t* cx = params->Ptr<int32_t>(0))
        *cx = ::GetSystemMetrics(SM_CXSCREEN);
    if (int32_t* cy = params->Ptr<int32_t>(1))
        *cy = ::GetSystemMetrics(SM_CYSCREEN);
    return 0;
}

LRESULT CPicRunView::OnRunCtrlRequest(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    if (CDbReqDispatch::IsDbRequest(req->type))
    {
        CDbReqDispatch dispatch(m_hxdApi.get(), &m_project);
        return dispatch.Dispatch(wParam, lParam);
    }
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    switch (req->type)
    {
    case REQ_NOP:
        RunCtrlAnswer(req, OnReqNop(req->param3, args));
        break;
    case REQ_OPENPICTURE:
        RunCtrlAnswer(req, OnReqOpenPicture(req->param3, args));
        break;
    case REQ_OPENPOPUP:
        RunCtrlAnswer(req, OnReqOpenPopup(req->param3, args));
        break;
    case REQ_CLOSEHOST:
        // The frame asks its question once this request has returned.
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_CLOSE);
        req->status = RUNCTRL_ACK;
        break;
    case REQ_OPENTRACKEDPOPUP:
        RunCtrlAnswer(req, OnReqOpenTrackedPopup(req->param3, args));
        break;
    case REQ_CLOSETRACKEDPOPUP:
        RunCtrlAnswer(req, OnReqCloseTrackedPopup(req->param3, args));
        break;
    case REQ_GETVIEWSIZE:
        RunCtrlAnswer(req, OnReqGetViewSize(req->param3, args));
        break;
    default:
        RunCtrlRefuse(req);
        break;
    }
    return 0;
}

void CPicRunView::OnToggleSoeTable()
{
    if (m_pWndSoe)
    {
        if (m_pWndSoe->IsWindowVisible() && !::IsIconic(m_pWndSoe->m_hWnd))
            m_pWndSoe->ShowWindow(SW_HIDE);
        else
            m_pWndSoe->ShowWindow(SW_RESTORE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    CRect place(0, (client.Height() / 3) * 2, client.Width(), client.Height() - 24);
    CWndSoe* soe = new CWndSoe(m_hxdApi.get(), &m_pWndSoe);
    if (!soe->CreateEx(0, AfxRegisterWndClass(0), "最新SOE事件表",
                       WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, place, this, 0))
    {
        // A window that reached its end has deleted itself and cleared the slot.
        if (m_pWndSoe == soe)
        {
            m_pWndSoe = nullptr;
            delete soe;
        }
    }
}

void CPicRunView::OnUpdateToggleSoeTable(CCmdUI* pCmdUI)
{
    bool shown = m_pWndSoe && m_pWndSoe->m_hWnd && m_pWndSoe->IsWindowVisible() && !::IsIconic(m_pWndSoe->m_hWnd);
    pCmdUI->SetCheck(shown ? 1 : 0);
}
