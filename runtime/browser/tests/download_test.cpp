// The control on a page of the loopback server: the project and pictures
// downloaded and handed to the engine, the site lock, failures, pop-ups and
// teardown.

// The loopback server wants winsock2.h before windows.h.
#include "pagefixture.h"

#include "enginefail.h"
#include "runctrl.h"

#include <algorithm>

using namespace oletest;

namespace
{

typedef std::vector<std::pair<std::wstring, std::wstring>> Params;

class Page : public PageTest
{
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        m_site.SetPageUrl(Wide(m_server.Url("/index.html").c_str()).c_str());
        WriteFile("plant/p.qnp", ProjectBytes());
        WriteFile("plant/view/主画面", Picture("主画面"));
        WriteFile("plant/view/second", Picture("second"));
        WriteFile("plant/view/pop", Picture("pop", 200, 100));
        WriteFile("plant/view/empty", "qnpic 1\n");
    }
    Params Standard(const wchar_t* picture = L"\u4E3B\u753B\u9762")
    {
        return {{L"sprjfile", L"plant/p.qnp"}, {L"spicname", picture}};
    }
    // A pop-up request from the main engine window.
    void RequestPopup(uint32_t type, const char* name, int x = 0, int y = 0, int cx = 0, int cy = 0,
                      const char* title = "title")
    {
        CRunCtrlArgs<7> args;
        args->SetPtr(0, "");
        args->SetPtr(1, name);
        args->SetPtr(2, title);
        args->SetInt(3, x);
        args->SetInt(4, y);
        args->SetInt(5, cx);
        args->SetInt(6, cy);
        t_runctrlreq req = {};
        req.type = type;
        req.params = args.Get();
        EXPECT_EQ(1, EngineSend(Engine(), req));
        EXPECT_EQ(0, req.result);
    }
    void OpenMain(const char* name, const char* param = "p=1")
    {
        CRunCtrlArgs<2> args;
        args->SetPtr(0, param);
        args->SetPtr(1, name);
        t_runctrlreq req = {};
        req.type = REQ_OPENPICTURE;
        req.params = args.Get();
        EXPECT_EQ(1, EngineSend(Engine(), req));
    }
    // Visible top-level engine windows of this process.
    // The top-level windows of this process of the engine's class. EnumWindows
    // walks a snapshot: a walk with GetWindow ends early when another
    // program's window goes meanwhile.
    static BOOL CALLBACK CollectTop(HWND h, LPARAM l)
    {
        try
        {
            char cls[32];
            ::GetClassNameA(h, cls, sizeof cls);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid == ::GetCurrentProcessId() && strcmp(cls, "QNRUNCTRLV5") == 0)
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        }
        catch (...)
        {
            return FALSE;
        }
    }
    static std::vector<HWND> TopLevelPopups()
    {
        std::vector<HWND> found;
        ::EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static int CountTopLevelPopups()
    {
        const std::vector<HWND> all = TopLevelPopups();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](HWND h) { return ::IsWindowVisible(h); }));
    }
    static int CountChildren(HWND parent)
    {
        int n = 0;
        for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (::GetDlgCtrlID(h) == 0)
                ++n;
        return n;
    }
};

TEST_F(Page, TheProjectThenTheStartPictureReachTheEngineWithLiveValues)
{
    m_server.Hold("/plant/p.qnp");
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 1; }, 10000));
    EXPECT_EQ(nullptr, ::GetModuleHandleA("hxdapi.dll")) << "the client library comes after the project";
    m_server.Release("/plant/p.qnp");
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    EXPECT_NE(nullptr, ::GetModuleHandleA("hxdapi.dll"));

    std::vector<std::string> lines = JournalLines(" recv ");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(std::string::npos, lines[0].find("recv 1047"));
    EXPECT_NE(std::string::npos, lines[1].find("recv 1025"));
    EXPECT_NE(std::string::npos, lines[2].find("recv 1046"));
    EXPECT_NE(std::string::npos, lines[3].find("recv 1074"));
    std::string picture = Picture("主画面");
    EXPECT_NE(std::string::npos, lines[3].find("count=" + std::to_string(picture.size())));
    EXPECT_NE(std::string::npos, lines[3].find("picture=ok"));

    const std::vector<std::string> log = m_server.Log();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("/plant/p.qnp", log[0]);
    EXPECT_EQ("/plant/view/%E4%B8%BB%E7%94%BB%E9%9D%A2", log[1]);

    // Values read through the control's dispatcher: the database and a local tag.
    ASSERT_TRUE(PumpUntil([&] { return ItemText(Engine(), 1) == "1.25 Q0"; }, 10000)) << ItemText(Engine(), 1);
    EXPECT_EQ("42.0 Q0", ItemText(Engine(), 2));
    VARIANT v;
    ASSERT_EQ(S_OK, GetProperty(m_ctrl, DISPID_READYSTATE, &v));
    EXPECT_EQ(1, v.lVal) << "never complete";

    // The picture shown stays current: asking for it again fetches nothing;
    // spicname put by script switches at once.
    OpenMain("主画面");
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"second");
    ASSERT_EQ(S_OK, PutProperty(m_ctrl, 2, v));
    ::VariantClear(&v);
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    EXPECT_NE(std::string::npos, JournalLines("recv 1074")[1].find("param=\"\""));
    const std::vector<std::string> after = m_server.Log();
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ("/plant/view/second", after[2]);
}

