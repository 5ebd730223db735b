// qn_trend.dll under Wine, driven as the engine drives it: interface calls,
// configuration commands, layout, the mouse, the timer's first-history
// retry and the window's picture.
#include <gtest/gtest.h>

#include <functional>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "chartconfig.h"
#include "modaldriver.h"
#include "plugexports.h"
#include "testbitmap.h"
#include "testengine.h"

using namespace qntest;

namespace
{

const char kPlugin[] = "qn_trend.dll";
const char kClass[] = "qn_trend_4.0";

// An interface call as the engine makes it; the return entry starts as a
// marker so that a call writing nothing shows.
class CTrendCall
{
  public:
    // Entry 0 is overlaid by the call's id and count, entry 1 is the return value and the
    // arguments start at entry 2. The count covers the return entry and the arguments but not
    // entry 0, so nine arguments make a count of 10. The array is zeroed before this body runs, so
    // the marker stays and an argument that is not set has type 0 and a null text.
    CTrendCall(uint16_t id, uint16_t count)
    {
        Get()->id = id;
        Get()->count = count;
        m_entries[1].type = 0xEE;
        m_entries[1].value.i32 = 77;
    }
    PlugCall* Get()
    {
        return reinterpret_cast<PlugCall*>(m_entries);
    }
    CTrendCall& Text(int k, const char* text)
    {
        m_entries[k].type = PT_PTR | PT_CHAR;
        m_entries[k].value.text = text;
        return *this;
    }
    CTrendCall& Int(int k, int v, uint16_t type = PT_INT)
    {
        m_entries[k].type = type;
        m_entries[k].value.i32 = v;
        return *this;
    }
    const PlugValue& Ret() const
    {
        return m_entries[1];
    }
    int Send(CTestEngine& engine)
    {
        return engine.Call(Get()).result;
    }

  private:
    PlugValue m_entries[12] = {};
};

// Calls interface 0. Entries 6 and 7 are the upper and lower limit, 8 the colour, 9 the automatic
// range and 10 the own axis. The result only says whether the call was accepted; whether the pen
// is in the window stands in *ret, which callers that don't care leave null.
int AddTag(CTestEngine& engine, const char* name, int* ret = nullptr, bool ownAxis = false)
{
    CTrendCall call(0, 10);
    call.Text(2, name).Text(3, "").Text(4, "").Text(5, "").Text(6, "100").Text(7, "0");
    call.Int(8, 0xFF0000, PT_UINT).Int(9, 1).Int(10, ownAxis ? 1 : 0);
    const int result = call.Send(engine);
    if (ret)
        *ret = call.Ret().value.i32;
    return result;
}

// Builds a configuration block: a 64-byte header, then 256 bytes for each pen. The pens are named
// P0, P1 and so on, have an automatic range and are otherwise zero. The extra bytes at the end are
// zero too and stand for a record that is not complete.
std::vector<char> Config(uint32_t span, int pens, uint32_t realTime = 0, uint32_t grid = 1, int extra = 0)
{
    std::vector<char> bytes(ChartConfigSize(pens) + extra, 0);
    ChartHeader* h = reinterpret_cast<ChartHeader*>(bytes.data());
    h->background = 0xFFFFFF;
    h->grid = grid;
    h->trend.realTime = realTime;
    h->trend.span = span;
    for (int i = 0; i < pens; ++i)
    {
        PlugTagRecord* r = reinterpret_cast<PlugTagRecord*>(bytes.data() + 64 + 256 * i);
        snprintf(r->name, sizeof r->name, "P%d", i);
        r->color = 0xFF;
        r->autoRange = 1;
    }
    return bytes;
}

// Reads the window's state through its saved configuration, since the tests here see no members of
// the window. The number of pens follows from the size: 576 bytes give (576 - 64) / 256 = 2. A
// block shorter than the header gives a zeroed header and -1 pens.
ChartHeader SavedHeader(CTestEngine& engine, int* pens = nullptr)
{
    std::vector<char> bytes;
    engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ChartHeader h;
    memset(&h, 0, sizeof h);
    if (bytes.size() >= 64)
        memcpy(&h, bytes.data(), 64);
    if (pens)
        *pens = bytes.size() >= 64 ? static_cast<int>((bytes.size() - 64) / 256) : -1;
    return h;
}

std::string ControlText(CTestEngine& engine, int id)
{
    char text[128] = "";
    ::GetWindowTextA(::GetDlgItem(engine.Chart(), id), text, sizeof text);
    return text;
}

bool Checked(CTestEngine& engine, int id)
{
    return ::IsDlgButtonChecked(engine.Chart(), id) == BST_CHECKED;
}

// The message is sent, not posted, so the window has handled each tick when the call returns and
// its requests can be counted at once.
void Tick(CTestEngine& engine, int n = 1)
{
    for (int i = 0; i < n; ++i)
        ::SendMessageA(engine.Chart(), WM_TIMER, 1, 0);
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

// The time zone the window formats in: UTC+8 for the C library of Wine.
class TrendWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _putenv("TZ=CST-8");
        _tzset();
    }
};

} // namespace

