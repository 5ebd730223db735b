// The control on a page of the loopback server: the project and pictures
// downloaded and handed to the engine, the site lock, failures, pop-ups and
// teardown.
#include "pagefixture.h"
#include "runctrl.h"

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
    void RequestPopup(uint32_t type, const char* name, int x = 0, int y = 0, int cx = 0, int cy = 0)
    {
        CRunCtrlArgs<7> args;
        args->SetPtr(0, "");
        args->SetPtr(1, name);
        args->SetPtr(2, "title");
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
    void OpenMain(const char* name)
    {
        CRunCtrlArgs<2> args;
        args->SetPtr(0, "p=1");
        args->SetPtr(1, name);
        t_runctrlreq req = {};
        req.type = REQ_OPENPICTURE;
        req.params = args.Get();
        EXPECT_EQ(1, EngineSend(Engine(), req));
    }
    // Visible top-level engine windows of this process.
    static BOOL CALLBACK CountTop(HWND h, LPARAM l)
    {
        char cls[32];
        ::GetClassNameA(h, cls, sizeof cls);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid == ::GetCurrentProcessId() && strcmp(cls, "QNRUNCTRLV5") == 0 && ::IsWindowVisible(h))
            ++*reinterpret_cast<int*>(l);
        return TRUE;
    }
    static int CountTopLevelPopups()
    {
        int n = 0;
        ::EnumWindows(&CountTop, reinterpret_cast<LPARAM>(&n));
        return n;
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
