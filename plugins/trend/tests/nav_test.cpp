// The trend window's time window, files, tag dialog and tips under Wine:
// apply with its messages, the steps, real-time moves, the wheel, export and
// import through the file dialogs, Tag+, tips and a paint soak.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <vector>

#include "chartconfig.h"
#include "modaldriver.h"
#include "testbitmap.h"
#include "testengine.h"

using namespace qntest;

namespace
{

const char kPlugin[] = "qn_trend.dll";
const char kClass[] = "qn_trend_4.0";
const int64_t kStart = 1318048490; // 2011-10-8 12:34:50 at UTC+8

class TrendNav : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // In this notation the sign is reversed: CST-8 lies eight hours ahead of UTC. StartSeconds
        // relies on it, since mktime reads the window's texts as local time.
        _putenv("TZ=CST-8");
        _tzset();
        // At this size the plot begins at x 8 and is 900 pixels wide, so with a span of 15 minutes
        // one pixel is one second. The pointer positions in the wheel and tip tests count on that.
        ASSERT_TRUE(m_engine.Open(kPlugin, kClass, 1148, 478));
        ::KillTimer(Chart(), 1); // the test ticks
    }
    HWND Chart()
    {
        return m_engine.Chart();
    }
    // Only fills the control; the tests click 3006 to apply start and span.
    void SetText(int id, const char* text)
    {
        ::SetWindowTextA(::GetDlgItem(Chart(), id), text);
    }
    std::string Text(int id)
    {
        char text[128] = "";
        ::GetWindowTextA(::GetDlgItem(Chart(), id), text, sizeof text);
        return text;
    }
    // Sends the notification straight to the chart and returns when it has been handled. A dialog
    // opened by the click therefore blocks here, so its CModalDriver must be set up beforehand.
    // The control itself is not pressed: a check box needs CheckDlgButton first.
    void Click(int id)
    {
        ::SendMessageA(Chart(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Chart(), id)));
    }
    // Calls interface 0, AddTag. Its parameters lie from e[2] on in the published order: name,
    // description, unit, data type, upper limit, lower limit, colour, auto range, own axis. The
    // upper limit thus comes before the lower one, and what is not set stays zero.
    void AddPen(const char* name, double lower = 0, double upper = 100)
    {
        PlugValue e[12] = {};
        PlugCall* call = reinterpret_cast<PlugCall*>(e);
        call->id = 0;
        call->count = 10;
        // The call holds pointers to these texts, so they must live until it returns.
        char lo[16], hi[16];
        snprintf(lo, sizeof lo, "%g", lower);
        snprintf(hi, sizeof hi, "%g", upper);
        e[2].value.text = name;
        e[6].value.text = hi;
        e[7].value.text = lo;
        e[8].value.u32 = RGB(255, 0, 0);
        e[8].type = PT_UINT;
        e[9].type = PT_INT; // fixed range
        m_engine.Call(call);
    }
    // A turn of the wheel at a client point.
    void Wheel(int x, int y, short delta)
    {
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages sent here,
        // which take client ones.
        POINT p = {x, y};
        ::ClientToScreen(Chart(), &p);
        ::SendMessageA(Chart(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(p.x, p.y));
    }
    // Searches from the newest request back and gives null when no history was read. The pointer
    // leads into the engine's log, so fetch it again after further requests or ClearLogs.
    const EngineRequest* LastHistory()
    {
        for (size_t i = m_engine.m_requests.size(); i-- > 0;)
            if (m_engine.m_requests[i].type == REQ_READHIS)
                return &m_engine.m_requests[i];
        return nullptr;
    }
    CTestEngine m_engine;
};

// Seconds of a start text as the window shows it (UTC+8).
int64_t StartSeconds(const std::string& text)
{
    // Anything but six numbers in this form gives -1. The year counts from 1900 and the month from
    // 0, and tm_isdst = -1 leaves the question of summer time to mktime.
    struct tm t = {};
    if (sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
               &t.tm_sec) != 6)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

// Travels through the enumeration's LPARAM: the chart goes in, the answer comes out. FindShownTip
// only ever sets shown to true, so each search must start with false.
struct TipSearch
{
    HWND chart;
    bool shown;
};