TEST_F(TrendWindow, LoadConfigTable)
{
    struct Case
    {
        const char* label;
        std::vector<char> bytes;
        uint32_t span; // saved afterwards
        int pens;
        const char* spanText;
        bool gridBox;
    };
    // A block shorter than the header leaves the defaults, a span of 900 s and no pens. A span
    // that is too small falls back to 900, while one that is too large is cut to 31 days, 31 *
    // 86400 = 2678400. Part of a pen record adds no pen.
    const Case kCases[] = {
        {"63 bytes: ignored", std::vector<char>(63, 1), 900, 0, "0:15:0", true},
        {"span 10 becomes 900", Config(10, 0), 900, 0, "0:15:0", true},
        {"span 3,000,000 becomes 31 days", Config(3000000, 0), 2678400, 0, "31- 0:0:0", true},
        {"65 bytes: header only, controls refreshed", Config(3600, 0, 0, 0, 1), 3600, 0, "1:0:0", false},
        {"three pens", Config(900, 3), 900, 3, "0:15:0", true},
        {"forty pens: 32 taken", Config(900, 40), 900, 32, "0:15:0", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
        // The command answers PLUG_OK for the ignored 63 bytes as well, so only the saved state
        // shows whether anything was taken.
        EXPECT_EQ(engine.LoadConfig(c.bytes.data(), static_cast<int>(c.bytes.size())).result, PLUG_OK);
        int pens = -1;
        const ChartHeader h = SavedHeader(engine, &pens);
        EXPECT_EQ(h.trend.span, c.span);
        EXPECT_EQ(pens, c.pens);
        EXPECT_EQ(ControlText(engine, 3004), c.spanText);
        EXPECT_EQ(Checked(engine, 3012), c.gridBox);
        int size = 0;
        engine.ConfigSize(&size);
        EXPECT_EQ(size, 64 + 256 * c.pens);
    }

    // Three pens survive a save and a load into another window byte for byte.
    CTestEngine first;
    ASSERT_TRUE(first.Open(kPlugin, kClass, 1148, 478));
    const std::vector<char> three = Config(1800, 3);
    first.LoadConfig(three.data(), static_cast<int>(three.size()));
    std::vector<char> saved;
    first.SaveConfig(CHART_CONFIG_MAX, &saved);
    // Against the input only the size is compared; the bytes are compared between the two saves,
    // because the window may fill in the records while it loads them.
    ASSERT_EQ(saved.size(), three.size());
    CTestEngine second;
    ASSERT_TRUE(second.Open(kPlugin, kClass, 1148, 478));
    second.LoadConfig(saved.data(), static_cast<int>(saved.size()));
    std::vector<char> again;
    second.SaveConfig(CHART_CONFIG_MAX, &again);
    EXPECT_EQ(again, saved);
    // A pen header with a pen name in it: the records were resolved.
    EXPECT_GE(second.CountRequests(REQ_TAGGETATTR), 3);
}

TEST_F(TrendWindow, LoadConfigReadsTheLengthButNeverPastTheCapacity)
{
    // The block holds a header (span 3600) and three pens in every row; the
    // buffer's fields say how much of it the window may read.
    std::vector<char> block = Config(3600, 3);
    struct Case
    {
        const char* label;
        int capacity;
        int length;
        bool data;
        uint32_t span; // saved afterwards (900: nothing was loaded)
        int pens;
    };
    // The smaller of the two sizes counts. With a capacity of 576 and a length of 832 the window
    // reads 576 bytes, the header and two pens.
    const Case kCases[] = {
        {"length above the capacity: the capacity's two pens", 64 + 512, 64 + 768, true, 3600, 2},
        {"length below the capacity: the length's one pen", 64 + 768, 64 + 256, true, 3600, 1},
        {"capacity 0: nothing", 0, 64 + 768, true, 900, 0},
        {"no data: nothing", 64 + 768, 64 + 768, false, 900, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
        // The memory behind the pointer is the full 832 bytes in the rows with data, so reading
        // too far would show as a third pen and not as a crash.
        PlugBuffer buffer = {c.capacity, c.length, 0, c.data ? block.data() : nullptr};
        EXPECT_EQ(engine.Command(REQ_PLUG_LOADCONFIG, &buffer).result, PLUG_OK);
        int pens = -1;
        EXPECT_EQ(SavedHeader(engine, &pens).trend.span, c.span);
        EXPECT_EQ(pens, c.pens);
    }
}

TEST_F(TrendWindow, RealTimeConfigKeepsItsSpanAndGoesToTheNewestValues)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    const int64_t newest = 1700000000; // seconds
    // The tag carries the name of the pen that Config makes and has its value before the load,
    // because loading a real-time configuration takes the window's end from the newest value.
    EngineTag* tag = engine.AddTag("P0", TT_FLOAT64, 5);
    // Times of values and of history requests are in tenths of a second, hence the factor 10 here
    // and in the checks below.
    tag->value.time = newest * 10;
    tag->value.type = TT_FLOAT64;
    tag->value.value.f64 = 5;
    const std::vector<char> bytes = Config(3600, 1, 1);
    engine.LoadConfig(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(ControlText(engine, 3004), "1:0:0");
    EXPECT_TRUE(Checked(engine, 3007));
    // In real-time mode the start edit and control 3001 are disabled, as the window's position
    // follows the values.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(engine.Chart(), 3003)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(engine.Chart(), 3001)));
    // The window ends a third of the span after the newest value.
    ASSERT_GE(engine.CountRequests(REQ_READHIS), 1);
    // This refers into the engine's log, so it is read before the next command to the window. With
    // a span of 3600 s the end is 1200 s after the newest value and the start 2400 s before it.
    const EngineRequest& his = engine.m_requests.back();
    EXPECT_EQ(his.type, static_cast<uint32_t>(REQ_READHIS));
    EXPECT_EQ(his.end, (newest + 1200) * 10);
    EXPECT_EQ(his.start, (newest + 1200 - 3600) * 10);
    EXPECT_EQ(his.step, 10);
    EXPECT_EQ(SavedHeader(engine).trend.span, 3600u);
}

TEST_F(TrendWindow, CallTable)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    engine.AddTag("T1", TT_FLOAT64, 1);

    const struct
    {
        uint16_t id, count;
        // Interface 0 wants a count of 10, interface 1 a count of 2, and the ids end at 2. The row
        // {3, 10} has a count that would suit interface 0, so it is the id alone that is refused.
        int result;
    } kBad[] = {{0, 9, PLUG_BADARGCOUNT}, {0, 11, PLUG_BADARGCOUNT}, {1, 1, PLUG_BADARGCOUNT},
                {1, 3, PLUG_BADARGCOUNT}, {7, 1, PLUG_NOINTERFACE},  {3, 10, PLUG_NOINTERFACE}};
    for (const auto& c : kBad)
    {
        CTrendCall call(c.id, c.count);
        EXPECT_EQ(call.Send(engine), c.result) << c.id << "/" << c.count;
        // The marker set by the constructor is still there, so a refused call leaves the return
        // entry alone.
        EXPECT_EQ(call.Ret().type, 0xEE) << "nothing written for " << c.id;
    }
    EXPECT_TRUE(engine.m_requests.empty());

    int ret = -1;
    EXPECT_EQ(AddTag(engine, "T1", &ret), PLUG_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(engine.CountRequests(REQ_READHIS), 1);
    // The same name again answers 1 and still refreshes the history.
    EXPECT_EQ(AddTag(engine, "T1", &ret), PLUG_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(engine.CountRequests(REQ_READHIS), 2);
    int size = 0;
    engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256);

    // The engine knows only T1. The other names become pens all the same, and with T8 the window
    // holds the eight pens that the interface allows. A configuration can bring more, up to 32.
    for (const char* name : {"T2", "T3", "T4", "T5", "T6", "T7", "T8"})
        AddTag(engine, name);
    engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256 * 8);
    engine.ClearLogs();
    // A full window is not an error of the call: the result stays PLUG_OK and the refusal is the 0
    // in the return entry. The log was cleared just before, so that it shows the requests of this
    // call alone.
    EXPECT_EQ(AddTag(engine, "T9", &ret), PLUG_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_TRUE(engine.m_requests.empty()); // a full window neither adds nor reads

    // Deleting an unknown name also succeeds as a call. The return entry does get written here,
    // with type PT_INT and value 0, unlike in the refused calls above.
    CTrendCall unknown(1, 2);
    unknown.Text(2, "NOPE");
    EXPECT_EQ(unknown.Send(engine), PLUG_OK);
    EXPECT_EQ(unknown.Ret().type, PT_INT);
    EXPECT_EQ(unknown.Ret().value.i32, 0);
    EXPECT_TRUE(engine.m_requests.empty());

    CTrendCall del(1, 2);
    del.Text(2, "T3");
    EXPECT_EQ(del.Send(engine), PLUG_OK);
    EXPECT_EQ(del.Ret().value.i32, 1);
    // Nothing has been logged since the log was cleared for T9, so these reads come from the
    // deletion, which refreshes the history of the pens that remain.
    EXPECT_GE(engine.CountRequests(REQ_READHIS), 1);
    engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256 * 7);

    CTrendCall all(2, 1);
    EXPECT_EQ(all.Send(engine), PLUG_OK);
    EXPECT_EQ(all.Ret().value.i32, 1);
    engine.ConfigSize(&size);
    EXPECT_EQ(size, 64);
    // The second call finds no pens left and returns 0, so the 1 above means that something was
    // deleted.
    CTrendCall none(2, 1);
    none.Send(engine);
    EXPECT_EQ(none.Ret().value.i32, 0);

    // A null text counts as empty; long texts are cut.
    std::string longName(200, 'n');
    CTrendCall cut(0, 10);
    // Only the name and the automatic range are set; the other texts stay null from the zeroed
    // entries.
    cut.Text(2, longName.c_str()).Int(9, 1);
    EXPECT_EQ(cut.Send(engine), PLUG_OK);
    std::vector<char> bytes;
    engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ASSERT_EQ(bytes.size(), 64u + 256u);
    const PlugTagRecord* r = reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64);
    // Of the 200 characters 79 are kept, which leaves room for the terminator.
    EXPECT_EQ(strlen(r->name), 79u);
    EXPECT_STREQ(r->unit, "");
}