TEST_F(Page, SiteLockTable)
{
    struct Case
    {
        const char* page; // null: no page moniker
        std::string project;
        bool loads;
    };
    std::string here = m_server.Url("/plant/p.qnp");
    std::string otherHost = "http://localhost:" + std::to_string(m_server.Port()) + "/plant/p.qnp";
    std::string otherPort = "http://127.0.0.1:" + std::to_string(m_server.Port() + 1) + "/plant/p.qnp";
    const Case cases[] = {
        {"/index.html", "plant/p.qnp", true},
        {"/sub/page.html", "../plant/p.qnp", true},
        {"/index.html", here, true},
        {"/index.html", otherHost, false},
        {"/index.html", otherPort, false},
        {"/index.html", "file:///C:/plant/p.qnp", false},
        {"/index.html", "", false}, // no project: the page itself is not fetched
        {nullptr, here, true},
    };
    for (const Case& c : cases)
    {
        m_site.SetPageUrl(c.page ? Wide(m_server.Url(c.page).c_str()).c_str() : nullptr);
        size_t before = m_server.Log().size();
        ASSERT_NE(nullptr, Open({{L"sprjfile", Wide(c.project.c_str())}, {L"spicname", L"second"}}));
        if (c.loads)
        {
            EXPECT_TRUE(WaitForRequests(before + 2)) << c.project;
            EXPECT_EQ("/plant/p.qnp", m_server.Log()[before]) << c.project;
        }
        // A control made after it on the same page does load: had the first
        // asked for anything, its request would have come before.
        Close();
        m_site.SetPageUrl(Wide(m_server.Url("/index.html").c_str()).c_str());
        ASSERT_NE(nullptr, Open({{L"sprjfile", L"plant/p.qnp"}, {L"spicname", L"second"}}));
        ASSERT_TRUE(WaitForRequests(before + (c.loads ? 3 : 1))) << c.project;
        EXPECT_EQ("/plant/p.qnp", m_server.Log()[before + (c.loads ? 2 : 0)]) << c.project;
        ASSERT_TRUE(WaitForRequests(before + (c.loads ? 4 : 2))) << c.project;
        Close();
    }
}

} // namespace

