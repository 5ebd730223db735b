// The SOE event window: its table's texts, the merge of queued records, the
// acknowledgement written back, and records shared with the engine.
#include "qnrunfixture.h"

#include "resource.h"
#include "wndsoe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string.h>
#include <thread>

namespace
{
t_soeevent Rec(int64_t time, uint32_t autokey, uint8_t ack = 0)
{
    t_soeevent e;
    memset(&e, 0, sizeof e);
    e.time = time;
    e.autokey = autokey;
    e.ack = ack;
    strcpy(e.src, "1#泵");
    strcpy(e.des, "启动");
    return e;
}

template <class F> F HxdTest(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("hxdapi.dll"), name)));
}

std::string Hex(const t_soeevent& e)
{
    static const char kHex[] = "0123456789ABCDEF";
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&e);
    std::string out;
    for (size_t i = 0; i < sizeof e; ++i)
    {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}
} // namespace

TEST(SoeTable, CellTextsShowEveryFieldWithoutWritingToTheRow)
{
    CWinSoeList list;
    t_soerow row = {};
    row.event = Rec(15, 4000000000u);
    row.event.type = -5;
    row.event.argtype = 0;
    row.event.arglen = 3;
    row.event.level = -2;
    row.event.args[0] = 0x9A;
    row.event.args[1] = 0x01;
    row.event.args[2] = 0xFF;
    list.m_rows.push_back(row);

    t_soerow text = {};
    text.event = Rec(-15, 7, 1);
    text.event.argtype = -1;
    text.event.arglen = 65535;
    memset(text.event.args, 'x', sizeof text.event.args);
    memset(text.event.src, 's', sizeof text.event.src); // no zero byte: all 80 shown
    list.m_rows.push_back(text);

    t_soerow many = {};
    many.event = Rec(0, 0);
    many.event.arglen = 300;
    memset(many.event.args, 0xAB, sizeof many.event.args);
    list.m_rows.push_back(many);
    t_soerow none = many;
    none.event.arglen = 0;
    list.m_rows.push_back(none);
    const std::vector<t_soerow> before = list.m_rows;

    std::string groups;
    for (int i = 0; i < 240; ++i)
        groups += "AB ";
    struct Case
    {
        int row, column;
        std::string want;
    };
    const Case kCases[] = {
        {0, 0, "1970- 1- 1  8: 0: 1.500"}, // TZ Asia/Shanghai
        {0, 1, "4000000000"},
        {0, 2, "-5"},
        {0, 3, "0"},
        {0, 4, "3"},
        {0, 5, "1#泵"},
        {0, 6, "启动"},
        {0, 7, "-2"},
        {0, 8, "No"},
        {0, 9, "9A 01 FF "},
        {1, 0, "1900- 1- 1  0: 0: 0.-500"}, // before 1970: the C library gives none
        {1, 3, "-1"},
        {1, 4, "65535"},
        {1, 5, std::string(80, 's')},
        {1, 8, "Yes"},
        {1, 9, std::string(239, 'x')},
        {2, 0, "1970- 1- 1  8: 0: 0.  0"},
        {2, 9, groups},
        {3, 9, ""},
        {0, 10, ""},
        {4, 0, ""},
        {-1, 1, ""},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::to_string(k.row) + "," + std::to_string(k.column));
        EXPECT_EQ(k.want, list.GetCellText(k.row, k.column).GetString());
    }
    // The rows are exactly as delivered, byte 239 of the text included.
    ASSERT_EQ(before.size(), list.m_rows.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(0, memcmp(&before[i], &list.m_rows[i], sizeof(t_soerow)));

    const char* kHeaders[] = {"time", "src", "args", ""};
    const int kHeaderColumns[] = {0, 5, 9, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(kHeaders[i], list.GetHeaderText(kHeaderColumns[i]));
}

TEST(SoeTable, MarksAreSetToggledAndFoundBesideTheRows)
{
    CWinSoeList list;
    for (int i = 0; i < 5; ++i)
    {
        t_soerow row = {};
        row.event = Rec(100 - i, 1);
        row.event.reserved2[6] = 0xEE; // the record's last byte is not a mark
        list.m_rows.push_back(row);
    }
    EXPECT_FALSE(list.IsMarked(0));
    EXPECT_EQ(-1, list.FindNextMarked(-1));
    list.SetSelected(2);
    EXPECT_EQ(2, list.m_nSelectedRow);
    EXPECT_EQ(2, list.FindNextMarked(-5));
    list.SelectRange(1, 3);
    EXPECT_EQ(2, list.m_nSelectedRow);
    EXPECT_EQ(1, list.FindNextMarked(0));
    EXPECT_EQ(3, list.FindNextMarked(3));
    EXPECT_EQ(-1, list.FindNextMarked(4));
    EXPECT_TRUE(list.ToggleMark(1));
    EXPECT_FALSE(list.IsMarked(1));
    EXPECT_FALSE(list.ToggleMark(5));
    EXPECT_FALSE(list.ToggleMark(-1));
    list.SetMark(7, TRUE);
    EXPECT_FALSE(list.IsMarked(7));
    for (const t_soerow& row : list.m_rows)
        EXPECT_EQ(0xEE, row.event.reserved2[6]);

    // Marked rows: white on dark blue with the focus, black on the button face without.
    COLORREF text = 1, back = 1;
    list.GetCellColors(2, 0, text, back);
    EXPECT_EQ(RGB(0, 0, 0), text);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), back);
    list.GetCellColors(0, 0, text, back);
    EXPECT_EQ(RGB(0, 0, 0), text);
    EXPECT_EQ(RGB(255, 255, 255), back);
}

