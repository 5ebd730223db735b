// Frames (menu, accelerators, pane layout, command routing) and dialogs.
#include "afxwin.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Shared by the pane and the frame, so it shows both who handled a command and in what order.
// Tests clear it before counting.
std::vector<std::string> g_log;

class CPane : public CWnd
{
  protected:
    DECLARE_MESSAGE_MAP()
    void OnPaneCmd()
    {
        g_log.push_back("pane");
    }
};

BEGIN_MESSAGE_MAP(CPane, CWnd)
ON_COMMAND(ID_CMD_PANE, &CPane::OnPaneCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
  public:
    CPane m_pane;
    // Points to a flag outside the object, because the object is gone by the time the test looks.
    bool* m_deleted = nullptr;
    ~CTestFrame() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

  protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs)
    {
        // The base sets the frame up first; -1 from here makes the window's creation fail.
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        // The 1 by 1 rectangle is only a placeholder. The frame's layout recognises the pane by
        // its id, AFX_IDW_PANE_FIRST, and stretches it over the client area.
        return m_pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, AFX_IDW_PANE_FIRST) ? 0
                                                                                                                   : -1;
    }
    void OnFrameCmd()
    {
        g_log.push_back("frame");
    }
    void OnPaneCmdToo()
    {
        // Handles the same command as the pane, so this text in the log would mean that the frame
        // was reached.
        g_log.push_back("frame pane");
    }
    void OnUpdateUpdated(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(1);
    }
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_CMD_FRAME, &CTestFrame::OnFrameCmd)
ON_COMMAND(ID_CMD_PANE, &CTestFrame::OnPaneCmdToo)
ON_UPDATE_COMMAND_UI(ID_CMD_UPDATED, &CTestFrame::OnUpdateUpdated)
END_MESSAGE_MAP()

TEST(Frame, LoadsMenuTitleAndAcceleratorsAndLaysOutThePane)
{
    bool deleted = false;
    // Allocated with new because a frame deletes itself when its window is destroyed; the tests
    // never delete it.
    CTestFrame* frame = new CTestFrame;
    frame->m_deleted = &deleted;
    ASSERT_TRUE(frame->LoadFrame(IDR_FRAME));
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ("Test frame", title);
    ASSERT_NE(nullptr, frame->GetMenu());
    EXPECT_NE(nullptr, frame->m_hAccelTable);

    // The size change makes the frame lay out its pane again.
    frame->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client, pane;
    frame->GetClientRect(&client);
    frame->m_pane.GetWindowRect(&pane);
    // GetWindowRect answers in screen coordinates, so the pane is converted before it is compared
    // with the client area.
    frame->ScreenToClient(&pane);
    EXPECT_EQ(client, pane);

    // Kept aside because the close deletes the frame, after which the pointer must not be used.
    HWND h = frame->m_hWnd;
    ::SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(h));
}

TEST(Frame, CommandsGoToThePaneFirstThenTheFrame)
{
    CTestFrame* frame = new CTestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_FRAME));
    g_log.clear();
    frame->SendMessage(WM_COMMAND, ID_CMD_PANE);
    frame->SendMessage(WM_COMMAND, ID_CMD_FRAME);
    // Nothing handles this command, so it adds no entry and the log stays at two.
    frame->SendMessage(WM_COMMAND, ID_CMD_NONE);
    ASSERT_EQ(2u, g_log.size());
    EXPECT_EQ("pane", g_log[0]);
    EXPECT_EQ("frame", g_log[1]);

    // Accelerators are translated before dispatch.
    g_log.clear();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // Accelerators are matched against the thread's key state, where the high bit means the key is
    // down, so Ctrl has to be set there and not just in the message.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG msg = {frame->m_hWnd, WM_KEYDOWN, 'F', 0x00210001, 0, {0, 0}};
    // TRUE means the key was turned into a command, which has already run when this returns.
    EXPECT_TRUE(frame->PreTranslateMessage(&msg));
    // Releases Ctrl again, or later tests would run with it held down.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ("frame", g_log[0]);
    frame->DestroyWindow();
}

TEST(Frame, MenuItemsFollowTheirUpdateHandlers)
{
    CTestFrame* frame = new CTestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_FRAME));
    CMenu* popup = frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    // Sent directly, this makes the frame update the items without opening the menu.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 0);
    auto state = [&](UINT id) { return popup->GetMenuState(id, MF_BYCOMMAND); };
    // An item with a command handler but no update handler is enabled; one with neither is greyed.
    EXPECT_EQ(0u, state(ID_CMD_PANE) & MF_GRAYED);
    EXPECT_EQ(0u, state(ID_CMD_FRAME) & MF_GRAYED);
    EXPECT_NE(0u, state(ID_CMD_NONE) & MF_GRAYED); // no handler anywhere
    EXPECT_EQ(0u, state(ID_CMD_UPDATED) & MF_GRAYED);
    EXPECT_NE(0u, state(ID_CMD_UPDATED) & MF_CHECKED);
    frame->DestroyWindow();
}

class CTestDlg : public CDialog
{
  public:
    explicit CTestDlg(UINT command) : CDialog(IDD_TEST), m_command(command)
    {
    }
    // The button that the dialog presses for itself once it is running.
    UINT m_command;
    bool m_initDone = false;
    bool m_okSeen = false;
    CString m_caption;

  protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override
    {
        // Goes first because it performs the dialog's standard initialisation.
        CDialog::OnInitDialog();
        m_initDone = true;
        GetWindowText(m_caption);
        HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(m_command));
        // Posted so that the click arrives in the modal loop, after initialisation has finished.
        PostMessage(WM_COMMAND, MAKEWPARAM(m_command, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    void OnOK() override
    {
        m_okSeen = true;
        // Ends the dialog with IDOK; the flag above tells this route from the others.
        CDialog::OnOK();
    }
    void OnDone()
    {
        // A value unlike IDOK and IDCANCEL, so the result can only have come from here.
        EndDialog(42);
    }
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(IDC_DONE, &CTestDlg::OnDone)
END_MESSAGE_MAP()

TEST(Dialog, DoModalRunsTheTemplateThroughTheMessageMap)
{
    struct Case
    {
        UINT command;
        INT_PTR result;
        // Only the first case passes through OnOK; Cancel and the Done button end the dialog by
        // other routes.
        bool ok;
    } kCases[] = {{IDOK, IDOK, true}, {IDCANCEL, IDCANCEL, false}, {IDC_DONE, 42, false}};
    for (const Case& c : kCases)
    {
        CTestDlg dlg(c.command);
        EXPECT_EQ(c.result, dlg.DoModal()) << c.command;
        EXPECT_TRUE(dlg.m_initDone);
        EXPECT_EQ(c.ok, dlg.m_okSeen) << c.command;
        EXPECT_STREQ("测试", dlg.m_caption);
        // The dialog object outlives its window and must no longer hold the handle.
        EXPECT_EQ(nullptr, dlg.m_hWnd);
    }
    // No template has this id, so creation fails and DoModal answers -1.
    CDialog missing(999);
    EXPECT_EQ(-1, missing.DoModal());
}

} // namespace
