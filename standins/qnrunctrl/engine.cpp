#include "engine.h"

#include "journal.h"
#include "plugcall.h"

#include <stdio.h>
#include <string.h>

namespace qnengine
{

HINSTANCE g_instance = nullptr;
const char kClassName[] = "QNRUNCTRLV5";

namespace
{

const UINT_PTR kValueTimer = 1;
// Posted to itself after a picture is loaded: the first reads come after
// the host's REQ_LOADPICTURE has returned, not inside it.
const UINT WM_QN_READNOW = WM_APP + 1;

const char* RequestName(uint32_t code)
{
    switch (code)
    {
    case REQ_SETHOST:
        return "SETHOST";
    case REQ_SETGLOBALSCRIPTS:
        return "SETGLOBALSCRIPTS";
    case REQ_BROWSERHOST:
        return "BROWSERHOST";
    case REQ_LOADPICTURE:
        return "LOADPICTURE";
    case REQ_GETPICTURESIZE:
        return "GETPICTURESIZE";
    case REQ_NOP:
        return "NOP";
    case REQ_OPENPICTURE:
        return "OPENPICTURE";
    case REQ_OPENPOPUP:
        return "OPENPOPUP";
    case REQ_CLOSEHOST:
        return "CLOSEHOST";
    case REQ_OPENTRACKEDPOPUP:
        return "OPENTRACKEDPOPUP";
    case REQ_CLOSETRACKEDPOPUP:
        return "CLOSETRACKEDPOPUP";
    case REQ_GETVIEWSIZE:
        return "GETVIEWSIZE";
    case REQ_READREAL:
        return "READREAL";
    case REQ_WRITELOCALVAL:
        return "WRITELOCALVAL";
    case REQ_READLOCALVAL:
        return "READLOCALVAL";
    case REQ_TAGGETATTR:
        return "TAGGETATTR";
    case REQ_READHIS:
        return "READHIS";
    case REQ_PLUG_EVENT:
        return "PLUG_EVENT";
    default:
        return "OTHER";
    }
}

std::string JournalLine(HWND hwnd, const char* dir, const t_runctrlreq& req, const std::string& fields)
{
    std::string line = JournalHex(hwnd) + " " + dir + " " + std::to_string(req.type) + " " + RequestName(req.type);
    if (!fields.empty())
        line += " " + fields;
    line += req.status == RUNCTRL_ACK ? " -> ack" : " -> none";
    line += " result=" + std::to_string(req.result);
    return line;
}

double ValueOf(const CBaseVal& v)
{
    switch (v.type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        return v.value.i32;
    case TT_FLOAT32:
        return v.value.f32;
    case TT_INT64:
        return static_cast<double>(v.value.i64);
    case TT_FLOAT64:
        return v.value.f64;
    default:
        return 0;
    }
}

// "12.50 Q0": the value by its type and the quality byte.
std::string ShowValue(const CBaseVal& v, int digits)
{
    char buf[64];
    if (v.type == TT_DIGITAL || v.type == TT_INT32 || v.type == TT_INT64)
        snprintf(buf, sizeof buf, "%.0f Q%d", ValueOf(v), v.quality);
    else if (v.type == TT_FLOAT32 || v.type == TT_FLOAT64)
        snprintf(buf, sizeof buf, "%.*f Q%d", digits, ValueOf(v), v.quality);
    else
        snprintf(buf, sizeof buf, "? Q%d", v.quality);
    return buf;
}

std::string ShowFailure(int result)
{
    return "#" + std::to_string(result);
}

// Tenths of a second since 1970 of the local calendar time.
int64_t LocalTimeStamp()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    FILETIME ft;
    if (!::SystemTimeToFileTime(&st, &ft))
        return -1;
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    return static_cast<int64_t>((u.QuadPart - 116444736000000000ULL) / 1000000ULL);
}

COLORREF Rgb(uint32_t c)
{
    return static_cast<COLORREF>(c & 0xFFFFFF);
}

} // namespace

CEngineWnd::CEngineWnd(HWND hwnd) : m_hwnd(hwnd)
{
    m_font = ::CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "WenQuanYi Micro Hei");
}

CEngineWnd::~CEngineWnd()
{
    if (m_font)
        ::DeleteObject(m_font);
}