class Soe : public QnrunTest
{
  public:
    void SetUp() override
    {
        QnrunTest::SetUp();
        WriteInstallation();
        m_frame = Start();
        ASSERT_NE(nullptr, m_frame);
        ASSERT_TRUE(PumpUntil([&] { return View().m_hxdApi->IsConnected(); }));
        HxdTest<void(__stdcall*)()>("HxdTest_Reset")();
    }
    CPicRunView& View()
    {
        return m_frame->m_wndView;
    }
    void Toggle()
    {
        ::SendMessageA(View().m_hWnd, WM_COMMAND, ID_TOGGLE_SOETABLE, 0);
    }
    CWndSoe* Open()
    {
        Toggle();
        return View().m_pWndSoe;
    }
    void Queue(const std::vector<t_soeevent>& recs)
    {
        View().m_hxdApi->GetSoeQueue().Merge(recs.data(), static_cast<int>(recs.size()));
    }
    void Tick(CWndSoe* soe)
    {
        ::SendMessageA(soe->m_hWnd, WM_TIMER, soe->m_nTimer, 0);
    }
    std::string Cell(CWndSoe* soe, int row, int column)
    {
        return soe->m_list.GetCellText(row, column).GetString();
    }

    CMainFrame* m_frame = nullptr;
};

TEST_F(Soe, TheCommandOpensTheWindowBelowTheViewThenHidesAndRestoresIt)
{
    CRect view;
    View().GetClientRect(&view);
    CWndSoe* soe = Open();
    ASSERT_NE(nullptr, soe);
    EXPECT_STREQ("CWndSoe", soe->GetRuntimeClass()->m_lpszClassName);
    CRect place;
    soe->GetWindowRect(&place);
    EXPECT_EQ(CRect(0, view.Height() / 3 * 2, view.Width(), view.Height() - 24), place);
    CString title;
    soe->GetWindowText(title);
    EXPECT_STREQ("最新SOE事件表", title);
    EXPECT_TRUE(soe->IsWindowVisible());
    EXPECT_NE(0u, soe->m_nTimer);
    EXPECT_EQ(-1, soe->m_list.GetDlgCtrlID());
    EXPECT_EQ(0u, soe->m_list.m_rows.size());

    Toggle();
    EXPECT_FALSE(soe->IsWindowVisible());
    Toggle();
    EXPECT_TRUE(soe->IsWindowVisible());
    soe->ShowWindow(SW_MINIMIZE);
    Toggle();
    EXPECT_FALSE(::IsIconic(soe->m_hWnd));
    EXPECT_EQ(soe, View().m_pWndSoe);

    // The frame's end takes the window with it and clears the view's member.
    HWND hSoe = soe->m_hWnd;
    Stop();
    EXPECT_FALSE(::IsWindow(hSoe));
}

TEST_F(Soe, FiveHundredQueuedRecordsShowAsTheNewest400NewestFirst)
{
    std::vector<t_soeevent> recs;
    for (int i = 0; i < 500; ++i)
        recs.push_back(Rec(1000 + (i * 7919) % 500, static_cast<uint32_t>(i)));
    Queue(recs);
    CWndSoe* soe = Open();
    ASSERT_NE(nullptr, soe);
    EXPECT_EQ(0, soe->m_list.m_nRowCount); // nothing before the first tick
    Tick(soe);
    ASSERT_EQ(400u, soe->m_list.m_rows.size());
    EXPECT_EQ(400, soe->m_list.m_nRowCount);
    EXPECT_EQ(1499, soe->m_list.m_rows.front().event.time);
    EXPECT_EQ(1100, soe->m_list.m_rows.back().event.time);
    for (size_t i = 1; i < soe->m_list.m_rows.size(); ++i)
        EXPECT_GT(soe->m_list.m_rows[i - 1].event.time, soe->m_list.m_rows[i].event.time);
    EXPECT_EQ(0, View().m_hxdApi->GetSoeQueue().GetCount());
}