TEST_F(TrendWindow, LayoutOfAShortWindow)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 900, 200));
    // Laid out as 240 high: the strip from 210 to 240, controls at 214, 22 high.
    const struct
    {
        int id, x, width;
    } kPlaces[] = {{3001, 4, 24},   {3002, 28, 24},  {3003, 92, 132}, {3006, 360, 24}, {3007, 392, 52},
                   {3012, 448, 52}, {3008, 544, 40}, {3009, 584, 40}, {3010, 624, 40}, {3013, 664, 40}};
    for (const auto& p : kPlaces)
    {
        // The rectangle comes in screen coordinates. Mapping it as two points turns both corners
        // into coordinates of the chart, the ones the table uses.
        HWND h = ::GetDlgItem(engine.Chart(), p.id);
        ASSERT_NE(h, nullptr) << p.id;
        RECT r;
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, engine.Chart(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.x) << p.id;
        EXPECT_EQ(r.top, 214) << p.id;
        EXPECT_EQ(r.right - r.left, p.width) << p.id;
        EXPECT_EQ(r.bottom - r.top, 22) << p.id;
    }
    // The span edit is disabled but still shows the default of 900 s.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(engine.Chart(), 3004)));
    EXPECT_EQ(ControlText(engine, 3004), "0:15:0");
}

