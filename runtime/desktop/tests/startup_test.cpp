// qnrun's start-up in the test's own process: its failures and their
// messages, its order as the journals show it, and the main frame's form.
#include "qnrunfixture.h"

#include "projectfixture.h"
#include "resource.h"

#include <string.h>

namespace
{
// One row of the failure table. The loop clears the ini and the project file and puts the library
// back before it calls prepare, so a row sets up just what differs from an empty installation.
struct FailureCase
{
    const char* name;
    std::function<void(QnrunTest&)> prepare;
    std::string text; // relative to the program folder where it names a path
    // When true, text is a path below m_dir and the loop wraps it in the message for an unreadable
    // project file; when false, text is the whole message.
    bool pathInText;
    // True demands a message box with a null owner. False leaves the owner unchecked, it does not
    // demand one.
    bool ownerless;
};
} // namespace

class Startup : public QnrunTest
{
};

// Runs the failing starts one after another in the same process, so Stop and the clean-up at the
// head of the loop decide whether a row sees anything of the row before it.
TEST_F(Startup, EachFailureShowsItsMessageAndLeavesNoMainWindow)
{
    const FailureCase kCases[] = {
        {"no qnrun.ini", [](QnrunTest&) {}, "没有找到<qnrun.ini>配置文件!", false, false},
        {"no project file",
         [](QnrunTest& t) {
             t.WriteInstallation();
             // Replaces the ini that WriteInstallation wrote. The project name serves as folder
             // and as file stem, so nosuch becomes project/nosuch/nosuch.qnp, which does not
             // exist.
             t.WriteIni("[local]\nproject=nosuch\nindexpic=start.qpic\n");
         },
         "project/nosuch/nosuch.qnp", true, false},
        {"empty project name", [](QnrunTest& t) { t.WriteIni("[local]\nindexpic=start.qpic\n"); }, "project//.qnp",
         true, false},
        {"not a project file",
         [](QnrunTest& t) {
             t.WriteInstallation();
             t.WriteFile("project/plant/plant.qnp", std::string("not a project file", 18));
         },
         "project/plant/plant.qnp", true, false},
        {"project cut short",
         [](QnrunTest& t) {
             t.WriteInstallation();
             // The magic and version are whole, the header text is not.
             std::string bytes("\x55\x77\xbc\xac\x01\x00\x03\x00\x20", 9);
             // The string was built with its length of 9 because it holds zero bytes; taken as a
             // plain C string it would end at the first of them, after five bytes.
             t.WriteFile("project/plant/plant.qnp", bytes);
         },
         "project/plant/plant.qnp", true, false},
        {"hxdapi.dll missing",
         [](QnrunTest& t) {
             t.WriteInstallation();
             // The removal must follow WriteInstallation. The next turn of the loop copies the
             // library back from hxdapi.dll.orig, so later rows find it again.
             t.RemoveFile("hxdapi.dll");
         },
         "hxdapi.dll不存在或者版本错误!", false, true},
        {"no start picture entry",
         [](QnrunTest& t) {
             t.WriteInstallation();
             // Project and library are in place here, so the start gets as far as the picture
             // entry, and the missing indexpic is what stops it.
             t.WriteIni("[local]\nproject=plant\n[mainview]\nfullscreen=0\n");
         },
         "没有指定开始画面!", false, false},
    };
    std::string dll = m_dir + "hxdapi.dll";
    for (const FailureCase& k : kCases)
    {
        SCOPED_TRACE(k.name);
        // The log is static and outlives a start. Without clearing it, the count of one box below
        // would fail from the second row on.
        MessageBoxLog::calls.clear();
        // Takes away what an earlier row may have written. The copy that follows overwrites an
        // existing library, since its last argument is FALSE, and so works whether or not the row
        // before removed it.
        RemoveFile("qnrun.ini");
        RemoveFile("project/plant/plant.qnp");
        ::CopyFileA((m_dir + "hxdapi.dll.orig").c_str(), dll.c_str(), FALSE);
        k.prepare(*this);
        Start();
        EXPECT_FALSE(m_started);
        // Fatal on purpose: the checks after it read calls[0], which does not exist when no box
        // was shown.
        ASSERT_EQ(1u, MessageBoxLog::calls.size());
        std::string expected = k.pathInText ? "读入工程文件<" + m_dir + k.text + ">错误!" : k.text;
        EXPECT_EQ(expected, MessageBoxLog::calls[0].text);
        EXPECT_EQ("Quenor", MessageBoxLog::calls[0].caption);
        // MB_OK is 0, so comparing the whole type also rules out an icon or further buttons.
        EXPECT_EQ(static_cast<UINT>(MB_OK), MessageBoxLog::calls[0].type);
        if (k.ownerless)
        {
            EXPECT_EQ(nullptr, MessageBoxLog::calls[0].owner);
        }
        // What the program's entry does after a failed start: no window stays.
        Stop();
        EXPECT_EQ(nullptr, FindOwnTopWindow(nullptr, "Quenor"));
    }
    ::CopyFileA((m_dir + "hxdapi.dll.orig").c_str(), dll.c_str(), FALSE);
}

