// The test plug-in's window as the engine drives it: the class registered
// while the library is loaded, the command dispatcher, and the chart's
// requests and events reaching a host window that answers like the engine.
#include "plugcall.h"
#include "runctrl.h"
#include "tagrecords.h"
#include "unloadcheck.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace
{

// The name must equal what GetPlugObjectName returns in the build without TESTPLUG_DIALOGS. Charts
// are created by it with a null instance, so the lookup depends on the library having registered a
// global class.
const char kClass[] = "qn_testplug_4.0";

std::string BesideTest(const char* file)
{
    // The path is cut after its last separator, so "C:\t\a.exe" gives "C:\t\" plus the file. With
    // no separator, npos + 1 wraps to 0 and the bare file name is left.
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

// What the host window saw and how it answers.
struct HostLog
{
    // Filled before the acknowledge check, so a request the host leaves unhandled is listed too.
    std::vector<uint32_t> types;
    int answer = 0;          // result of the database requests
    bool acknowledge = true; // false: leaves every request unhandled
    uint16_t eventId = 0;
    int eventArg = 0;
    uint32_t eventCtrl = 0;
    // The four -1 values mean "never arrived"; a request that does arrive is expected to bring 0
    // or 1.
    int tagFlag = -1;
    int valueMark = -1;
    int hisCount = -1;
    int hisFlag = -1;
};
// A window procedure has no access to the fixture, so what it saw is kept here. SetUp replaces it
// before each test, and SendMessage to a window of the same thread calls HostProc directly, so no
// lock is needed.
HostLog g_host;

LRESULT CALLBACK HostProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_RUNCTRL_REQ)
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    g_host.types.push_back(req->type);
    if (!g_host.acknowledge)
        return 0;
    // Valid as an argument block for the three database requests only. For REQ_PLUG_EVENT the same
    // pointer is a PlugCall, so that case casts params again and leaves args alone.
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    switch (req->type)
    {
    case REQ_TAGGETATTR: {
        t_zeltag* tag = args->Ptr<t_zeltag>(0);
        // Noted before the answer is written into the same record.
        g_host.tagFlag = tag->reqflag;
        tag->type = TT_FLOAT64;
        strcpy(tag->unit, "MPa");
        break;
    }
    case REQ_READREAL: {
        rec_tagval* rec = args->Ptr<rec_tagval>(0);
        // The incoming status is kept before the answer overwrites it. It is cleared only for a
        // count of 1, which is what the chart's AddTag passes.
        g_host.valueMark = rec->val.status;
        if (args->Int(1) == 1)
            rec->val.status = 0;
        break;
    }
    case REQ_READHIS:
        // Slots 7 and 8 are read as they came in; only then is the count replaced by the answer,
        // 2. Swapping the order would log 2 where the test expects 0.
        g_host.hisCount = *args->Ptr<int>(7);
        g_host.hisFlag = *args->Ptr<int>(8);
        *args->Ptr<int>(7) = 2;
        break;
    case REQ_PLUG_EVENT: {
        PlugCall* call = static_cast<PlugCall*>(req->params);
        g_host.eventId = call->id;
        g_host.eventArg = call->Entry(1)->value.i32;
        g_host.eventCtrl = req->param2;
        break;
    }
    default:
        // Returning here keeps an unexpected type from reaching RunCtrlAnswer below, which would
        // report g_host.answer for it.
        RunCtrlRefuse(req);
        return 0;
    }
    RunCtrlAnswer(req, g_host.answer);
    return 0;
}