// A visible pop-up owned by the chart (or its top-level window) is its tip.
BOOL CALLBACK FindShownTip(HWND h, LPARAM p)
{
    // No exception may leave the callback, because its caller is Windows.
    try
    {
        TipSearch* f = reinterpret_cast<TipSearch*>(p);
        // Windows replaces a child window given as owner by its top-level window, so either of the
        // two may turn up here.
        const HWND owner = ::GetWindow(h, GW_OWNER);
        if ((owner == f->chart || owner == ::GetAncestor(f->chart, GA_ROOT)) && ::IsWindowVisible(h))
            f->shown = true;
    }
    catch (...)
    {
    }
    // The enumeration goes on after a hit; the result is in shown, not in the return value.
    return TRUE;
}

} // namespace

TEST_F(TrendNav, ApplyChecksStartAndSpanAndReadsWithTheStep)
{
    AddPen("T1");
    m_engine.AddTag("T1", TT_FLOAT64, 1);
    struct Case
    {
        const char* start;
        const char* span;
        const char* message; // null: accepted
        int64_t readStart;   // seconds, when accepted
        int64_t step;        // tenths
        int64_t seconds;     // the window's span
    };
    // The limits are tried from both sides: 31 days pass and one second more does not, and 29
    // seconds fall one short of the minimum. The steps are in tenths of a second: one day at 24 s
    // and 31 days at 744 s both make 3600 samples, while 900 s is read at one sample a second.
    const Case kCases[] = {
        {"2011-10-8 12:34:50", "0:15:0", nullptr, kStart, 10, 900},
        {"2011-10-8 12:34:50", "1- 0:0:0", nullptr, kStart, 240, 86400},
        {"2011-10-8 12:34:50", "31-0:0:0", nullptr, kStart, 7440, 2678400},
        {"2037-12-31 23:59:59", "0-0:15:0", nullptr, 2145887999, 10, 900},
        {"2011-10-8 12:3x", "0:15:0", "起点时间格式错误!\r\n格式: 2011-10-8 12:34:50", 0, 0, 0},
        {"1970-6-1 0:0:0", "0:15:0", "起点时间格式超限!\r\n 请限制在1970-2037年之间", 0, 0, 0},
        {"2011-10-8 12:34:50", "0-0:0:29", "区间格式错误!\r\n格式(最小30秒): day-hour:min:sec", 0, 0, 0},
        {"2011-10-8 12:34:50", "900", "区间格式错误!\r\n格式(最小30秒): day-hour:min:sec", 0, 0, 0},
        {"2011-10-8 12:34:50", "31-0:0:1", "区间不能大于31天!\r\n格式: 2011-10-8 12:34:50", 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.start) + " / " + c.span);
        m_engine.ClearLogs();
        SetText(3003, c.start);
        SetText(3004, c.span);
        // Must exist before the click, since the message box opens inside it. For accepted input
        // nothing is expected and the driver stays idle.
        CModalDriver driver;
        if (c.message)
            driver.Expect(ModalKind::MessageBox, "错误").Answer(IDOK);
        Click(3006);
        if (c.message)
        {
            ASSERT_TRUE(driver.WaitDone());
            EXPECT_EQ(driver.Seen(0).text, c.message);
            // Refused input must not cause a read, not even of the old window.
            EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 0);
            continue;
        }
        const EngineRequest* his = LastHistory();
        ASSERT_NE(his, nullptr);
        // The engine's times are tenths of a second, the table's are seconds.
        EXPECT_EQ(his->start, c.readStart * 10);
        EXPECT_EQ(his->step, c.step);
        EXPECT_EQ(his->end - his->start, c.seconds * 10);
    }

    // A refused span keeps the start entered: the next read starts there
    // and ends where the window ended.
    SetText(3003, "2011-10-8 12:34:50");
    SetText(3004, "0:15:0");
    Click(3006);
    SetText(3003, "2012-1-1 0:0:0");
    SetText(3004, "0:0:5");
    CModalDriver driver;
    driver.Expect(ModalKind::MessageBox).Answer(IDOK);
    Click(3006);
    ASSERT_TRUE(driver.WaitDone());
    // With the log emptied, the request found below can only come from the timer tick.
    m_engine.ClearLogs();
    ::SendMessageA(Chart(), WM_TIMER, 1, 0); // the first-history retry
    const EngineRequest* his = LastHistory();
    ASSERT_NE(his, nullptr);
    // 2012-1-1 0:0:0 at UTC+8. The start comes from the refused entry, the end from the window
    // applied before it.
    EXPECT_EQ(his->start, 1325347200LL * 10);
    EXPECT_EQ(his->end, (kStart + 900) * 10);
}