bool CEngineWnd::StillThere(HWND hwnd, const CEngineWnd* self)
{
    return FromHandle(hwnd) == self;
}

CEngineWnd* CEngineWnd::FromHandle(HWND hwnd)
{
    if (!hwnd || !::IsWindow(hwnd))
        return nullptr;
    char name[32] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    if (strcmp(name, kClassName) != 0)
        return nullptr;
    return reinterpret_cast<CEngineWnd*>(::GetWindowLongPtrA(hwnd, 0));
}

LRESULT CALLBACK CEngineWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // No exception may leave into the system's frames.
    try
    {
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new CEngineWnd(hwnd)));
        CEngineWnd* self = reinterpret_cast<CEngineWnd*>(::GetWindowLongPtrA(hwnd, 0));
        if (!self)
            return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        if (msg == WM_NCDESTROY)
        {
            ::SetWindowLongPtrA(hwnd, 0, 0);
            delete self;
            return ::DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        return self->OnMessage(msg, wParam, lParam);
    }
    catch (...)
    {
        if (msg == WM_NCCREATE)
            return FALSE;
        if (msg == WM_CREATE)
            return -1;
        if (msg == WM_PAINT)
            ::ValidateRect(hwnd, nullptr);
        return 0;
    }
}

LRESULT CEngineWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_RUNCTRL_REQ:
        return OnRunCtrlReq(wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kValueTimer)
            ReadValues();
        return 0;
    case WM_QN_READNOW:
        ReadValues();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            OnButton(static_cast<int>(LOWORD(wParam)) - kButtonIdBase);
        return 0;
    case WM_DESTROY:
        ::KillTimer(m_hwnd, kValueTimer);
        UnloadPlugins();
        JournalWrite(JournalHex(m_hwnd) + " destroyed");
        return 0;
    }
    return ::DefWindowProcA(m_hwnd, msg, wParam, lParam);
}

LRESULT CEngineWnd::OnRunCtrlReq(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
    {
        // Nothing in a record that fails the check can be trusted or touched.
        JournalWrite(JournalHex(m_hwnd) + " recv ? guard-mismatch");
        return 0;
    }
    std::string fields;
    if (!OnHostRequest(*req, fields))
    {
        RunCtrlRefuse(req);
        if (fields.empty())
            fields = "params=" + JournalHex(req->params);
    }
    JournalWrite(JournalLine(m_hwnd, "recv", *req, fields));
    return 0;
}

bool CEngineWnd::OnHostRequest(t_runctrlreq& req, std::string& fields)
{
    switch (req.type)
    {
    case REQ_SETHOST:
        m_host = reinterpret_cast<HWND>(req.params);
        fields = "host=" + JournalHex(req.params);
        RunCtrlAnswer(&req, 0);
        return true;
    case REQ_SETGLOBALSCRIPTS:
        m_scripts = req.params;
        fields = "scripts=" + JournalHex(req.params);
        RunCtrlAnswer(&req, 0);
        return true;
    case REQ_BROWSERHOST:
        m_browserHost = true;
        RunCtrlAnswer(&req, 0);
        return true;
    case REQ_LOADPICTURE: {
        const t_runctrlpic* pic = static_cast<const t_runctrlpic*>(req.params);
        if (!pic)
        {
            fields = "params=0x00000000";
            RunCtrlAnswer(&req, 1);
            return true;
        }
        LoadPicture(*pic, fields);
        RunCtrlAnswer(&req, m_loaded ? 0 : 1);
        return true;
    }
    case REQ_GETPICTURESIZE: {
        int32_t* size = static_cast<int32_t*>(req.params);
        if (size)
        {
            size[0] = m_picture.width;
            size[1] = m_picture.height;
        }
        fields = "size=" + std::to_string(m_picture.width) + "x" + std::to_string(m_picture.height);
        RunCtrlAnswer(&req, size ? 0 : 1);
        return true;
    }
    case REQ_TAGGETATTR:
    case REQ_READREAL:
    case REQ_READHIS:
        return ForwardPluginRequest(req, fields);
    case REQ_PLUG_EVENT:
        OnPluginEvent(req, fields);
        return true;
    default:
        return false;
    }
}

