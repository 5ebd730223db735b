/*
 * Drives qnrunctrl.dll from the outside, through host requests, button clicks, its timer and two
 * exported test functions, and checks what comes back. A test loads a picture text into the engine
 * window; the engine then sends its own requests to a CTestHost, which records and answers them.
 * Results are read from the returned request records, the host's m_requests, the items' texts,
 * painted pixels and the journal's lines. A click is sent and has done its work when the call
 * returns, while timer reads and posted messages need PumpUntil to get through.
 */
#include "enginehost.h"
#include "pngwrite.h"
#include "qnrunctrl_test.h"
#include "safeload.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace qntest;

namespace
{

bool Contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// Gives a test its own journal, library, host window and 400 x 300 engine child. No REQ_SETHOST is
// sent here, so a test that sends none relies on the parent, m_host, as the receiver. A fatal
// failure in SetUp skips the test body, but TearDown still runs, which is fine with null pointers.
class Engine : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The journal's path goes into the environment before the library is loaded, so it is
        // there whenever the engine looks for it.
        m_journal = StartJournal("qnrunctrl_journal_");
        m_lib.reset(new CLibrary(QnLoadLibrary("qnrunctrl.dll")));
        ASSERT_NE(nullptr, m_lib->Get());
        // The step through void* keeps compilers from warning about a cast between unrelated
        // function types.
        m_send = reinterpret_cast<PFN_QnEngineTestSend>(
            reinterpret_cast<void*>(::GetProcAddress(m_lib->Get(), "QnEngineTestSend")));
        m_itemText = reinterpret_cast<PFN_QnEngineTestItemText>(
            reinterpret_cast<void*>(::GetProcAddress(m_lib->Get(), "QnEngineTestItemText")));
        ASSERT_TRUE(m_send && m_itemText);
        m_host.reset(new CTestHost);
        ASSERT_NE(nullptr, m_host->Hwnd());
        m_engine = m_host->CreateEngine(400, 300);
        ASSERT_NE(nullptr, m_engine);
    }
    void TearDown() override
    {
        // The order matters: destroying the host window destroys its engine child, whose window
        // procedure must still be loaded then. The journal is removed last, when nothing can write
        // to it any more.
        m_host.reset();
        m_lib.reset();
        EndJournal(m_journal);
    }

    // Hands the picture over in a buffer that is wiped as soon as the call
    // returns, as the hosts free theirs.
    t_runctrlreq Load(const std::string& text, const char* parameter = "")
    {
        std::vector<char> bytes(text.begin(), text.end());
        t_runctrlpic pic;
        // Window handles have no more than 32 significant bits, even in a 64-bit process, so the
        // narrowing loses nothing.
        RunCtrlFillPicture(pic, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_host->Hwnd())), bytes.data(),
                           static_cast<int32_t>(bytes.size()), parameter);
        t_runctrlreq req = SendHostRequest(m_engine, REQ_LOADPICTURE, &pic);
        std::fill(bytes.begin(), bytes.end(), 'X');
        memset(&pic, 0xEE, sizeof pic);
        return req;
    }

    std::string ItemText(int k)
    {
        char buf[128] = {};
        return m_itemText(m_engine, k, buf, sizeof buf) < 0 ? "<none>" : buf;
    }

    // A button's control id is 100 plus its item index, and the index counts the other kinds of
    // item too: a button on the second item line is 101, even if the first is a value field.
    HWND ButtonOf(int item)
    {
        return ::GetDlgItem(m_engine, 100 + item);
    }

    std::string m_journal;
    std::unique_ptr<CLibrary> m_lib;
    std::unique_ptr<CTestHost> m_host;
    HWND m_engine = nullptr;
    PFN_QnEngineTestSend m_send = nullptr;
    PFN_QnEngineTestItemText m_itemText = nullptr;
};