TEST_F(TrendNav, StepsMoveOneSpanFromTheEnteredStart)
{
    AddPen("T1");
    SetText(3003, "2011-10-8 12:34:50");
    SetText(3004, "0:15:0");
    m_engine.ClearLogs();
    // 3001 steps back and 3002 forward. 3006 is not clicked before, so the step itself has to take
    // up the entered start: 12:34:50 less 15 minutes is 12:19:50.
    Click(3001);
    const EngineRequest* his = LastHistory();
    ASSERT_NE(his, nullptr);
    EXPECT_EQ(his->start, (kStart - 900) * 10);
    EXPECT_EQ(his->end, kStart * 10);
    EXPECT_EQ(Text(3003), "2011-10-8 12:19:50");
    Click(3002);
    Click(3002);
    // Two steps forward from 12:19:50 pass the entered start and end at 12:49:50. The request is
    // looked up again because the clicks added new ones.
    his = LastHistory();
    EXPECT_EQ(his->start, (kStart + 900) * 10);
    EXPECT_EQ(his->end, (kStart + 1800) * 10);
    EXPECT_EQ(Text(3003), "2011-10-8 12:49:50");
}

TEST_F(TrendNav, RealTimeFollowsTheNewestValue)
{
    EngineTag* tag = m_engine.AddTag("T1", TT_FLOAT64, 5);
    AddPen("T1");
    const int64_t newest = 1700000000;
    // The value's time drives the window, so it is set before real time is switched on.
    tag->value.time = newest * 10;
    tag->value.type = TT_FLOAT64;
    m_engine.ClearLogs();
    ::CheckDlgButton(Chart(), 3007, BST_CHECKED);
    Click(3007);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Chart(), 3003)));
    const EngineRequest* his = LastHistory();
    ASSERT_NE(his, nullptr);
    // The window ends 300 s after the newest value and keeps its span of 900 s, so it starts 600 s
    // before that value.
    EXPECT_EQ(his->end, (newest + 300) * 10);
    EXPECT_EQ(his->start, (newest + 300 - 900) * 10);

    // 100 s beyond the window's end: the window ends 300 s after it.
    tag->value.time = (newest + 400) * 10;
    m_engine.ClearLogs();
    for (int i = 0; i < 9; ++i)
        ::SendMessageA(Chart(), WM_TIMER, 1, 0);
    his = LastHistory();
    ASSERT_NE(his, nullptr);
    // The value is now at newest + 400 and the old end was newest + 300. The new end is 400 + 300
    // = 700 s after newest, and the start 700 - 900 = 200 s before it.
    EXPECT_EQ(his->end, (newest + 700) * 10);
    EXPECT_EQ(his->start, (newest + 700 - 900) * 10);
    EXPECT_EQ(StartSeconds(Text(3003)), newest + 700 - 900);

    // Switched off: the start controls come back, nothing is read.
    ::CheckDlgButton(Chart(), 3007, BST_UNCHECKED);
    Click(3007);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Chart(), 3003)));
    m_engine.ClearLogs();
    // The same nine ticks brought a move above, so a count of zero means that the requests have
    // stopped, not that none was due yet.
    for (int i = 0; i < 9; ++i)
        ::SendMessageA(Chart(), WM_TIMER, 1, 0);
    EXPECT_EQ(m_engine.CountRequests(REQ_READREAL), 0);
}