TEST_F(TrendWindow, MouseTable)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    engine.AddTag("T1", TT_FLOAT64, 1);
    AddTag(engine, "T1");
    AddTag(engine, "T2");
    HWND chart = engine.Chart();
    // The legend starts 240 pixels from the right edge, and the splitter lies on this border. The
    // rows are 36 pixels high from y 8, so pen 1 is hit at y 8 + 36 + 5.
    const int legend = 1148 - 240; // 908

    // The visibility box of pen 1 toggles its hidden flag.
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(legend + 30, 8 + 36 + 5));
    ::SendMessageA(chart, WM_LBUTTONUP, 0, At(legend + 30, 8 + 36 + 5));
    std::vector<char> bytes;
    engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ASSERT_EQ(bytes.size(), 64u + 512u);
    EXPECT_EQ(reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64 + 256)->hidden, 1);
    // Pen 0 must stay visible: the press counts for its own row only.
    EXPECT_EQ(reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64)->hidden, 0);

    // A press on a name, or outside plot and legend, does nothing.
    engine.ClearLogs();
    const std::string start = ControlText(engine, 3003);
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(legend + 46, 8 + 5));
    ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(legend + 80, 8 + 5));
    ::SendMessageA(chart, WM_LBUTTONUP, 0, At(legend + 80, 8 + 5));
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 430));
    ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(40, 430));
    ::SendMessageA(chart, WM_LBUTTONUP, 0, At(40, 430));
    EXPECT_TRUE(engine.m_requests.empty());
    EXPECT_EQ(ControlText(engine, 3003), start);

    // A pan: 90 pixels to the right on a 900-pixel plot of 900 s moves the
    // window 90 s into the past and reads the history on the move.
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(400, 200));
    ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(490, 200));
    // One request for each of the two pens, sent during the move and before the button is
    // released.
    ASSERT_EQ(engine.CountRequests(REQ_READHIS), 2);
    // Copied, because the second pan below adds requests and the last one is then another.
    const int64_t panStart = engine.m_requests.back().start;
    const int64_t panEnd = engine.m_requests.back().end;
    EXPECT_EQ(panEnd - panStart, 9000);
    // A move without the button (released outside) ends the pan.
    ::SendMessageA(chart, WM_MOUSEMOVE, 0, At(520, 200));
    ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(560, 200));
    // The later move has the button down again but there was no new press, so it neither pans nor
    // reads.
    EXPECT_EQ(engine.CountRequests(REQ_READHIS), 2);
    // A new pan from the same point 90 pixels to the left is 90 s later.
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(490, 200));
    ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(400, 200));
    ::SendMessageA(chart, WM_LBUTTONUP, 0, At(400, 200));
    ASSERT_EQ(engine.CountRequests(REQ_READHIS), 4);
    // The first pan went 90 s back and this one goes 90 s forward from there, which is 900 in
    // tenths of a second.
    EXPECT_EQ(engine.m_requests.back().start, panStart + 900);

    // The splitter follows only for 200 < x < chart.right - 8.
    struct Split
    {
        int x;
        int legendLeft; // where the splitter then is
    };
    // The rows build on each other, as every drag starts where the last one left the splitter.
    // With a chart 1148 wide the upper bound is 1140: 150 and 1145 are refused and leave it at
    // 700, while 1100 is taken.
    const Split kSplits[] = {{700, 700}, {150, 700}, {1145, 700}, {1100, 1100}};
    int at = legend;
    for (const Split& s : kSplits)
    {
        ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(at, 200));
        ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, At(s.x, 200));
        ::SendMessageA(chart, WM_LBUTTONUP, 0, At(s.x, 200));
        // The splitter is found where it now is: a press 1 pixel off grabs it.
        at = s.legendLeft;
        ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, At(at + 1, 200));
        ::SendMessageA(chart, WM_LBUTTONUP, 0, At(at + 1, 200));
        // The picture confirms the position independently of the mouse: the plot's black frame
        // must have moved with the splitter.
        CTestBitmap bmp(1148, 478);
        bmp.PaintWindow(chart);
        // The plot's frame ends at the legend's left edge.
        EXPECT_EQ(bmp.Pixel(at - 1, 100), RGB(0, 0, 0)) << s.x;
    }
}

