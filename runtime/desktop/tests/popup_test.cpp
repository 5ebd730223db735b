// Pop-up picture windows opened and closed on the engine's requests.
#include "qnrunfixture.h"

#include "enginefail.h"
#include "qnrunctrl_test.h"

#include <algorithm>
#include <string.h>

namespace
{
// The seven slots of a pop-up request in slot order: Send puts parameter into slot 0 and cy into
// slot 6.
struct PopupArgs
{
    const char* parameter;
    const char* name;
    const char* title;
    int32_t x, y, cx, cy;
};

// The item texts of an engine window: the first names the picture.
std::string ItemText(HWND engine, int item)
{
    // Looked up at run time, so the test needs no import of this function. Without the export, or
    // when the engine answers with a negative number, the text is empty and matches no picture
    // title.
    auto text = reinterpret_cast<PFN_QnEngineTestItemText>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestItemText")));
    char buf[256] = {};
    if (!text || text(engine, item, buf, sizeof buf) < 0)
        return "";
    return buf;
}

std::vector<HWND> Popups()
{
    // The main engine window has the same class but is a child of the view, so it is not among the
    // top-level windows.
    return QnrunTest::OwnTopWindows("QNRUNCTRLV5");
}

// The pop-ups whose picture shows `title` as its first item.
std::vector<HWND> PopupsShowing(const std::string& title)
{
    std::vector<HWND> out;
    for (HWND h : Popups())
        if (ItemText(h, 0) == title)
            out.push_back(h);
    return out;
}

CRect Outer(HWND h)
{
    // Screen coordinates with the frame included, the same measure that MoveWindow takes for a
    // pop-up.
    CRect r;
    ::GetWindowRect(h, &r);
    return r;
}

// Window ends seen by the hook, in order.
std::vector<HWND> g_ended;
HHOOK g_hook = nullptr;

// A WH_CALLWNDPROC hook sees messages that are sent, before the window procedure gets them.
// WM_NCDESTROY is the last message of a window, so the order in g_ended is the order in which the
// windows ended, child windows included.
LRESULT CALLBACK NoteEnds(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == WM_NCDESTROY)
        g_ended.push_back(msg->hwnd);
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}
} // namespace

// Starts the program on a project with three more pictures: small has an ordinary size, zero tells
// none, and wide is 5000 across so that centring it gives a negative place. Requests are sent as
// the engine sends them, and the tests then look at the real windows and at the view's list.
class Popup : public QnrunTest
{
  public:
    void SetUp() override
    {
        QnrunTest::SetUp();
        WriteInstallation();
        WriteSized("small.qpic", "small", 300, 200);
        WriteSized("zero.qpic", "zero", 0, 0);
        WriteSized("wide.qpic", "wide", 5000, 100);
        m_frame = Start();
        ASSERT_NE(nullptr, m_frame);
    }

    void WriteSized(const std::string& name, const std::string& title, int cx, int cy)
    {
        WriteFile("project/plant/view/" + name, "qnpic 1\nsize " + std::to_string(cx) + " " + std::to_string(cy) +
                                                    "\ntext 0 0 100 20 \"" + title + "\"\n");
    }

    // The main engine sends the request with all seven slots; its result.
    int Send(uint32_t type, const PopupArgs& a)
    {
        CRunCtrlArgs<7> args;
        args->SetPtr(0, a.parameter);
        args->SetPtr(1, a.name);
        args->SetPtr(2, a.title);
        args->SetInt(3, a.x);
        args->SetInt(4, a.y);
        args->SetInt(5, a.cx);
        args->SetInt(6, a.cy);
        t_runctrlreq req = {};
        req.type = type;
        req.params = args.Get();
        // A value that no request routine returns, so a result of 0 proves that the request was
        // answered and not just left alone.
        req.result = 77;
        EXPECT_EQ(1, EngineSend(req));
        return req.result;
    }
    // The default place and size are not 0, so a test that does not care about them gets neither
    // centring nor a size query to the engine.
    int Open(uint32_t type, const char* name, int32_t x = 10, int32_t y = 10, int32_t cx = 200, int32_t cy = 150)
    {
        return Send(type, {"p=1", name, "title", x, y, cx, cy});
    }
    int Close(const char* name)
    {
        // Closing looks at slot 1 alone; the other slots stay empty.
        return Send(REQ_CLOSETRACKEDPOPUP, {nullptr, name, nullptr, 0, 0, 0, 0});
    }
    size_t Listed()
    {
        // Counts tracked pop-ups only, as titled ones never enter the list.
        return static_cast<size_t>(m_frame->m_wndView.m_trackedPopups.GetCount());
    }

    CMainFrame* m_frame = nullptr;
};