TEST_F(TrendNav, WheelChangesTheSpanAroundThePointer)
{
    AddPen("T1");
    SetText(3003, "2011-10-8 12:34:50");
    Click(3006);
    HWND list = ::GetDlgItem(Chart(), 3004);
    // Item 10 of the list is the 15-minute span; the steps below are counted from it.
    ASSERT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 10);
    // Over the legend: nothing.
    m_engine.ClearLogs();
    // x 1000 lies to the right of the plot, which ends at 8 + 900 = 908.
    Wheel(1000, 100, -120);
    EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 0);
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 10);
    // Towards the user in the middle of the plot: 12 minutes, the time
    // under the pointer kept (start + 450 - 360).
    Wheel(8 + 450, 200, -120);
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 9);
    const EngineRequest* his = LastHistory();
    ASSERT_NE(his, nullptr);
    // The pointer is halfway across, at start + 450. Half of the new 720 s lies on each side of
    // it, so the window runs from start + 90 to start + 810.
    EXPECT_EQ(his->start, (kStart + 90) * 10);
    EXPECT_EQ(his->end, (kStart + 90 + 720) * 10);
    // On the shortest span a turn towards the user changes nothing, on the
    // longest one a turn away.
    const struct
    {
        const char* span;
        short delta;
    } kEnds[] = {{"0-0:0:30", -120}, {"31-0:0:0", 120}};
    for (const auto& end : kEnds)
    {
        SCOPED_TRACE(end.span);
        SetText(3004, end.span);
        Click(3006);
        m_engine.ClearLogs();
        Wheel(8 + 450, 200, end.delta);
        EXPECT_EQ(m_engine.CountRequests(REQ_READHIS), 0);
        // The text must stay exactly as entered, so a turn without effect does not rewrite it
        // either.
        EXPECT_EQ(Text(3004), end.span);
    }
}

// The wheel steps from the window's own span, wherever it came from: a
// loaded or an imported span reaches the list as its text only, while the
// list's selection stays where it was.
TEST_F(TrendNav, WheelStepsFromALoadedOrImportedSpan)
{
    struct Case
    {
        const char* label;
        uint32_t span;
        bool imported;
        short delta;
        int64_t next;     // the span afterwards; 0: the wheel does nothing
        const char* text; // the list's text afterwards
    };
    // A span that is no item of the list goes to its neighbour in the direction of the turn: 5000
    // s lies between 3600 and 7200, so it becomes 3600 towards the user and 7200 away. A step
    // writes its text as day-hour:min:sec without a blank. Where the wheel does nothing, the text
    // stays as the load wrote it, such as "31- 0:0:0".
    const Case kCases[] = {
        {"600 s loaded, towards the user", 600, false, -120, 480, "0-0:8:0"},
        {"600 s loaded, away", 600, false, 120, 720, "0-0:12:0"},
        {"3600 s loaded, towards the user", 3600, false, -120, 1800, "0-0:30:0"},
        {"3600 s loaded, away", 3600, false, 120, 7200, "0-2:0:0"},
        {"31 days loaded, towards the user", 2678400, false, -120, 1382400, "16-0:0:0"},
        {"31 days loaded, away: past the last item", 2678400, false, 120, 0, "31- 0:0:0"},
        {"30 s loaded, towards the user: past the first item", 30, false, -120, 0, "0:0:30"},
        {"5000 s imported, towards the user", 5000, true, -120, 3600, "0-1:0:0"},
        {"5000 s imported, away", 5000, true, 120, 7200, "0-2:0:0"},
    };
    const std::string path = BesideTestProgram("trend_nav_span.zpc");
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        // The window from the known start with the list's own span first.
        SetText(3003, "2011-10-8 12:34:50");
        SetText(3004, "0-0:15:0");
        Click(3006);
        // A 64-byte header and one 256-byte record, all zero except the background, the span and
        // the pen's name at the start of the record.
        std::vector<char> config(64 + 256, 0);
        ChartHeader* h = reinterpret_cast<ChartHeader*>(config.data());
        h->background = 0xFFFFFF;
        h->trend.span = c.span;
        snprintf(config.data() + 64, 80, "T1");
        if (c.imported)
        {
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            // The same head an export writes: the magic, then the length, here 64 + 256 = 320.
            const uint32_t head[2] = {CHART_MAGIC_TREND, static_cast<uint32_t>(config.size())};
            fwrite(head, 1, sizeof head, f);
            fwrite(config.data(), 1, config.size(), f);
            fclose(f);
            CModalDriver driver;
            driver.Expect(ModalKind::FileDialog).FileName(path.c_str()).Click(IDOK);
            Click(3009);
            ASSERT_TRUE(driver.WaitDone());
        }
        else
            m_engine.LoadConfig(config.data(), static_cast<int>(config.size()));
        m_engine.ClearLogs();
        // At the plot's left edge the start is the time under the pointer.
        Wheel(8, 200, c.delta);
        EXPECT_EQ(Text(3004), c.text);
        const EngineRequest* his = LastHistory();
        if (!c.next)
        {
            EXPECT_EQ(his, nullptr);
            continue;
        }
        ASSERT_NE(his, nullptr);
        // With the pointer at the left edge the start stays put whatever the new span is, so only
        // the end moves.
        EXPECT_EQ(his->start, kStart * 10);
        EXPECT_EQ(his->end - his->start, c.next * 10);
        std::vector<char> saved;
        m_engine.SaveConfig(CHART_CONFIG_MAX, &saved);
        ASSERT_GE(saved.size(), 64u);
        // The saved header must carry the new span too, not just the text in the list.
        EXPECT_EQ(reinterpret_cast<const ChartHeader*>(saved.data())->trend.span, static_cast<uint32_t>(c.next));
    }
    remove(path.c_str());
}