// Sends one command; the request record as the chart left it.
t_runctrlreq SendCommand(HWND chart, uint32_t type, void* params, uint32_t status = 0x1234, int result = -7)
{
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    // The default status 0x1234 and result -7 are marks that no expected answer uses. A command of
    // an unknown type, for instance, must come back with status 0 and result still -7.
    req.status = status;
    req.result = result;
    ::SendMessageA(chart, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
    // SendMessage returns only when the window procedure has finished, so the record on this stack
    // stays valid throughout and already holds the answer.
    return req;
}

// REQ_PLUG_LOADCONFIG with the text as the configuration: the command's result.
int LoadConfig(HWND chart, const std::string& text)
{
    PlugBuffer buf = {};
    // One byte more than the text, so that an empty text still reserves something; length below
    // leaves that byte out. A return of -1 stays distinct from the plug-in's own 0 and 1.
    if (PlugBuffer::Reserve(&buf, static_cast<int>(text.size()) + 1) != 1)
        return -1;
    memcpy(buf.data, text.data(), text.size());
    buf.length = static_cast<int>(text.size());
    t_runctrlreq req = SendCommand(chart, REQ_PLUG_LOADCONFIG, &buf);
    // Freed before the status is looked at, so that both outcomes release it; the plug-in has
    // built its own CString from the bytes by then.
    PlugBuffer::Free(&buf);
    return req.status == RUNCTRL_ACK ? req.result : -1;
}

// Every test starts with the library loaded, a visible chart in a host window and an empty log.
// The chart is not bound yet: tests that need the database requests call Bind themselves.
class PlugWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_host = HostLog();
        // Loading comes first because it registers the chart's window class, without which the
        // CreateWindowExA for kClass fails.
        m_module = ::LoadLibraryA(BesideTest("qn_testplug.dll").c_str());
        ASSERT_NE(m_module, nullptr);
        // The host class stays registered for the life of the process. When several tests share
        // one process, later RegisterClassA calls fail and the window is made from the first
        // registration.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QnPlugTestHost";
        ::RegisterClassA(&wc);
        m_host = ::CreateWindowExA(0, "QnPlugTestHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(m_host, nullptr);
        // For a child window the menu argument is its control id; 77 is the number the event test
        // expects back.
        m_chart = ::CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, m_host,
                                    reinterpret_cast<HMENU>(77), nullptr, nullptr);
        ASSERT_NE(m_chart, nullptr);
    }
    void TearDown() override
    {
        // Destroying the host takes the child chart with it while the plug-in's code is still
        // mapped; freeing the library first would leave a window whose procedure is gone. The null
        // checks serve tests that clear the handles, and a SetUp that stopped early.
        if (m_host)
            ::DestroyWindow(m_host);
        if (m_module)
            ::FreeLibrary(m_module);
    }

    t_runctrlreq Command(uint32_t type, void* params, uint32_t status = 0x1234, int result = -7)
    {
        return SendCommand(m_chart, type, params, status, result);
    }

    // A failed ASSERT returns from this function only; the calling test goes on.
    void Bind(HWND engine, int value = 0)
    {
        CRunCtrlArgs<2> args;
        args->SetPtr(0, engine);
        args->SetInt(1, value);
        t_runctrlreq req = Command(REQ_PLUG_BIND, args.Get());
        ASSERT_EQ(req.status, RUNCTRL_ACK);
        ASSERT_EQ(req.result, 0);
    }

    // AddTag(name, description): the command's result and the call's return value.
    std::pair<int, int> AddTag(const char* name, int count = 3)
    {
        CPlugCallArgs<4> call;
        call->id = 0x101;
        call->count = static_cast<uint16_t>(count);
        // -99 shows whether the plug-in wrote the return entry. The pair keeps two levels apart:
        // {0, 31} is a call that was dispatched and itself returned 31, while a refused call has
        // the refusal in first and -99 in second.
        call->Entry(1)->value.i32 = -99;
        call->Entry(2)->type = PT_CHAR | PT_PTR;
        call->Entry(2)->value.text = name;
        call->Entry(3)->type = PT_CHAR | PT_PTR;
        call->Entry(3)->value.text = "说明";
        t_runctrlreq req = Command(REQ_PLUG_CALL, call.Get());
        EXPECT_EQ(req.status, RUNCTRL_ACK);
        return {req.result, call->Entry(1)->value.i32};
    }

    std::string SaveConfig()
    {
        // Size first, then a buffer of that size, then the save. An empty list has size 0, and at
        // least one byte is reserved for it. The commands go to m_chart, whichever window that is
        // at the moment.
        int size = -1;
        t_runctrlreq req = Command(REQ_PLUG_CONFIGSIZE, &size);
        EXPECT_EQ(req.status, RUNCTRL_ACK);
        EXPECT_EQ(req.result, 0);
        PlugBuffer buf = {};
        EXPECT_EQ(PlugBuffer::Reserve(&buf, size > 0 ? size : 1), 1);
        req = Command(REQ_PLUG_SAVECONFIG, &buf);
        EXPECT_EQ(req.status, RUNCTRL_ACK);
        EXPECT_EQ(req.result, 0);
        // The saved bytes have no terminator, so the text is built from the length.
        std::string text(buf.data, buf.length);
        PlugBuffer::Free(&buf);
        return text;
    }

    HMODULE m_module = nullptr;
    HWND m_host = nullptr;
    HWND m_chart = nullptr;
};