TEST_F(Popup, TitledOnesOpenEveryTimeTrackedOnesOncePerNameUntilClosed)
{
    // Titled pop-ups are not looked up by name, so the same picture opens twice.
    EXPECT_EQ(0, Open(REQ_OPENPOPUP, "second.qpic"));
    EXPECT_EQ(0, Open(REQ_OPENPOPUP, "second.qpic"));
    EXPECT_EQ(2u, PopupsShowing("second").size());
    EXPECT_EQ(0u, Listed());

    EXPECT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    EXPECT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    // The second request found the name in the list and opened nothing.
    ASSERT_EQ(1u, PopupsShowing("small").size());
    EXPECT_EQ(1u, Listed());

    // Both kinds are hosted by the view, have the frame as owner and hold
    // the picture and parameter of their request.
    HWND tracked = PopupsShowing("small")[0];
    HWND titled = PopupsShowing("second")[0];
    EXPECT_EQ(m_frame->m_hWnd, ::GetWindow(tracked, GW_OWNER));
    EXPECT_EQ(m_frame->m_hWnd, ::GetWindow(titled, GW_OWNER));
    // One for the main engine, two for the titled windows and one for the tracked window make
    // four.
    EXPECT_TRUE(Count(Journal(), "recv 1025 SETHOST host=") >= 4);
    EXPECT_TRUE(JournalHas("param=\"p=1\" picture=ok"));
    LONG trackedStyle = ::GetWindowLongA(tracked, GWL_STYLE);
    LONG titledStyle = ::GetWindowLongA(titled, GWL_STYLE);
    // A tracked pop-up is created with WS_POPUP and WS_CLIPCHILDREN alone, so it has no caption
    // for the user to close it by.
    EXPECT_EQ(0, trackedStyle & (WS_CAPTION | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, titledStyle & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    EXPECT_TRUE(::IsWindowVisible(tracked) && ::IsWindowVisible(titled));
    char title[32] = {};
    ::GetWindowTextA(titled, title, sizeof title);
    EXPECT_STREQ("title", title);

    // A name that is not listed: nothing; names compare with case.
    EXPECT_EQ(0, Close("second.qpic"));
    EXPECT_EQ(0, Close("SMALL.qpic"));
    Pump();
    // Two titled windows and the tracked one are all still there.
    EXPECT_EQ(3u, Popups().size());

    EXPECT_EQ(0, Close("small.qpic"));
    // The entry leaves the list inside the request, while WM_CLOSE is only posted. The list is
    // therefore empty at once, but the window needs the message loop to go away.
    EXPECT_EQ(0u, Listed());
    EXPECT_TRUE(PumpUntil([&] { return PopupsShowing("small").empty(); }));
    EXPECT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    EXPECT_EQ(1u, PopupsShowing("small").size());

    // The user closes a titled pop-up through its caption.
    ::SendMessageA(titled, WM_CLOSE, 0, 0);
    // No pumping here: a sent WM_CLOSE has been handled when SendMessage returns.
    EXPECT_FALSE(::IsWindow(titled));
    EXPECT_EQ(1u, PopupsShowing("second").size());
}

// Between the close request and the arrival of its WM_CLOSE there are two windows for one name,
// the old one unlisted and the new one listed. When the old one ends, it must not take the new
// entry with it, or the name could be opened twice and the new window could no longer be closed by
// request.
TEST_F(Popup, AReopenBeforeTheOldWindowHasClosedStaysListedAndClosable)
{
    ASSERT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    HWND old = PopupsShowing("small")[0];
    // Closed and opened again before the posted close has arrived.
    ASSERT_EQ(0, Close("small.qpic"));
    ASSERT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    // Waits for the old window by its handle, since both windows show the same title.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(old); }));
    Pump();
    ASSERT_EQ(1u, PopupsShowing("small").size());
    EXPECT_EQ(1u, Listed());
    // Opens nothing if the new window is still the listed one.
    EXPECT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    EXPECT_EQ(1u, PopupsShowing("small").size());

    ASSERT_EQ(0, Close("small.qpic"));
    EXPECT_TRUE(PumpUntil([&] { return PopupsShowing("small").empty(); }));
    EXPECT_EQ(0u, Listed());
}

TEST_F(Popup, RequestsWithoutArgumentsOrNameAreAnsweredAndDoNothing)
{
    for (uint32_t type : {REQ_OPENPOPUP, REQ_OPENTRACKEDPOPUP, REQ_CLOSETRACKEDPOPUP})
    {
        SCOPED_TRACE(type);
        // This request has no argument block at all; the Send further down has one whose name slot
        // is null. The two take different branches of the same check.
        t_runctrlreq req = {};
        req.type = type;
        req.result = 77;
        ASSERT_EQ(1, EngineSend(req));
        EXPECT_EQ(0, req.result);
        EXPECT_EQ(0, Send(type, {"", nullptr, "t", 0, 0, 0, 0}));
    }
    // The frame answers them the same way.
    for (uint32_t type : {REQ_OPENPOPUP, REQ_OPENTRACKEDPOPUP, REQ_CLOSETRACKEDPOPUP})
    {
        t_runctrlreq req = {};
        req.type = type;
        req.result = 77;
        ::SendMessageA(m_frame->m_hWnd, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
        // The message went straight to the frame's window, so the outcome is read from the request
        // itself: status says acknowledged, and result went from 77 to 0.
        EXPECT_EQ(RUNCTRL_ACK, req.status);
        EXPECT_EQ(0, req.result);
    }
    EXPECT_TRUE(Popups().empty());
}

// The picture file is read before any pop-up object is made, so a failed read leaves no window, no
// list entry and no message box, and the request is still answered with 0.
TEST_F(Popup, AMissingPictureOpensNothing)
{
    EXPECT_EQ(0, Open(REQ_OPENPOPUP, "nosuch.qpic"));
    EXPECT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "nosuch.qpic"));
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(0u, Listed());
    EXPECT_TRUE(MessageBoxLog::calls.empty());
}

TEST_F(Popup, TheSizeComesFromTheRequestOrFromThePictureWithTheFrameOfItsKind)
{
    // The same sums that the view adds to the picture size of a titled pop-up; a tracked one gets
    // a single border each way. A change in PopupSizeFromEngine has to be made here too.
    const int frameCx =
        2 * ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER) + ::GetSystemMetrics(SM_CXVSCROLL);
    const int frameCy = 2 * ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER) +
                        ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL);
    const int borderCx = ::GetSystemMetrics(SM_CXBORDER);
    const int borderCy = ::GetSystemMetrics(SM_CYBORDER);
    struct Case
    {
        uint32_t type;
        const char* name;
        const char* shows;
        int32_t cx, cy;
        int wantCx, wantCy;
    };
    // One 0 is enough to drop both requested numbers: 150 x 0 for the tracked small picture gives
    // 300 and 200 plus the border, not a width of 150. A picture without a size gives 400 x 300
    // with no frame added.
    const Case kCases[] = {
        {REQ_OPENPOPUP, "small.qpic", "small", 250, 120, 250, 120},
        {REQ_OPENTRACKEDPOPUP, "small.qpic", "small", 250, 120, 250, 120},
        {REQ_OPENPOPUP, "small.qpic", "small", 0, 200, 300 + frameCx, 200 + frameCy},
        {REQ_OPENPOPUP, "small.qpic", "small", 0, 0, 300 + frameCx, 200 + frameCy},
        {REQ_OPENTRACKEDPOPUP, "small.qpic", "small", 150, 0, 300 + borderCx, 200 + borderCy},
        {REQ_OPENPOPUP, "zero.qpic", "zero", 0, 0, 400, 300},
        {REQ_OPENTRACKEDPOPUP, "zero.qpic", "zero", 0, 0, 400, 300},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.type) + " " + std::to_string(k.cx) + "x" +
                     std::to_string(k.cy));
        ASSERT_EQ(0, Open(k.type, k.name, 20, 30, k.cx, k.cy));
        std::vector<HWND> shown = PopupsShowing(k.shows);
        // Each case destroys its window at the end, so exactly one matches here and the tracked
        // name is free for the next case.
        ASSERT_EQ(1u, shown.size());
        CRect r = Outer(shown[0]);
        EXPECT_EQ(k.wantCx, r.Width());
        EXPECT_EQ(k.wantCy, r.Height());
        EXPECT_EQ(CPoint(20, 30), r.TopLeft());
        ::DestroyWindow(shown[0]);
    }
    // The engine was asked only when a slot was 0.
    EXPECT_EQ(5u, Count(Journal(), "recv 1231 GETPICTURESIZE"));
}

