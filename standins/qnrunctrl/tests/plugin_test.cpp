// Chart plug-ins in the engine's pictures, with the test plug-in: loading,
// binding, configuration, calls from buttons, the plug-in's requests passed
// on to a host that answers like the dispatcher, events, and the journal.
#include "enginehost.h"
#include "qnrunctrl_test.h"
#include "safeload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qntest;

namespace
{

// The first journal line holding every part, or "".
std::string FindLine(const std::vector<std::string>& lines, std::initializer_list<std::string> parts)
{
    for (const std::string& line : lines)
    {
        bool all = true;
        for (const std::string& p : parts)
            all = all && line.find(p) != std::string::npos;
        if (all)
            return line;
    }
    return "";
}

template <class F> F Bind(HMODULE lib, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(lib, name)));
}

class EnginePlugin : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_journal = StartJournal("qnrunctrl_plugin_");
        m_lib.reset(new CLibrary(QnLoadLibrary("qnrunctrl.dll")));
        ASSERT_NE(nullptr, m_lib->Get());
        m_save = Bind<PFN_QnEngineTestSavePlugin>(m_lib->Get(), "QnEngineTestSavePlugin");
        m_window = Bind<PFN_QnEngineTestPluginWindow>(m_lib->Get(), "QnEngineTestPluginWindow");
        ASSERT_TRUE(m_save && m_window);
        m_host.reset(new CTestHost);
        m_engine = m_host->CreateEngine(400, 300);
        ASSERT_NE(nullptr, m_engine);
        SendHostRequest(m_engine, REQ_SETHOST, m_host->Hwnd());
        m_host->m_dbValues["PT101"] = Float64(1.25);
    }
    void TearDown() override
    {
        m_host.reset();
        m_lib.reset();
        EndJournal(m_journal);
    }

    int Load(const std::string& text)
    {
        t_runctrlpic pic;
        RunCtrlFillPicture(pic, 0, text.data(), static_cast<int32_t>(text.size()), "");
        t_runctrlreq req = SendHostRequest(m_engine, REQ_LOADPICTURE, &pic);
        EXPECT_EQ(req.status, RUNCTRL_ACK);
        return req.result;
    }

    std::string Saved(int item)
    {
        char buf[256] = {};
        return m_save(m_engine, item, buf, sizeof buf) < 0 ? "<none>" : buf;
    }

    std::vector<uint32_t> HostTypes() const
    {
        std::vector<uint32_t> types;
        for (const CHostRequest& r : m_host->m_requests)
            if (r.type != REQ_READREAL || !r.texts.empty())
                types.push_back(r.type);
        return types;
    }

    std::string m_journal;
    std::unique_ptr<CLibrary> m_lib;
    std::unique_ptr<CTestHost> m_host;
    HWND m_engine = nullptr;
    PFN_QnEngineTestSavePlugin m_save = nullptr;
    PFN_QnEngineTestPluginWindow m_window = nullptr;
};

const char kPicture[] = "qnpic 1\n"
                        "plugin 20 30 200 100 dll=\"qn_testplug.dll\" config=\"T0;\"\n"
                        "button 0 0 80 20 \"add\" plugcall plugin=0 iface=257 args=\"PT101|压力\"\n"
                        "button 0 0 80 20 \"bad\" plugcall plugin=0 iface=257 args=\"PT101\"\n"
                        "button 0 0 80 20 \"none\" plugcall plugin=0 iface=999 args=\"a|b\"\n"
                        "button 0 0 80 20 \"unknown\" plugcall plugin=0 iface=257 args=\"XX9|b\"\n";