TEST_F(Engine, HostRequestsAreAcknowledgedAndUnknownOnesRefused)
{
    int32_t size[2] = {0, 0};
    int scripts = 0;
    struct Case
    {
        uint32_t type;
        void* params;
    } kCases[] = {{REQ_SETHOST, m_host->Hwnd()},
                  {REQ_SETGLOBALSCRIPTS, &scripts},
                  {REQ_BROWSERHOST, nullptr},
                  {REQ_GETPICTURESIZE, size}};
    for (const Case& c : kCases)
    {
        t_runctrlreq req = SendHostRequest(m_engine, c.type, c.params);
        EXPECT_EQ(RUNCTRL_ACK, req.status) << c.type;
        EXPECT_EQ(0, req.result) << c.type;
    }
    EXPECT_EQ(RUNCTRL_ACK, Load("qnpic 1\nsize 320 240\n").status);

    t_runctrlreq unknown = {};
    unknown.type = 4321;
    // A marker: a refusal must leave status at 0 and this 55 untouched.
    unknown.result = 55;
    RunCtrlSendReq(m_engine, unknown);
    EXPECT_EQ(0u, unknown.status);
    EXPECT_EQ(55, unknown.result);

    // A record that fails the guard check is not written at all.
    t_runctrlreq forged;
    // The type and the params are valid, so the garbage in the other fields is the only ground for
    // refusal. The record goes out with a bare SendMessageA, not RunCtrlSendReq, so that the 0xCD
    // bytes arrive as they are.
    memset(&forged, 0xCD, sizeof forged);
    forged.type = REQ_GETPICTURESIZE;
    forged.params = size;
    t_runctrlreq before = forged;
    ::SendMessageA(m_engine, WM_RUNCTRL_REQ, reinterpret_cast<WPARAM>(&forged), reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(0, memcmp(&before, &forged, sizeof forged));
}

TEST_F(Engine, PictureIsCopiedInsideTheCallAndGivesItsSize)
{
    std::string param(600, 'p');
    Load("qnpic 1\nsize 320 240\ntext 1 1 50 20 \"kept\"\n", param.c_str());
    int32_t size[2] = {0, 0};
    t_runctrlreq req = SendHostRequest(m_engine, REQ_GETPICTURESIZE, size);
    EXPECT_EQ(RUNCTRL_ACK, req.status);
    EXPECT_EQ(320, size[0]);
    EXPECT_EQ(240, size[1]);
    // Load has already overwritten the buffer with 'X', so this text can only come from the
    // engine's own copy.
    EXPECT_EQ("kept", ItemText(0));

    // The journal shows the parameter as it arrived: its first 511 bytes.
    std::vector<std::string> lines = ReadLines(m_journal);
    // One line for the load and one for the size request; asking for an item's text is not
    // journaled.
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(Contains(lines[0], "param=\"" + std::string(511, 'p') + "\" picture=ok")) << lines[0];
}

TEST_F(Engine, RefusedPictureAnswersFailureAndShowsNothing)
{
    Load("qnpic 1\nsize 320 240\n");
    // The acknowledgement only says that the request was taken; the failure is in the result. The
    // good picture loaded before it does not survive, although ParsePicture itself leaves its
    // output alone on failure.
    t_runctrlreq req = Load("qnpic 1\nsize 1\n");
    EXPECT_EQ(RUNCTRL_ACK, req.status);
    EXPECT_EQ(1, req.result);
    // Starts at -1, so the 0 checked below must have been written by the engine.
    int32_t size[2] = {-1, -1};
    SendHostRequest(m_engine, REQ_GETPICTURESIZE, size);
    EXPECT_EQ(0, size[0]);
    std::vector<std::string> lines = ReadLines(m_journal);
    ASSERT_FALSE(lines.empty());
    // The last line is the size request, so the refused load is the one before it.
    EXPECT_TRUE(Contains(lines[lines.size() - 2], "picture=\"line 2: bad 'size' line\"")) << lines[lines.size() - 2];
}

TEST_F(Engine, JournalHasOneLinePerRequestBothWays)
{
    SendHostRequest(m_engine, REQ_SETHOST, m_host->Hwnd());
    t_runctrlreq unknown = {};
    unknown.type = 4321;
    RunCtrlSendReq(m_engine, unknown);
    // After the C++ escapes the picture holds "a\"b", which parses to a"b; the journal escapes the
    // quote again when it writes the text.
    Load("qnpic 1\nbutton 0 0 80 20 \"go\" open picture=\"next.qpic\" param=\"a\\\"b\"\n");
    ::SendMessageA(ButtonOf(0), BM_CLICK, 0, 0);

    std::vector<std::string> lines = ReadLines(m_journal);
    ASSERT_EQ(4u, lines.size());
    char engine[16];
    // Eight upper-case hex digits with leading zeros, to match the engine's line exactly.
    snprintf(engine, sizeof engine, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_engine)));
    char host[16];
    snprintf(host, sizeof host, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_host->Hwnd())));
    EXPECT_EQ(std::string(engine) + " recv 1025 SETHOST host=" + host + " -> ack result=0", lines[0]);
    // A find result of 0 means the line begins with this; what may follow is left open.
    EXPECT_EQ(0u, lines[1].find(std::string(engine) + " recv 4321 OTHER params=0x00000000 -> none"));
    EXPECT_TRUE(Contains(lines[2], " recv 1074 LOADPICTURE owner=" + std::string(host) + " count="));
    EXPECT_EQ(std::string(engine) + " send 1228 OPENPICTURE param=\"a\\\"b\" picture=\"next.qpic\" -> ack result=0",
              lines[3]);
}