TEST_F(TrendNav, ExportAndImportThroughTheFileDialogs)
{
    AddPen("A");
    AddPen("B");
    AddPen("C");
    const std::string path = BesideTestProgram("trend_nav_three.zpc");
    // A file left by an earlier run could otherwise pass the size check below without any export.
    remove(path.c_str());
    {
        CModalDriver driver;
        driver.Expect(ModalKind::FileDialog).FileName(path.c_str()).Click(IDOK);
        Click(3010);
        ASSERT_TRUE(driver.WaitDone());
    }
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[8] = {};
    fread(head, 1, 8, f);
    fseek(f, 0, SEEK_END);
    // 8 bytes of head, 64 of header and 3 * 256 of records.
    EXPECT_EQ(ftell(f), 840);
    fclose(f);
    const unsigned char expected[8] = {0x91, 0x13, 0x10, 0xFA, 0x40, 0x03, 0x00, 0x00};
    EXPECT_EQ(memcmp(head, expected, 8), 0);

    // Into a fresh window.
    CTestEngine fresh;
    ASSERT_TRUE(fresh.Open(kPlugin, kClass, 1148, 478));
    {
        CModalDriver driver;
        driver.Expect(ModalKind::FileDialog).FileName(path.c_str()).Click(IDOK);
        ::SendMessageA(fresh.Chart(), WM_COMMAND, MAKEWPARAM(3009, BN_CLICKED), 0);
        ASSERT_TRUE(driver.WaitDone());
    }
    int size = 0;
    fresh.ConfigSize(&size);
    EXPECT_EQ(size, 832);
    // At least one read for each imported pen. This window's timer is not stopped, so there may be
    // more.
    EXPECT_GE(fresh.CountRequests(REQ_READHIS), 3);

    // Refusals, each with its message and the window unchanged.
    struct Refusal
    {
        const char* label;
        std::string file;
        const char* message;
    };
    const std::string bad = BesideTestProgram("trend_nav_bad.zpc");
    // The first two files are not made here, yet the answer is the name error and not the one for
    // a missing file: the name is checked before anything is opened.
    const Refusal kRefusals[] = {
        {"capital extension", BesideTestProgram("trend_nav.ZPC"), "文件名错误!"},
        {"twice the extension", BesideTestProgram("a.zpc.zpc"), "文件名错误!"},
        {"other magic", bad, "导入错误,文件可能被非法修改!"},
        {"missing", BesideTestProgram("trend_nav_missing.zpc"), "打开文件错误!文件可能不存在或无文件打开权限!"},
    };
    f = fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The length of 64 matches the 64 zero bytes that follow, which leaves the magic as the reason
    // for the refusal.
    const unsigned char barHead[8] = {0x92, 0x14, 0x10, 0xFA, 0x40, 0x00, 0x00, 0x00};
    fwrite(barHead, 1, 8, f);
    std::vector<char> zeros(64, 0);
    fwrite(zeros.data(), 1, zeros.size(), f);
    fclose(f);
    for (const Refusal& r : kRefusals)
    {
        SCOPED_TRACE(r.label);
        CModalDriver driver;
        driver.Expect(ModalKind::FileDialog).FileName(r.file.c_str()).Click(IDOK);
        // The driver expects the windows in this order, so Seen(0) is the file dialog and Seen(1)
        // the message.
        driver.Expect(ModalKind::MessageBox, "错误").Answer(IDOK);
        ::SendMessageA(fresh.Chart(), WM_COMMAND, MAKEWPARAM(3009, BN_CLICKED), 0);
        ASSERT_TRUE(driver.WaitDone());
        EXPECT_EQ(driver.Seen(1).text, r.message);
        fresh.ConfigSize(&size);
        EXPECT_EQ(size, 832);
    }
    remove(bad.c_str());
    remove(path.c_str());
}