namespace
{

// Nothing more happens for a while: the journal gains no line with `what`.
bool StaysWithout(PageTest* t, const std::string& what, DWORD ms = 1000)
{
    return !PumpUntil([&] { return !t->JournalLinesOf(what).empty(); }, ms);
}

TEST_F(Page, FailureTable)
{
    struct Case
    {
        const char* name;
        std::string project; // bytes at plant/p.qnp; empty: no file (404)
        bool loads;
    };
    std::string good = ProjectBytes();
    const Case cases[] = {
        {"404", "", false},
        {"bad magic", "XXXX" + good.substr(4), false},
        {"truncated", good.substr(0, good.size() / 2), false},
        {"truncated in the header", good.substr(0, 3), false},
    };
    for (const Case& c : cases)
    {
        std::wstring path = m_root + L"\\plant\\p.qnp";
        ::DeleteFileW(path.c_str());
        if (!c.project.empty())
            WriteFile("plant/p.qnp", c.project);
        size_t before = JournalLines("recv 1046").size();
        ASSERT_NE(nullptr, Open(Standard(L"second"))) << c.name;
        ASSERT_TRUE(WaitForRequests(1)) << c.name;
        EXPECT_TRUE(StaysWithout(this, "recv 1074")) << c.name;
        EXPECT_EQ(before, JournalLines("recv 1046").size()) << c.name;
        EXPECT_EQ(nullptr, ::GetModuleHandleA("hxdapi.dll")) << c.name;
        // The control lives on: a put of the picture only stores it.
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocString(L"second");
        EXPECT_EQ(S_OK, PutProperty(m_ctrl, 2, v));
        ::VariantClear(&v);
        Close();
        m_server.ClearLog();
    }
}

TEST_F(Page, AProjectWithMoreThanEightConnectionEntriesLoadsTheFirstEight)
{
    // Eight entries, then the file's count raised to nine and a ninth entry
    // appended: the connection entries end the file.
    std::string bytes = ProjectBytes("dbcon 127.0.0.2 a \"\" 8001\ndbcon 127.0.0.3 a \"\" 8001\n"
                                     "dbcon 127.0.0.4 a \"\" 8001\ndbcon 127.0.0.5 a \"\" 8001\n"
                                     "dbcon 127.0.0.6 a \"\" 8001\ndbcon 127.0.0.7 a \"\" 8001\n"
                                     "dbcon 127.0.0.8 a \"\" 8001\n");
    const size_t entry = 56, countAt = bytes.size() - 8 * entry - 4;
    ASSERT_EQ(std::string("\x08\0\0\0", 4), bytes.substr(countAt, 4));
    bytes[countAt] = 9;
    bytes += bytes.substr(bytes.size() - entry);
    WriteFile("plant/p.qnp", bytes);
    ASSERT_NE(nullptr, Open(Standard(L"second")));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    ASSERT_TRUE(PumpUntil([&] { return ItemText(Engine(), 1) == "1.25 Q0"; }, 10000)) << ItemText(Engine(), 1);
}

TEST_F(Page, WithoutConnectionThePictureComesAndReadsAnswerNotConnected)
{
    std::string cfg = ocxtest::FreshTempFile("qniectrl_hxdapi_down.cfg");
    FILE* f = fopen(cfg.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("server down 127.0.0.1\nserver delay 0\nserver retry 50\n", f);
    fclose(f);
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", cfg.c_str());
    ASSERT_NE(nullptr, Open(Standard(L"second")));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    ASSERT_TRUE(WaitForJournal("send 2899"));
    EXPECT_NE(std::string::npos, JournalLines("send 2899")[0].find("result=31"));
    EXPECT_EQ("#31", ItemText(Engine(), 1));
}

TEST_F(Page, APictureCutShortShowsNothingAndMayBeAskedForAgain)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    const std::string cut = Picture("a picture cut short");
    WriteFile("plant/view/cut", cut);
    m_server.CutShort("/plant/view/cut");
    OpenMain("cut");
    ASSERT_TRUE(WaitForRequests(3));
    EXPECT_TRUE(StaysWithout(this, "count=" + std::to_string(cut.size() / 2)));
    EXPECT_EQ(1u, JournalLines("recv 1074").size());
    // The failed request may be made again.
    m_server.NoCut("/plant/view/cut");
    OpenMain("cut");
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    EXPECT_NE(std::string::npos, JournalLines("recv 1074")[1].find("count=" + std::to_string(cut.size())));
    EXPECT_EQ(4u, m_server.Log().size());
}

TEST_F(Page, AMissingPictureShowsNothingAndMayBeAskedForAgain)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    OpenMain("later");
    ASSERT_TRUE(WaitForRequests(3));
    EXPECT_TRUE(StaysWithout(this, "count=9 "));
    EXPECT_EQ(1u, JournalLines("recv 1074").size()) << "the error page is no picture";
    const std::string later = Picture("a later picture");
    WriteFile("plant/view/later", later);
    OpenMain("later");
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    EXPECT_NE(std::string::npos, JournalLines("recv 1074")[1].find("count=" + std::to_string(later.size())));
}

TEST_F(Page, TheNewerMainPictureWinsOverAHeldOne)
{
    WriteFile("plant/view/third", Picture("third"));
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    m_server.Hold("/plant/view/second");
    OpenMain("second");
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 1; }, 10000));
    OpenMain("third");
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    std::string third = "count=" + std::to_string(Picture("third").size());
    EXPECT_NE(std::string::npos, JournalLines("recv 1074")[1].find(third));
    EXPECT_NE(std::string::npos, JournalLines("recv 1074")[1].find("param=\"p=1\""));
    m_server.Release("/plant/view/second");
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 0; }, 10000));
    // A pop-up asked for after it arrives after it: by then the older main
    // picture has been dropped.
    RequestPopup(REQ_OPENTRACKEDPOPUP, "pop");
    ASSERT_TRUE(WaitForJournal("recv 1074", 3));
    EXPECT_EQ(3u, JournalLines("recv 1074").size());
    EXPECT_EQ(std::string::npos,
              JournalLines("recv 1074")[2].find("count=" + std::to_string(Picture("second").size())));
}

