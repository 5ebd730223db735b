// The engine window wrapper and its senders.
#include "winpicrun.h"

#include "growptrarray.h"
#include "runctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// What a window of the recording class received.
struct CReceived
{
    uint32_t type;
    bool guardOk;
    t_runctrlreq req;
    t_runctrlpic pic;
};
std::vector<CReceived> g_received;

// Copies each request while it is being handled. The request and picture records are locals of the
// senders, so pointers kept for the test to read later would dangle.
LRESULT CALLBACK RecorderProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg != WM_RUNCTRL_REQ)
        return ::DefWindowProcA(h, msg, w, l);
    t_runctrlreq* req = reinterpret_cast<t_runctrlreq*>(l);
    CReceived r = {};
    r.type = req->type;
    // The verdict is only stored here and asserted in the test, where it belongs to a particular
    // request.
    r.guardOk = RunCtrlReceive(w, l) != nullptr;
    r.req = *req;
    if (req->type == REQ_LOADPICTURE && req->params)
        r.pic = *static_cast<t_runctrlpic*>(req->params);
    g_received.push_back(r);
    // Answered after the copy was taken, so the stored record shows the result field as it was
    // sent.
    RunCtrlAnswer(req, 0);
    return 0;
}

const char kRecorder[] = "QnRecorderWnd";

class WinPicRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // This runs before each test. From the second one on the class is already registered and
        // the call below fails harmlessly, so its result is not checked.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &RecorderProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = kRecorder;
        ::RegisterClassA(&wc);
        g_received.clear();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    // Declared in the fixture, so it outlives the wrappers that the test bodies create as its
    // children.
    CWnd m_host;
};

TEST_F(WinPicRun, SendersBuildTheRecordsTheEngineExpects)
{
    CWinPicRun pic;
    ASSERT_TRUE(
        pic.Create(kRecorder, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), &m_host, 1000));
    CGrowPtrArray scripts;
    const char bytes[] = "qnpic 1\n";
    // Longer than the 512-byte parameter field: 511 characters and the terminator must arrive, the
    // other 89 are cut.
    std::string longParam(600, 'p');
    pic.SendSetHost(0x12345678u);
    pic.SendSetHost(0); // only the target is checked, never the argument
    pic.SendGlobalScripts(&scripts);
    // The count 8 is the text up to and including the newline, without the terminator of the
    // array.
    pic.SendLoadPicture(0xABCDu, bytes, 8, longParam.c_str());
    pic.SendLoadPicture(1, bytes, 8, nullptr);
    pic.SendLoadPicture(1, bytes, 8, "");

    ASSERT_EQ(6u, g_received.size());
    for (const CReceived& r : g_received)
    {
        EXPECT_TRUE(r.guardOk);
        EXPECT_EQ(0u, r.req.param1);
        EXPECT_EQ(0u, r.req.param2);
        EXPECT_EQ(0, r.req.param3);
        EXPECT_EQ(0u, r.req.reserved);
        EXPECT_EQ(0, r.req.result);
    }
    EXPECT_EQ(REQ_SETHOST, g_received[0].type);
    EXPECT_EQ(reinterpret_cast<void*>(0x12345678), g_received[0].req.params);
    EXPECT_EQ(REQ_SETHOST, g_received[1].type);
    EXPECT_EQ(nullptr, g_received[1].req.params);
    EXPECT_EQ(REQ_SETGLOBALSCRIPTS, g_received[2].type);
    EXPECT_EQ(static_cast<void*>(&scripts), g_received[2].req.params);

    const t_runctrlpic& p = g_received[3].pic;
    EXPECT_EQ(REQ_LOADPICTURE, g_received[3].type);
    EXPECT_EQ(0xABCDu, p.owner);
    // The same address, not equal contents: the record points to the caller's bytes, which must
    // stay alive during the request.
    EXPECT_EQ(static_cast<const void*>(bytes), p.bytes);
    EXPECT_EQ(8, p.count);
    EXPECT_EQ(std::string(511, 'p'), std::string(p.parameter));
    EXPECT_EQ(0, p.parameter[511]);
    for (int k : {4, 5})
    {
        const t_runctrlpic& q = g_received[k].pic;
        // A null and an empty parameter must both give a field that is zero throughout, not just
        // in its first byte, so no leftover stack contents reach the engine.
        EXPECT_EQ(std::string(512, '\0'), std::string(q.parameter, 512)) << k;
    }
}

