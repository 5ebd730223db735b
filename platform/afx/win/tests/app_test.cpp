// The application object, the message loop, threads and the message box.
#include "afxwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Application-private messages start at WM_APP, which keeps this clear of the system's numbers.
const UINT WM_PING = WM_APP + 9;

class CLoopFrame : public CFrameWnd
{
  public:
    std::vector<UINT> m_pretranslated;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_PING)
        {
            m_pretranslated.push_back(pMsg->message);
            // TRUE tells the message loop that the message is finished, so OnPing does not run for
            // it.
            return TRUE; // eaten: never dispatched
        }
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    int m_dispatched = 0;

  protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnPing(WPARAM, LPARAM)
    {
        ++m_dispatched;
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CLoopFrame, CFrameWnd)
ON_MESSAGE(WM_PING, &CLoopFrame::OnPing)
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
  public:
    CTestApp() : CWinApp("Quenor")
    {
    }
    bool m_initOk = true;
    bool m_initThrows = false;
    int m_pings = 0;
    int m_dispatched = 0;
    int m_exitCalls = 0;

    BOOL InitInstance() override
    {
        // This switch is tested first, so when both failures are set the exception wins over the
        // FALSE answer.
        if (m_initThrows)
            AfxThrowNotSupportedException();
        if (!m_initOk)
            return FALSE;
        // The frame must live on the heap: it deletes itself when its window is destroyed, so
        // nothing here frees it.
        CLoopFrame* frame = new CLoopFrame;
        if (!frame->Create(nullptr, "loop"))
            return FALSE;
        // PreTranslateMessage casts this pointer to CLoopFrame, and the loop ends when this window
        // goes, so it is set before any message is pumped.
        m_pMainWnd = frame;
        // Both messages are posted, not sent, so they wait until the loop runs; the ping is queued
        // first and is seen before the close.
        frame->PostMessage(WM_PING);
        frame->PostMessage(WM_CLOSE);
        return TRUE;
    }
    int ExitInstance() override
    {
        ++m_exitCalls;
        // The base answers with the wParam of the last message, 0 after a normal quit, so 0 + 70
        // gives the 70 the tests expect.
        return CWinApp::ExitInstance() + 70;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_PING)
        {
            // Counted before the base call, which hands the message on to the main window's
            // filter.
            ++m_pings;
            CLoopFrame* frame = static_cast<CLoopFrame*>(m_pMainWnd);
            m_dispatched = frame->m_dispatched;
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// The library finds the application through this one global object, which has to be constructed
// before AfxWinMain is called. The tests share it, so each sets the switches and counters it
// relies on.
CTestApp theApp;

TEST(WinApp, WinMainRunsTheLoopUntilTheMainWindowCloses)
{
    EXPECT_EQ(&theApp, AfxGetApp());
    EXPECT_STREQ("Quenor", AfxGetAppName());
    theApp.m_initOk = true;
    theApp.m_exitCalls = 0;
    EXPECT_EQ(70, AfxWinMain(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE));
    EXPECT_EQ(1, theApp.m_pings);      // the message went through PreTranslateMessage
    EXPECT_EQ(0, theApp.m_dispatched); // and the frame's own filter ate it
    EXPECT_EQ(1, theApp.m_exitCalls);
    // Closing the main window also clears the application's pointer to it.
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
    EXPECT_EQ(::GetModuleHandleA(nullptr), AfxGetInstanceHandle());
}

TEST(WinApp, FailedInitialisationEndsWithExitInstance)
{
    theApp.m_initOk = false;
    theApp.m_exitCalls = 0;
    // With initialisation refused no loop runs to set this, and an old value would be added to the
    // 70.
    theApp.m_msgCur.wParam = 0;
    EXPECT_EQ(70, AfxWinMain(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE));
    EXPECT_EQ(1, theApp.m_exitCalls);
}

TEST(WinApp, DllEntryRefusesAFailedLoadOnlyWhenAsked)
{
    // An initialisation that throws has failed as much as one that answers FALSE.
    struct Case
    {
        BOOL refuse;
        bool throws;
        BOOL loaded;
    };
    // The outcome follows refuse alone: a load fails exactly when refuse is TRUE, whichever way
    // the initialisation failed.
    const Case kCases[] = {{TRUE, false, FALSE}, {FALSE, false, TRUE}, {TRUE, true, FALSE}, {FALSE, true, TRUE}};
    HINSTANCE self = ::GetModuleHandleA(nullptr);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "refuse " << c.refuse << " throws " << c.throws);
        theApp.m_initOk = false;
        theApp.m_initThrows = c.throws;
        theApp.m_exitCalls = 0;
        EXPECT_EQ(c.loaded, AfxDllMain(self, DLL_PROCESS_ATTACH, nullptr, c.refuse));
        EXPECT_EQ(self, theApp.m_hInstance);
        // At process end the module object is left alone.
        EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1), c.refuse));
        // A non-null last argument to the detach call means the process is ending, and then
        // ExitInstance must not be called.
        EXPECT_EQ(0, theApp.m_exitCalls);
    }
    // The object is shared, so a switch left on would make later initialisations throw.
    theApp.m_initThrows = false;
}