TEST_F(EnginePlugin, PluginIsCreatedBoundAndGivenItsConfiguration)
{
    ASSERT_EQ(Load(kPicture), 0);
    HWND wnd = m_window(m_engine, 0);
    ASSERT_NE(wnd, nullptr);
    char cls[64] = {};
    ::GetClassNameA(wnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "qn_testplug_4.0");
    EXPECT_EQ(::GetParent(wnd), m_engine);
    RECT rc;
    ::GetWindowRect(wnd, &rc);
    ::MapWindowPoints(nullptr, m_engine, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    EXPECT_EQ(Saved(0), "T0;");
    EXPECT_EQ(m_window(m_engine, 1), nullptr) << "a button is no plug-in";

    std::vector<std::string> lines = ReadLines(m_journal);
    EXPECT_NE(FindLine(lines, {" plugin item=0 dll=\"qn_testplug.dll\" class=\"qn_testplug_4.0\"", "-> created"}), "");
    EXPECT_NE(FindLine(lines, {" send 2823 PLUG_BIND ", "value=0 -> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" send 2820 PLUG_LOADCONFIG ", "length=3 config=\"T0;\" -> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" send 2821 PLUG_CONFIGSIZE ", "-> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" send 2822 PLUG_SAVECONFIG ", "length=3 config=\"T0;\" -> ack result=0"}), "");
}

TEST_F(EnginePlugin, ButtonCallsReachThePluginAndItsRequestsReachTheHost)
{
    ASSERT_EQ(Load(kPicture), 0);
    ::SendMessageA(::GetDlgItem(m_engine, 101), BM_CLICK, 0, 0);
    const std::vector<uint32_t> kExpected = {REQ_TAGGETATTR, REQ_READREAL, REQ_READHIS};
    ASSERT_EQ(HostTypes(), kExpected);
    EXPECT_EQ(m_host->m_requests[0].texts[0], "PT101");
    EXPECT_EQ(m_host->m_requests[0].count, 1) << "the request flag of the tag record";
    EXPECT_EQ(m_host->m_requests[1].texts, std::vector<std::string>{"PT101"});
    EXPECT_EQ(m_host->m_requests[2].count, 0) << "count cleared before sending";
    EXPECT_EQ(Saved(0), "T0;PT101;");

    std::vector<std::string> lines = ReadLines(m_journal);
    EXPECT_NE(FindLine(lines, {" recv 2897 TAGGETATTR tag=\"PT101\" -> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" send 2897 TAGGETATTR from-plugin tag=\"PT101\" -> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" recv 2899 READREAL count=1 -> ack result=0"}), "");
    EXPECT_NE(FindLine(lines, {" recv 2901 READHIS tag=\"PT101\" start=0 end=600 step=10 capacity=8 count=1 -> ack"}),
              "");
    EXPECT_NE(FindLine(lines, {" send 2817 PLUG_CALL item=0 iface=257 args=\"PT101\",", " return=0 -> ack result=0"}),
              "");

    // The host's failure comes back as the call's return value.
    m_host->m_requests.clear();
    ::SendMessageA(::GetDlgItem(m_engine, 104), BM_CLICK, 0, 0);
    EXPECT_EQ(HostTypes(), std::vector<uint32_t>{REQ_TAGGETATTR});
    EXPECT_NE(FindLine(ReadLines(m_journal), {"iface=257 args=\"XX9\"", " return=1 -> ack result=0"}), "");
    EXPECT_EQ(Saved(0), "T0;PT101;");
}

// A "loadscript" button runs the picture's load script again: its onload
// calls, in picture order, and nothing else.
TEST_F(EnginePlugin, LoadScriptButtonRunsTheOnloadCallsAgain)
{
    ASSERT_EQ(Load("qnpic 1\n"
                   "plugin 20 30 200 100 dll=\"qn_testplug.dll\" config=\"T0;\"\n"
                   "button 0 0 0 0 \"\" plugcall plugin=0 iface=257 args=\"PT101|a\" onload=1\n"
                   "button 0 0 80 20 \"other\" plugcall plugin=0 iface=257 args=\"XX9|b\"\n"
                   "button 0 0 0 0 \"\" plugcall plugin=0 iface=999 args=\"c|d\" onload=1\n"
                   "button 0 30 80 20 \"again\" loadscript\n"),
              0);
    auto calls = [&] {
        std::string seen;
        for (const std::string& line : ReadLines(m_journal))
        {
            size_t at = line.find(" PLUG_CALL item=0 iface=");
            if (at != std::string::npos)
                seen += line.substr(at + 24, 3) + " ";
        }
        return seen;
    };
    ASSERT_EQ(calls(), "257 999 ");
    ::SendMessageA(::GetDlgItem(m_engine, 104), BM_CLICK, 0, 0);
    EXPECT_EQ(calls(), "257 999 257 999 ");
    EXPECT_EQ(Saved(0), "T0;PT101;PT101;");
}

TEST_F(EnginePlugin, RefusedCallsAreJournaledWithThePluginsResult)
{
    ASSERT_EQ(Load(kPicture), 0);
    ::SendMessageA(::GetDlgItem(m_engine, 102), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(m_engine, 103), BM_CLICK, 0, 0);
    EXPECT_TRUE(HostTypes().empty());
    std::vector<std::string> lines = ReadLines(m_journal);
    EXPECT_NE(FindLine(lines, {"PLUG_CALL item=0 iface=257 args=\"PT101\" ", "-> ack result=4"}), "");
    EXPECT_NE(FindLine(lines, {"PLUG_CALL item=0 iface=999 ", "-> ack result=3"}), "");
    EXPECT_EQ(Saved(0), "T0;");
}

TEST_F(EnginePlugin, EventsFromThePluginAreTakenAndJournaled)
{
    ASSERT_EQ(Load(kPicture), 0);
    HWND wnd = m_window(m_engine, 0);
    ASSERT_NE(wnd, nullptr);
    ::SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    EXPECT_NE(FindLine(ReadLines(m_journal), {" recv 2819 PLUG_EVENT id=513 ctrl=100 type=4 arg=" +
                                              std::to_string(MAKELONG(5, 6)) + " -> ack result=0"}),
              "");
}

TEST_F(EnginePlugin, LibrariesThatAreNotPluginsAreRefusedAndThePictureStillShows)
{
    ASSERT_EQ(Load("qnpic 1\n"
                   "plugin 0 0 10 10 dll=\"qn_fake_badshake.dll\"\n"
                   "plugin 0 0 10 10 dll=\"qn_fake_noenum.dll\"\n"
                   "plugin 0 0 10 10 dll=\"qn_missing.dll\"\n"
                   "plugin 0 0 10 10 dll=\"C:\\\\nowhere\\\\qn_testplug.dll\"\n"),
              0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(m_window(m_engine, k), nullptr) << k;
    EXPECT_EQ(::GetModuleHandleA("qn_fake_badshake.dll"), nullptr);
    EXPECT_EQ(::GetModuleHandleA("qn_fake_noenum.dll"), nullptr);
    std::vector<std::string> lines = ReadLines(m_journal);
    EXPECT_NE(FindLine(lines, {"item=0 dll=\"qn_fake_badshake.dll\" -> not a plug-in"}), "");
    EXPECT_NE(FindLine(lines, {"item=1 dll=\"qn_fake_noenum.dll\" -> not a plug-in"}), "");
    EXPECT_NE(FindLine(lines, {"item=2 dll=\"qn_missing.dll\" -> not loaded"}), "");
    EXPECT_NE(FindLine(lines, {"item=3 ", " -> not loaded"}), "");
}

TEST_F(EnginePlugin, NextPictureAndEngineEndReleaseWindowAndLibrary)
{
    ASSERT_EQ(Load(kPicture), 0);
    HWND wnd = m_window(m_engine, 0);
    ASSERT_TRUE(::IsWindow(wnd));
    ASSERT_NE(::GetModuleHandleA("qn_testplug.dll"), nullptr);
    ASSERT_EQ(Load("qnpic 1\ntext 0 0 10 10 \"x\"\n"), 0);
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(::GetModuleHandleA("qn_testplug.dll"), nullptr);

    ASSERT_EQ(Load(kPicture), 0);
    wnd = m_window(m_engine, 0);
    ASSERT_TRUE(::IsWindow(wnd));
    ::DestroyWindow(m_engine);
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(::GetModuleHandleA("qn_testplug.dll"), nullptr);
}

} // namespace