TEST_F(PlugWindow, ClassIsGlobalWithDoubleClicksWhileTheLibraryIsLoaded)
{
    WNDCLASSA wc;
    ASSERT_TRUE(::GetClassInfoA(m_module, kClass, &wc));
    EXPECT_EQ(wc.style & (CS_GLOBALCLASS | CS_DBLCLKS), static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS));
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    ::DestroyWindow(m_host);
    // Cleared so that TearDown does not destroy or free a second time. The windows had to go
    // before the library.
    m_host = nullptr;
    ASSERT_TRUE(::FreeLibrary(m_module));
    m_module = nullptr;
    EXPECT_FALSE(::GetClassInfoA(::GetModuleHandleA(nullptr), kClass, &wc));
}

TEST_F(PlugWindow, InterfaceCallsCheckIdAndEntryCount)
{
    Bind(m_host);
    struct Case
    {
        uint16_t id;
        uint16_t count;
        int result;
    };
    // Clear (0x102) accepts 0 and 9 because its case never looks at the count. 0x201 is the id of
    // an event, so as an interface it is as unknown as 0x103.
    const Case kCases[] = {
        {0x101, 3, PLUG_OK},          {0x101, 2, PLUG_BADARGCOUNT}, {0x101, 4, PLUG_BADARGCOUNT},
        {0x1A3, 3, PLUG_BADARGCOUNT}, {0x1A3, 4, PLUG_OK},          {0x102, 0, PLUG_OK},
        {0x102, 9, PLUG_OK},          {0x103, 3, PLUG_NOINTERFACE}, {0x201, 1, PLUG_NOINTERFACE},
    };
    double lo = 1, hi = 2;
    unsigned color = 0xFF;
    for (const Case& c : kCases)
    {
        // The counts stay below 100, so the number identifies the case: id 0x101 with count 3
        // shows as 25703.
        SCOPED_TRACE(c.id * 100 + c.count);
        CPlugCallArgs<5> call;
        call->id = c.id;
        call->count = c.count;
        call->Entry(1)->value.i32 = -99;
        call->Entry(2)->value.text = "T1";
        if (c.id == 0x1A3)
        {
            call->Entry(2)->value.f64 = lo;
            call->Entry(3)->value.f64 = hi;
            call->Entry(4)->value.ptr = &color;
        }
        t_runctrlreq req = Command(REQ_PLUG_CALL, call.Get());
        EXPECT_EQ(req.status, RUNCTRL_ACK);
        EXPECT_EQ(req.result, c.result);
        if (c.result == PLUG_OK)
        {
            EXPECT_EQ(call->Entry(1)->type, PT_INT);
            EXPECT_EQ(call->Entry(1)->value.i32, 0);
        }
        else
            EXPECT_EQ(call->Entry(1)->value.i32, -99) << "a refused call leaves the return entry";
    }
}

TEST_F(PlugWindow, RefusedCallsChangeNothing)
{
    Bind(m_host);
    ASSERT_EQ(AddTag("T1"), std::make_pair(0, 0));
    // The accepted call has sent its three requests by now. The refused one must add none, since
    // OnCallInterface checks the count before it calls AddTag.
    size_t sent = g_host.types.size();
    EXPECT_EQ(AddTag("T2", 2).first, PLUG_BADARGCOUNT);
    EXPECT_EQ(g_host.types.size(), sent) << "no request for a refused call";
    EXPECT_EQ(SaveConfig(), "T1;");
}

