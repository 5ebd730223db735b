// The control as the engine's host: the main engine window, the project
// and picture downloads, the engine's requests and the pop-up windows.
#include "zelvorctrlctl.h"

#include "dbreqdispatch.h"
#include "runctrl.h"
#include "urlencode.h"
#include "winpicpop.h"
#include "wndwatch.h"

#include <vector>

namespace
{
const DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
const DWORD kTopStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
static_assert(kChildStyle == 0x52000000, "child engine window style");
static_assert(kTopStyle == 0x82cc0000, "top-level pop-up style");

void CopyText(char* out, size_t size, const char* in)
{
    size_t n = in ? strlen(in) : 0;
    if (n >= size)
        n = size - 1;
    if (n)
        memcpy(out, in, n);
    out[n] = 0;
}

// The whole of a memory file, read in pieces of 4096 bytes.
std::vector<BYTE> ReadAll(CFile& file)
{
    std::vector<BYTE> block;
    file.SeekToBegin();
    BYTE buf[4096];
    for (;;)
    {
        UINT n = file.Read(buf, sizeof buf);
        if (n == 0)
            break;
        block.insert(block.end(), buf, buf + n);
    }
    return block;
}
} // namespace

void CZelvorctrlCtrl::SendBrowserHost(CWnd* pEngine)
{
    if (!pEngine || !pEngine->m_hWnd)
        return;
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = REQ_BROWSERHOST;
    RunCtrlSendReq(pEngine->m_hWnd, req);
}

CString CZelvorctrlCtrl::GetPageUrl()
{
    CString url;
    if (!m_pClientSite)
        return url;
    IMoniker* mk = nullptr;
    if (FAILED(m_pClientSite->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &mk)) || !mk)
        return url;
    IBindCtx* ctx = nullptr;
    LPOLESTR name = nullptr;
    if (SUCCEEDED(::CreateBindCtx(0, &ctx)) && SUCCEEDED(mk->GetDisplayName(ctx, nullptr, &name)) && name)
    {
        int n = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1)
        {
            char* p = url.GetBuffer(n);
            ::WideCharToMultiByte(CP_ACP, 0, name, -1, p, n, nullptr, nullptr);
            url.ReleaseBuffer();
        }
        ::CoTaskMemFree(name);
    }
    if (ctx)
        ctx->Release();
    mk->Release();
    return url;
}

CString CZelvorctrlCtrl::ProjectUrlForPage(const CString& encoded)
{
    if (encoded.IsEmpty())
        return encoded; // no project: not the page itself
    CString page = GetPageUrl();
    // Without the page's moniker there is nothing to hold the project to.
    if (page.IsEmpty())
        return encoded;
    std::vector<WCHAR> base(static_cast<size_t>(page.GetLength()) + 1),
        rel(static_cast<size_t>(encoded.GetLength()) + 1);
    ::MultiByteToWideChar(CP_ACP, 0, page, -1, base.data(), static_cast<int>(base.size()));
    ::MultiByteToWideChar(CP_ACP, 0, encoded, -1, rel.data(), static_cast<int>(rel.size()));
    WCHAR combined[2048];
    DWORD n = 0;
    if (FAILED(::CoInternetCombineUrl(base.data(), rel.data(), 0, combined, 2048, &n, 0)))
        return CString();
    char narrow[4096];
    if (!::WideCharToMultiByte(CP_ACP, 0, combined, -1, narrow, sizeof narrow, nullptr, nullptr))
        return CString();
    // Any page could otherwise make the control log in to another plant's
    // database with the credentials its project file holds.
    return SameOrigin(narrow, page) ? CString(narrow) : CString();
}

int CZelvorctrlCtrl::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (COleControl::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc(m_res_left, m_res_top, m_view_cx - m_res_right, m_view_cy - m_res_bottom);
    m_mainEngine.Create("QNRUNCTRLV5", nullptr, kChildStyle, rc, this, 1000);
    SendBrowserHost(&m_mainEngine);
    m_mainEngine.SendSetHost(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd)));
    if (m_lReadyState != READYSTATE_LOADING)
        InternalSetReadyState(READYSTATE_LOADING);
    if (m_bProjectLoaded)
    {
        // A window made again after the project loaded: the new engine
        // window gets what the old one had.
        SendProjectToEngine();
        char name[512], param[512];
        CopyText(name, sizeof name, m_szCurMainPic);
        CopyText(param, sizeof param, m_szCurParam);
        m_szCurMainPic[0] = 0;
        if (name[0])
            OpenMainPicture(param, name);
    }
    CString url = ProjectUrlForPage(EncodeUrl(m_sprjfile));
    if (!url.IsEmpty())
        Load(url, m_prjData);
    return 0;
}

void CZelvorctrlCtrl::SendProjectToEngine()
{
    m_mainEngine.SendGlobalScripts(&m_project.m_globalScripts);
}

void CZelvorctrlCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_mainEngine.m_hWnd && cx && cy)
        m_mainEngine.MoveWindow(m_res_left, m_res_top, m_view_cx - m_res_right - m_res_left,
                                m_view_cy - m_res_bottom - m_res_top, TRUE);
}

void CZelvorctrlCtrl::OnDestroy()
{
    // What arrives without a window could only open an ownerless pop-up or
    // post to no window. The current main picture stays recorded: a window
    // made again asks for it, and for the project, anew.
    StopDownloads();
    // Each pop-up unlists itself inside the send: the map is copied first.
    std::vector<HWND> windows;
    POSITION pos = m_topPopups.GetStartPosition();
    while (pos)
    {
        HWND key, value;
        m_topPopups.GetNextAssoc(pos, key, value);
        windows.push_back(key);
    }
    m_topPopups.RemoveAll();
    for (HWND h : windows)
        if (::IsWindow(h))
            ::SendMessageA(h, WM_CLOSE, 0, 0);
    CWnd::OnDestroy();
}

// Downloads

void CZelvorctrlCtrl::StopDownloads()
{
    m_prjData.Close();
    for (CAsynPic& slot : m_picSlots)
    {
        slot.m_bBusy = 0; // so that its end is no failed request
        slot.Close();
        slot.ResetData();
    }
}

void CZelvorctrlCtrl::SetPictureBaseUrl(LPCSTR lpszProjectUrl)
{
    if (m_bProjectLoaded)
        return;
    m_strPicBaseUrl = PictureBaseUrl(lpszProjectUrl);
}

void CZelvorctrlCtrl::OnProjectLoaded(CAsynData* pData)
{
    SetPictureBaseUrl(pData->GetUrl());
    pData->m_data.SeekToBegin();
    if (m_bProjectLoaded)
        return;
    int result;
    try
    {
        result = m_project.Load(&pData->m_data);
    }
    catch (CException* e)
    {
        // A file cut short or malformed: no project, no picture.
        e->Delete();
        return;
    }
    if (result != 0)
        return;
    SendProjectToEngine();
    m_project.BuildLocalValues(m_project.m_localTags);
    if (!m_hxdApi->LoadClientLibrary(m_project.m_dbConArgs))
        return;
    m_hxdApi->StartConnect();
    for (int i = 0; i < 50 && !m_hxdApi->IsConnected(); ++i)
        ::Sleep(10);
    m_bProjectLoaded = 1;
    if (m_szCurMainPic[0])
    {
        char name[512];
        CopyText(name, sizeof name, m_szCurMainPic);
        m_szCurMainPic[0] = 0;
        OpenMainPicture("", name);
    }
    OpenMainPicture("", m_spicname);
}

CAsynPic* CZelvorctrlCtrl::FindFreePictureSlot()
{
    for (CAsynPic& slot : m_picSlots)
        if (!slot.m_bBusy)
        {
            slot.Close();
            slot.ResetData();
            slot.m_bBusy = 1;
            return &slot;
        }
    return nullptr;
}

void CZelvorctrlCtrl::StartPictureDownload(CAsynPic* pSlot, const char* lpszName, int nKind)
{
    CString url = EncodeUrl(m_strPicBaseUrl + lpszName);
    pSlot->m_nKind = nKind;
    if (nKind == 0)
    {
        pSlot->m_strName = lpszName;
        pSlot->m_nRequest = m_nMainRequest;
        CopyText(pSlot->m_szParam, sizeof pSlot->m_szParam, m_szCurParam);
    }
    // A download that could not even start ends here.
    if (!Load(url, *pSlot) && pSlot->m_bBusy)
    {
        pSlot->m_bBusy = 0;
        if (nKind == 0)
            OnMainPictureFailed(pSlot);
    }
}

void CZelvorctrlCtrl::OpenMainPicture(const char* lpszParam, const char* lpszName)
{
    if (!m_bProjectLoaded || !lpszName)
        return;
    // The picture asked for is on its way or shown already.
    if (strcmp(lpszName, m_szCurMainPic) == 0 && !m_bMainRequestLost)
        return;
    CopyText(m_szCurMainPic, sizeof m_szCurMainPic, lpszName);
    CopyText(m_szCurParam, sizeof m_szCurParam, lpszParam ? lpszParam : "");
    ++m_nMainRequest;
    m_bMainRequestLost = 0;
    CAsynPic* slot = FindFreePictureSlot();
    if (!slot)
    {
        // Dropped: the name stays recorded, and the same request may be
        // made again.
        m_bMainRequestLost = 1;
        return;
    }
    StartPictureDownload(slot, m_szCurMainPic, 0);
}