TEST_F(Soe, MergingReplacesAcknowledgedRowsKeepingTheirMarksAndShowsTheWindow)
{
    CWndSoe* soe = Open();
    ASSERT_NE(nullptr, soe);
    Queue({Rec(50, 1), Rec(50, 9), Rec(40, 3), Rec(60, 2)});
    Tick(soe);
    std::vector<t_soerow>& rows = soe->m_list.m_rows;
    ASSERT_EQ(4u, rows.size());
    // Equal times: the larger autokey first.
    EXPECT_EQ(2u, rows[0].event.autokey);
    EXPECT_EQ(9u, rows[1].event.autokey);
    EXPECT_EQ(1u, rows[2].event.autokey);
    soe->m_list.SetMark(1, TRUE);

    struct Step
    {
        std::vector<t_soeevent> queued;
        int show; // before the tick: SW_HIDE, SW_MINIMIZE or SW_SHOW
        size_t rows;
        int row;          // a row to look at afterwards
        const char* done; // its "do" cell
        bool marked;      // its mark
        uint32_t autokey; // its autokey
        bool visible;     // the window afterwards
    };
    const Step kSteps[] = {
        // The acknowledgement of a marked row replaces it and keeps the mark.
        {{Rec(50, 9, 1)}, SW_SHOW, 4, 1, "Yes", true, 9, true},
        // Of a row that is not there: appended, unmarked.
        {{Rec(70, 5, 1)}, SW_HIDE, 5, 0, "Yes", false, 5, true},
        // An arrival restores a minimised window.
        {{Rec(30, 4)}, SW_MINIMIZE, 6, 5, "No", false, 4, true},
        // An empty queue changes nothing, a hidden window stays hidden.
        {{}, SW_HIDE, 6, 2, "Yes", true, 9, false},
    };
    for (size_t i = 0; i < sizeof kSteps / sizeof kSteps[0]; ++i)
    {
        const Step& s = kSteps[i];
        SCOPED_TRACE(i);
        soe->ShowWindow(s.show);
        Queue(s.queued);
        Tick(soe);
        ASSERT_EQ(s.rows, rows.size());
        EXPECT_EQ(s.done, Cell(soe, s.row, 8));
        EXPECT_EQ(s.marked, soe->m_list.IsMarked(s.row) != FALSE);
        EXPECT_EQ(s.autokey, rows[static_cast<size_t>(s.row)].event.autokey);
        EXPECT_EQ(s.visible, soe->IsWindowVisible() && !::IsIconic(soe->m_hWnd));
    }

    // The close box only hides; the next arrival shows it again.
    ::SendMessageA(soe->m_hWnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(soe, View().m_pWndSoe);
    EXPECT_FALSE(soe->IsWindowVisible());
    Queue({Rec(80, 1)});
    Tick(soe);
    EXPECT_TRUE(soe->IsWindowVisible());
}

TEST_F(Soe, DoWritesBackTheFirstMarkedRecordUnchangedButItsDoByte)
{
    CWndSoe* soe = Open();
    ASSERT_NE(nullptr, soe);
    std::vector<t_soeevent> recs = {Rec(90, 1), Rec(80, 2), Rec(70, 3), Rec(60, 4, 1)};
    // Bytes a display or a mark would be tempted to write into.
    recs[1].argtype = -1;
    memset(recs[1].args, 'z', sizeof recs[1].args);
    recs[1].reserved2[6] = 0x5A;
    Queue(recs);
    Tick(soe);
    ASSERT_EQ(4u, soe->m_list.m_rows.size());
    HWND list = soe->m_list.m_hWnd;
    auto acknowledge = [&] {
        MessageBoxLog::calls.clear();
        ::SendMessageA(soe->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SOE_ACKNOWLEDGE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(soe->m_btnAcknowledge.m_hWnd));
    };
    auto updateWrites = HxdTest<int(__stdcall*)(const char*)>("HxdTest_CallCount");
    auto fail = HxdTest<void(__stdcall*)(const char*, int)>("HxdTest_FailFunction");
    ASSERT_TRUE(updateWrites && fail);

    // None marked.
    acknowledge();
    ASSERT_EQ(1u, MessageBoxLog::calls.size());
    EXPECT_EQ("请选择一个事件!", MessageBoxLog::calls[0].text);
    EXPECT_EQ(std::string(AfxGetAppName()), MessageBoxLog::calls[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), MessageBoxLog::calls[0].type & 0xF);

    // The already acknowledged row.
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 22 * 4 + 5));
    ASSERT_TRUE(soe->m_list.IsMarked(3));
    acknowledge();
    ASSERT_EQ(1u, MessageBoxLog::calls.size());
    EXPECT_EQ("该SOE事件已经已处理!", MessageBoxLog::calls[0].text);
    EXPECT_EQ(0, updateWrites("SOE_UpdateWrite"));

    // Three marked by shift-click: only the topmost goes back, as delivered
    // but for its do byte.
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 22 * 2 + 5));
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(100, 22 * 4 + 5));
    // The click gave the table the focus: marked rows are white on dark blue.
    ASSERT_EQ(list, ::GetFocus());
    COLORREF text = 0, back = 0;
    soe->m_list.GetCellColors(2, 0, text, back);
    EXPECT_EQ(RGB(255, 255, 255), text);
    EXPECT_EQ(static_cast<COLORREF>(0x800000), back);
    ASSERT_EQ(1, soe->m_list.FindNextMarked(-1));
    ASSERT_EQ(3, soe->m_list.FindNextMarked(3));
    std::vector<t_soerow> before = soe->m_list.m_rows;
    acknowledge();
    EXPECT_TRUE(MessageBoxLog::calls.empty());
    EXPECT_EQ(1, updateWrites("SOE_UpdateWrite"));
    t_soeevent expected = recs[1];
    expected.ack = 1;
    EXPECT_TRUE(JournalHas("# SOE_UpdateWrite record " + Hex(expected) + "\n"));
    // The table is not changed by the button.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(0, memcmp(&before[i], &soe->m_list.m_rows[i], sizeof(t_soerow)));

    // Failures show the code's text, or the default form when it has none.
    struct Case
    {
        int code;
        const char* text;
    };
    const Case kCases[] = {{48, "无此标签!"}, {300, "error code 300"}, {-7, "error code -7"}};
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.code);
        fail("SOE_UpdateWrite", k.code);
        acknowledge();
        ASSERT_EQ(1u, MessageBoxLog::calls.size());
        EXPECT_EQ(k.text, MessageBoxLog::calls[0].text);
    }
    fail("SOE_UpdateWrite", 0);
}