TEST_F(TrendNav, AnExportThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    AddPen("A");
    // A folder in which nothing can be created, whoever runs the test.
    const char* path = "Z:\\proc\\trend_nav.zpc";
    CModalDriver driver;
    driver.Expect(ModalKind::FileDialog).FileName(path).Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "错误").Answer(IDOK);
    Click(3010);
    ASSERT_TRUE(driver.WaitDone()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    EXPECT_EQ(driver.Seen(1).text, "导出失败!无法创建文件!");
    EXPECT_EQ(::GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    // The window is unchanged.
    int size = 0;
    m_engine.ConfigSize(&size);
    // Still one header and one pen.
    EXPECT_EQ(size, 64 + 256);
}

TEST_F(TrendNav, TagPlusAddsThroughTheTagDialogAndRefusesDuplicates)
{
    m_engine.AddTag("T1", TT_FLOAT64, 1, "MPa", "压力");
    {
        CModalDriver driver;
        // 7010 is the dialog's field for the tag name.
        driver.Expect(ModalKind::Dialog).Type(7010, "T1").Click(IDOK);
        Click(3008);
        ASSERT_TRUE(driver.WaitDone());
    }
    int size = 0;
    m_engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256);
    EXPECT_GE(m_engine.CountRequests(REQ_READHIS), 1);
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog).Type(7010, "T1").Click(IDOK);
        driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
        // After the refusal the tag dialog is there again and has to be cancelled, or the click
        // below would never return.
        driver.Expect(ModalKind::Dialog).Cancel();
        Click(3008);
        ASSERT_TRUE(driver.WaitDone());
        EXPECT_EQ(driver.Seen(1).text, "标签已经存在!");
    }
    m_engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256);
}

TEST_F(TrendNav, TagPlusWithEightPensAndTheColourButtonsNotifications)
{
    for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"})
        AddPen(name);
    // With eight pens the message comes at once, without the tag dialog, so it is the first window
    // seen.
    CModalDriver driver;
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    Click(3008);
    ASSERT_TRUE(driver.WaitDone());
    EXPECT_EQ(driver.Seen(0).text, "已经达到最大标签数,不能再添加!");

    // 2028 from the colour button sets the background; the others answer 1.
    EXPECT_EQ(::SendMessageA(Chart(), WM_USER + 1002, 3011, RGB(1, 2, 3)), 1);
    EXPECT_EQ(::SendMessageA(Chart(), WM_USER + 1004, 3012, RGB(1, 2, 3)), 1);
    std::vector<char> bytes;
    m_engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(reinterpret_cast<const ChartHeader*>(bytes.data())->background, 0xFFFFFFu);
    EXPECT_EQ(::SendMessageA(Chart(), WM_USER + 1004, 3011, RGB(0, 0, 64)), 1);
    m_engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    // Colours are stored with red in the lowest byte, so RGB(0, 0, 64) is saved as 0x400000.
    EXPECT_EQ(reinterpret_cast<const ChartHeader*>(bytes.data())->background, static_cast<uint32_t>(RGB(0, 0, 64)));
}

// The engine may add a pen while Tag+'s dialog is open: its OK then finds
// the window full and adds nothing.
TEST_F(TrendNav, TagPlusKeepsTheLimitWhenTheEngineAddsMeanwhile)
{
    // One below the limit, so that the tag dialog still opens.
    for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6", "P7"})
        AddPen(name);
    m_engine.AddTag("T9", TT_FLOAT64, 1, "MPa", "压力");
    CModalDriver driver;
    // The eighth pen arrives after the name is typed and before OK, so a check made only when the
    // dialog opens would let a ninth pen in.
    driver.Expect(ModalKind::Dialog).Type(7010, "T9").Do([&](HWND) { AddPen("P8"); }).Click(IDOK);
    // No further dialog is expected after this message, unlike after a duplicate name: the window
    // is full.
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    Click(3008);
    ASSERT_TRUE(driver.WaitDone()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    EXPECT_EQ(driver.Seen(1).text, "已经达到最大标签数,不能再添加!");
    int size = 0;
    m_engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 8 * 256);
}

