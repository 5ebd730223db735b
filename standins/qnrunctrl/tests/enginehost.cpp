/*
 * Plays the host's side of the request protocol for the engine tests and supplies their helpers
 * for pumping, sending and journals. A request reaches Proc as a window message, passes
 * RunCtrlReceive and goes to Answer, which records it in m_requests and answers from the tables
 * the test filled. Answers are written into the sender's own record and buffers before the message
 * returns. This happens on the thread that created the window, so a test on that thread can change
 * the tables between pumps without a lock.
 */
#include "enginehost.h"

#include "plugcall.h"

#include <string.h>

#include <fstream>

namespace qntest
{

namespace
{
const char kHostClass[] = "QnEngineTestHost";
}

CTestHost::CTestHost()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CTestHost::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kHostClass;
    ::RegisterClassA(&wc); // fails harmlessly when already registered
    // Passes this object along for Proc to pick up in WM_NCCREATE. Without WS_VISIBLE the window
    // stays hidden.
    m_hwnd = ::CreateWindowExA(0, kHostClass, "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 440, 340, nullptr,
                               nullptr, wc.hInstance, this);
}

CTestHost::~CTestHost()
{
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
}

HWND CTestHost::CreateEngine(int cx, int cy)
{
    return ::CreateWindowExA(0, "QNRUNCTRLV5", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cx, cy, m_hwnd,
                             reinterpret_cast<HMENU>(1000), ::GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK CTestHost::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object's pointer is stored here. Messages that arrive earlier find none and get the
    // default handling.
    if (msg == WM_NCCREATE)
    {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<CTestHost*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_RUNCTRL_REQ && self)
    {
        // Null means the record failed the check; it is then neither recorded nor answered.
        if (t_runctrlreq* req = RunCtrlReceive(wParam, lParam))
            self->Answer(*req);
        // The answer travels in the record, so the return value carries nothing.
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CTestHost::Answer(t_runctrlreq& req)
{
    CHostRequest r;
    r.type = req.type;
    const t_runctrlargs* args = static_cast<const t_runctrlargs*>(req.params);
    // A missing slot, or a request without arguments, reads as an empty text.
    auto text = [&](int k) { return std::string(args && args->Text(k) ? args->Text(k) : ""); };
    switch (req.type)
    {
    case REQ_OPENPICTURE:
    case REQ_OPENPOPUP:
    case REQ_OPENTRACKEDPOPUP:
    case REQ_CLOSETRACKEDPOPUP:
    case REQ_CLOSEHOST:
    case REQ_GETVIEWSIZE:
        if (req.type != REQ_CLOSEHOST && req.type != REQ_GETVIEWSIZE)
            r.texts = {text(0), text(1), text(2)};
        // Slots 3 to 6 hold x, y, cx and cy.
        if (req.type == REQ_OPENPOPUP || req.type == REQ_OPENTRACKEDPOPUP)
            for (int i = 0; i < 4; ++i)
                r.at[i] = args->Int(3 + i);
        m_requests.push_back(r);
        // With the flag off, the request is recorded but its record stays unanswered.
        if (m_ackWindowRequests)
            RunCtrlAnswer(&req, 0);
        return;
    case REQ_READREAL: {
        // The values go straight into the sender's array. A name that isn't in the table keeps the
        // value it came with; the result code is one for the whole batch.
        rec_tagval* recs = args->Ptr<rec_tagval>(0);
        r.count = args->Int(1);
        for (int i = 0; i < r.count; ++i)
        {
            r.texts.push_back(recs[i].name);
            auto it = m_dbValues.find(recs[i].name);
            if (it != m_dbValues.end())
                recs[i].val = it->second;
        }
        m_requests.push_back(r);
        RunCtrlAnswer(&req, m_readRealResult);
        if (HWND victim = m_destroyOnRead)
        {
            // Cleared before the window is destroyed, so this happens once. The answer is already
            // written by then, so the sender returns to a complete record but a dead window.
            m_destroyOnRead = nullptr;
            ::DestroyWindow(victim);
        }
        return;
    }
    case REQ_READLOCALVAL: {
        r.texts = {text(0)};
        m_requests.push_back(r);
        auto it = m_localValues.find(text(0));
        if (it == m_localValues.end())
        {
            RunCtrlAnswer(&req, 1);
            return;
        }
        *args->Ptr<CBaseVal>(1) = it->second;
        RunCtrlAnswer(&req, 0);
        return;
    }
    // As the dispatcher answers: attributes and history of the tags in the
    // value table, ERR_FAILED (1) for any other tag.
    case REQ_TAGGETATTR: {
        t_zeltag* tag = args->Ptr<t_zeltag>(0);
        r.texts = {tag->name};
        r.count = tag->reqflag;
        m_requests.push_back(r);
        auto it = m_dbValues.find(tag->name);
        if (it == m_dbValues.end())
        {
            RunCtrlAnswer(&req, 1);
            return;
        }
        tag->type = it->second.type;
        strcpy(tag->unit, "MPa");
        RunCtrlAnswer(&req, m_readRealResult);
        return;
    }
    case REQ_READHIS: {
        r.texts = {text(0)};
        int* count = args->Ptr<int>(7);
        // The count is read as sent, before it is overwritten with the number of records
        // delivered.
        r.count = *count;
        m_requests.push_back(r);
        auto it = m_dbValues.find(text(0));
        // Slot 6 must leave room for at least one record, as one is written.
        if (it == m_dbValues.end() || args->Int(6) < 1)
        {
            RunCtrlAnswer(&req, 1);
            return;
        }
        CBaseVal* buffer = args->Ptr<CBaseVal>(5);
        // The history is a single record: the tag's table value, stamped with the time from slot
        // 1.
        buffer[0] = it->second;
        buffer[0].time = args->Int64(1);
        *count = 1;
        RunCtrlAnswer(&req, m_readRealResult);
        return;
    }
    case REQ_PLUG_EVENT:
        r.count = static_cast<int>(req.param1);
        m_requests.push_back(r);
        RunCtrlAnswer(&req, 0);
        return;
    case REQ_WRITELOCALVAL: {
        r.texts = {text(0)};
        r.value = *args->Ptr<CBaseVal>(1);
        m_requests.push_back(r);
        auto it = m_localValues.find(text(0));
        // A write to an unknown tag is recorded but creates no entry.
        if (it == m_localValues.end())
        {
            RunCtrlAnswer(&req, 1);
            return;
        }
        it->second = r.value;
        RunCtrlAnswer(&req, 0);
        return;
    }
    default:
        m_requests.push_back(r);
        RunCtrlRefuse(&req);
    }
}

// The condition is tested before the time limit, so one that already holds succeeds at once, even
// with ms = 0. Between rounds it sleeps for up to 20 ms, or until a message comes in.
bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    DWORD start = ::GetTickCount();
    while (!done())
    {
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        if (::GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

t_runctrlreq SendHostRequest(HWND engine, uint32_t type, void* params)
{
    t_runctrlreq req;
    // With the record zeroed, a status of 0 afterwards means that nobody acknowledged it.
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    RunCtrlSendReq(engine, req);
    return req;
}

CBaseVal Float64(double v, int8_t quality)
{
    CBaseVal val = {};
    val.type = TT_FLOAT64;
    val.value.f64 = v;
    val.quality = quality;
    return val;
}

} // namespace qntest

std::string qntest::StartJournal(const char* prefix)
{
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    // The process id keeps test runs at the same time from sharing a file.
    std::string path = std::string(tmp) + prefix + std::to_string(::GetCurrentProcessId()) + ".txt";
    ::DeleteFileA(path.c_str());
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", path.c_str());
    return path;
}

void qntest::EndJournal(const std::string& path)
{
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", nullptr);
    ::DeleteFileA(path.c_str());
}

std::vector<std::string> qntest::ReadLines(const std::string& path)
{
    // A file that can't be opened gives an empty list, so callers check the size before they
    // index.
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}
