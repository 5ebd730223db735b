// Windows, message maps and the window procedure's boundary.
#include "afxwin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const UINT WM_BASEONLY = WM_APP + 1;
const UINT WM_BOTH = WM_APP + 2;
const UINT WM_THROW = WM_APP + 3;
const UINT WM_THROW_AFX = WM_APP + 4;
const UINT WM_DELETE_SELF = WM_APP + 5;

class CBaseTestWnd : public CWnd
{
  public:
    // Holds pointers to string literals, so entries have to be compared by content and not by
    // address.
    std::vector<const char*> m_calls;
    int m_rangeId = 0;

  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs)
    {
        m_calls.push_back("base create");
        return CWnd::OnCreate(cs);
    }
    LRESULT OnBaseOnly(WPARAM w, LPARAM)
    {
        m_calls.push_back("base only");
        // Adding one shows that both the parameter and the result get through: 7 goes in and 8
        // comes out.
        return static_cast<LRESULT>(w) + 1;
    }
    LRESULT OnBoth(WPARAM, LPARAM)
    {
        m_calls.push_back("base both");
        return 1;
    }
    void OnCmd()
    {
        // Serves commands 100 and 101; the derived class replaces only 100.
        m_calls.push_back("base cmd");
    }
    void OnRange(UINT id)
    {
        // Stores the id without logging a call, so range commands do not appear in m_calls.
        m_rangeId = static_cast<int>(id);
    }
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_BASEONLY, &CBaseTestWnd::OnBaseOnly)
ON_MESSAGE(WM_BOTH, &CBaseTestWnd::OnBoth)
ON_COMMAND(100, &CBaseTestWnd::OnCmd)
ON_COMMAND(101, &CBaseTestWnd::OnCmd)
ON_COMMAND_RANGE(200, 210, &CBaseTestWnd::OnRange)
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd
{
  public:
    // The flag lives outside the object so that it can still be read after the deletion.
    bool* m_deleted = nullptr;
    ~CDerivedTestWnd() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

  protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnBoth(WPARAM, LPARAM)
    {
        m_calls.push_back("derived both");
        return 2;
    }
    void OnDerivedCmd()
    {
        m_calls.push_back("derived cmd");
    }
    LRESULT OnThrow(WPARAM, LPARAM)
    {
        // Must be caught at the window procedure, as a C++ exception may not unwind through the
        // system's code that called it.
        throw std::runtime_error("handler failed");
    }
    LRESULT OnThrowAfx(WPARAM, LPARAM)
    {
        AfxThrowNotSupportedException();
    }
    LRESULT OnDeleteSelf(WPARAM, LPARAM)
    {
        // From here on no member may be touched; the return below uses only a constant.
        delete this; // destroys the window on the way
        return 5;
    }
    void OnPaint()
    {
        // Its constructor begins the paint, which validates the update region, and its destructor
        // ends it while the exception unwinds.
        CPaintDC dc(this);
        throw std::runtime_error("paint failed");
    }
};

BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
ON_MESSAGE(WM_BOTH, &CDerivedTestWnd::OnBoth)
ON_COMMAND(100, &CDerivedTestWnd::OnDerivedCmd)
ON_MESSAGE(WM_THROW, &CDerivedTestWnd::OnThrow)
ON_MESSAGE(WM_THROW_AFX, &CDerivedTestWnd::OnThrowAfx)
ON_MESSAGE(WM_DELETE_SELF, &CDerivedTestWnd::OnDeleteSelf)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CreateTop(CWnd& wnd)
{
    // Created without WS_VISIBLE, so the window stays hidden until a test shows it.
    return wnd.CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
}