TEST_F(Engine, ButtonsSendTheirWindowRequestWithThePicturesArguments)
{
    SendHostRequest(m_engine, REQ_SETHOST, m_host->Hwnd());
    Load("qnpic 1\n"
         "button 0 0 80 20 \"open\" open picture=\"p2.qpic\" param=\"x=1\"\n"
         "button 0 30 80 20 \"pop\" popup picture=\"p3.qpic\" param=\"y\" title=\"T3\" at=10,20,300,200\n"
         "button 0 60 80 20 \"track\" trackedpopup picture=\"p4.qpic\" title=\"T4\" at=1,2,3,4\n"
         "button 0 90 80 20 \"close\" closepopup picture=\"p4.qpic\"\n"
         "button 0 120 80 20 \"quit\" closehost\n");
    for (int k = 0; k < 5; ++k)
    {
        ASSERT_NE(nullptr, ButtonOf(k)) << k;
        ::SendMessageA(ButtonOf(k), BM_CLICK, 0, 0);
    }
    // The text slots are 0 for param, 1 for picture and 2 for title, while at= fills x, y, cx, cy,
    // so at=10,20,300,200 ends with 200 in at[3]. The REQ_SETHOST above went to the engine and is
    // not among the five.
    const auto& r = m_host->m_requests;
    ASSERT_EQ(5u, r.size());
    EXPECT_EQ(REQ_OPENPICTURE, r[0].type);
    EXPECT_EQ("x=1", r[0].texts[0]);
    EXPECT_EQ("p2.qpic", r[0].texts[1]);
    EXPECT_EQ(REQ_OPENPOPUP, r[1].type);
    EXPECT_EQ("T3", r[1].texts[2]);
    EXPECT_EQ(10, r[1].at[0]);
    EXPECT_EQ(200, r[1].at[3]);
    EXPECT_EQ(REQ_OPENTRACKEDPOPUP, r[2].type);
    EXPECT_EQ(4, r[2].at[3]);
    EXPECT_EQ(REQ_CLOSETRACKEDPOPUP, r[3].type);
    EXPECT_EQ("p4.qpic", r[3].texts[1]);
    EXPECT_EQ(REQ_CLOSEHOST, r[4].type);
}