TEST_F(Popup, ThePlaceIsCentredOnTheViewOnlyWhenBothCoordinatesAre0)
{
    CRect view;
    m_frame->m_wndView.GetClientRect(&view);
    struct Case
    {
        const char* name;
        const char* shows;
        int32_t x, y, cx, cy;
        int wantX, wantY;
    };
    // Both coordinates 0 centre the window: in a view 1024 wide, a width of 101 gives (1024 - 101)
    // / 2 = 461. A single 0 is taken as it is, and -30 is raised to 0. The wide picture is centred
    // to a negative x, which is raised to 0 as well, while its y is centred with the frame height
    // counted in.
    const Case kCases[] = {
        {"small.qpic", "small", 0, 0, 101, 51, (view.Width() - 101) / 2, (view.Height() - 51) / 2},
        {"small.qpic", "small", 0, 100, 101, 51, 0, 100},
        {"small.qpic", "small", -30, 40, 101, 51, 0, 40},
        {"wide.qpic", "wide", 0, 0, 0, 0, 0,
         (view.Height() - 100 - 2 * ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER) -
          ::GetSystemMetrics(SM_CYCAPTION) - ::GetSystemMetrics(SM_CYHSCROLL)) /
             2},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.x) + "," + std::to_string(k.y));
        ASSERT_EQ(0, Open(REQ_OPENPOPUP, k.name, k.x, k.y, k.cx, k.cy));
        std::vector<HWND> shown = PopupsShowing(k.shows);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CPoint(k.wantX, k.wantY), Outer(shown[0]).TopLeft());
        ::DestroyWindow(shown[0]);
    }
}