TEST(MessageMap, DerivedEntriesWinAndTheBaseMapIsChained)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(CreateTop(wnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    EXPECT_EQ(8, wnd.SendMessage(WM_BASEONLY, 7));
    EXPECT_EQ(2, wnd.SendMessage(WM_BOTH));
    wnd.SendMessage(WM_COMMAND, 100);
    // The derived map has no entry for 101, so the search goes on to the base map.
    wnd.SendMessage(WM_COMMAND, 101);
    wnd.SendMessage(WM_COMMAND, 205);
    EXPECT_EQ(205, wnd.m_rangeId);
    // One past the end of the range 200 to 210, so the stored 205 must stay.
    wnd.SendMessage(WM_COMMAND, 211);
    EXPECT_EQ(205, wnd.m_rangeId);

    std::vector<const char*> expected = {"base create", "base only", "derived both", "derived cmd", "base cmd"};
    // The loop below indexes both vectors by this size, so a mismatch has to stop the test here.
    ASSERT_EQ(expected.size(), wnd.m_calls.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(expected[i], wnd.m_calls[i]);

    // Messages without an entry get the default handling.
    wnd.SetWindowText("changed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("changed", text);
    EXPECT_TRUE(wnd.DestroyWindow());
    // The object outlives its window and drops the handle when the window goes.
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

// Every window-message macro decodes its message's arguments as MFC does.
class CAllMessages : public CWnd
{
  public:
    std::vector<std::string> m_seen;

  protected:
    DECLARE_MESSAGE_MAP()
    void OnDestroy()
    {
        m_seen.push_back("destroy");
        CWnd::OnDestroy();
    }
    void OnSize(UINT nType, int cx, int cy)
    {
        m_seen.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + " " + std::to_string(cy));
    }
    BOOL OnEraseBkgnd(CDC* pDC)
    {
        // The handle is made up, so it may only be compared and never drawn with.
        m_seen.push_back(pDC && pDC->m_hDC == reinterpret_cast<HDC>(0x1234) ? "erase dc" : "erase ?");
        // An unusual value, so the test can tell that the handler's own result comes back.
        return 77;
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        m_seen.push_back("timer " + std::to_string(nIDEvent));
    }
    void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        // The message carries a handle; because this object is attached to it, the decoded pointer
        // must be the object itself.
        m_seen.push_back(std::string("context ") + (pWnd == this ? "self " : "? ") + std::to_string(pos.x) + " " +
                         std::to_string(pos.y));
    }
    void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_seen.push_back("lbutton " + std::to_string(nFlags) + " " + std::to_string(point.x) + " " +
                         std::to_string(point.y));
    }
};

BEGIN_MESSAGE_MAP(CAllMessages, CWnd)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(MessageMap, MacrosDecodeTheirArguments)
{
    CAllMessages wnd;
    ASSERT_TRUE(CreateTop(wnd));
    // Creating the window may already have logged messages, which are dropped here.
    wnd.m_seen.clear();
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200));
    EXPECT_EQ(77, wnd.SendMessage(WM_ERASEBKGND, 0x1234));
    wnd.SendMessage(WM_TIMER, 9);
    // Coordinates are signed 16-bit halves: -5 is stored as 0xFFFB and would read as 65531 without
    // sign extension.
    wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(-5, 40));
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, -2));
    // DestroyWindow clears the member, so the handle is saved for the check after it.
    HWND h = wnd.m_hWnd;
    wnd.DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
    std::vector<std::string> expected = {"size 2 300 200",     "erase dc",       "timer 9",
                                         "context self -5 40", "lbutton 1 3 -2", "destroy"};
    EXPECT_EQ(expected, wnd.m_seen);
    // Drops the temporary wrappers, such as those that decoding handles can leave behind.
    AfxDeleteTempMap();
}

// A window of a class it did not register: the object is attached before
// the first message and the class's own procedure does the default work.
class CCheckBox : public CButton
{
  public:
    std::vector<UINT> m_messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before it is passed on, so the list keeps the order of arrival.
        m_messages.push_back(message);
        return CButton::WindowProc(message, wParam, lParam);
    }
};

TEST(Subclassing, ForeignClassKeepsItsProcedureForDefaultHandling)
{
    CDerivedTestWnd parent;
    ASSERT_TRUE(CreateTop(parent));
    CCheckBox box;
    ASSERT_TRUE(box.Create("check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &parent, 55));
    EXPECT_EQ(&box, CWnd::FromHandlePermanent(box.m_hWnd));
    EXPECT_EQ(&box, parent.GetDlgItem(55));
    ASSERT_FALSE(box.m_messages.empty());
    // Windows can send WM_GETMINMAXINFO before WM_NCCREATE, so either one shows that the object
    // was attached in time.
    EXPECT_TRUE(box.m_messages[0] == WM_NCCREATE || box.m_messages[0] == WM_GETMINMAXINFO) << box.m_messages[0];
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&AfxWndProc), ::GetWindowLongPtrA(box.m_hWnd, GWLP_WNDPROC));
    // The class's original procedure, kept so that default handling can still reach it.
    ASSERT_NE(nullptr, box.m_pfnSuper);

    // Only the button's own procedure knows its check state.
    box.SetCheck(BST_CHECKED);
    // Works only if the messages get through to the original button procedure.
    EXPECT_EQ(BST_CHECKED, box.GetCheck());
    CString text;
    box.GetWindowText(text);
    EXPECT_STREQ("check", text);

    // Temporary objects stand for windows nobody owns, until the idle clean-up.
    HWND other = ::CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 1, 1, parent.m_hWnd, nullptr, nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(other);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(other));
    // Asking again returns the same temporary object and does not make a second one.
    EXPECT_EQ(temp, CWnd::FromHandle(other));
    // After this temp is dangling, but the window it stood for must remain.
    AfxDeleteTempMap();
    EXPECT_TRUE(::IsWindow(other));

    box.DestroyWindow();
    // WM_NCDESTROY is the last message a window gets, so the object has to stay attached until
    // then.
    EXPECT_EQ(static_cast<UINT>(WM_NCDESTROY), box.m_messages.back());
    EXPECT_EQ(nullptr, box.m_hWnd);
}