// A pop-up's own close button: the engine closes the top-level window that
// shows its picture (no host request closes a titled pop-up); inside a child
// window, such as the main picture's, the button leaves the window alone.
TEST_F(Engine, CloseWindowButtonClosesATopLevelEngineWindowOnly)
{
    const std::string picture = "qnpic 1\nbutton 0 0 80 20 \"close\" closewindow\n";
    Load(picture);
    ::SendMessageA(ButtonOf(0), BM_CLICK, 0, 0);
    // The condition never holds, so this pumps for the full 200 ms and gives a wrongly posted
    // close time to act.
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(::IsWindow(m_engine));
    EXPECT_TRUE(m_host->m_requests.empty());

    // The same window class, now as a top-level window that the host merely owns; this is the
    // difference the button has to notice.
    HWND popup = ::CreateWindowExA(0, "QNRUNCTRLV5", "pop", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200,
                                   100, m_host->Hwnd(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, popup);
    SendHostRequest(popup, REQ_SETHOST, m_host->Hwnd());
    std::vector<char> bytes(picture.begin(), picture.end());
    t_runctrlpic pic;
    RunCtrlFillPicture(pic, 0, bytes.data(), static_cast<int32_t>(bytes.size()), "");
    ASSERT_EQ(0, SendHostRequest(popup, REQ_LOADPICTURE, &pic).result);
    ::SendMessageA(::GetDlgItem(popup, 100), BM_CLICK, 0, 0);
    // The close is posted, not carried out within the click, so the window goes away only once
    // messages are pumped.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(popup); }));
    EXPECT_TRUE(m_host->m_requests.empty());
    if (::IsWindow(popup))
        ::DestroyWindow(popup);
    std::vector<std::string> lines = ReadLines(m_journal);
    int closed = 0, refused = 0;
    for (const std::string& line : lines)
    {
        // Each bool adds 0 or 1, which makes these counters of matching lines.
        closed += Contains(line, " closewindow -> posted");
        refused += Contains(line, " closewindow -> not a top-level window");
    }
    EXPECT_EQ(1, closed);
    EXPECT_EQ(1, refused);
}

TEST_F(Engine, RequestsGoToTheParentUntilAHostIsSet)
{
    // No host has been set yet, so the first click must reach the engine's parent. After
    // REQ_SETHOST the second must reach the other window alone, leaving the parent's count at 1.
    Load("qnpic 1\nbutton 0 0 80 20 \"open\" open picture=\"p2.qpic\"\n");
    ::SendMessageA(ButtonOf(0), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, m_host->m_requests.size());

    CTestHost other;
    SendHostRequest(m_engine, REQ_SETHOST, other.Hwnd());
    ::SendMessageA(ButtonOf(0), BM_CLICK, 0, 0);
    EXPECT_EQ(1u, m_host->m_requests.size());
    EXPECT_EQ(1u, other.m_requests.size());
}

TEST_F(Engine, ValueFieldsShowValueAndQualityReadOnTheTimer)
{
    m_host->m_dbValues["AI1"] = Float64(12.5, 0);
    m_host->m_dbValues["AI2"] = Float64(-3, 2);
    m_host->m_localValues["L1"] = Float64(7.25);
    Load("qnpic 1\ninterval 100\n"
         "value 0 0 100 20 tag=AI1\n"
         "value 0 30 100 20 tag=AI2 digits=0\n"
         "local 0 60 100 20 tag=L1 digits=1\n"
         "local 0 90 100 20 tag=MISSING\n");
    // No message has been pumped since the load, so no timer read can have happened.
    EXPECT_EQ("----", ItemText(0));
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "12.50 Q0"; })) << ItemText(0);
    // The value -3 without decimals, followed by its quality 2.
    EXPECT_EQ("-3 Q2", ItemText(1));
    EXPECT_EQ("7.2 Q0", ItemText(2)); // 7.25 rounds to even
    // The host has no such local tag and answers 1, which the field shows as an error code.
    EXPECT_EQ("#1", ItemText(3));

    // One REQ_READREAL carries every database field.
    bool sawBoth = false;
    // Each REQ_READREAL overwrites the flag, so the last one recorded decides. The two local tags
    // must not be among its names.
    for (const CHostRequest& r : m_host->m_requests)
        if (r.type == REQ_READREAL)
            sawBoth = r.count == 2 && r.texts[0] == "AI1" && r.texts[1] == "AI2";
    EXPECT_TRUE(sawBoth);

    // A later tick shows the new value; a failing read shows the code.
    m_host->m_dbValues["AI1"] = Float64(99, 1);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "99.00 Q1"; })) << ItemText(0);
    // The code applies to the whole request, so AI1 shows it although the tag still has a value in
    // the table.
    m_host->m_readRealResult = 31;
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "#31"; })) << ItemText(0);
}