TEST_F(PlugWindow, ConfigurationRoundTripsThroughSizeSaveAndLoad)
{
    Bind(m_host);
    EXPECT_EQ(SaveConfig(), "");
    ASSERT_EQ(AddTag("T1").second, 0);
    ASSERT_EQ(AddTag("流量2").second, 0);
    const std::string saved = SaveConfig();
    EXPECT_EQ(saved, "T1;流量2;");

    // Too small a buffer: refused, nothing written.
    PlugBuffer small = {};
    ASSERT_EQ(PlugBuffer::Reserve(&small, 2), 1);
    memcpy(small.data, "xy", 2);
    t_runctrlreq req = Command(REQ_PLUG_SAVECONFIG, &small);
    EXPECT_EQ(req.status, RUNCTRL_ACK);
    EXPECT_EQ(req.result, 1);
    EXPECT_EQ(small.length, 0);
    EXPECT_EQ(memcmp(small.data, "xy", 2), 0);
    PlugBuffer::Free(&small);

    // A second window takes the first one's configuration.
    HWND other = ::CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 50, 50, m_host, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // SaveConfig works on m_chart, so the second window takes its place for a while. It needs no
    // cleanup of its own, being a child of the host.
    std::swap(other, m_chart);
    EXPECT_EQ(LoadConfig(m_chart, saved), 0);
    EXPECT_EQ(SaveConfig(), saved);
    // A name no tag can have: refused whole (the plug-in throws and catches).
    EXPECT_EQ(LoadConfig(m_chart, "T9;" + std::string(sizeof(t_zeltag::name), 'x') + ";"), 1);
    // "T9" alone would be accepted, but the check runs on a separate string before m_tags is
    // assigned, so the valid part is not taken either.
    EXPECT_EQ(SaveConfig(), saved);
    std::swap(other, m_chart);
    EXPECT_EQ(SaveConfig(), saved);
}

TEST_F(PlugWindow, WrongGuardAndUnknownTypesAreLeftAlone)
{
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = REQ_PLUG_PROPERTIES;
    req.status = 0x55;
    req.result = 0x66;
    EXPECT_EQ(::SendMessageA(m_chart, WM_RUNCTRL_REQ, RunCtrlGuard(&req) ^ 1, reinterpret_cast<LPARAM>(&req)), 0);
    EXPECT_EQ(req.status, 0x55u);
    EXPECT_EQ(req.result, 0x66);

    // Unlike with a wrong guard, the status is reset to 0 here; only the result stays as it was
    // sent.
    for (uint32_t type : {static_cast<uint32_t>(REQ_PLUG_EVENT), static_cast<uint32_t>(REQ_READREAL), 0xB08u})
    {
        req = Command(type, nullptr);
        EXPECT_EQ(req.status, 0u) << type;
        EXPECT_EQ(req.result, -7) << type;
    }
    req = Command(REQ_PLUG_PROPERTIES, nullptr);
    EXPECT_EQ(req.status, RUNCTRL_ACK);
    EXPECT_EQ(req.result, 1);
}

// The frame answers a command without its block, so a chart never sees one.
TEST_F(PlugWindow, CommandsWithoutTheirBlockAreAnsweredWithNothingDone)
{
    Bind(m_host);
    ASSERT_EQ(AddTag("T1").second, 0);
    for (uint32_t type : {REQ_PLUG_CALL, REQ_PLUG_LOADCONFIG, REQ_PLUG_CONFIGSIZE, REQ_PLUG_SAVECONFIG, REQ_PLUG_BIND})
    {
        t_runctrlreq req = Command(type, nullptr);
        EXPECT_EQ(req.status, RUNCTRL_ACK) << type;
        EXPECT_EQ(req.result, 1) << type;
    }
    EXPECT_EQ(SaveConfig(), "T1;");
    const size_t sent = g_host.types.size();
    EXPECT_EQ(AddTag("T2").second, 0) << "still bound to the same engine window";
    EXPECT_GT(g_host.types.size(), sent);
}

TEST_F(PlugWindow, RequestsBeforeBindingSendNothingAndAnswerFailed)
{
    // The command itself succeeds with 0; the 1 is AddTag passing on its first failed request. The
    // name is appended only after all three succeed, so the list stays empty.
    EXPECT_EQ(AddTag("T1"), std::make_pair(0, 1));
    EXPECT_TRUE(g_host.types.empty());
    EXPECT_EQ(SaveConfig(), "");
}

TEST_F(PlugWindow, BoundRequestsReachTheEngineWindowPrepared)
{
    Bind(m_host, 5);
    ASSERT_EQ(AddTag("T1"), std::make_pair(0, 0));
    const std::vector<uint32_t> kExpected = {REQ_TAGGETATTR, REQ_READREAL, REQ_READHIS};
    EXPECT_EQ(g_host.types, kExpected);
    // The chart zeroes its records and passes the history flag as 0, so each 1 seen here was set
    // on the way to the host.
    EXPECT_EQ(g_host.tagFlag, 1);
    EXPECT_EQ(g_host.valueMark, 1);
    EXPECT_EQ(g_host.hisCount, 0);
    EXPECT_EQ(g_host.hisFlag, 1);

    // The engine's answer becomes the call's return value; an unhandled
    // request answers 1.
    g_host.answer = 31;
    // The first request already fails with 31, so AddTag returns before the other two and stores
    // no name.
    EXPECT_EQ(AddTag("T2"), std::make_pair(0, 31));
    g_host.answer = 0;
    g_host.acknowledge = false;
    EXPECT_EQ(AddTag("T3"), std::make_pair(0, 1));
    EXPECT_EQ(SaveConfig(), "T1;");
}