// Checks a successful start twice: by the state it leaves in the view, and by the positions of
// entries in the journal text, where an earlier position means an earlier event.
TEST_F(Startup, RunsInTheOrderThatTheJournalsShow)
{
    WriteInstallation();
    CMainFrame* frame = Start();
    ASSERT_TRUE(m_started);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(MessageBoxLog::calls.empty());

    // Project read, local values built.
    CPicRunView& view = frame->m_wndView;
    EXPECT_EQ(1, view.m_project.m_globalScripts.GetCount());
    CBaseVal* sp1 = nullptr;
    EXPECT_TRUE(view.m_project.m_numericValues.Lookup("SP1", sp1));
    // The folder ends with a slash, so a picture's file name can be appended directly.
    EXPECT_EQ(m_dir + "project/plant/view/", std::string(view.m_pictureFolder.GetString()));

    // Library bound and connected, then the engine window gets its owner,
    // the scripts and the start picture, in this order.
    std::string j = Journal();
    // Each find gives the first occurrence. The bracket in "ZB_ConnectAsyn(" keeps a longer name
    // with the same beginning from matching.
    size_t create = j.find("ZB_Create");
    size_t connect = j.find("ZB_ConnectAsyn(");
    size_t setHost = j.find("recv 1025 SETHOST");
    size_t scripts = j.find("recv 1046");
    size_t picture = j.find("recv 1074 LOADPICTURE");
    // These must come before the comparisons: npos is the largest size_t, so a missing entry on
    // the right of EXPECT_LT would count as very late and pass.
    ASSERT_NE(std::string::npos, create) << j;
    ASSERT_NE(std::string::npos, connect) << j;
    ASSERT_NE(std::string::npos, setHost) << j;
    ASSERT_NE(std::string::npos, scripts) << j;
    ASSERT_NE(std::string::npos, picture) << j;
    EXPECT_LT(create, connect);
    EXPECT_LT(connect, setHost);
    EXPECT_LT(setHost, scripts);
    EXPECT_LT(scripts, picture);
    char host[32];
    // Window handles carry 32 significant bits even in a 64-bit process, so the cast loses nothing
    // and eight hex digits match the journal's form.
    snprintf(host, sizeof host, "host=0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(view.m_hWnd)));
    // The search starts at the SETHOST entry, so a mention of the same handle earlier in the
    // journal cannot satisfy it.
    EXPECT_NE(std::string::npos, j.find(host, setHost)) << j;
    EXPECT_NE(std::string::npos, j.find("param=\"\" picture=ok", picture)) << j;
    EXPECT_TRUE(view.m_hxdApi->IsConnected());

    // The start picture shows live and local values and is not the current picture.
    EXPECT_EQ("start", EngineItem(0));
    // The values need not be on screen when Start returns, so messages are pumped until both items
    // show their text. The items are streamed to tell which one lagged.
    EXPECT_TRUE(PumpUntil([&] { return EngineItem(1) == "1.25 Q0" && EngineItem(2) == "42.0 Q0"; }))
        << EngineItem(1) << " / " << EngineItem(2);
    // The rule has a consequence that the view tests rely on: asking for start.qpic after the
    // start counts as a new picture and loads it.
    EXPECT_STREQ("", view.m_currentPicture);
}

// A named but absent picture file is treated differently from a missing indexpic entry: the
// entry's absence fails the start with a message, the file's absence does not.
TEST_F(Startup, AMissingStartPictureFileLeavesTheEngineEmptyAndSaysNothing)
{
    WriteInstallation();
    RemoveFile("project/plant/view/start.qpic");
    ASSERT_NE(nullptr, Start());
    EXPECT_TRUE(m_started);
    EXPECT_TRUE(MessageBoxLog::calls.empty());
    EXPECT_NE(nullptr, Engine());
    // The file is missed before the engine is asked, so no load request reaches it at all.
    EXPECT_FALSE(JournalHas("LOADPICTURE"));
}

TEST_F(Startup, FullscreenDecidesTheFramesForm)
{
    struct Case
    {
        const char* mainview;
        bool fullscreen;
    };
    // The last two rows fix the edge cases: no entry at all means fullscreen, while text that is
    // not a number acts like 0 and gives a normal window.
    const Case kCases[] = {
        {"fullscreen=0\n", false}, {"fullscreen=1\n", true}, {"", true}, {"fullscreen=abc\n", false}};
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.mainview);
        WriteInstallation(k.mainview);
        CMainFrame* frame = Start();
        ASSERT_NE(nullptr, frame);
        DWORD style = frame->GetStyle();
        DWORD exStyle = frame->GetExStyle();
        if (k.fullscreen)
        {
            // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Zero here means both are
            // off; the windowed branch compares with the full mask because a border alone would
            // also be nonzero.
            EXPECT_EQ(0u, style & WS_CAPTION);
            EXPECT_EQ(0u, style & WS_THICKFRAME);
            EXPECT_EQ(0u, exStyle & WS_EX_CLIENTEDGE);
            EXPECT_EQ(nullptr, ::GetMenu(frame->m_hWnd));
            CRect desktop, rect;
            ::GetWindowRect(::GetDesktopWindow(), &desktop);
            frame->GetWindowRect(&rect);
            // The desktop window spans the whole primary screen, so equality means that the frame
            // covers the taskbar area too.
            EXPECT_TRUE(::EqualRect(&desktop, &rect));
        }
        else
        {
            EXPECT_EQ(static_cast<DWORD>(WS_CAPTION), style & WS_CAPTION);
            EXPECT_NE(0u, exStyle & WS_EX_CLIENTEDGE);
            EXPECT_NE(nullptr, ::GetMenu(frame->m_hWnd));
        }
        CString title;
        frame->GetWindowText(title);
        EXPECT_STREQ("Quenor", title);
        // The view fills the frame's client area and has no border.
        CRect client, viewRect;
        // Just the sizes are compared, as the client rectangle starts at 0,0 while the view's
        // window rectangle is in screen coordinates.
        frame->GetClientRect(&client);
        frame->m_wndView.GetWindowRect(&viewRect);
        EXPECT_EQ(client.Width(), viewRect.Width());
        EXPECT_EQ(client.Height(), viewRect.Height());
        EXPECT_EQ(0u, frame->m_wndView.GetStyle() & WS_BORDER);
        // Ends this program before the next turn writes another ini and starts again.
        Stop();
    }
}