TEST_F(WinPicRun, SendersWithoutAWindowSendNothing)
{
    // Has its object but no window, since Create was not called; the three calls after these pass
    // no object at all.
    CWinPicRun never;
    never.SendSetHost(1);
    never.SendGlobalScripts(nullptr);
    never.SendLoadPicture(1, "x", 1, "p");
    SendSetHost(nullptr, 1);
    SendGlobalScripts(nullptr, nullptr);
    SendLoadPicture(nullptr, 1, "x", 1, "p");

    CWinPicRun failed; // a class that does not exist: creation fails
    EXPECT_FALSE(failed.Create("NoSuchClassQn", nullptr, WS_CHILD, CRect(0, 0, 1, 1), &m_host, 1000));
    EXPECT_EQ(nullptr, failed.m_hWnd);
    failed.SendSetHost(1);
    EXPECT_TRUE(g_received.empty());
}

// GetModuleHandleA takes no reference, so asking does not itself keep the library loaded.
bool EngineLoaded()
{
    return ::GetModuleHandleA("qnrunctrl.dll") != nullptr;
}

// Windows counts the loads. Two objects make two references; deleting the first leaves one, and
// only the second delete unloads the library.
TEST_F(WinPicRun, EveryObjectKeepsTheEngineLoaded)
{
    // Holds only if the tests before this one have released their wrappers, since the count
    // belongs to the whole process.
    ASSERT_FALSE(EngineLoaded());
    CWinPicRun* main = new CWinPicRun;
    CWinPicRun* popup = new CWinPicRun;
    EXPECT_TRUE(EngineLoaded());
    delete main;
    EXPECT_TRUE(EngineLoaded());
    // The class lives as long as the library: the pop-up can still be made.
    ASSERT_TRUE(popup->Create("QNRUNCTRLV5", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 50, 50),
                              &m_host, 1000));
    delete popup;
    EXPECT_FALSE(EngineLoaded());
}

TEST_F(WinPicRun, EngineWindowIsSubclassedAndDestroyedBeforeTheLibraryGoes)
{
    CWinPicRun* pic = new CWinPicRun;
    ASSERT_TRUE(pic->Create("QNRUNCTRLV5", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 200, 100),
                            &m_host, 1000));
    HWND h = pic->m_hWnd;
    // MFC has the window in its permanent map and its own procedure in front, so messages pass
    // through the wrapper before they reach the engine's procedure.
    EXPECT_EQ(pic, CWnd::FromHandlePermanent(h));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&AfxWndProc), ::GetWindowLongPtrA(h, GWLP_WNDPROC));
    EXPECT_EQ(1000, pic->GetDlgCtrlID());

    // The engine's own procedure answers through the wrapper.
    pic->SendSetHost(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_host.m_hWnd)));
    const char picture[] = "qnpic 1\nsize 321 123\n";
    // 21 bytes, the text without its terminator.
    pic->SendLoadPicture(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_host.m_hWnd)), picture, sizeof picture - 1,
                         "param");
    int32_t size[2] = {0, 0};
    t_runctrlreq req = {};
    req.type = REQ_GETPICTURESIZE;
    // The answer comes back through this pointer as two integers, width first, so the array must
    // live until the request returns.
    req.params = size;
    EXPECT_TRUE(RunCtrlSendReq(h, req));
    EXPECT_EQ(321, size[0]);
    EXPECT_EQ(123, size[1]);

    // The destructor has to end the window before it frees the library; in the other order the
    // window's last messages would run into unloaded code.
    delete pic; // window still alive
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(EngineLoaded());
}

} // namespace