TEST_F(TrendWindow, LegendHitsStopAtTheLastDrawnRow)
{
    // 240 high: the legend ends at 170, so rows 0 .. 4 (tops 8 .. 152) show.
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 900, 240));
    // Seven pens stay within the eight that the interface takes, so each of them is added,
    // although only five rows can be seen.
    for (const char* name : {"P0", "P1", "P2", "P3", "P4", "P5", "P6"})
        AddTag(engine, name);
    const int legend = 900 - 240;
    // The presses land at y 157, 193 and 229. Only the first is above the legend's end at 170. Row
    // 4 is itself cut off there, since it would reach to 188, but its visible part still answers.
    for (int row : {4, 5, 6})
    {
        ::SendMessageA(engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, At(legend + 30, 8 + 36 * row + 5));
        ::SendMessageA(engine.Chart(), WM_LBUTTONUP, 0, At(legend + 30, 8 + 36 * row + 5));
    }
    std::vector<char> bytes;
    engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ASSERT_EQ(bytes.size(), 64u + 256u * 7);
    const PlugTagRecord* r = reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64);
    EXPECT_EQ(r[4].hidden, 1);
    EXPECT_EQ(r[5].hidden, 0);
    EXPECT_EQ(r[6].hidden, 0);
}

// Setting the check box from outside does not notify its parent, so the test sends BN_CLICKED
// itself after changing the state. The window is painted before and after into separate bitmaps
// and the same pixel row is counted in both.
TEST_F(TrendWindow, GridBoxSwitchesTheGridLines)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    AddTag(engine, "T1");
    // Plot 8 .. 408 high: 10 divisions, a line at y 48.
    const RECT line = {9, 48, 907, 49};
    CTestBitmap on(1148, 478);
    on.PaintWindow(engine.Chart());
    EXPECT_GT(on.Count(line, RGB(0x80, 0x80, 0x80)), 200); // dotted
    ::CheckDlgButton(engine.Chart(), 3012, BST_UNCHECKED);
    ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(3012, BN_CLICKED), 0);
    CTestBitmap off(1148, 478);
    off.PaintWindow(engine.Chart());
    EXPECT_EQ(off.Count(line, RGB(0x80, 0x80, 0x80)), 0);
    // The tick starts on the frame at x 8, so four of its five pixels, x 9 to 12, lie in this
    // rectangle.
    EXPECT_EQ(off.Count({9, 48, 13, 49}, RGB(0, 0, 0)), 4); // a 5-pixel tick in black
    EXPECT_EQ(SavedHeader(engine).grid, 0u);
    off.SavePng("trend_window_nogrid.png");
}