TEST_F(Startup, InsetsPlaceTheEngineWindowInsideTheView)
{
    WriteInstallation("left=10\ntop=20\nright=30\nbottom=40\nfullscreen=0\n");
    CMainFrame* frame = Start();
    ASSERT_NE(nullptr, frame);
    CPicRunView& view = frame->m_wndView;
    // Resizes the view itself rather than the frame, so the expected numbers do not depend on
    // caption or border sizes. The size message is handled inside this call, so the engine window
    // can be measured at once.
    view.MoveWindow(0, 0, 1000, 800, TRUE);
    CRect rect;
    ::GetWindowRect(Engine(), &rect);
    view.ScreenToClient(&rect);
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    // 1000 wide less 10 left and 30 right gives 960; 800 high less 20 top and 40 bottom gives 740.
    EXPECT_EQ(960, rect.Width());
    EXPECT_EQ(740, rect.Height());
}

TEST_F(Startup, MenuItemsWithoutHandlerShowDisabled)
{
    WriteInstallation();
    CMainFrame* frame = Start();
    ASSERT_NE(nullptr, frame);
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(nullptr, menu);
    struct Item
    {
        // Zero-based position of the popup in the menu bar, as GetSubMenu takes it.
        int popup;
        UINT id;
        const char* text;
        bool enabled;
    };
    // MFC greys a command that finds no handler when its popup opens, which is what the rows
    // marked false expect of the edit commands.
    const Item kItems[] = {
        {0, ID_APP_EXIT, "退出\tAlt+F4", true},        {1, ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z", false},
        {1, ID_EDIT_CUT, "剪切(&T)\tCtrl+X", false},   {1, ID_EDIT_COPY, "复制(&C)\tCtrl+C", false},
        {1, ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", false}, {2, ID_APP_ABOUT, "关于 Quenor(&A)...", true},
    };
    for (const Item& k : kItems)
    {
        SCOPED_TRACE(k.text);
        HMENU popup = ::GetSubMenu(menu, k.popup);
        ASSERT_NE(nullptr, popup);
        // What the frame does when the menu opens: each item asks its handler.
        ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), k.popup);
        char text[64] = {};
        ::GetMenuStringA(popup, k.id, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(k.text, text);
        UINT state = ::GetMenuState(popup, k.id, MF_BYCOMMAND);
        // Either bit counts as disabled. GetMenuState returns all bits set for an item that is
        // absent, which would look disabled too; the text check above tells the two apart.
        EXPECT_EQ(k.enabled, (state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
}

namespace
{
// A timer callback takes no argument of the caller's, so the texts travel through this variable:
// cleared by the test, filled by CloseAbout, read once the box is gone.
std::string g_aboutSeen;

// Runs inside the about box's modal loop: notes what it shows and closes it.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = QnrunTest::FindOwnTopWindow(reinterpret_cast<LPCSTR>(WC_DIALOG), "关于 Quenor");
    // The timer can fire before the box exists. It then stays alive and tries again; once the box
    // is found it is killed, so the texts are not gathered twice.
    if (!dlg)
        return;
    ::KillTimer(nullptr, id);
    for (HWND child = ::GetWindow(dlg, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        char text[128] = {};
        ::GetWindowTextA(child, text, sizeof text);
        // The bar after each text lets the test look for whole texts: "|Quenor|" matches a control
        // with just that text, not one that merely contains it.
        g_aboutSeen += std::string(text) + "|";
    }
    ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}
} // namespace

TEST_F(Startup, TheAboutCommandShowsTheAboutBoxModally)
{
    WriteInstallation();
    CMainFrame* frame = Start();
    ASSERT_NE(nullptr, frame);
    g_aboutSeen.clear();
    // Must be set before the command is sent, because SendMessage does not return until the box
    // closes. The box's own message loop dispatches the timer.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &CloseAbout);
    ::SendMessageA(frame->m_hWnd, WM_COMMAND, ID_APP_ABOUT, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_NE(std::string::npos, g_aboutSeen.find("|Quenor|")) << g_aboutSeen;
    EXPECT_NE(std::string::npos, g_aboutSeen.find("实时数据库图行客户端C/S版|"));
    EXPECT_NE(std::string::npos, g_aboutSeen.find("确定|"));
    EXPECT_NE(std::string::npos, g_aboutSeen.find("File version 5.0.7.4，build 2021.12.25|"));
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

TEST_F(Startup, AnUnreachableDatabaseDelaysTheStartAndIsAnsweredNotConnected)
{
    WriteInstallation();
    // Replaces the library's settings from WriteInstallation before the start reads them: the
    // server is marked down and the retry figure is 50, the number the poll count below rests on.
    WriteFile("hxdapi.cfg", "server delay 0\nserver retry 50\nserver down 127.0.0.1\n"
                            "tag PT101 float64 \"pressure\" \"MPa\" const 1.25\n");
    CMainFrame* frame = Start();
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(m_started);
    EXPECT_TRUE(MessageBoxLog::calls.empty());
    EXPECT_FALSE(frame->m_wndView.m_hxdApi->IsConnected());
    // The start-up asked fifty times before it went on.
    std::string j = Journal();
    // Cuts the journal at SETHOST, so polls made after the engine got its host do not count.
    EXPECT_GE(Count(j.substr(0, j.find("recv 1025 SETHOST")), "ZB_IsConnnect("), 50u) << j;
    // The item that shows 1.25 when connected shows an error text instead, so the missing
    // connection reaches the picture.
    EXPECT_TRUE(PumpUntil([&] { return EngineItem(1) == "#31"; })) << EngineItem(1);
}