TEST_F(Soe, RecordsInjectedWhileTheWindowAndTheEngineTakeThemArriveExactlyOnce)
{
    auto inject = HxdTest<int(__stdcall*)(const t_soeevent*, int)>("HxdTest_InjectSoe");
    ASSERT_NE(nullptr, inject);
    CWndSoe* soe = Open();
    ASSERT_NE(nullptr, soe);
    const int kBursts = 30, kPerBurst = 12; // 360: all fit in the table
    std::atomic<bool> done{false};
    std::thread source([&] {
        for (int b = 0; b < kBursts; ++b)
        {
            std::vector<t_soeevent> burst;
            for (int i = 0; i < kPerBurst; ++i)
                burst.push_back(Rec(1000 + b, static_cast<uint32_t>(1 + b * kPerBurst + i)));
            // Until the client has subscribed, a burst reaches nobody and
            // is offered again, for ten seconds at most.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (inject(burst.data(), kPerBurst) == 0 && std::chrono::steady_clock::now() < deadline)
                ::Sleep(5);
            ::Sleep(1);
        }
        done = true;
    });
    std::multiset<uint32_t> popped;
    auto popOne = [&] {
        t_soeevent out;
        CRunCtrlArgs<2> args;
        args->SetPtr(1, &out);
        t_runctrlreq req = {};
        req.type = REQ_SOE_POP;
        req.params = args.Get();
        if (EngineSend(req) == 1 && req.result == 0)
            popped.insert(out.autokey);
    };
    auto all = [&] { return popped.size() + soe->m_list.m_rows.size() == static_cast<size_t>(kBursts * kPerBurst); };
    bool complete = PumpUntil(
        [&] {
            popOne();
            Tick(soe);
            popOne();
            return done && all();
        },
        20000);
    source.join();
    ASSERT_TRUE(complete) << popped.size() << " popped, " << soe->m_list.m_rows.size() << " in the table, "
                          << View().m_hxdApi->GetSoeQueue().GetCount() << " queued";
    std::multiset<uint32_t> seen = popped;
    for (const t_soerow& row : soe->m_list.m_rows)
        seen.insert(row.event.autokey);
    std::set<uint32_t> unique(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), unique.size());
    EXPECT_EQ(static_cast<size_t>(kBursts * kPerBurst), unique.size());
    EXPECT_EQ(1u, *unique.begin());
    EXPECT_EQ(static_cast<uint32_t>(kBursts * kPerBurst), *unique.rbegin());
    EXPECT_FALSE(popped.empty());
    EXPECT_FALSE(soe->m_list.m_rows.empty());
}