// The pop-ups are owned by the frame, and the system destroys owned windows before their owner.
// The view relies on that order: its list and the project must outlast the pop-ups that use them.
TEST_F(Popup, AtTheFrameCloseThePopupsGoFirstAndTheEngineLibraryIsReleased)
{
    ASSERT_EQ(0, Open(REQ_OPENPOPUP, "second.qpic"));
    ASSERT_EQ(0, Open(REQ_OPENTRACKEDPOPUP, "small.qpic"));
    std::vector<HWND> popups = Popups();
    ASSERT_EQ(2u, popups.size());
    // Copied before Stop, as the frame object need not outlive its window.
    HWND frame = m_frame->m_hWnd;
    // The list is global and may hold windows of an earlier run of the hook.
    g_ended.clear();
    // Limited to the current thread, so the callback can live in the test program and no library
    // is needed.
    g_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, &NoteEnds, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, g_hook);
    Stop();
    ::UnhookWindowsHookEx(g_hook);
    // Gives the place in the list, or its size when the window was not seen to end. The check on
    // the frame rules that case out first; a pop-up that was never recorded then fails the
    // comparison below.
    auto at = [&](HWND h) { return std::find(g_ended.begin(), g_ended.end(), h) - g_ended.begin(); };
    ASSERT_LT(at(frame), static_cast<ptrdiff_t>(g_ended.size()));
    for (HWND p : popups)
    {
        EXPECT_FALSE(::IsWindow(p));
        EXPECT_LT(at(p), at(frame));
    }
    // The handle is null only when the last hold on the library has been given back.
    EXPECT_EQ(nullptr, ::GetModuleHandleA("qnrunctrl.dll"));
}

// Opening sends several messages to a window that may end inside any of them. Whichever step
// fails, the object must be deleted exactly once, must not be touched afterwards and must not stay
// listed.
TEST_F(Popup, AWindowThatRefusesOrEndsWhileItIsBeingOpenedLeavesNothingBehind)
{
    struct Failure
    {
        EngineFailure how;
        uint32_t request;
    };
    // The first two make the creation itself fail, where the view deletes the object unless the
    // window's end has already done so. The other three end the window inside a later request,
    // when the watch has to keep the remaining steps away from it.
    const Failure kFailures[] = {{EngineFailure::RefuseNcCreate, 0},
                                 {EngineFailure::RefuseCreate, 0},
                                 {EngineFailure::EndInside, REQ_SETHOST},
                                 {EngineFailure::EndInside, REQ_LOADPICTURE},
                                 {EngineFailure::EndInside, REQ_GETPICTURESIZE}};
    for (uint32_t type : {REQ_OPENTRACKEDPOPUP, REQ_OPENPOPUP})
        for (const Failure& f : kFailures)
        {
            SCOPED_TRACE(std::to_string(type) + " failure " + std::to_string(static_cast<int>(f.how)) + " " +
                         std::to_string(f.request));
            {
                // Lives in a block of its own, so that the failure is lifted before the name is
                // opened again below.
                CEngineFailure failure("fails", f.how, f.request);
                ASSERT_TRUE(failure.Installed());
                // The title is the text given to the failure above. Both sizes are 0 because
                // otherwise the engine is not asked for the picture size and the last failure
                // could not happen.
                EXPECT_EQ(0, Send(type, {"p=1", "small.qpic", "fails", 0, 0, 0, 0}));
                EXPECT_TRUE(failure.Happened());
            }
            EXPECT_TRUE(Popups().empty());
            // A tracked window is listed before the first request goes to it, so one that ends
            // inside a request has an entry to take back.
            EXPECT_EQ(0u, Listed());
            // The list holds no entry of a window that is gone; the name
            // opens again.
            EXPECT_EQ(0, Open(type, "small.qpic"));
            ASSERT_EQ(1u, PopupsShowing("small").size());
            ::DestroyWindow(PopupsShowing("small")[0]);
            // Destroying the window directly, without a close request, must clear its entry too.
            EXPECT_EQ(0u, Listed());
        }
    // Every pop-up object gave back its hold on the engine library, once.
    Stop();
    EXPECT_EQ(nullptr, ::GetModuleHandleA("qnrunctrl.dll"));
}
