// The picture view's answers to the engine's requests, and the frame's.
#include "qnrunfixture.h"

#include <string.h>

namespace
{
// Zeroing the record makes status 0 mean unanswered, and the 77 in result shows whether a handler
// wrote there. The tests below read both marks.
t_runctrlreq Request(uint32_t type, void* params = nullptr)
{
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = type;
    req.params = params;
    req.result = 77; // what an unhandled request leaves
    return req;
}

// Sends a request to a host window the way the engine does.
t_runctrlreq SendTo(HWND host, uint32_t type, void* params = nullptr)
{
    // The guard is taken from the very record that is sent. SendMessage returns after the host has
    // handled it, so a local record suffices and the copy returned holds the answer.
    t_runctrlreq req = Request(type, params);
    ::SendMessageA(host, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
    return req;
}
} // namespace

// Starts every test below from the same state: a running program whose engine shows the picture
// "start", with one load already in the journal.
class View : public QnrunTest
{
  public:
    void SetUp() override
    {
        QnrunTest::SetUp();
        WriteInstallation();
        m_frame = Start();
        ASSERT_NE(nullptr, m_frame);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_frame
        // without checking it.
        ASSERT_EQ("start", EngineItem(0));
    }

    // The engine asks for a picture, as its button does.
    int OpenPicture(const char* parameter, const char* name)
    {
        // Slot 0 carries the parameter and slot 1 the name. The block lives on this stack frame,
        // so a receiver has to copy what it needs before the request returns.
        CRunCtrlArgs<2> args;
        args->SetPtr(0, parameter);
        args->SetPtr(1, name);
        t_runctrlreq req = Request(REQ_OPENPICTURE, args.Get());
        // -1 says the request was not answered. An answered one gives its result, where 77 would
        // mean that nothing was written, so a test that expects 0 rules out both.
        if (EngineSend(req) != 1)
            return -1;
        return req.result;
    }
    // Counts over the whole run, including the load at start-up, so the number is one more than
    // the pictures loaded since.
    size_t Loads()
    {
        return Count(Journal(), "recv 1074 LOADPICTURE");
    }

    CPicRunView& ViewOf()
    {
        return m_frame->m_wndView;
    }