TEST_F(Page, AnOlderMainPictureIsShownWhenNothingNewerIsOnItsWay)
{
    const std::string olderPicture = Picture("an older picture"), newerPicture = Picture("the newer one, asked last");
    const std::string older = "count=" + std::to_string(olderPicture.size()) + " param=\"p=o\"";
    const std::string newer = "count=" + std::to_string(newerPicture.size()) + " param=\"p=n\"";
    WriteFile("plant/view/older", olderPicture);
    enum Newer
    {
        Missing,
        CutAfterTheOlderArrived,
        ArrivesAfterTheOlder,
        DroppedAllSlotsBusy,
    };
    for (Newer n : {Missing, CutAfterTheOlderArrived, ArrivesAfterTheOlder, DroppedAllSlotsBusy})
    {
        SCOPED_TRACE(n);
        ::DeleteFileA(m_journal.c_str());
        m_server.ClearLog();
        ::DeleteFileW((m_root + L"\\plant\\view\\newer").c_str());
        if (n != Missing)
            WriteFile("plant/view/newer", newerPicture);
        ASSERT_NE(nullptr, Open(Standard()));
        ASSERT_TRUE(WaitForJournal("recv 1074"));
        m_server.Hold("/plant/view/older");
        if (n == CutAfterTheOlderArrived || n == ArrivesAfterTheOlder)
            m_server.Hold("/plant/view/newer");
        if (n == CutAfterTheOlderArrived)
            m_server.CutShort("/plant/view/newer");
        OpenMain("older", "p=o");
        ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 1; }, 10000));
        if (n == DroppedAllSlotsBusy)
        {
            m_server.Hold("/plant/view/pop");
            for (int i = 0; i < 7; ++i)
                RequestPopup(REQ_OPENPOPUP, "pop", 10 + i, 10, 50, 50);
            ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 8; }, 10000));
        }
        OpenMain("newer", "p=n");
        if (n == Missing)
        {
            ASSERT_TRUE(WaitForRequests(4));
        }
        else if (n != DroppedAllSlotsBusy)
        {
            ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 2; }, 10000));
        }
        m_server.Release("/plant/view/older");
        if (n == CutAfterTheOlderArrived || n == ArrivesAfterTheOlder)
        {
            // While the newer one is on its way the older one stays back.
            EXPECT_TRUE(StaysWithout(this, older, 500));
            m_server.Release("/plant/view/newer");
        }
        if (n == ArrivesAfterTheOlder)
        {
            ASSERT_TRUE(WaitForJournal(newer));
        }
        else
        {
            ASSERT_TRUE(WaitForJournal(older));
            // The request that failed or was dropped may be made again.
            if (n == DroppedAllSlotsBusy)
            {
                m_server.Release("/plant/view/pop");
                ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 7; }, 10000));
            }
            if (n == Missing)
                WriteFile("plant/view/newer", newerPicture);
            m_server.NoCut("/plant/view/newer");
            OpenMain("newer", "p=n");
            ASSERT_TRUE(WaitForJournal(newer));
        }
        EXPECT_EQ(n == ArrivesAfterTheOlder ? 0u : 1u, JournalLinesOf(older).size());
        EXPECT_EQ(1u, JournalLinesOf(newer).size());
        // Asked for again once shown: nothing; a pop-up asked for after it
        // comes through.
        OpenMain("newer", "p=n");
        RequestPopup(REQ_OPENTRACKEDPOPUP, "pop");
        ASSERT_TRUE(PumpUntil([&] { return CountChildren(ControlWindow()) == 1; }, 10000));
        EXPECT_EQ(1u, JournalLinesOf(newer).size());
        const std::vector<std::string> log = m_server.Log();
        EXPECT_EQ(n == Missing || n == CutAfterTheOlderArrived ? 2 : 1,
                  std::count(log.begin(), log.end(), std::string("/plant/view/newer")));
        Close();
    }
}