TEST_F(TrendNav, CurveTipWithinSixPixels)
{
    EngineTag* tag = m_engine.AddTag("T1", TT_FLOAT64, 0);
    // A flat curve with a sample every 10 s, which is every 10 pixels. The hover at x 400 is 392 s
    // after the start and falls between two samples.
    for (int s = 0; s <= 900; s += 10)
    {
        CBaseVal v = {};
        v.time = (kStart + s) * 10;
        v.type = TT_FLOAT64;
        v.value.f64 = 50;
        tag->history.push_back(v);
    }
    AddPen("T1");
    SetText(3003, "2011-10-8 12:34:50");
    SetText(3004, "0:15:0");
    Click(3006);
    // The curve at 50 of 0 .. 100 lies at y 208 of the plot 8 .. 408.
    auto tipShown = [&]() {
        // A new search for each call, because the callback never sets shown back to false.
        TipSearch find = {Chart(), false};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&find));
        return find.shown;
    };
    // Six pixels still count and seven do not, above the curve and below it.
    const struct
    {
        int y;
        bool shown;
    } kCases[] = {{208 - 7, false}, {208 + 7, false}, {208 - 6, true}, {208 + 6, true}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.y);
        // A move away hides a tip that shows.
        ::SendMessageA(Chart(), WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
        // Makes sure that a tip seen next belongs to this case and not to the one before.
        EXPECT_FALSE(tipShown());
        ::SendMessageA(Chart(), WM_MOUSEHOVER, 0, MAKELPARAM(400, c.y));
        EXPECT_EQ(tipShown(), c.shown);
    }
}

TEST_F(TrendNav, PaintSoakKeepsGdiObjects)
{
    EngineTag* tag = m_engine.AddTag("T1", TT_FLOAT64, 0);
    for (int s = 0; s <= 900; s += 3)
    {
        CBaseVal v = {};
        v.time = (kStart + s) * 10;
        v.type = TT_FLOAT64;
        // A sawtooth from 0 to 99, so that each paint draws a curve with many bends.
        v.value.f64 = s % 100;
        tag->history.push_back(v);
    }
    AddPen("T1");
    SetText(3003, "2011-10-8 12:34:50");
    Click(3006);
    // The cursor line and its readings are drawn too.
    ::SendMessageA(Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 200));
    ::SendMessageA(Chart(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 200));
    ::SendMessageA(Chart(), WM_LBUTTONUP, 0, MAKELPARAM(400, 200));
    // Objects the process can still create: pens made until refused.
    auto freeSlots = []() {
        // A GDI object that is never released takes one place from this count, so comparing two
        // counts shows a leak without knowing the limit itself. The pens are all deleted again
        // before the function returns.
        std::vector<HPEN> pens;
        for (;;)
        {
            HPEN p = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
            // The cap ends the loop on a system that never refuses. The pen just made is not in
            // the vector then and has to be deleted by itself.
            if (!p || pens.size() >= 200000)
            {
                if (p)
                    ::DeleteObject(p);
                break;
            }
            pens.push_back(p);
        }
        for (HPEN p : pens)
            ::DeleteObject(p);
        return pens.size();
    };
    CTestBitmap bmp(1148, 478);
    // One paint before the first count, so that objects made once and kept for later paints are
    // not taken for a leak.
    bmp.PaintWindow(Chart());
    const size_t before = freeSlots();
    // Enough repetitions that even one object lost in a thousand paints would lower the count by
    // 20.
    for (int i = 0; i < 20000; ++i)
        bmp.PaintWindow(Chart());
    const size_t after = freeSlots();
    EXPECT_EQ(after, before);
    // Saved for a person to look at; the check below tests a single pixel.
    bmp.SavePng("trend_nav_soak.png");
    // The cursor line in black at x 400.
    EXPECT_EQ(bmp.Pixel(400, 100), RGB(0, 0, 0));
}