    // Not owned here. It must not be used after the frame has closed, as at the end of the close
    // test.
    CMainFrame* m_frame = nullptr;
};

// Follows a picture name through its two stages: the request just stores it as pending, and a
// posted message later loads it, makes it current and empties the pending name.
TEST_F(View, AnOpenPictureRequestLoadsThePictureAfterItHasReturned)
{
    ASSERT_EQ(0, OpenPicture("area=2", "second.qpic"));
    // Nothing is loaded inside the request.
    EXPECT_EQ(1u, Loads());
    EXPECT_EQ("start", EngineItem(0));
    EXPECT_STREQ("second.qpic", ViewOf().m_pendingPicture);
    EXPECT_TRUE(PumpUntil([&] { return EngineItem(0) == "second"; }));
    EXPECT_EQ(2u, Loads());
    EXPECT_TRUE(JournalHas("LOADPICTURE owner=") && JournalHas("param=\"area=2\" picture=ok"));
    EXPECT_STREQ("second.qpic", ViewOf().m_currentPicture);
    EXPECT_STREQ("", ViewOf().m_pendingPicture);

    // The current picture again, with another parameter: nothing happens.
    ASSERT_EQ(0, OpenPicture("other", "second.qpic"));
    EXPECT_STREQ("", ViewOf().m_pendingPicture);
    // The comparison is by name alone, so the ignored request does not bring in its new parameter
    // either.
    EXPECT_STREQ("area=2", ViewOf().m_pictureParam);

    // The start picture was never the current one: it loads again.
    ASSERT_EQ(0, OpenPicture(nullptr, "start.qpic"));
    EXPECT_TRUE(PumpUntil([&] { return EngineItem(0) == "start"; }));
    // One load at start-up, one of second.qpic, one of start.qpic.
    EXPECT_EQ(3u, Loads());
    // A null parameter is accepted and stored as empty, replacing "area=2".
    EXPECT_STREQ("", ViewOf().m_pictureParam);
}

// There is one pending name, not a queue, so the second request overwrites the first before
// anything is loaded.
TEST_F(View, OnlyTheLastOfTwoRequestsIsLoaded)
{
    ASSERT_EQ(0, OpenPicture("", "second.qpic"));
    ASSERT_EQ(0, OpenPicture("", "start.qpic"));
    // Both posted messages come; the second finds nothing pending.
    EXPECT_TRUE(PumpUntil([&] { return ViewOf().m_currentPicture == std::string("start.qpic"); }));
    // Works off what is still in the queue, so that an extra load by the second message would show
    // in the count below.
    Pump();
    // The start-up load plus one: second.qpic was never loaded.
    EXPECT_EQ(2u, Loads());
    EXPECT_EQ("start", EngineItem(0));
}

TEST_F(View, AMissingPictureBecomesCurrentAndLeavesTheOldPictureShown)
{
    ASSERT_EQ(0, OpenPicture("", "nosuch.qpic"));
    EXPECT_TRUE(PumpUntil([&] { return ViewOf().m_currentPicture == std::string("nosuch.qpic"); }));
    // Still the start-up load alone: for a file that does not exist the engine is not asked, and
    // its picture stays.
    EXPECT_EQ(1u, Loads());
    EXPECT_EQ("start", EngineItem(0));
    ASSERT_EQ(0, OpenPicture("", "nosuch.qpic"));
    // Because the missing name became current, asking for it again is ignored and not tried a
    // second time.
    EXPECT_STREQ("", ViewOf().m_pendingPicture);
}

// The stored names hold 511 characters. The full 600 are compared with the cut 511, which can
// never be equal, so the picture does not count as the current one.
TEST_F(View, ANameLongerThan511IsCutAndAskedForAgainEveryTime)
{
    std::string name(600, 'x');
    ASSERT_EQ(0, OpenPicture("", name.c_str()));
    // Waits for any current name, since the one that arrives is not the one that was asked for.
    EXPECT_TRUE(PumpUntil([&] { return ViewOf().m_currentPicture[0] != 0; }));
    EXPECT_EQ(511u, strlen(ViewOf().m_currentPicture));
    ASSERT_EQ(0, OpenPicture("", name.c_str()));
    EXPECT_EQ(511u, strlen(ViewOf().m_pendingPicture));
}

// Both forms are still answered with result 0. With a null name the parameter is not stored
// either, so "p" leaves no trace.
TEST_F(View, OpenPictureWithoutArgumentsOrNameChangesNothing)
{
    t_runctrlreq req = Request(REQ_OPENPICTURE);
    ASSERT_EQ(1, EngineSend(req));
    EXPECT_EQ(0, req.result);
    ASSERT_EQ(0, OpenPicture("p", nullptr));
    EXPECT_STREQ("", ViewOf().m_pendingPicture);
    EXPECT_STREQ("", ViewOf().m_pictureParam);
}

TEST_F(View, TheSizeRequestAnswersTheScreenSizeToViewAndFrame)
{
    for (HWND host : {ViewOf().m_hWnd, m_frame->m_hWnd})
    {
        // -1 is no screen size, so a slot that was not written would show.
        int32_t size[2] = {-1, -1};
        CRunCtrlArgs<2> args;
        args->SetPtr(0, &size[0]);
        args->SetPtr(1, &size[1]);
        t_runctrlreq req = SendTo(host, REQ_GETVIEWSIZE, args.Get());
        EXPECT_EQ(RUNCTRL_ACK, req.status);
        EXPECT_EQ(0, req.result);
        // The answer is the size of the primary screen, whatever size the view or the frame has at
        // the moment.
        EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), size[0]);
        EXPECT_EQ(::GetSystemMetrics(SM_CYSCREEN), size[1]);

        // Null out pointers and a null block are answered, nothing written.
        CRunCtrlArgs<2> empty;
        req = SendTo(host, REQ_GETVIEWSIZE, empty.Get());
        EXPECT_EQ(RUNCTRL_ACK, req.status);
        req = SendTo(host, REQ_GETVIEWSIZE);
        EXPECT_EQ(RUNCTRL_ACK, req.status);
        EXPECT_EQ(0, req.result);
    }
}