TEST_F(Page, PopupTable)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    HWND ctrl = ControlWindow();

    // 1233 twice for one name: one child pop-up.
    RequestPopup(REQ_OPENTRACKEDPOPUP, "pop", 5, 6);
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    RequestPopup(REQ_OPENTRACKEDPOPUP, "pop", 5, 6);
    // A later request of another name comes through; the repeated one never went out.
    RequestPopup(REQ_OPENTRACKEDPOPUP, "second", 300, 6);
    ASSERT_TRUE(WaitForJournal("recv 1074", 3));
    std::vector<std::string> log = m_server.Log();
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("/plant/view/pop", log[2]);
    EXPECT_EQ("/plant/view/second", log[3]);
    RequestPopup(REQ_CLOSETRACKEDPOPUP, "second");
    ASSERT_TRUE(PumpUntil([&] { return CountChildren(ctrl) == 1; }, 5000));
    HWND child = nullptr;
    for (HWND h = ::GetWindow(ctrl, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetDlgCtrlID(h) == 0)
            child = h;
    ASSERT_NE(nullptr, child);
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ctrl, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(5, r.left);
    EXPECT_EQ(6, r.top);
    EXPECT_EQ(200 + ::GetSystemMetrics(SM_CXBORDER), r.right - r.left);
    EXPECT_EQ(100 + ::GetSystemMetrics(SM_CYBORDER), r.bottom - r.top);
    // Each pop-up got REQ_BROWSERHOST before its picture, and no REQ_SETHOST.
    EXPECT_EQ(3u, JournalLines("recv 1047").size());
    EXPECT_EQ(1u, JournalLines("recv 1025").size());

    // 1234: closed; 1234 for a name that is not open changes nothing.
    RequestPopup(REQ_CLOSETRACKEDPOPUP, "nothing");
    RequestPopup(REQ_CLOSETRACKEDPOPUP, "pop");
    ASSERT_TRUE(PumpUntil([&] { return CountChildren(ctrl) == 0; }, 5000));

    // 1230 twice: two top-level pop-ups; the empty picture (0 x 0) gives
    // 400 x 300 centred on the control, given coordinates are the screen's.
    RequestPopup(REQ_OPENPOPUP, "empty");
    RequestPopup(REQ_OPENPOPUP, "pop", 30, 40);
    ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 2; }, 10000));
    POINT origin = {0, 0};
    ::ClientToScreen(ctrl, &origin);
    bool sawEmpty = false, sawPop = false;
    for (HWND h : TopLevelPopups())
    {
        ::GetWindowRect(h, &r);
        EXPECT_EQ(m_site.m_hWnd, ::GetParent(h) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER));
        if (r.right - r.left == 400)
        {
            sawEmpty = true;
            EXPECT_EQ(300, r.bottom - r.top);
            EXPECT_EQ(origin.x + 200, r.left);
            EXPECT_EQ(origin.y + 150, r.top);
        }
        else
        {
            sawPop = true;
            EXPECT_EQ(200 + 2 * ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER) +
                          ::GetSystemMetrics(SM_CXVSCROLL),
                      r.right - r.left);
            EXPECT_EQ(100 + 2 * ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER) +
                          ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYHSCROLL),
                      r.bottom - r.top);
            EXPECT_EQ(30, r.left);
            EXPECT_EQ(40, r.top);
        }
    }
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(sawPop);

    // 1232 closes the control's parent: the page's window.
    t_runctrlreq req = {};
    req.type = REQ_CLOSEHOST;
    req.result = 55;
    EXPECT_EQ(1, EngineSend(Engine(), req));
    EXPECT_EQ(55, req.result);
    HWND frame = m_site.m_hWnd;
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }, 5000));
    m_site.m_hWnd = nullptr;
    EXPECT_EQ(0, CountTopLevelPopups()) << "the top-level pop-ups went with the control's window";
}

TEST_F(Page, TopLevelPopupPlacementTable)
{
    // The page's window away from the screen's corner, so that the control's
    // client area and the screen differ.
    ::SetWindowPos(m_site.m_hWnd, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    HWND ctrl = ControlWindow();
    POINT origin = {0, 0};
    ::ClientToScreen(ctrl, &origin);
    ASSERT_TRUE(origin.x > 0 && origin.y > 0);
    RECT client;
    ::GetClientRect(ctrl, &client);
    const int width = client.right, height = client.bottom;
    struct Case
    {
        const char* name;
        int32_t x, y, cx, cy;
        bool onScreen; // the place is the screen's; else the control's client area's
        int wantX, wantY;
    };
    const Case kCases[] = {
        {"pop", 30, 40, 120, 80, true, 30, 40},
        {"pop", 0, 100, 120, 80, true, 0, 100},
        {"pop", -50, 40, 120, 80, true, 0, 40},
        {"pop", 20, -5, 120, 80, true, 20, 0},
        {"pop", 0, 0, 120, 80, false, (width - 120) / 2, (height - 80) / 2},
        {"empty", 0, 0, 0, 0, false, (width - 400) / 2, (height - 300) / 2},
        {"pop", 0, 0, width + 100, 80, false, 0, (height - 80) / 2},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.x) + "," + std::to_string(k.y));
        RequestPopup(REQ_OPENPOPUP, k.name, k.x, k.y, k.cx, k.cy);
        ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 1; }, 10000));
        HWND pop = TopLevelPopups()[0];
        RECT r;
        ::GetWindowRect(pop, &r);
        EXPECT_EQ(k.wantX + (k.onScreen ? 0 : origin.x), r.left);
        EXPECT_EQ(k.wantY + (k.onScreen ? 0 : origin.y), r.top);
        ::SendMessageA(pop, WM_CLOSE, 0, 0);
        ASSERT_TRUE(TopLevelPopups().empty());
    }

    // Without a picture name nothing is fetched or opened, as a pop-up of
    // either kind: a request after them is the next one served.
    m_server.ClearLog();
    for (uint32_t type : {REQ_OPENPOPUP, REQ_OPENTRACKEDPOPUP})
        for (const char* name : {static_cast<const char*>(nullptr), ""})
            RequestPopup(type, name, 10, 10, 50, 50);
    RequestPopup(REQ_OPENPOPUP, "pop", 10, 10, 50, 50);
    ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 1; }, 10000));
    EXPECT_EQ(std::vector<std::string>{"/plant/view/pop"}, m_server.Log());
    EXPECT_EQ(0, CountChildren(ctrl));
}