TEST_F(TrendWindow, SwatchMenuDeletesThePenAfterAsking)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    AddTag(engine, "T1");
    AddTag(engine, "T2");
    CModalDriver driver;
    // The steps are queued before the press, because the menu and the question are modal and run
    // while the message is still being handled.
    driver.Expect(ModalKind::Menu).Choose(32772);
    driver.Expect(ModalKind::MessageBox, "删除标签确认").Answer(IDYES);
    ::SendMessageA(engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, At(908 + 8, 8 + 5));
    ::SendMessageA(engine.Chart(), WM_LBUTTONUP, 0, At(908 + 8, 8 + 5));
    ASSERT_TRUE(driver.WaitDone());
    // Steps count from 0: step 0 was the menu and step 1 the question, which names the pen that
    // was pressed.
    EXPECT_EQ(driver.Seen(1).text, "是否要删除标签[T1]?");
    std::vector<char> bytes;
    engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
    ASSERT_EQ(bytes.size(), 64u + 256u);
    EXPECT_STREQ(reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64)->name, "T2");

    // No deletes on No; the right button opens the same menu.
    CModalDriver again;
    // T2 has moved up into the first row, so the same point now opens the menu for it.
    again.Expect(ModalKind::Menu).Choose(32772);
    again.Expect(ModalKind::MessageBox).Answer(IDNO);
    ::SendMessageA(engine.Chart(), WM_RBUTTONDOWN, MK_RBUTTON, At(908 + 8, 8 + 5));
    ASSERT_TRUE(again.WaitDone());
    int size = 0;
    engine.ConfigSize(&size);
    EXPECT_EQ(size, 64 + 256);
}

TEST_F(TrendWindow, SwatchMenuEditsThePenThroughTheTagDialog)
{
    // The second pen's swatch, its menu's edit command, the tag dialog in
    // edit mode; what the dialog gives replaces the pen's record.
    struct Case
    {
        const char* label;
        std::function<void(CTestEngine&, CModalStep&)> act;
        bool edited;
        const char* second; // the second pen's name afterwards
        // Cancel must give exactly 0. The other rows leave the number open: an accepted edit reads
        // again, and in the last row the script's own calls read too.
        int reads;          // history reads afterwards, -1: any
        bool stillSelected; // the edit command opens the second pen again
    };
    const Case kCases[] = {
        {"OK",
         [](CTestEngine&, CModalStep& s) {
             // The colour is handed to the dialog by message, with the control's id and the new
             // value. Box 7014 is the automatic range, and 7012 and 7013 are the lower and upper
             // limit.
             s.Do([](HWND tag) { ::SendMessageA(tag, WM_USER + 1004, 7015, RGB(0, 128, 0)); })
                 .Check(7014, false)
                 .Type(7012, "-5")
                 .Type(7013, "5")
                 .Click(IDOK);
         },
         true, "T2", -1, false},
        // Cancel changes nothing, the selected pen included.
        {"cancel", [](CTestEngine&, CModalStep& s) { s.Check(7014, false).Type(7012, "-5").Cancel(); }, false, "T2", 0,
         true},
        // A script deletes the pen while the dialog is open: OK changes
        // nothing of the pen that moved into its place.
        {"pen deleted meanwhile",
         [](CTestEngine& engine, CModalStep& s) {
             // This runs inside the dialog's modal loop, while the edit command is still waiting
             // for the answer. T2 goes and T3 becomes the second pen, so writing the record back
             // by position alone would overwrite T3.
             s.Do([&engine](HWND) {
                  CTrendCall del(1, 2);
                  del.Text(2, "T2");
                  del.Send(engine);
                  AddTag(engine, "T3");
              })
                 .Check(7014, false)
                 .Type(7012, "-5")
                 .Type(7013, "5")
                 .Click(IDOK);
         },
         false, "T3", -1, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
        ::KillTimer(engine.Chart(), 1); // no history pass of the timer's own
        // The engine's tags have the unit MPa while AddTag passes empty texts, so a unit found in
        // the pen later came from the tag.
        for (const char* name : {"T1", "T2", "T3"})
            engine.AddTag(name, TT_FLOAT64, 1, "MPa");
        AddTag(engine, "T1");
        AddTag(engine, "T2");
        engine.ClearLogs();
        CModalDriver driver;
        driver.Expect(ModalKind::Menu).Choose(32773);
        // The checks of the dialog's first state come before the row's own actions, which are
        // appended to the same step below. The name and field 7011 can't be changed when an
        // existing pen is edited.
        CModalStep& tag = driver.Expect(ModalKind::Dialog, "标签属性").Do([](HWND tag) {
            char name[80] = "";
            ::GetDlgItemTextA(tag, 7010, name, sizeof name);
            EXPECT_STREQ(name, "T2");
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(tag, 7010)));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(tag, 7011)));
            EXPECT_EQ(::IsDlgButtonChecked(tag, 7014), BST_CHECKED);
        });
        c.act(engine, tag);
        ::SendMessageA(engine.Chart(), WM_RBUTTONDOWN, MK_RBUTTON, At(908 + 8, 8 + 36 + 5));
        ASSERT_TRUE(driver.WaitDone()) << (driver.Failures().empty() ? "" : driver.Failures()[0]);

        std::vector<char> bytes;
        engine.SaveConfig(CHART_CONFIG_MAX, &bytes);
        ASSERT_EQ(bytes.size(), 64u + 2 * 256u);
        const PlugTagRecord* pens = reinterpret_cast<const PlugTagRecord*>(bytes.data() + 64);
        EXPECT_STREQ(pens[0].name, "T1");
        // The first pen must keep its automatic range whatever happens to the second.
        EXPECT_EQ(pens[0].autoRange, 1);
        const PlugTagRecord& second = pens[1];
        EXPECT_STREQ(second.name, c.second);
        EXPECT_EQ(second.autoRange, c.edited ? 0 : 1);
        // 0xFF0000 is the colour that AddTag gives, so without an edit both T2 and T3 must still
        // have it.
        EXPECT_EQ(second.color, c.edited ? static_cast<uint32_t>(RGB(0, 128, 0)) : 0xFF0000u);
        EXPECT_STREQ(second.lowerLimit, c.edited ? "-5" : "0");
        EXPECT_STREQ(second.upperLimit, c.edited ? "5" : "100");
        if (c.edited)
        {
            // The tag's texts stay; the pen's history is read again.
            EXPECT_STREQ(second.unit, "MPa");
            EXPECT_STREQ(second.typeName, "float64");
            EXPECT_GE(engine.CountRequests(REQ_READHIS), 1);
        }
        if (c.reads >= 0)
        {
            EXPECT_EQ(engine.CountRequests(REQ_READHIS), c.reads);
        }

        // The edit command again, without a press on a swatch.
        CModalDriver again(c.stillSelected ? 15000 : 1000);
        // After OK, or when the pen was deleted, no pen is selected and the command must open
        // nothing. After Cancel the selection is still there and the dialog opens for T2 again.
        if (c.stillSelected)
            again.Expect(ModalKind::Dialog, "标签属性")
                .Do([](HWND tag) {
                    char name[80] = "";
                    ::GetDlgItemTextA(tag, 7010, name, sizeof name);
                    EXPECT_STREQ(name, "T2");
                })
                .Cancel();
        ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(32773, 0), 0);
        if (c.stillSelected)
        {
            EXPECT_TRUE(again.WaitDone()) << (again.Failures().empty() ? "" : again.Failures()[0]);
        }
        EXPECT_EQ(again.Unexpected(), 0);
    }
}

