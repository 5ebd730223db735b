/*
 * Hosts a chart window inside a parent window and plays the engine's side of their message
 * protocol. Commands go down to the chart through Command, which sends a request record and
 * returns what the chart left in it. Requests from the chart come up through EngineProc to
 * OnRequest, which answers them from m_tags as m_mode directs and logs them. Sending is
 * synchronous, so requests can arrive while a command is still running. Open has to create the
 * chart first; without one, commands come back unacknowledged.
 */
#include "testengine.h"

#include <string.h>

namespace qntest
{

namespace
{

const char kEngineClass[] = "QnTestEngine";
const int kNotConnected = 31; // the database client's "not connected"

// Zeroes the whole field and copies at most N - 1 bytes, so a terminator remains: ten characters
// into an eight-byte field leave seven and a zero.
template <size_t N> void CopyText(char (&dst)[N], const std::string& src)
{
    memset(dst, 0, N);
    memcpy(dst, src.data(), src.size() < N ? src.size() : N - 1);
}

} // namespace

std::string BesideTestProgram(const char* file)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    // Keeps everything up to the last separator. With no separator find_last_of gives npos, npos +
    // 1 wraps to 0, and file is returned alone.
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

CTestEngine::CTestEngine() = default;

CTestEngine::~CTestEngine()
{
    // The chart's window procedure may lie in the plug-in and still runs while its window is
    // destroyed, so the library must stay loaded until the windows are gone.
    DestroyEngine();
    if (m_hPlugin)
        ::FreeLibrary(m_hPlugin);
}

bool CTestEngine::Open(const char* plugin, const char* className, int width, int height, bool bind)
{
    if (plugin && *plugin)
    {
        m_hPlugin = ::LoadLibraryA(BesideTestProgram(plugin).c_str());
        if (!m_hPlugin)
            return false;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CTestEngine::EngineProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kEngineClass;
    ::RegisterClassA(&wc); // a second engine finds it registered
    // The last argument reaches EngineProc as lpCreateParams at WM_NCCREATE; messages that come
    // before it find no engine object and get default handling.
    m_hEngine = ::CreateWindowExA(0, kEngineClass, "engine", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, width + 40,
                                  height + 60, nullptr, nullptr, wc.hInstance, this);
    // A failure here or below leaves what was already made in place; the destructor releases it.
    if (!m_hEngine)
        return false;
    ::ShowWindow(m_hEngine, SW_SHOW);
    // m_hChart is set only when this call returns, so whatever the chart sends during its own
    // creation is handled before Chart() can give its handle.
    m_hChart = ::CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, m_hEngine,
                                 reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    if (!m_hChart)
        return false;
    return !bind || Bind(m_hEngine).Acked();
}

void CTestEngine::DestroyChart()
{
    if (m_hChart && ::IsWindow(m_hChart))
        ::DestroyWindow(m_hChart);
    m_hChart = nullptr;
}

void CTestEngine::DestroyEngine()
{
    if (m_hEngine && ::IsWindow(m_hEngine))
        ::DestroyWindow(m_hEngine);
    m_hEngine = nullptr;
    // Destroying a parent destroys its children, so the chart's handle is dead too.
    m_hChart = nullptr;
}

CommandResult CTestEngine::Command(uint32_t type, void* params)
{
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    // Both fields start with values that show whether the chart touched the record: a chart that
    // ignores the command yields status 0x1234 and result -7.
    req.status = 0x1234; // not an acknowledgement
    req.result = -7;
    if (m_hChart)
        ::SendMessageA(m_hChart, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
    return CommandResult{req.status, req.result};
}

CommandResult CTestEngine::Bind(HWND hEngine, int value)
{
    CRunCtrlArgs<2> args;
    args->SetPtr(0, hEngine);
    args->SetInt(1, value);
    return Command(REQ_PLUG_BIND, args.Get());
}

CommandResult CTestEngine::Call(PlugCall* call)
{
    return Command(REQ_PLUG_CALL, call);
}

CommandResult CTestEngine::Properties()
{
    return Command(REQ_PLUG_PROPERTIES, nullptr);
}

CommandResult CTestEngine::LoadConfig(const void* bytes, int length)
{
    PlugBuffer buffer = {};
    // Status 0 with result -1 means that the buffer could not be reserved and the chart was never
    // asked.
    if (length > 0 && !PlugBuffer::Reserve(&buffer, length))
        return CommandResult{0, -1};
    if (length > 0)
        memcpy(buffer.data, bytes, static_cast<size_t>(length));
    // Passed on as given, so a zero or negative length reaches the chart with no storage behind
    // it.
    buffer.length = length;
    CommandResult r = Command(REQ_PLUG_LOADCONFIG, &buffer);
    PlugBuffer::Free(&buffer);
    return r;
}

CommandResult CTestEngine::ConfigSize(int* size)
{
    return Command(REQ_PLUG_CONFIGSIZE, size);
}

CommandResult CTestEngine::SaveConfig(int capacity, std::vector<char>* bytes)
{
    PlugBuffer buffer = {};
    if (capacity > 0 && !PlugBuffer::Reserve(&buffer, capacity))
        return CommandResult{0, -1};
    // The fill pattern makes bytes that the chart counts but does not write stand out from zeros.
    if (capacity > 0)
        memset(buffer.data, 0xCD, static_cast<size_t>(capacity));
    buffer.length = -3; // a chart that writes nothing leaves it
    CommandResult r = Command(REQ_PLUG_SAVECONFIG, &buffer);
    if (bytes)
    {
        bytes->clear();
        // Only a length from 1 to capacity is believed. With capacity 100, the untouched -3, 0 and
        // 101 all leave bytes empty.
        if (buffer.length > 0 && buffer.length <= capacity)
            bytes->assign(buffer.data, buffer.data + buffer.length);
    }
    PlugBuffer::Free(&buffer);
    return r;
}

// Integer types drop the fraction, so 2.9 becomes 2. A name added twice gives two entries, and
// FindTag returns the first.
EngineTag* CTestEngine::AddTag(const char* name, int8_t type, double value, const char* unit, const char* desc)
{
    EngineTag tag;
    tag.name = name;
    tag.type = type;
    tag.unit = unit ? unit : "";
    tag.description = desc ? desc : "";
    tag.value.time = 17356608000LL; // 2025-01-01 00:00:00 UTC in tenths
    tag.value.type = type;
    switch (type)
    {
    case TT_DIGITAL:
    case TT_INT32:
        tag.value.value.i32 = static_cast<int32_t>(value);
        break;
    case TT_FLOAT32:
        tag.value.value.f32 = static_cast<float>(value);
        break;
    case TT_INT64:
        tag.value.value.i64 = static_cast<int64_t>(value);
        break;
    default:
        tag.value.value.f64 = value;
        break;
    }
    m_tags.push_back(tag);
    return &m_tags.back();
}

EngineTag* CTestEngine::FindTag(const std::string& name)
{
    for (EngineTag& t : m_tags)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Counts unacknowledged requests too, but events and refused types are never in m_requests and
// give 0.
int CTestEngine::CountRequests(uint32_t type) const
{
    int n = 0;
    for (const EngineRequest& r : m_requests)
        n += r.type == type;
    return n;
}

void CTestEngine::ClearLogs()
{
    m_requests.clear();
    m_notes.clear();
    m_events.clear();
}

LRESULT CALLBACK CTestEngine::EngineProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try
    {
        if (msg == WM_NCCREATE)
        {
            const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        CTestEngine* self = reinterpret_cast<CTestEngine*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (self)
        {
            if (msg == WM_RUNCTRL_REQ)
                return self->OnRequest(wParam, lParam);
            // WM_USER is 1024, so the range is messages 2025 to 2029.
            if ((msg >= WM_USER + 1001 && msg <= WM_USER + 1005) || msg == WM_COMMAND)
            {
                self->m_notes.push_back(EngineNote{msg, wParam, lParam});
                return msg == WM_COMMAND ? 0 : 1;
            }
            if (msg == WM_NCDESTROY)
            {
                ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
                // Also covers a window destroyed by other means than DestroyEngine. The comparison
                // keeps a window that is not the current engine from clearing its handles.
                if (self->m_hEngine == hWnd)
                {
                    self->m_hEngine = nullptr;
                    self->m_hChart = nullptr;
                }
            }
        }
    }
    catch (...)
    {
        // An exception must not leave a window procedure, since the system's code is its caller.
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CTestEngine::OnRequest(WPARAM wParam, LPARAM lParam)
{
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    // Events are answered with 0 in every m_mode. One without params adds a note but no entry to
    // m_events, so the two logs can differ in length.
    if (req->type == REQ_PLUG_EVENT)
    {
        const PlugCall* call = static_cast<const PlugCall*>(req->params);
        m_notes.push_back(EngineNote{WM_RUNCTRL_REQ, req->param1, static_cast<LPARAM>(req->param2)});
        if (call)
            m_events.push_back(*call->Entry(1));
        RunCtrlAnswer(req, 0);
        return 0;
    }
    if (req->type != REQ_TAGGETATTR && req->type != REQ_READREAL && req->type != REQ_READHIS)
    {
        RunCtrlRefuse(req);
        return 0;
    }
    EngineRequest log;
    log.type = req->type;
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    int result = 0;
    if (req->type == REQ_TAGGETATTR)
        result = AnswerTagInfo(args, log);
    else if (req->type == REQ_READREAL)
        result = AnswerRead(args, log);
    else
        result = AnswerHistory(args, log);
    // The helpers log what was sent before they look at m_mode, so the log is complete here even
    // though the record goes back unanswered.
    if (m_mode == EngineMode::NoAck)
    {
        log.result = -1;
        m_requests.push_back(log);
        return 0;
    }
    log.result = result;
    m_requests.push_back(log);
    RunCtrlAnswer(req, result);
    return 0;
}

int CTestEngine::AnswerTagInfo(t_runctrlargs* args, EngineRequest& log)
{
    t_zeltag* tag = args->Ptr<t_zeltag>(0);
    // strnlen stops at the field's end, as a name that fills the field has no terminator.
    log.names.push_back(std::string(tag->name, strnlen(tag->name, sizeof tag->name)));
    log.reqflag = tag->reqflag;
    if (m_mode == EngineMode::NoAck)
        return 0;
    if (m_mode == EngineMode::NotConnected)
        return kNotConnected;
    EngineTag* t = FindTag(log.names.back());
    if (!t)
        return m_nUnknownResult;
    tag->type = t->type;
    CopyText(tag->description, t->description);
    CopyText(tag->unit, t->unit);
    return 0;
}

int CTestEngine::AnswerRead(t_runctrlargs* args, EngineRequest& log)
{
    rec_tagval* recs = args->Ptr<rec_tagval>(0);
    int count = args->Int(1);
    for (int i = 0; i < count; ++i)
    {
        log.names.push_back(std::string(recs[i].name, strnlen(recs[i].name, sizeof recs[i].name)));
        log.marks.push_back(recs[i].val.status);
    }
    log.count = count;
    if (m_mode == EngineMode::NoAck)
        return 0;
    if (m_mode == EngineMode::NotConnected)
        return kNotConnected;
    // An unknown name leaves its record as sent and does not change the result: with two of three
    // names known, two records get status 0 and the call still answers 0.
    for (int i = 0; i < count; ++i)
        if (EngineTag* t = FindTag(log.names[static_cast<size_t>(i)]))
        {
            recs[i].val = t->value;
            recs[i].val.status = 0;
        }
    return 0;
}

int CTestEngine::AnswerHistory(t_runctrlargs* args, EngineRequest& log)
{
    log.names.push_back(args->Text(0) ? args->Text(0) : "");
    log.start = args->Int64(1);
    log.end = args->Int64(2);
    log.step = args->Int64(3);
    log.mode = args->Int(4);
    CBaseVal* buffer = args->Ptr<CBaseVal>(5);
    log.capacity = args->Int(6);
    int* count = args->Ptr<int>(7);
    int* flag = args->Ptr<int>(8);
    // Read before the answer overwrites them; -1 also stands for a null pointer.
    log.count = count ? *count : -1;
    log.flag = flag ? *flag : -1;
    if (m_mode == EngineMode::NoAck)
        return 0;
    if (m_mode == EngineMode::NotConnected)
        return kNotConnected;
    EngineTag* t = FindTag(log.names.back());
    if (!t)
        return m_nUnknownResult;
    // The samples are copied from the front whatever start, end, step and mode ask for, up to the
    // capacity: five samples with capacity 3 give the first three.
    int n = 0;
    for (const CBaseVal& v : t->history)
    {
        if (n >= log.capacity)
            break;
        buffer[n++] = v;
    }
    // BadCount changes only the reported number, not the samples. With capacity 100 and
    // m_nBadCount at -1 the chart is told 101, one more than its buffer holds.
    if (count)
        *count = m_mode == EngineMode::BadCount ? (m_nBadCount == -1 ? log.capacity + 1 : m_nBadCount) : n;
    if (flag)
        *flag = 0;
    return 0;
}

} // namespace qntest