// Sends the types with a null parameter block, so the handlers that answer must also bear that.
TEST_F(View, ViewAndFrameAnswerTheirOwnRequestTypes)
{
    struct Case
    {
        uint32_t type;
        bool viewAnswers;
        bool frameAnswers;
    };
    // 4321 is a type that neither window answers. REQ_SETHOST is one the engine receives, so the
    // hosts leave it alone too.
    const Case kCases[] = {
        {REQ_NOP, true, false},      {REQ_ISCONNECTED, true, false},     {REQ_READLOCALVAL, true, false},
        {REQ_OPENPOPUP, true, true}, {REQ_OPENTRACKEDPOPUP, true, true}, {REQ_CLOSETRACKEDPOPUP, true, true},
        {4321, false, false},        {REQ_SETHOST, false, false},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.type);
        t_runctrlreq v = SendTo(ViewOf().m_hWnd, k.type);
        EXPECT_EQ(k.viewAnswers ? RUNCTRL_ACK : 0u, v.status);
        t_runctrlreq f = SendTo(m_frame->m_hWnd, k.type);
        EXPECT_EQ(k.frameAnswers ? RUNCTRL_ACK : 0u, f.status);
        if (!k.frameAnswers)
        {
            // An unanswered request keeps its result as well as its status, so the sender still
            // finds the 77.
            EXPECT_EQ(77, f.result);
        }
        if (!k.viewAnswers)
        {
            EXPECT_EQ(77, v.result);
        }
    }
    // The frame passes an open-picture request to the view.
    CRunCtrlArgs<2> args;
    args->SetPtr(0, "");
    args->SetPtr(1, "second.qpic");
    EXPECT_EQ(RUNCTRL_ACK, SendTo(m_frame->m_hWnd, REQ_OPENPICTURE, args.Get()).status);
    EXPECT_STREQ("second.qpic", ViewOf().m_pendingPicture);

    // A wrong guard leaves the record untouched.
    for (HWND host : {ViewOf().m_hWnd, m_frame->m_hWnd})
    {
        t_runctrlreq req = Request(REQ_NOP);
        // A value no answer gives: both an acknowledgement and a reset to 0 would change it.
        req.status = 0xDEAD;
        ::SendMessageA(host, WM_RUNCTRL_REQ, RunCtrlGuard(&req) ^ 1, reinterpret_cast<LPARAM>(&req));
        EXPECT_EQ(0xDEADu, req.status);
        EXPECT_EQ(77, req.result);
    }
}

// Drives the question three ways, by the engine, through the frame and by the exit command, and
// answers No, Cancel and Yes in turn.
TEST_F(View, TheCloseRequestAsksAndOnlyYesEndsTheProgram)
{
    t_runctrlreq req = Request(REQ_CLOSEHOST);
    ASSERT_EQ(1, EngineSend(req));
    // The close request is acknowledged but writes no result, unlike opening a picture, which
    // writes 0.
    EXPECT_EQ(77, req.result);
    EXPECT_TRUE(MessageBoxLog::calls.empty()); // asked after the request returned
    // Queued before any message is pumped, since the box takes its answer the moment it is asked:
    // IDNO goes to the first, IDCANCEL to the second.
    MessageBoxLog::answers = {IDNO, IDCANCEL};
    ASSERT_TRUE(PumpUntil([&] { return MessageBoxLog::calls.size() == 1; }));
    EXPECT_EQ("是否要退出qnrun?", MessageBoxLog::calls[0].text);
    EXPECT_EQ("qnrun提示", MessageBoxLog::calls[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), MessageBoxLog::calls[0].type);
    EXPECT_EQ(m_frame->m_hWnd, MessageBoxLog::calls[0].owner);
    EXPECT_TRUE(::IsWindow(m_frame->m_hWnd));

    // The same question through the frame; Cancel keeps the program too.
    EXPECT_EQ(RUNCTRL_ACK, SendTo(m_frame->m_hWnd, REQ_CLOSEHOST).status);
    ASSERT_TRUE(PumpUntil([&] { return MessageBoxLog::calls.size() == 2; }));
    EXPECT_TRUE(::IsWindow(m_frame->m_hWnd));

    // The exit command asks as well; Yes closes the frame.
    HWND frame = m_frame->m_hWnd;
    // The handle was copied first because MFC frames delete themselves by default when their
    // window is destroyed; after Yes, m_frame may point nowhere.
    MessageBoxLog::answers = {IDYES};
    ::SendMessageA(frame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(3u, MessageBoxLog::calls.size());
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(nullptr, m_app->m_pMainWnd);
}

namespace
{
// An engine that asks for another picture while it loads one, once.
WNDPROC g_engineProc = nullptr;
// A window procedure gets no context of the test's own, so the target window and the name to ask
// for are kept at file level.
HWND g_host = nullptr;
// Null means disarmed: the engine then behaves as usual.
const char* g_nestedName = nullptr;

LRESULT CALLBACK AskingEngineProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The real engine handles the message first. The view is still waiting for this load request
    // to return when the nested request below reaches it.
    LRESULT r = ::CallWindowProcA(g_engineProc, hWnd, msg, wParam, lParam);
    t_runctrlreq* req = reinterpret_cast<t_runctrlreq*>(lParam);
    if (msg == WM_RUNCTRL_REQ && req && req->type == REQ_LOADPICTURE && g_nestedName)
    {
        CRunCtrlArgs<2> args;
        args->SetPtr(0, "");
        args->SetPtr(1, g_nestedName);
        // Cleared before sending, so that the load which this request brings about does not ask
        // once more and go on without end.
        g_nestedName = nullptr;
        SendTo(g_host, REQ_OPENPICTURE, args.Get());
    }
    return r;
}
} // namespace