TEST_F(TrendWindow, FirstHistoryRetry)
{
    struct Case
    {
        const char* label;
        EngineMode mode;
        bool pens;
        std::vector<int> ticksWithRead; // within the first 260 ticks
    };
    // While a first read is pending, ticks 1 to 29 try each time and later ones only at 50, 150
    // and 250. A successful read ends this, so the connected case reads at tick 1 and not again.
    // Without pens there is nothing to read and the first read stays pending.
    const Case kCases[] = {
        {"connected: the first tick reads", EngineMode::Answer, true, {1}},
        {"not connected: every tick to 29, then 50, 150, 250",
         EngineMode::NotConnected,
         true,
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  16,
          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 50, 150, 250}},
        {"no pens: nothing read, still pending", EngineMode::Answer, false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
        // No timer of its own: the test ticks.
        ::KillTimer(engine.Chart(), 1);
        if (c.pens)
        {
            AddTag(engine, "T1");
            AddTag(engine, "T2");
        }
        // The mode changes only after the pens are in. Adding them reads history too, so the log
        // is cleared before the ticks; those reads do not settle the pending first one, as tick 1
        // still reads.
        engine.m_mode = c.mode;
        engine.ClearLogs();
        std::vector<int> read;
        for (int t = 1; t <= 260; ++t)
        {
            const int before = engine.CountRequests(REQ_READHIS);
            Tick(engine);
            // A tick counts once, even when it sends a request for both pens.
            if (engine.CountRequests(REQ_READHIS) > before)
                read.push_back(t);
        }
        EXPECT_EQ(read, c.ticksWithRead);
        if (!c.pens)
        {
            // Pens added later are read by the next retry tick.
            AddTag(engine, "T1");
            engine.ClearLogs();
            // The attempts go on every 100 ticks, so after 250 the next is at 350. The new pen has
            // to wait for it, apart from the read that adding it causes, which was cleared from
            // the log.
            Tick(engine, 89); // ticks 261 .. 349
            EXPECT_EQ(engine.CountRequests(REQ_READHIS), 0);
            Tick(engine); // 350
            EXPECT_EQ(engine.CountRequests(REQ_READHIS), 1);
        }
    }
}