bool CZelvorctrlCtrl::NewerMainPictureOnItsWay(int nRequest) const
{
    for (const CAsynPic& slot : m_picSlots)
        if (slot.m_bBusy && slot.m_nKind == 0 && slot.m_nRequest > nRequest)
            return true;
    return false;
}

void CZelvorctrlCtrl::ShowMainPicture(const std::vector<BYTE>& bytes, const char* lpszParam, int nRequest)
{
    m_nMainShown = nRequest;
    if (m_nHeldRequest <= nRequest)
    {
        m_nHeldRequest = 0;
        m_heldMainPic.clear();
    }
    CopyText(m_szMainPicParam, sizeof m_szMainPicParam, lpszParam);
    m_mainPicBytes.SetLength(0);
    if (!bytes.empty())
        m_mainPicBytes.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    PostMessage(WM_USER + 1);
}

void CZelvorctrlCtrl::OnMainPictureArrived(CAsynPic* pSlot)
{
    int request = pSlot->m_nRequest;
    if (request <= m_nMainShown)
        return;
    std::vector<BYTE> block = ReadAll(pSlot->m_data);
    if (!NewerMainPictureOnItsWay(request))
        ShowMainPicture(block, pSlot->m_szParam, request);
    else if (request > m_nHeldRequest)
    {
        m_nHeldRequest = request;
        m_heldMainPic.swap(block);
        CopyText(m_szHeldParam, sizeof m_szHeldParam, pSlot->m_szParam);
    }
}

void CZelvorctrlCtrl::OnMainPictureFailed(CAsynPic* pSlot)
{
    // The same request may be made again.
    if (pSlot->m_nRequest == m_nMainRequest)
        m_bMainRequestLost = 1;
    // Nothing newer than the held picture can come now.
    if (m_nHeldRequest > m_nMainShown && !NewerMainPictureOnItsWay(m_nHeldRequest))
    {
        std::vector<BYTE> held;
        held.swap(m_heldMainPic);
        ShowMainPicture(held, m_szHeldParam, m_nHeldRequest);
    }
}

LRESULT CZelvorctrlCtrl::OnMainPictureLoaded(WPARAM, LPARAM)
{
    if (!m_bProjectLoaded)
        return 0;
    std::vector<BYTE> block = ReadAll(m_mainPicBytes);
    m_mainEngine.SendLoadPicture(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd)), block.data(),
                                 static_cast<int32_t>(block.size()), m_szMainPicParam);
    return 0;
}

int CZelvorctrlCtrl::RequestPopupPicture(const t_runctrlargs* pArgs, int bChild)
{
    // Without a name the picture folder itself would be fetched.
    const char* name = pArgs->Text(1);
    if (!name || !*name)
        return 0;
    CAsynPic* slot = FindFreePictureSlot();
    if (!slot)
        return 0;
    const char* param = pArgs->Text(0);
    CopyText(slot->m_szParam, sizeof slot->m_szParam, param && *param ? param : "");
    slot->m_strName = name;
    slot->m_strTitle = pArgs->Text(2) ? pArgs->Text(2) : "";
    slot->m_x = pArgs->Int(3);
    slot->m_y = pArgs->Int(4);
    slot->m_cx = pArgs->Int(5);
    slot->m_cy = pArgs->Int(6);
    slot->m_bChild = static_cast<BYTE>(bChild ? 1 : 0);
    StartPictureDownload(slot, name, 1);
    return 1;
}