// The host frees the bytes and the record as soon as the call returns, so
// everything kept is copied here.
void CEngineWnd::LoadPicture(const t_runctrlpic& pic, std::string& fields)
{
    m_parameter.assign(pic.parameter, strnlen(pic.parameter, sizeof pic.parameter - 1));
    fields = "owner=" + JournalHex(reinterpret_cast<void*>(static_cast<uintptr_t>(pic.owner))) +
             " count=" + std::to_string(pic.count) + " param=" + JournalQuote(m_parameter.c_str());

    ::KillTimer(m_hwnd, kValueTimer);
    UnloadPlugins();
    DestroyButtons();
    CPicture parsed;
    std::string error;
    bool ok = pic.bytes && pic.count >= 0 &&
              ParsePicture(static_cast<const char*>(pic.bytes), static_cast<size_t>(pic.count), parsed, error);
    if (ok)
    {
        m_picture = parsed;
        m_error.clear();
        fields += " picture=ok";
    }
    else
    {
        m_picture = CPicture();
        m_error = pic.bytes ? error : "no picture bytes";
        fields += " picture=" + JournalQuote(m_error.c_str());
    }
    m_loaded = ok;
    ++m_generation;
    m_texts.assign(m_picture.items.size(), "----");
    m_lit.assign(m_picture.items.size(), 0);
    CreateButtons();
    LoadPlugins();
    if (m_picture.HasValueFields())
    {
        ::SetTimer(m_hwnd, kValueTimer, static_cast<UINT>(m_picture.interval), nullptr);
        ::PostMessageA(m_hwnd, WM_QN_READNOW, 0, 0);
    }
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CEngineWnd::CreateButtons()
{
    m_buttons.assign(m_picture.items.size(), nullptr);
    for (size_t k = 0; k < m_picture.items.size(); ++k)
    {
        const CPicItem& item = m_picture.items[k];
        if (item.kind != EPicItem::Button && item.kind != EPicItem::SetLocal)
            continue;
        HWND b = ::CreateWindowExA(
            0, "BUTTON", item.text.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, item.x, item.y, item.cx, item.cy,
            m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonIdBase + k)), g_instance, nullptr);
        if (b && m_font)
            ::SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        m_buttons[k] = b;
    }
}

void CEngineWnd::DestroyButtons()
{
    for (HWND b : m_buttons)
        if (b)
            ::DestroyWindow(b);
    m_buttons.clear();
}

void CEngineWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hwnd, &ps);
    if (!dc)
        return;
    Draw(dc);
    ::EndPaint(m_hwnd, &ps);
}