TEST_F(Engine, HostMayDestroyTheEngineInsideARead)
{
    m_host->m_localValues["L1"] = Float64(1);
    // The host answers the first REQ_READREAL and then destroys the engine window, while the
    // engine is still inside its send. The local field is there to be read next; the loop at the
    // end checks that no such read was sent.
    m_host->m_destroyOnRead = m_engine;
    Load("qnpic 1\ninterval 50\nvalue 0 0 100 20 tag=AI1\nlocal 0 30 100 20 tag=L1\n");
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(m_engine); }));
    PumpUntil([] { return false; }, 200); // no timer or posted read may follow
    for (const CHostRequest& r : m_host->m_requests)
        EXPECT_NE(REQ_READLOCALVAL, r.type);
}

TEST_F(Engine, SetLocalButtonWritesTheLocalValue)
{
    // The tag must be in the table first, because the host refuses writes to a local tag it
    // doesn't know.
    m_host->m_localValues["SP"] = Float64(0);
    Load("qnpic 1\nlocal 0 0 100 20 tag=SP\nsetlocal 0 30 80 20 \"set\" tag=SP value=50\n");
    ::SendMessageA(ButtonOf(1), BM_CLICK, 0, 0);
    bool wrote = false;
    for (const CHostRequest& r : m_host->m_requests)
        if (r.type == REQ_WRITELOCALVAL)
            wrote = r.texts[0] == "SP" && r.value.type == TT_FLOAT64 && r.value.value.f64 == 50;
    EXPECT_TRUE(wrote);
    // The picture sets no interval, so the default of 1000 ms applies, well within PumpUntil's
    // 5000 ms.
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "50.00 Q0"; })) << ItemText(0);
}

TEST_F(Engine, TestInterfaceSendsToTheHostAndHandsBackTheAnswer)
{
    CRunCtrlArgs<2> args;
    // Slot 1 is where the host looks for the picture name.
    args->SetPtr(1, "pic.qpic");
    t_runctrlreq req = {};
    req.type = REQ_CLOSETRACKEDPOPUP;
    req.params = args.Get();
    EXPECT_EQ(1, m_send(m_engine, &req));
    EXPECT_EQ(RUNCTRL_ACK, req.status);
    ASSERT_EQ(1u, m_host->m_requests.size());
    EXPECT_EQ("pic.qpic", m_host->m_requests[0].texts[1]);

    // The host refuses a type it doesn't know, so the call returns 0: sent, but not acknowledged.
    // The two -1 cases below send nothing.
    t_runctrlreq unknown = {};
    unknown.type = 7777;
    EXPECT_EQ(0, m_send(m_engine, &unknown));
    EXPECT_EQ(-1, m_send(m_host->Hwnd(), &req));
    EXPECT_EQ(-1, m_send(m_engine, nullptr));
    std::vector<std::string> lines = ReadLines(m_journal);
    // Only the two requests that were sent have a line; the calls that returned -1 leave none.
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(Contains(lines[0], " send 1234 CLOSETRACKEDPOPUP test -> ack result=0")) << lines[0];
}

