// The engine protocol between real windows under Wine: the receiving check,
// answers to known and unknown types, and a request made while the thread
// handles a message sent from another thread.
#include "runctrl.h"

#include <gtest/gtest.h>

namespace
{

int g_handled = 0;

// A receiver that knows REQ_NOP only.
LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_RUNCTRL_REQ)
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    ++g_handled;
    if (req->type == REQ_NOP)
        RunCtrlAnswer(req, 0);
    else
        RunCtrlRefuse(req);
    return 0;
}

class Protocol : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QnProtocolReceiver";
        ::RegisterClassA(&wc);
        m_hwnd = ::CreateWindowA("QnProtocolReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        g_handled = 0;
    }
    void TearDown() override
    {
        ::DestroyWindow(m_hwnd);
    }
    HWND m_hwnd = nullptr;
};

// A message that another thread sends to the engine-side window: while
// handling it, that window sends REQ_NOP to the receiver on its own thread,
// as the engine does when a click or a call reaches it from elsewhere.
const UINT WM_CROSS_CLICK = WM_APP + 7;

struct CrossSend
{
    HWND target;
    LRESULT answer;
    static DWORD WINAPI Run(void* p)
    {
        CrossSend* s = static_cast<CrossSend*>(p);
        s->answer = ::SendMessageA(s->target, WM_CROSS_CLICK, 0, 0);
        return 0;
    }
};

HWND g_receiver = nullptr;
t_runctrlreq g_nested;

// The engine side: answers WM_CROSS_CLICK with the nested request's result.
LRESULT CALLBACK EngineProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_CROSS_CLICK)
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    memset(&g_nested, 0, sizeof g_nested);
    g_nested.type = REQ_NOP;
    g_nested.result = 77;
    RunCtrlSendReq(g_receiver, g_nested);
    return ::InSendMessageEx(nullptr) == ISMEX_SEND ? 1 : 2;
}

void FillPattern(t_runctrlreq& req)
{
    memset(&req, 0xA5, sizeof req);
    req.type = REQ_NOP;
}

} // namespace

TEST_F(Protocol, WrongGuardLeavesTheRecordUntouched)
{
    t_runctrlreq req;
    t_runctrlreq other;
    const LPARAM lp = reinterpret_cast<LPARAM>(&req);
    const WPARAM guarded = RunCtrlGuard(&req);
    const WPARAM cases[] = {
        0,
        static_cast<WPARAM>(lp),
        guarded + 1,
        guarded ^ 0x80000000u,
        static_cast<WPARAM>(lp) ^ RUNCTRL_ACK,
        RunCtrlGuard(&other),
    };
    for (WPARAM wp : cases)
    {
        FillPattern(req);
        t_runctrlreq before = req;
        LRESULT r = ::SendMessageA(m_hwnd, WM_RUNCTRL_REQ, wp, lp);
        EXPECT_EQ(0, r);
        EXPECT_EQ(0, memcmp(&before, &req, sizeof req)) << "wParam " << wp;
    }
    EXPECT_EQ(0, g_handled);

    // A null record is never taken for one.
    EXPECT_EQ(0, ::SendMessageA(m_hwnd, WM_RUNCTRL_REQ, RUNCTRL_GUARD, 0));
    EXPECT_EQ(0, g_handled);
}

TEST_F(Protocol, KnownTypeIsAcknowledgedAndUnknownTypeReadsAsFailure)
{
    t_runctrlreq req = {};
    req.type = REQ_NOP;
    req.result = 77;
    EXPECT_TRUE(RunCtrlSendReq(m_hwnd, req));
    EXPECT_EQ(RUNCTRL_ACK, req.status);
    EXPECT_EQ(0, req.result);
    EXPECT_EQ(0, RunCtrlSend(m_hwnd, REQ_NOP, nullptr));

    t_runctrlreq unknown = {};
    unknown.type = 4242;
    unknown.result = 77;
    EXPECT_FALSE(RunCtrlSendReq(m_hwnd, unknown));
    EXPECT_EQ(0u, unknown.status);
    EXPECT_EQ(77, unknown.result);
    EXPECT_EQ(1, RunCtrlSend(m_hwnd, 4242, nullptr));
    EXPECT_EQ(4, g_handled);
}

TEST_F(Protocol, SenderToAMissingWindowSendsNothing)
{
    HWND gone = ::CreateWindowA("QnProtocolReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, gone);
    ::DestroyWindow(gone);
    t_runctrlreq req = {};
    req.type = REQ_NOP;
    EXPECT_FALSE(RunCtrlSendReq(gone, req));
    EXPECT_EQ(1, RunCtrlSend(nullptr, REQ_NOP, nullptr));
    EXPECT_EQ(0, g_handled);
}

TEST_F(Protocol, RequestMadeInsideAMessageFromAnotherThreadIsAnswered)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EngineProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QnProtocolEngine";
    ::RegisterClassA(&wc);
    HWND engine =
        ::CreateWindowA("QnProtocolEngine", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, engine);
    g_receiver = m_hwnd;

    CrossSend send = {engine, 0};
    HANDLE h = ::CreateThread(nullptr, 0, CrossSend::Run, &send, 0, nullptr);
    ASSERT_NE(nullptr, h);
    // The cross-thread message is delivered while this thread pumps.
    const DWORD deadline = ::GetTickCount() + 10000;
    while (::MsgWaitForMultipleObjects(1, &h, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 && ::GetTickCount() < deadline)
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(h, 0));
    ::CloseHandle(h);
    ::DestroyWindow(engine);

    EXPECT_EQ(1, send.answer) << "the request was made inside the cross-thread message";
    EXPECT_EQ(RUNCTRL_ACK, g_nested.status);
    EXPECT_EQ(0, g_nested.result);
    EXPECT_EQ(1, g_handled);
}