void CEngineWnd::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    HBRUSH back = ::CreateSolidBrush(Rgb(m_picture.background));
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);

    HGDIOBJ oldFont = m_font ? ::SelectObject(dc, m_font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    if (!m_error.empty())
    {
        ::SetTextColor(dc, RGB(255, 0, 0));
        RECT r = client;
        ::InflateRect(&r, -4, -4);
        ::DrawTextA(dc, m_error.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    }
    for (size_t k = 0; k < m_picture.items.size(); ++k)
    {
        const CPicItem& item = m_picture.items[k];
        RECT r = {item.x, item.y, item.x + item.cx, item.y + item.cy};
        switch (item.kind)
        {
        case EPicItem::Rect:
            if (item.hasFill)
            {
                HBRUSH b = ::CreateSolidBrush(Rgb(item.fill));
                ::FillRect(dc, &r, b);
                ::DeleteObject(b);
            }
            if (item.hasBorder)
            {
                HBRUSH b = ::CreateSolidBrush(Rgb(item.border));
                ::FrameRect(dc, &r, b);
                ::DeleteObject(b);
            }
            break;
        case EPicItem::Text:
            ::SetTextColor(dc, Rgb(item.color));
            ::DrawTextA(dc, item.text.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        case EPicItem::Value:
        case EPicItem::Local: {
            HBRUSH b = ::CreateSolidBrush(item.hasFill ? Rgb(item.fill) : RGB(255, 255, 255));
            ::FillRect(dc, &r, b);
            ::DeleteObject(b);
            ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            ::SetTextColor(dc, Rgb(item.color));
            std::string text = item.text.empty() ? m_texts[k] : item.text + " " + m_texts[k];
            RECT t = r;
            ::InflateRect(&t, -3, 0);
            ::DrawTextA(dc, text.c_str(), -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        }
        case EPicItem::Indicator: {
            HBRUSH b = ::CreateSolidBrush(Rgb(m_lit[k] ? item.onColor : item.offColor));
            ::FillRect(dc, &r, b);
            ::DeleteObject(b);
            ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            ::SetTextColor(dc, Rgb(item.color));
            ::DrawTextA(dc, m_texts[k].c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        }
        default:
            break; // buttons are child windows
        }
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

HWND CEngineWnd::Target() const
{
    if (m_host && ::IsWindow(m_host))
        return m_host;
    return ::GetParent(m_hwnd);
}

bool CEngineWnd::SendToHost(t_runctrlreq& req, const std::string& fields)
{
    bool acked = RunCtrlSendReq(Target(), req);
    JournalWrite(JournalLine(m_hwnd, "send", req, fields));
    return acked;
}

void CEngineWnd::OnButton(int k)
{
    if (k < 0 || static_cast<size_t>(k) >= m_picture.items.size())
        return;
    // The handlers below may re-enter this window (a host that loads a new
    // picture inside the call), so the item is copied first.
    const CPicItem item = m_picture.items[k];
    if (item.kind == EPicItem::SetLocal)
    {
        WriteLocal(item);
        return;
    }
    if (item.kind != EPicItem::Button)
        return;
    if (item.action == EPicAction::PlugCall)
    {
        CallPlugin(item);
        return;
    }
    if (item.action == EPicAction::LoadScript)
    {
        RunLoadScript();
        return;
    }
    if (item.action == EPicAction::CloseWindow)
    {
        CloseOwnWindow();
        return;
    }

    CRunCtrlArgs<7> args;
    t_runctrlreq req = {};
    std::string fields;
    switch (item.action)
    {
    case EPicAction::Open:
        req.type = REQ_OPENPICTURE;
        args->SetPtr(0, item.param.c_str());
        args->SetPtr(1, item.picture.c_str());
        fields = "param=" + JournalQuote(item.param.c_str()) + " picture=" + JournalQuote(item.picture.c_str());
        break;
    case EPicAction::Popup:
    case EPicAction::TrackedPopup:
        req.type = item.action == EPicAction::Popup ? REQ_OPENPOPUP : REQ_OPENTRACKEDPOPUP;
        args->SetPtr(0, item.param.c_str());
        args->SetPtr(1, item.picture.c_str());
        args->SetPtr(2, item.title.c_str());
        for (int i = 0; i < 4; ++i)
            args->SetInt(3 + i, item.at[i]);
        fields = "param=" + JournalQuote(item.param.c_str()) + " picture=" + JournalQuote(item.picture.c_str()) +
                 " title=" + JournalQuote(item.title.c_str()) + " at=" + std::to_string(item.at[0]) + "," +
                 std::to_string(item.at[1]) + "," + std::to_string(item.at[2]) + "," + std::to_string(item.at[3]);
        break;
    case EPicAction::ClosePopup:
        req.type = REQ_CLOSETRACKEDPOPUP;
        args->SetPtr(1, item.picture.c_str());
        fields = "picture=" + JournalQuote(item.picture.c_str());
        break;
    case EPicAction::CloseHost:
        req.type = REQ_CLOSEHOST;
        break;
    default:
        return;
    }
    req.params = item.action == EPicAction::CloseHost ? nullptr : args.Get();
    SendToHost(req, fields);
}

// A host keeps no handle of a titled pop-up and has no request to close one,
// so the engine closes its own window, as the caption's close box does.
// Posted: the button's click is still on the stack.
void CEngineWnd::CloseOwnWindow()
{
    if (::GetWindowLongA(m_hwnd, GWL_STYLE) & WS_CHILD)
    {
        JournalWrite(JournalHex(m_hwnd) + " closewindow -> not a top-level window");
        return;
    }
    ::PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
    JournalWrite(JournalHex(m_hwnd) + " closewindow -> posted");
}

void CEngineWnd::ReadValues()
{
    // Copied: a host may load another picture inside one of these calls.
    const std::vector<CPicItem> items = m_picture.items;
    const unsigned generation = m_generation;
    const HWND hwnd = m_hwnd;
    const HWND target = Target();
    std::vector<size_t> dbIndex;
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].kind == EPicItem::Value || items[k].kind == EPicItem::Indicator)
            dbIndex.push_back(k);

    std::vector<std::string> texts(items.size());
    std::vector<char> lit(items.size(), 0);
    if (!dbIndex.empty())
    {
        std::vector<rec_tagval> recs(dbIndex.size());
        std::string names;
        for (size_t i = 0; i < dbIndex.size(); ++i)
        {
            memset(&recs[i], 0, sizeof recs[i]);
            strncpy(recs[i].name, items[dbIndex[i]].tag.c_str(), sizeof recs[i].name - 1);
            recs[i].val.status = 1;
            names += (i ? "," : "") + JournalQuote(recs[i].name);
        }
        CRunCtrlArgs<2> args;
        args->SetPtr(0, recs.data());
        args->SetInt(1, static_cast<int32_t>(recs.size()));
        t_runctrlreq req = {};
        req.type = REQ_READREAL;
        req.params = args.Get();
        bool acked = RunCtrlSendReq(target, req);
        int result = acked ? req.result : 1;
        std::string shown;
        for (size_t i = 0; i < dbIndex.size(); ++i)
        {
            const CPicItem& item = items[dbIndex[i]];
            if (item.kind == EPicItem::Indicator)
            {
                lit[dbIndex[i]] = result == 0 && ValueOf(recs[i].val) != 0;
                texts[dbIndex[i]] = result != 0 ? ShowFailure(result) : lit[dbIndex[i]] ? item.onText : item.offText;
            }
            else
                texts[dbIndex[i]] = result == 0 ? ShowValue(recs[i].val, item.digits) : ShowFailure(result);
            shown += (i ? "," : "") + texts[dbIndex[i]];
        }
        JournalWrite(JournalLine(hwnd, "send", req,
                                 "count=" + std::to_string(recs.size()) + " tags=" + names +
                                     " shown=" + JournalQuote(shown.c_str())));
        if (!StillThere(hwnd, this))
            return; // destroyed inside the host's answer
    }
    for (size_t k = 0; k < items.size(); ++k)
    {
        if (items[k].kind != EPicItem::Local)
            continue;
        CBaseVal val = {};
        CRunCtrlArgs<2> args;
        args->SetPtr(0, items[k].tag.c_str());
        args->SetPtr(1, &val);
        t_runctrlreq req = {};
        req.type = REQ_READLOCALVAL;
        req.params = args.Get();
        bool acked = RunCtrlSendReq(target, req);
        int result = acked ? req.result : 1;
        texts[k] = result == 0 ? ShowValue(val, items[k].digits) : ShowFailure(result);
        JournalWrite(
            JournalLine(hwnd, "send", req,
                        "tag=" + JournalQuote(items[k].tag.c_str()) + " shown=" + JournalQuote(texts[k].c_str())));
        if (!StillThere(hwnd, this))
            return;
    }
    // Only when the picture did not change meanwhile.
    if (generation == m_generation)
    {
        for (size_t k = 0; k < texts.size(); ++k)
            if (!texts[k].empty() || items[k].kind == EPicItem::Indicator)
            {
                m_texts[k] = texts[k];
                m_lit[k] = lit[k];
            }
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }
}

void CEngineWnd::WriteLocal(const CPicItem& item)
{
    CBaseVal val = {};
    val.time = LocalTimeStamp();
    val.type = TT_FLOAT64;
    val.value.f64 = item.value;
    CRunCtrlArgs<2> args;
    args->SetPtr(0, item.tag.c_str());
    args->SetPtr(1, &val);
    t_runctrlreq req = {};
    req.type = REQ_WRITELOCALVAL;
    req.params = args.Get();
    char v[40];
    snprintf(v, sizeof v, "%g", item.value);
    HWND hwnd = m_hwnd;
    SendToHost(req, "tag=" + JournalQuote(item.tag.c_str()) + " value=" + v);
    // A host may destroy this window inside its answer.
    if (StillThere(hwnd, this))
        ::PostMessageA(hwnd, WM_QN_READNOW, 0, 0);
}

bool CEngineWnd::ItemText(int k, std::string& out) const
{
    if (k < 0 || static_cast<size_t>(k) >= m_picture.items.size())
        return false;
    const CPicItem& item = m_picture.items[k];
    if (item.kind == EPicItem::Value || item.kind == EPicItem::Local || item.kind == EPicItem::Indicator)
        out = m_texts[k];
    else
        out = item.text;
    return true;
}

} // namespace qnengine