TEST_F(Page, APopupWhoseWindowRefusesOrEndsWhileItOpensLeavesNothingBehind)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    HWND ctrl = ControlWindow();
    struct Failure
    {
        EngineFailure how;
        uint32_t request;
    };
    const Failure kFailures[] = {{EngineFailure::RefuseNcCreate, 0},
                                 {EngineFailure::RefuseCreate, 0},
                                 {EngineFailure::EndInside, REQ_BROWSERHOST},
                                 {EngineFailure::EndInside, REQ_LOADPICTURE},
                                 {EngineFailure::EndInside, REQ_GETPICTURESIZE}};
    for (uint32_t type : {REQ_OPENTRACKEDPOPUP, REQ_OPENPOPUP})
        for (const Failure& f : kFailures)
        {
            SCOPED_TRACE(std::to_string(type) + " failure " + std::to_string(static_cast<int>(f.how)) + " " +
                         std::to_string(f.request));
            {
                CEngineFailure failure("fails", f.how, f.request);
                ASSERT_TRUE(failure.Installed());
                // The size is left to the engine, so that it is asked for it.
                RequestPopup(type, "pop", 0, 0, 0, 0, "fails");
                EXPECT_TRUE(PumpUntil([&] { return failure.Happened(); }, 10000));
            }
            EXPECT_TRUE(TopLevelPopups().empty());
            EXPECT_EQ(0, CountChildren(ctrl));

            // Nothing of it stays listed, and the engine library is still
            // held for the main window: the same pop-up opens again.
            RequestPopup(type, "pop");
            if (type == REQ_OPENTRACKEDPOPUP)
            {
                ASSERT_TRUE(PumpUntil([&] { return CountChildren(ctrl) == 1; }, 10000));
                RequestPopup(REQ_CLOSETRACKEDPOPUP, "pop");
                ASSERT_TRUE(PumpUntil([&] { return CountChildren(ctrl) == 0; }, 5000));
            }
            else
            {
                ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 1; }, 10000));
                ::SendMessageA(TopLevelPopups()[0], WM_CLOSE, 0, 0);
                EXPECT_TRUE(TopLevelPopups().empty());
            }
        }
    // Every pop-up object gave back its hold on the engine library, once.
    Close();
    EXPECT_EQ(nullptr, ::GetModuleHandleA("qnrunctrl.dll"));
}

TEST_F(Page, NinePopupsWhileTheServerHoldsTheNinthIsDropped)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    m_server.Hold("/plant/view/pop");
    for (int i = 0; i < 9; ++i)
        RequestPopup(REQ_OPENPOPUP, "pop", 10 + i, 10);
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 8; }, 10000));
    EXPECT_EQ(2u + 8u, m_server.Log().size());
    // A main picture asked for now is dropped too, and may be asked for again.
    OpenMain("second");
    m_server.Release("/plant/view/pop");
    ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 8; }, 10000));
    RequestPopup(REQ_OPENPOPUP, "pop", 50, 50);
    ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 9; }, 10000));
    OpenMain("second");
    ASSERT_TRUE(WaitForJournal("count=" + std::to_string(Picture("second").size()) + " param=\"p=1\""));
    const std::vector<std::string> log = m_server.Log();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), std::string("/plant/view/second")));
}

TEST_F(Page, CloseWithPopupsAndADownloadInFlightThenTheModuleMayUnload)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    RequestPopup(REQ_OPENTRACKEDPOPUP, "pop");
    RequestPopup(REQ_OPENPOPUP, "pop");
    ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 1 && CountChildren(ControlWindow()) == 1; }, 10000));
    m_server.Hold("/plant/view/second");
    OpenMain("second");
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 1; }, 10000));

    HMODULE ocx = ::GetModuleHandleA("qniectrl.ocx");
    ASSERT_NE(nullptr, ocx);
    typedef HRESULT(STDAPICALLTYPE * PFN_CanUnload)();
    auto canUnload = reinterpret_cast<PFN_CanUnload>(reinterpret_cast<void*>(::GetProcAddress(ocx, "DllCanUnloadNow")));
    ASSERT_NE(nullptr, canUnload);
    EXPECT_EQ(S_FALSE, canUnload());
    Close();
    EXPECT_EQ(0, CountTopLevelPopups());
    EXPECT_EQ(S_OK, canUnload());
    m_server.Release("/plant/view/second");
    ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 0; }, 10000));
    PumpPending();
}

TEST_F(Page, AReactivatedControlShowsThePictureAgain)
{
    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    IOleInPlaceObject* ip = nullptr;
    ASSERT_EQ(S_OK, m_ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip)));
    EXPECT_EQ(S_OK, ip->InPlaceDeactivate());
    ip->Release();
    EXPECT_EQ(nullptr, ControlWindow());
    ASSERT_EQ(S_OK,
              m_site.m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &m_site, 0, m_site.m_hWnd, &m_site.m_rcPos));
    ASSERT_NE(nullptr, Engine());
    ASSERT_TRUE(WaitForJournal("recv 1074", 2));
    EXPECT_EQ(2u, JournalLines("recv 1046").size());
    EXPECT_NE(std::string::npos,
              JournalLines("recv 1074")[1].find("count=" + std::to_string(Picture("主画面").size())));
    ASSERT_TRUE(PumpUntil([&] { return ItemText(Engine(), 1) == "1.25 Q0"; }, 10000));
}

} // namespace