TEST_F(TrendWindow, PaintsCurveInsideThePlot)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 1148, 478));
    ::KillTimer(engine.Chart(), 1);
    const int64_t end = 1700000100; // a multiple of 900 s
    ASSERT_EQ(end % 900, 0);
    // The samples reach 100 s beyond the window on both sides, so the curve has points that must
    // be clipped at the plot's edges.
    EngineTag* tag = engine.AddTag("T1", TT_FLOAT64, 0);
    // A ramp from 0 to 100 over the window, and samples outside it.
    for (int s = -100; s <= 1000; s += 10)
    {
        CBaseVal v = {};
        v.time = (end - 900 + s) * 10;
        v.type = TT_FLOAT64;
        // The value rises by 100 over 900 s: at s = 450 it is 50, the middle of the range.
        v.value.f64 = s < 0 ? 0 : s > 900 ? 100 : s / 9.0;
        tag->history.push_back(v);
    }
    // Fixed range 0 .. 100 so that pixels are computed exactly.
    CTrendCall call(0, 10);
    // Entry 9 is 0, which switches the automatic range off. With limits 0 and 100 on a plot 400
    // pixels high, one unit is 4 pixels.
    call.Text(2, "T1").Text(6, "100").Text(7, "0").Int(8, RGB(255, 0, 0), PT_UINT).Int(9, 0).Int(10, 0);
    ASSERT_EQ(call.Send(engine), PLUG_OK);
    // Apply the window [end - 900, end] through the start edit.
    char text[64];
    {
        // The text has to be in the zone that the fixture set, as the window reads the edit as
        // local time. Button 3006 then applies it.
        time_t t = static_cast<time_t>(end - 900);
        struct tm* local = localtime(&t);
        snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                 local->tm_hour, local->tm_min, local->tm_sec);
    }
    ::SetWindowTextA(::GetDlgItem(engine.Chart(), 3003), text);
    ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(3006, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(engine.Chart(), 3006)));
    ASSERT_GE(engine.CountRequests(REQ_READHIS), 1);
    // The last request shows that the text was understood: its start is the chosen second, in
    // tenths.
    EXPECT_EQ(engine.m_requests.back().start, (end - 900) * 10);

    CTestBitmap bmp(1148, 478);
    bmp.PaintWindow(engine.Chart());
    bmp.SavePng("trend_window_curve.png");
    // Plot 8..908 × 8..408: the ramp crosses the middle at x 458, y 208.
    const RECT plot = {9, 9, 907, 407};
    // The curve crosses about 900 pixel columns and leaves at least one pixel in each, so 800
    // allows for some loss at the ends.
    EXPECT_GT(bmp.Count(plot, RGB(255, 0, 0)), 800);
    const RECT middle = {456, 205, 461, 212};
    // One second is one pixel wide, so s = 450 lies at x 8 + 450 = 458, and the value 50 at y 408
    // - 200 = 208. The rectangle allows a few pixels around that point.
    EXPECT_GT(bmp.Count(middle, RGB(255, 0, 0)), 0);
    // Nothing of the curve outside the plot.
    const RECT right = {908, 0, 1148, 478};
    const RECT below = {0, 409, 908, 478};
    // The legend's swatch has the pen's colour as well, so its pixels are taken off before the
    // rest is compared with 0.
    EXPECT_EQ(bmp.Count(right, RGB(255, 0, 0)) - bmp.Count({912, 8, 928, 22}, RGB(255, 0, 0)), 0);
    EXPECT_EQ(bmp.Count(below, RGB(255, 0, 0)), 0);
    // Frames: the plot in the contrast colour of white (black), the chart in black.
    EXPECT_EQ(bmp.Pixel(8, 100), RGB(0, 0, 0));
    EXPECT_EQ(bmp.Pixel(0, 100), RGB(0, 0, 0));
    // The legend's swatch shows the pen's colour.
    EXPECT_EQ(bmp.Pixel(908 + 10, 8 + 6), RGB(255, 0, 0));
}

// Loads the library directly and asks its exports, without an engine or a window. What it
// publishes has to agree with the calls above: three interfaces, DelTag at index 1 and a count of
// 10 for the first.
TEST(TrendDescription, PublishesThreeInterfaces)
{
    HMODULE module = ::LoadLibraryA(BesideTestProgram(kPlugin).c_str());
    ASSERT_NE(module, nullptr);
    PlugExports exports;
    ASSERT_TRUE(PlugBindExports(module, &exports));
    PlugInfo info;
    // Filled with a pattern so that a field the library does not write would show; the unused
    // field must come back as 0.
    memset(&info, 0xCC, sizeof info);
    exports.getPlugInfo(&info);
    EXPECT_EQ(info.version, 0x0404);
    EXPECT_EQ(info.interfaceCount, 3);
    EXPECT_STREQ(info.objectName, "qn_trend_4.0");
    EXPECT_STREQ(info.plugName, "qn_trend_4");
    EXPECT_STREQ(info.developer, "  ");
    EXPECT_EQ(info.unused[0], 0);
    InterfaceInfo records[3];
    // The second argument is the room in the array. The library fills no more records than that
    // and returns how many it gave, 0 when there is no room.
    EXPECT_EQ(exports.getInterfaceInfos(records, 2), 2);
    EXPECT_STREQ(records[1].header.name, "DelTag");
    EXPECT_EQ(exports.getInterfaceInfos(records, 3), 3);
    EXPECT_EQ(records[0].header.count, 10);
    EXPECT_EQ(records[0].params[8].type, PT_INT);
    EXPECT_EQ(exports.getInterfaceInfos(records, 0), 0);
    ::FreeLibrary(module);
}