TEST(Subclassing, AttachAndDetachOnlyMap)
{
    HWND h = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    LONG_PTR proc = ::GetWindowLongPtrA(h, GWLP_WNDPROC);
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.Attach(h));
        EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(h));
        // Attaching only enters the handle in the map; the window keeps its own procedure and its
        // messages do not pass through the object.
        EXPECT_EQ(proc, ::GetWindowLongPtrA(h, GWLP_WNDPROC));
        // Has to come before the end of the block, since destroying a CWnd that is still attached
        // destroys its window too.
        EXPECT_EQ(h, wnd.Detach());
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    }
    EXPECT_TRUE(::IsWindow(h));
    ::DestroyWindow(h);
}

// A window that owns its object: PostNcDestroy deletes it.
class CSelfOwned : public CDerivedTestWnd
{
  protected:
    DECLARE_MESSAGE_MAP()
    void OnClose()
    {
        // Nothing may follow this call, because the members no longer exist.
        DestroyWindow(); // deletes this object before returning
    }
    void PostNcDestroy() override
    {
        // Called after the window's last message, when nothing more will be delivered to the
        // object, so it can go.
        delete this;
    }
};

BEGIN_MESSAGE_MAP(CSelfOwned, CDerivedTestWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(SelfDeleting, HandlerThatDestroysItsWindowDeletesTheObjectSafely)
{
    bool deleted = false;
    CSelfOwned* wnd = new CSelfOwned;
    wnd->m_deleted = &deleted;
    ASSERT_TRUE(CreateTop(*wnd));
    HWND h = wnd->m_hWnd;
    ::SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST(SelfDeleting, HandlerThatDeletesItsObjectDestroysTheWindow)
{
    bool deleted = false;
    CDerivedTestWnd* wnd = new CDerivedTestWnd;
    wnd->m_deleted = &deleted;
    ASSERT_TRUE(CreateTop(*wnd));
    HWND h = wnd->m_hWnd;
    // The handler's 5 must reach the sender even though the object was deleted while handling the
    // message.
    EXPECT_EQ(5, ::SendMessageA(h, WM_DELETE_SELF, 0, 0));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(h));
}

TEST(SelfDeleting, RefusedCreationDeletesASelfOwnedObject)
{
    struct CNoCreate : public CSelfOwned
    {
        BOOL PreCreateWindow(CREATESTRUCTA&) override
        {
            // Refuses the creation before any window exists, so no WM_NCDESTROY will ever come.
            // PostNcDestroy still has to be called, or the object would leak.
            return FALSE;
        }
    };
    bool deleted = false;
    CNoCreate* wnd = new CNoCreate;
    wnd->m_deleted = &deleted;
    // A self-owned object is gone after a failed creation, so wnd must not be used again.
    EXPECT_FALSE(CreateTop(*wnd));
    EXPECT_TRUE(deleted);
}

class CThrowOnCreate : public CWnd
{
  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA)
    {
        AfxThrowMemoryException();
    }
};

BEGIN_MESSAGE_MAP(CThrowOnCreate, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(Boundary, ExceptionsInHandlersStopAtTheWindowProcedure)
{
    CThrowOnCreate failing;
    EXPECT_FALSE(CreateTop(failing)); // WM_CREATE answered -1
    EXPECT_EQ(nullptr, failing.m_hWnd);

    CDerivedTestWnd wnd;
    ASSERT_TRUE(CreateTop(wnd));
    // A handler that throws gives its sender 0, whether it threw a standard exception or one of
    // the library's own.
    EXPECT_EQ(0, wnd.SendMessage(WM_THROW, 1, 2));
    EXPECT_EQ(0, wnd.SendMessage(WM_THROW_AFX, 1, 2));
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));

    // A paint that threw is validated, so it does not come back at once.
    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    wnd.Invalidate();
    // Sends WM_PAINT at once instead of waiting for a message loop, so OnPaint throws inside this
    // call.
    wnd.UpdateWindow();
    // A region left invalid would make Windows ask for the same failing paint again and again.
    EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, nullptr, FALSE));
    // The state of the message being handled survives the exception.
    EXPECT_EQ(8, wnd.SendMessage(WM_BASEONLY, 7));
}

TEST(WndClass, RegisteredOnceBySettings)
{
    HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    CString a = AfxRegisterWndClass(CS_DBLCLKS, arrow);
    // Equal settings must lead to the same class name, so asking again needs no second class.
    CString b = AfxRegisterWndClass(CS_DBLCLKS, arrow);
    CString c = AfxRegisterWndClass(CS_HREDRAW, arrow);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    WNDCLASSA wc;
    // Looks the name up in the system itself, to show that a class with that style was really
    // registered.
    EXPECT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), c, &wc));
    EXPECT_EQ(static_cast<UINT>(CS_HREDRAW), wc.style);
}

} // namespace