int CZelvorctrlCtrl::OpenPopupFromSlot(CAsynPic* pSlot)
{
    if (!m_bProjectLoaded)
        return 0;
    CWinPicPop* pop = new CWinPicPop;
    // A window that refuses its creation, or that its engine ends inside a
    // request sent to it here, has deleted its object.
    CWndWatch watch(pop->m_pWatch);
    pop->m_strPicName = pSlot->m_strName;
    BOOL ok;
    if (pSlot->m_bChild)
    {
        pop->m_pChildList = &m_childPopups;
        ok = pop->CreateEx(0, "QNRUNCTRLV5", pSlot->m_strTitle, kChildStyle, 0, 0, 0, 0, m_hWnd, nullptr);
        // A window that does not fit the list is still shown.
        if (ok)
            m_childPopups.Append(pop);
    }
    else
    {
        pop->m_pTopMap = &m_topPopups;
        HWND parent = ::GetParent(m_hWnd);
        ok = pop->CreateEx(0, "QNRUNCTRLV5", pSlot->m_strTitle, kTopStyle, 0, 0, 0, 0, parent, nullptr);
        if (ok)
            m_topPopups.SetAt(pop->m_hWnd, pop->m_hWnd);
    }
    if (!ok)
    {
        if (!watch.Gone())
            delete pop;
        return 0;
    }
    std::vector<BYTE> block = ReadAll(pSlot->m_data);
    SendBrowserHost(pop);
    if (watch.Gone())
        return 0;
    SendLoadPicture(pop, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd)), block.data(),
                    static_cast<int32_t>(block.size()), pSlot->m_szParam);
    if (watch.Gone())
        return 0;

    int cx = pSlot->m_cx, cy = pSlot->m_cy;
    if (cx == 0 || cy == 0)
    {
        int32_t size[2] = {0, 0};
        RunCtrlSend(pop->m_hWnd, REQ_GETPICTURESIZE, size);
        if (watch.Gone())
            return 0;
        if (size[0] == 0 && size[1] == 0)
        {
            cx = 400;
            cy = 300;
        }
        else if (pSlot->m_bChild)
        {
            cx = size[0] + ::GetSystemMetrics(SM_CXBORDER);
            cy = size[1] + ::GetSystemMetrics(SM_CYBORDER);
        }
        else
        {
            cx = size[0] + 2 * ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER) +
                 ::GetSystemMetrics(SM_CXVSCROLL);
            cy = size[1] + 2 * ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER) +
                 ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL);
        }
    }
    int x = pSlot->m_x, y = pSlot->m_y;
    bool centred = x == 0 && y == 0;
    if (centred)
    {
        CRect client;
        GetClientRect(&client);
        x = (client.Width() - cx) / 2;
        y = (client.Height() - cy) / 2;
    }
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (!pSlot->m_bChild && centred)
    {
        // A top-level window's given place is on the screen, as the desktop
        // places it; only its centre over the control is the control's.
        POINT pt = {x, y};
        ::ClientToScreen(m_hWnd, &pt);
        x = pt.x;
        y = pt.y;
    }
    pop->MoveWindow(x, y, cx, cy, TRUE);
    pop->ShowWindow(SW_SHOW);
    return 1;
}

// The engine's requests

LRESULT CZelvorctrlCtrl::OnRunCtrlReq(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    switch (req->type)
    {
    case REQ_NOP:
        RunCtrlAnswer(req, 0);
        break;
    case REQ_OPENPICTURE:
        OpenMainPicture(args ? args->Text(0) : nullptr, args ? args->Text(1) : nullptr);
        RunCtrlAnswer(req, 0);
        break;
    case REQ_OPENPOPUP:
        if (args)
            RequestPopupPicture(args, 0);
        RunCtrlAnswer(req, 0);
        break;
    case REQ_CLOSEHOST: {
        HWND parent = ::GetParent(m_hWnd);
        if (parent)
            ::PostMessageA(parent, WM_CLOSE, 0, 0);
        req->status = RUNCTRL_ACK;
        break;
    }
    case REQ_OPENTRACKEDPOPUP: {
        const char* name = args ? args->Text(1) : nullptr;
        bool open = false;
        for (int32_t i = 0; name && i < m_childPopups.GetCount() && !open; ++i)
            open = static_cast<CWinPicPop*>(m_childPopups.GetAt(i))->m_strPicName == name;
        if (args && !open)
            RequestPopupPicture(args, 1);
        RunCtrlAnswer(req, 0);
        break;
    }
    case REQ_CLOSETRACKEDPOPUP: {
        const char* name = args ? args->Text(1) : nullptr;
        for (int32_t i = 0; name && i < m_childPopups.GetCount(); ++i)
        {
            CWinPicPop* pop = static_cast<CWinPicPop*>(m_childPopups.GetAt(i));
            if (pop->m_strPicName == name)
            {
                m_childPopups.RemoveAt(i);
                pop->PostMessage(WM_CLOSE);
                break;
            }
        }
        RunCtrlAnswer(req, 0);
        break;
    }
    case REQ_GETVIEWSIZE:
        if (args)
        {
            if (int32_t* cx = args->Ptr<int32_t>(0))
                *cx = m_view_cx;
            if (int32_t* cy = args->Ptr<int32_t>(1))
                *cy = m_view_cy;
        }
        RunCtrlAnswer(req, 0);
        break;
    default:
        if (CDbReqDispatch::IsDbRequest(req->type))
        {
            CDbReqDispatch dispatch(m_hxdApi.get(), &m_project);
            return dispatch.Dispatch(wParam, lParam);
        }
        RunCtrlRefuse(req);
        break;
    }
    return 0;
}

void CZelvorctrlCtrl::OnResetState()
{
    m_bProjectLoaded = 0;
    m_sprjfile = "";
    m_strPicBaseUrl = "";
    m_spicname = "";
    m_szCurMainPic[0] = 0;
    m_szCurParam[0] = 0;
    m_bMainRequestLost = 0;
    m_nHeldRequest = 0;
    m_heldMainPic.clear();
    m_prjData.ResetData();
    for (CAsynPic& slot : m_picSlots)
    {
        slot.ResetData();
        slot.m_bBusy = 0;
    }
    COleControl::OnResetState();
}