TEST_F(PlugWindow, RebindingMovesTheRequestsToTheNewEngineWindow)
{
    HWND plain = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    Bind(plain);
    EXPECT_EQ(AddTag("T1").second, 1) << "a window that does not answer";
    EXPECT_TRUE(g_host.types.empty());
    Bind(m_host);
    EXPECT_EQ(AddTag("T1").second, 0);
    EXPECT_EQ(g_host.types.size(), 3u);
    ::DestroyWindow(plain);
}

// There is no Bind here: the event goes to the parent window, not to a bound engine window.
TEST_F(PlugWindow, MouseMoveSendsTheEventToTheParent)
{
    ::SendMessageA(m_chart, WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
    ASSERT_EQ(g_host.types, std::vector<uint32_t>{REQ_PLUG_EVENT});
    EXPECT_EQ(g_host.eventId, 0x201);
    EXPECT_EQ(g_host.eventArg, MAKELONG(12, 34));
    EXPECT_EQ(g_host.eventCtrl, 77u);
}

TEST_F(PlugWindow, DestroyingTheWindowDeletesTheChartAndAFreshWindowStartsEmpty)
{
    Bind(m_host);
    ASSERT_EQ(AddTag("T1").second, 0);
    ASSERT_TRUE(::DestroyWindow(m_chart));
    m_chart = ::CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 50, 50, m_host, nullptr, nullptr, nullptr);
    ASSERT_NE(m_chart, nullptr);
    EXPECT_EQ(SaveConfig(), "");
    EXPECT_EQ(AddTag("T1").second, 1) << "a new window is not bound";
}

// The engine loads and frees a plug-in with every picture: a cycle must give
// back every TLS slot that loading it, its class library's thread state and
// its C++ runtime took, or a long session runs out of them. Each cycle also
// throws and catches an exception inside the plug-in.
TEST_F(PlugWindow, LoadWindowFreeCyclesKeepNoTlsSlotAndTheChartStillWorks)
{
    // RunUnloadCycles refuses to start while the library is loaded, so the fixture's chart and
    // module go first. The host window stays as the parent for each cycle's chart.
    ASSERT_TRUE(::DestroyWindow(m_chart));
    m_chart = nullptr;
    ASSERT_TRUE(::FreeLibrary(m_module));
    m_module = nullptr;

    const std::string path = BesideTest("qn_testplug.dll");
    const std::string overlong = std::string(sizeof(t_zeltag::name), 'x') + ";";
    HWND host = m_host;
    UnloadCycles run = RunUnloadCycles(path, 10000, [&](HMODULE) -> std::string {
        HWND chart = ::CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 50, 50, host, nullptr, nullptr, nullptr);
        if (!chart)
            return "no window";
        // The overlong name makes the plug-in throw and catch, and the second text shows that it
        // still works afterwards. The chart is destroyed before the results are judged, because
        // the library is freed as soon as this returns.
        const int refused = LoadConfig(chart, overlong);
        const int taken = LoadConfig(chart, "T1;");
        ::DestroyWindow(chart);
        if (refused != 1 || taken != 0)
            return "configuration results " + std::to_string(refused) + ", " + std::to_string(taken);
        return "";
    });
    // Both checks are needed: a run that never started also reports 0 slots kept.
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.slotsKept, 0);

    // Stored in the fixture's members again, so that TearDown releases them as usual.
    m_module = ::LoadLibraryA(path.c_str());
    ASSERT_NE(m_module, nullptr);
    m_chart = ::CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 50, 50, m_host, nullptr, nullptr, nullptr);
    ASSERT_NE(m_chart, nullptr);
    Bind(m_host);
    EXPECT_EQ(AddTag("T1").second, 0);
    EXPECT_EQ(SaveConfig(), "T1;");
}

} // namespace