TEST_F(Engine, PaintsThePictureIntoTheWindow)
{
    ::MoveWindow(m_engine, 0, 0, 200, 120, FALSE);
    Load("qnpic 1\nsize 200 120\nbackground #203040\n"
         "rect 20 20 60 40 fill=#00FF00 border=#FF0000\n"
         "text 100 20 90 20 \"Text\" color=#FFFFFF\n");
    // Paints into memory, so the result doesn't depend on the window being visible or uncovered.
    // The pixels read as 0x00RRGGBB, the order of the picture's colours, so #203040 is compared as
    // 0x203040.
    HDC mem = ::CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 200;
    bi.bmiHeader.biHeight = -120;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SendMessageA(m_engine, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    ::GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    auto at = [&](int x, int y) { return px[y * 200 + x] & 0xFFFFFF; };
    EXPECT_EQ(0x203040u, at(5, 5));    // background
    // The rectangle covers x 20 to 79 and y 20 to 59: (40, 40) lies well inside, (20, 30) on its
    // left edge and (85, 100) outside.
    EXPECT_EQ(0x00FF00u, at(40, 40));  // fill
    EXPECT_EQ(0xFF0000u, at(20, 30));  // border
    EXPECT_EQ(0x203040u, at(85, 100)); // nothing drawn there
    SavePng("qnrunctrl_paint.png", px, 200, 120);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}

TEST(EngineLibrary, ClassExistsOnlyWhileLoaded)
{
    WNDCLASSA wc;
    EXPECT_FALSE(::GetClassInfoA(nullptr, "QNRUNCTRLV5", &wc));
    {
        CLibrary lib(QnLoadLibrary("qnrunctrl.dll"));
        ASSERT_NE(nullptr, lib.Get());
        // Looks the class up under the executable's module handle, the one CreateEngine passes
        // too, although the library registers it.
        EXPECT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), "QNRUNCTRLV5", &wc));
    }
    // Windows doesn't remove a DLL's classes when it is unloaded. One left behind would point to a
    // window procedure that is gone.
    EXPECT_FALSE(::GetClassInfoA(::GetModuleHandleA(nullptr), "QNRUNCTRLV5", &wc));
}

} // namespace

TEST_F(Engine, AnIndicatorsColourAndTextFollowItsDigitalValue)
{
    // Float64 supplies a zeroed record with quality 0; the type is then switched to digital and
    // the state put into i32.
    CBaseVal on = Float64(0, 0);
    on.type = TT_DIGITAL;
    on.value.i64 = 0;
    on.value.i32 = 1;
    CBaseVal off = on;
    off.value.i32 = 0;
    m_host->m_dbValues["PUMP"] = on;
    ::MoveWindow(m_engine, 0, 0, 100, 60, FALSE);
    Load("qnpic 1\ninterval 50\nbackground #000000\n"
         "indicator 10 10 80 40 tag=PUMP on=#00FF00 off=#FF0000 ontext=\"运行中\" offtext=\"停止\"\n");
    EXPECT_EQ("----", ItemText(0));
    // Has the engine paint into a memory bitmap and returns the pixel at (12, 12), two pixels
    // inside the corner of the lamp that starts at (10, 10).
    auto fill = [&] {
        HDC mem = ::CreateCompatibleDC(nullptr);
        HBITMAP bmp = ::CreateCompatibleBitmap(::GetDC(nullptr), 100, 60);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::SendMessageA(m_engine, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        COLORREF c = ::GetPixel(mem, 12, 12);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        return c;
    };
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "运行中"; })) << ItemText(0);
    EXPECT_EQ(RGB(0, 255, 0), fill());
    m_host->m_dbValues["PUMP"] = off;
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "停止"; })) << ItemText(0);
    EXPECT_EQ(RGB(255, 0, 0), fill());
    // A failed read is neither state: the code, in the colour of "off".
    m_host->m_dbValues["PUMP"] = on;
    m_host->m_readRealResult = 31;
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == "#31"; })) << ItemText(0);
    EXPECT_EQ(RGB(255, 0, 0), fill());
}