struct BoxCall
{
    HWND owner;
    // The texts are copied, since the pointers given to the hook need not outlive the call.
    std::string text;
    std::string caption;
    UINT type;
};
// Global because the hook is a plain function pointer with no argument for context.
std::vector<BoxCall> g_boxes;

int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A std::string must not be built from a null pointer, so null is recorded as empty.
    g_boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    // No box appears, and IDNO coming back to the caller shows that the hook's answer is the one
    // returned.
    return IDNO;
}

TEST(MsgBox, EveryBoxGoesThroughTheOneHook)
{
    g_boxes.clear();
    AFX_MSGBOX_HOOK before = AfxSetMessageBoxHook(&RecordBox);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(IDNO, AfxMessageBox("无法打开工程文件", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDNO, wnd.MessageBox("text", "提示", MB_OK));
    EXPECT_EQ(IDNO, wnd.MessageBox("no caption"));
    // Puts the earlier hook back and checks in the same step that RecordBox was still installed.
    EXPECT_EQ(&RecordBox, AfxSetMessageBoxHook(before));

    // Asserted, not expected, because the lines below index the vector.
    ASSERT_EQ(3u, g_boxes.size());
    EXPECT_EQ("无法打开工程文件", g_boxes[0].text);
    EXPECT_EQ("Quenor", g_boxes[0].caption); // the application's name
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), g_boxes[0].type);
    EXPECT_EQ(wnd.m_hWnd, g_boxes[1].owner);
    EXPECT_EQ("提示", g_boxes[1].caption);
    EXPECT_EQ("Quenor", g_boxes[2].caption);
}

UINT WorkerProc(LPVOID p)
{
    // The array lives on the test's stack, so the test has to wait for the thread before it
    // returns.
    HANDLE* events = static_cast<HANDLE*>(p);
    ::WaitForSingleObject(events[0], 5000); // started
    return 33;
}

TEST(Thread, OwnerKeepsAWaitableHandle)
{
    HANDLE go = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE events[1] = {go};
    // Started suspended so that m_bAutoDelete can be cleared first; a running thread could finish
    // and delete its object before that.
    CWinThread* thread = AfxBeginThread(&WorkerProc, events, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ::SetEvent(go);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, 5000));
    DWORD code = 0;
    ASSERT_TRUE(::GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(33u, code);
    // With automatic deletion off, the object belongs to the caller.
    delete thread;
    ::CloseHandle(go);
}

UINT SignalProc(LPVOID p)
{
    ::SetEvent(static_cast<HANDLE>(p));
    return 0;
}

TEST(Thread, AutoDeletingThreadRuns)
{
    HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The returned object may already have deleted itself, so it is only compared with null; the
    // event is what tells that the thread ran.
    ASSERT_NE(nullptr, AfxBeginThread(&SignalProc, done));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
    ::CloseHandle(done);
}

} // namespace