namespace
{

typedef HRESULT(STDAPICALLTYPE* PFN_CanUnloadNow)();

// The control module's own answer, asked as COM asks it.
HRESULT ModuleCanUnloadNow()
{
    HMODULE ocx = ::GetModuleHandleA("qniectrl.ocx");
    auto canUnload =
        ocx ? reinterpret_cast<PFN_CanUnloadNow>(reinterpret_cast<void*>(::GetProcAddress(ocx, "DllCanUnloadNow")))
            : nullptr;
    return canUnload ? canUnload() : E_UNEXPECTED;
}

// Counts the messages of one kind that this thread takes from its queue
// without a window: what is posted to a window handle of 0 arrives so, in
// whatever loop the page's thread runs.
class CThreadMessageWatch
{
  public:
    explicit CThreadMessageWatch(UINT message)
    {
        s_message = message;
        s_count = 0;
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CThreadMessageWatch()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
    }
    CThreadMessageWatch(const CThreadMessageWatch&) = delete;
    CThreadMessageWatch& operator=(const CThreadMessageWatch&) = delete;
    bool Installed() const
    {
        return m_hook != nullptr;
    }
    static int Count()
    {
        return s_count;
    }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        try
        {
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (code == HC_ACTION && wParam == PM_REMOVE && msg && !msg->hwnd && msg->message == s_message)
                ++s_count;
        }
        catch (...)
        {
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static UINT s_message;
    static int s_count;
    HHOOK m_hook;
};
UINT CThreadMessageWatch::s_message = 0;
int CThreadMessageWatch::s_count = 0;

// Downloads still running when the control's window goes and ending after
// it: no window is made and nothing is posted without one; a window made
// again serves new requests as before, and after the last release nothing of
// the control is left.
TEST_F(Page, DownloadsEndingAfterTheWindowWentMakeAndPostNothing)
{
    WriteFile("plant/view/third", Picture("third"));
    struct Case
    {
        const char* name;
        bool project; // the project is held; else a main picture and a top-level pop-up
        bool release; // the window goes with the last release; else by deactivation
    };
    const Case cases[] = {
        {"pictures, deactivated", false, false},
        {"pictures, released", false, true},
        {"project, deactivated", true, false},
        {"project, released", true, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> held = c.project
                                                  ? std::vector<std::string>{"/plant/p.qnp"}
                                                  : std::vector<std::string>{"/plant/view/second", "/plant/view/pop"};
        if (c.project)
            m_server.Hold(held[0]);
        ASSERT_NE(nullptr, Open(Standard())) << c.name;
        if (!c.project)
        {
            const size_t shown = JournalLines("recv 1074").size();
            ASSERT_TRUE(WaitForJournal("recv 1074", shown + 1)) << c.name;
            for (const std::string& path : held)
                m_server.Hold(path);
            OpenMain("second");
            RequestPopup(REQ_OPENPOPUP, "pop");
        }
        ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == static_cast<int>(held.size()); }, 10000)) << c.name;

        CThreadMessageWatch posted(WM_USER + 1);
        ASSERT_TRUE(posted.Installed());
        if (c.release)
            Close();
        else
        {
            IOleInPlaceObject* ip = nullptr;
            ASSERT_EQ(S_OK, m_ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip)));
            EXPECT_EQ(S_OK, ip->InPlaceDeactivate()) << c.name;
            ip->Release();
            ASSERT_EQ(nullptr, ControlWindow()) << c.name;
        }
        const size_t pictures = JournalLines("recv 1074").size();
        for (const std::string& path : held)
            m_server.Release(path);
        ASSERT_TRUE(PumpUntil([&] { return m_server.Waiting() == 0; }, 10000)) << c.name;
        // Whatever the control does with what arrives, it does inside this pump.
        EXPECT_FALSE(PumpUntil([&] { return !TopLevelPopups().empty() || posted.Count() > 0; }, 1500)) << c.name;
        EXPECT_TRUE(TopLevelPopups().empty()) << c.name << ": a pop-up window without the control's";
        EXPECT_EQ(0, posted.Count()) << c.name << ": posted to no window";
        EXPECT_EQ(pictures, JournalLines("recv 1074").size()) << c.name;

        if (!c.release)
        {
            EXPECT_EQ(S_FALSE, ModuleCanUnloadNow()) << c.name << ": the control lives";
            ASSERT_EQ(S_OK, m_site.m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &m_site, 0, m_site.m_hWnd,
                                                     &m_site.m_rcPos))
                << c.name;
            ASSERT_NE(nullptr, Engine()) << c.name;
            // The window made again gets its picture, and new requests are served.
            ASSERT_TRUE(WaitForJournal("recv 1074", pictures + 1)) << c.name;
            OpenMain("third");
            ASSERT_TRUE(WaitForJournal("count=" + std::to_string(Picture("third").size()) + " ")) << c.name;
            RequestPopup(REQ_OPENPOPUP, "pop");
            ASSERT_TRUE(PumpUntil([&] { return CountTopLevelPopups() == 1; }, 10000)) << c.name;
            const HWND pop = TopLevelPopups()[0];
            EXPECT_EQ(m_site.m_hWnd, ::GetParent(pop) ? ::GetParent(pop) : ::GetWindow(pop, GW_OWNER)) << c.name;
            Close();
        }
        EXPECT_TRUE(TopLevelPopups().empty()) << c.name;
        EXPECT_EQ(S_OK, ModuleCanUnloadNow()) << c.name;
        ::DeleteFileA(m_journal.c_str());
        m_server.ClearLog();
    }
}

} // namespace