TEST_F(View, ARequestMadeWhileAPictureLoadsIsLoadedNext)
{
    HWND engine = Engine();
    g_host = ViewOf().m_hWnd;
    // Armed after SetUp has shown the start picture, so the first load it can meet is that of
    // second.qpic.
    g_nestedName = "start.qpic";
    g_engineProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(engine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AskingEngineProc)));
    ASSERT_EQ(0, OpenPicture("", "second.qpic"));
    // Start-up, second.qpic, then the nested start.qpic. The third shows that finishing the outer
    // load does not wipe out a name that became pending during it.
    EXPECT_TRUE(PumpUntil([&] { return Loads() == 3; }));
    EXPECT_STREQ("start.qpic", ViewOf().m_currentPicture);
    EXPECT_STREQ("", ViewOf().m_pendingPicture);
    EXPECT_EQ("start", EngineItem(0));
    ::SetWindowLongPtrA(engine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_engineProc));
}

namespace
{
// Carries the menu's items from the timer callback to the test, as g_aboutSeen does for the about
// box.
std::string g_menuSeen;

// Runs inside the context menu's loop: notes its items and ends it.
void CALLBACK ReadContextMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // "#32768" is the system's window class for popup menus.
    HWND menuWnd = QnrunTest::FindOwnTopWindow("#32768", nullptr);
    if (!menuWnd)
        return;
    ::KillTimer(nullptr, id);
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWnd, MN_GETHMENU, 0, 0));
    // Reads by position because separators have no usable id. A null menu skips the loop, and the
    // empty text then fails the test.
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
    {
        char text[64] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Builds "id text flags|". A separator has id 0 and no text, which gives "0  disabled|"
        // with two spaces.
        g_menuSeen += std::to_string(::GetMenuItemID(menu, i)) + " " + text +
                      ((state & (MF_GRAYED | MF_DISABLED)) ? " disabled" : "") +
                      ((state & MF_CHECKED) ? " checked" : "") + "|";
    }
    ::EndMenu();
}
} // namespace

TEST_F(View, TheContextMenuShowsTheSoeCommandUnchecked)
{
    g_menuSeen.clear();
    // Started before the message is sent, as showing the menu blocks until EndMenu is called from
    // the callback.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadContextMenu);
    POINT at = {50, 50};
    // WM_CONTEXTMENU carries screen coordinates, so the client point has to be converted.
    ViewOf().ClientToScreen(&at);
    ::SendMessageA(ViewOf().m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ViewOf().m_hWnd), MAKELPARAM(at.x, at.y));
    ::KillTimer(nullptr, timer);
    // No SOE window yet: the command is enabled and unchecked.
    EXPECT_EQ("32773 主菜单 disabled|0  disabled|32775 显示/关闭SOE事件表|", g_menuSeen);
}