namespace
{

typedef void(__stdcall* PFN_HxdBlock)(const char*, int);

// Lets a held client function go, while the client library is loaded.
void LetGo(const char* function)
{
    HMODULE hxd = ::GetModuleHandleA("hxdapi.dll");
    auto block =
        hxd ? reinterpret_cast<PFN_HxdBlock>(reinterpret_cast<void*>(::GetProcAddress(hxd, "HxdTest_BlockFunction")))
            : nullptr;
    if (block)
        block(function, 0);
}

size_t CountFrom(const std::vector<std::string>& lines, size_t first, const char* what)
{
    size_t n = 0;
    for (size_t i = first; i < lines.size(); ++i)
        n += lines[i].find(what) != std::string::npos;
    return n;
}

// A client whose disconnect does not return while its own thread goes on
// calling the state and SOE callbacks: the control's binding outlives the
// control with its library, the callbacks keep arriving after the last
// release, and the module, whose code they run, is not reported unloadable
// until the connection thread has ended and the binding has gone.
TEST_F(Page, ABindingWhoseDisconnectHangsOutlivesTheControlAndKeepsTheModule)
{
    std::string cfg = ocxtest::FreshTempFile("qniectrl_hxdapi_hung.cfg");
    FILE* f = fopen(cfg.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("server delay 0\nserver retry 50\nsoe period 20\ntest notify 20\ntest hold ZB_DisConnnect\n"
          "tag PT101 float64 \"pressure\" \"MPa\" const 1.25\n",
          f);
    fclose(f);
    // A name of its own for each run: the client library leaves its journal
    // open when it is unloaded, so the file cannot be started afresh.
    static int run = 0;
    const std::string db =
        ocxtest::FreshTempFile(("qniectrl_hxdapi_hung_journal_" + std::to_string(++run) + ".txt").c_str());
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", cfg.c_str());
    ::SetEnvironmentVariableA("HXDAPI_JOURNAL", db.c_str());
    struct Restore
    {
        ~Restore()
        {
            LetGo("ZB_DisConnnect");
            ::SetEnvironmentVariableA("HXDAPI_JOURNAL", nullptr);
        }
    } restore;

    ASSERT_NE(nullptr, Open(Standard()));
    ASSERT_TRUE(WaitForJournal("recv 1074"));
    ASSERT_TRUE(PumpUntil([&] { return CountFrom(ocxtest::ReadLines(db), 0, " soe 1") > 0; }, 10000));
    Close(); // waits for the connection thread as long as its stop allows
    const size_t released = ocxtest::ReadLines(db).size();
    EXPECT_EQ(S_FALSE, ModuleCanUnloadNow()) << "the connection thread still runs in the module";
    EXPECT_NE(nullptr, ::GetModuleHandleA("hxdapi.dll"));

    // Both callbacks go on into the binding after the release, and nothing
    // ends the client under its thread.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<std::string> lines = ocxtest::ReadLines(db);
            return CountFrom(lines, released, " notify 6000") >= 20 && CountFrom(lines, released, " soe 1") >= 20;
        },
        10000));
    const std::vector<std::string> lines = ocxtest::ReadLines(db);
    EXPECT_EQ(1u, CountFrom(lines, 0, "# ZB_DisConnnect held"));
    EXPECT_EQ(0u, CountFrom(lines, 0, "ZB_Destory("));
    EXPECT_EQ(S_FALSE, ModuleCanUnloadNow());

    // Once the disconnect returns, the binding and its library go, and with
    // them the module's last user.
    LetGo("ZB_DisConnnect");
    EXPECT_TRUE(PumpUntil([&] { return ModuleCanUnloadNow() == S_OK; }, 10000));
    EXPECT_EQ(1u, CountFrom(ocxtest::ReadLines(db), 0, "ZB_Destory("));
    EXPECT_EQ(nullptr, ::GetModuleHandleA("hxdapi.dll"));
}

} // namespace
