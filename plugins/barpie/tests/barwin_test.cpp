// The bar and pie chart windows under Wine, each build through the chart
// harness: layout, ticks and values, configuration loading, mouse, Y zero
// and what is drawn.
#include "barwin_common.h"

#include <limits>

using namespace qntest;
using namespace bartest;

namespace
{

class BarWindow : public ::testing::TestWithParam<Build>
{
  protected:
    const Build& B() const
    {
        return GetParam();
    }
    bool Open(CTestEngine& engine, int cx = 400, int cy = 300, bool bind = true)
    {
        return engine.Open(B().dll, B().cls, cx, cy, bind);
    }
};

RECT ChildRect(HWND chart, int id)
{
    RECT rc{};
    HWND child = ::GetDlgItem(chart, id);
    if (!child)
        return rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, chart, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

std::vector<const EngineRequest*> Requests(const CTestEngine& engine, uint32_t type)
{
    std::vector<const EngineRequest*> out;
    for (const EngineRequest& r : engine.m_requests)
        if (r.type == type)
            out.push_back(&r);
    return out;
}

using Names = std::vector<std::string>;

// A visible pop-up of this process other than the engine. EnumWindows walks a
// snapshot: a walk with GetWindow ends early when another program's window
// goes meanwhile.
struct PopupSearch
{
    HWND engine;
    HWND found;
};

BOOL CALLBACK FindVisiblePopup(HWND w, LPARAM p)
{
    try
    {
        PopupSearch* f = reinterpret_cast<PopupSearch*>(p);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == ::GetCurrentProcessId() && w != f->engine && ::IsWindowVisible(w) &&
            (::GetWindowLongA(w, GWL_STYLE) & WS_POPUP))
        {
            f->found = w;
            return FALSE;
        }
    }
    catch (...)
    {
    }
    return TRUE;
}

} // namespace

TEST_P(BarWindow, StripControlsOfA300By150Client)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine, 300, 150));
    // Laid out as 320 x 200: the strip runs from 170 to 200.
    const struct
    {
        int id;
        int left, right;
        const char* text;
    } controls[] = {{3011, 4, 44, ""},        {3008, 44, 84, "Tag+"}, {3009, 84, 124, "导入"},
                    {3010, 124, 164, "导出"}, {3014, 216, 272, "0"},  {3013, 272, 300, "OK"}};
    for (const auto& c : controls)
    {
        bool present = !B().pie || (c.id != 3014 && c.id != 3013);
        ASSERT_EQ(present, ::GetDlgItem(engine.Chart(), c.id) != nullptr) << c.id;
        if (!present)
            continue;
        RECT rc = ChildRect(engine.Chart(), c.id);
        EXPECT_EQ(c.left, rc.left) << c.id;
        EXPECT_EQ(c.right, rc.right) << c.id;
        EXPECT_EQ(174, rc.top) << c.id;
        EXPECT_EQ(196, rc.bottom) << c.id;
        if (c.id != 3011)
        {
            EXPECT_EQ(c.text, ItemText(engine.Chart(), c.id)) << c.id;
        }
    }
}

TEST_P(BarWindow, TicksResolveWhatIsUnresolvedAndReadWhatIsResolved)
{
    // Not bound: nothing is sent.
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine, 400, 300, false));
        engine.AddTag("A", TT_FLOAT64, 1);
        Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}}));
        Tick(engine);
        EXPECT_TRUE(engine.m_requests.empty());
    }
    CTestEngine engine;
    ASSERT_TRUE(Open(engine, 400, 300, false));
    engine.AddTag("A", TT_FLOAT64, 1, std::string(39, 'u').c_str(), std::string(100, 'd').c_str());
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}, {"B", 255}}));
    ASSERT_TRUE(engine.Bind(engine.Engine()).Acked());

    // Disabled: nothing is sent.
    ::EnableWindow(engine.Chart(), FALSE);
    Tick(engine);
    EXPECT_TRUE(engine.m_requests.empty());
    ::EnableWindow(engine.Chart(), TRUE);

    // Two unresolved, of which the engine knows one.
    Tick(engine);
    auto info = Requests(engine, REQ_TAGGETATTR);
    ASSERT_EQ(2u, info.size());
    EXPECT_EQ(Names{"A"}, info[0]->names);
    EXPECT_EQ(1, info[0]->reqflag);
    EXPECT_EQ(Names{"B"}, info[1]->names);
    auto reads = Requests(engine, REQ_READREAL);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(Names{"A"}, reads[0]->names);
    EXPECT_EQ(std::vector<int>{1}, reads[0]->marks);
    // The resolution took the engine's type name, unit and description,
    // each cut to its field.
    std::vector<char> saved = Saved(engine);
    EXPECT_STREQ("float64", &saved[64 + 176]);
    EXPECT_EQ(std::string(15, 'u'), std::string(&saved[64 + 160]));
    EXPECT_EQ(std::string(79, 'd'), std::string(&saved[64 + 80]));

    // The unknown one is asked again; once known, both are read.
    engine.ClearLogs();
    Tick(engine);
    EXPECT_EQ(1, engine.CountRequests(REQ_TAGGETATTR));
    engine.AddTag("B", TT_INT32, 2);
    Tick(engine);
    engine.ClearLogs();
    Tick(engine);
    EXPECT_EQ(0, engine.CountRequests(REQ_TAGGETATTR));
    reads = Requests(engine, REQ_READREAL);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ((Names{"A", "B"}), reads[0]->names);

    // No tags: the value request still goes out, with count 0.
    CTestEngine empty;
    ASSERT_TRUE(Open(empty));
    Tick(empty);
    reads = Requests(empty, REQ_READREAL);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(0, reads[0]->count);
}

// The pixel that shows tag A's bar or sector in the fixtures below.
struct Probe
{
    int x, y;
};

TEST_P(BarWindow, FailedAndPartialReadsKeepTheValuesDrawn)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0);
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    EngineTag* a = engine.AddTag("A", TT_FLOAT64, B().pie ? 30 : 20);
    EngineTag* b = engine.AddTag("B", TT_FLOAT64, B().pie ? 10 : 80);
    Load(engine, Config(0xFFFFFF, 1, B().pie ? 0 : 50, {{"A", red}, {"B", green}}));
    Tick(engine);

    // Bar: A hangs from 135 to 238 in x 86-162, B rises from 135 to 32 in
    // x 200-276. Pie (radius 87 at 150, 150): A takes three quarters, B the
    // lower right quarter.
    const Probe aFirst = B().pie ? Probe{122, 178} : Probe{120, 150};
    const Probe bProbe = B().pie ? Probe{178, 178} : Probe{240, 80};
    CTestBitmap bmp(400, 300);
    bmp.PaintWindow(engine.Chart());
    bmp.SavePng(B().pie ? "pie_values.png" : "bar_values.png");
    EXPECT_EQ(red, bmp.Pixel(aFirst.x, aFirst.y));
    EXPECT_EQ(green, bmp.Pixel(bProbe.x, bProbe.y));

    // An unacknowledged read leaves everything as drawn.
    engine.m_mode = EngineMode::NoAck;
    a->value.value.f64 = B().pie ? 10 : 60;
    Tick(engine);
    bmp.PaintWindow(engine.Chart());
    EXPECT_EQ(red, bmp.Pixel(aFirst.x, aFirst.y));

    // A read that delivers A only: B keeps its value.
    engine.m_mode = EngineMode::Answer;
    b->name = "B-gone";
    Tick(engine);
    bmp.PaintWindow(engine.Chart());
    bmp.SavePng(B().pie ? "pie_partial.png" : "bar_partial.png");
    EXPECT_NE(red, bmp.Pixel(aFirst.x, aFirst.y)) << "A moved";
    EXPECT_EQ(green, bmp.Pixel(bProbe.x, bProbe.y)) << "B kept";
}

TEST_P(BarWindow, PlotPixelsOfTheFixtures)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0);
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    engine.AddTag("A", TT_FLOAT64, B().pie ? 30 : 20);
    engine.AddTag("B", TT_INT32, B().pie ? -10 : 80);
    Load(engine, Config(0xFFFFFF, 1, B().pie ? 0 : 50, {{"A", red}, {"B", green}}));
    Tick(engine);
    CTestBitmap bmp(400, 300);
    bmp.PaintWindow(engine.Chart());
    bmp.SavePng(B().pie ? "pie_fixture.png" : "bar_fixture.png");

    // Frames: plot (8, 8, 292, 262) in black on white, client black.
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(100, 8));
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(291, 100));
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(0, 150));
    // Legend swatches: the frame's mid grey left column, the colour inside.
    EXPECT_EQ(RGB(128, 128, 128), bmp.Pixel(296, 13));
    EXPECT_EQ(red, bmp.Pixel(300, 13));
    EXPECT_EQ(green, bmp.Pixel(300, 37));
    // The strip in the button face.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), bmp.Pixel(180, 285));
    if (!B().pie)
    {
        RECT a{87, 136, 161, 237}, b{201, 33, 275, 134};
        EXPECT_EQ((a.right - a.left) * (a.bottom - a.top), bmp.Count(a, red));
        EXPECT_EQ((b.right - b.left) * (b.bottom - b.top), bmp.Count(b, green));
        EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(100, 135)) << "zero line";
        EXPECT_EQ(RGB(255, 255, 255), bmp.Pixel(120, 100)) << "above the hanging bar";
    }
    else
    {
        EXPECT_EQ(red, bmp.Pixel(122, 122)) << "135 degrees";
        EXPECT_EQ(red, bmp.Pixel(122, 178)) << "225 degrees";
        EXPECT_EQ(green, bmp.Pixel(178, 178)) << "315 degrees";
        EXPECT_EQ(RGB(255, 255, 255), bmp.Pixel(150, 50)) << "outside the disc";
    }
}

TEST_P(BarWindow, LoadConfigTable)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    for (int i = 0; i < 33; ++i)
        engine.AddTag(("T" + std::to_string(i)).c_str(), TT_FLOAT64, i);

    // 33 records: the first 32, each resolved at once (bound).
    Load(engine, Config(0xFFFFFF, 1, 0, Named(33)));
    EXPECT_EQ(32, SavedCount(engine));
    EXPECT_EQ("T31", SavedName(engine, 31));
    EXPECT_EQ(32, engine.CountRequests(REQ_TAGGETATTR));

    // Shorter than a header: nothing changes.
    std::vector<char> shortBlob = Config(0x123456, 0, 9, {});
    engine.LoadConfig(shortBlob.data(), 63);
    EXPECT_EQ(32, SavedCount(engine));
    EXPECT_EQ(0xFFFFFFu, SavedU32(engine, 0));

    // A header and 100 bytes: the header only, and the controls follow it.
    std::vector<char> headerOnly = Config(0x00FF00, 0, 7.25, {});
    headerOnly.resize(164, 'x');
    Load(engine, headerOnly);
    EXPECT_EQ(32, SavedCount(engine));
    EXPECT_EQ(0x00FF00u, SavedU32(engine, 0));
    EXPECT_EQ(0u, SavedU32(engine, 4));
    EXPECT_EQ(7.25, SavedYZero(engine));
    if (!B().pie)
    {
        EXPECT_EQ("7.25", ItemText(engine.Chart(), 3014));
        // The strip's OK now applies the loaded value, not the one before.
        Command(engine, 3013);
        EXPECT_EQ(7.25, SavedYZero(engine));
    }
    CTestBitmap button(40, 22);
    button.PaintWindow(::GetDlgItem(engine.Chart(), 3011));
    EXPECT_GT(button.Count({6, 6, 20, 16}, RGB(0, 255, 0)), 0) << "colour button shows the background";

    // A Y zero that is not a number counts as 0.
    Load(engine, Config(0xFFFFFF, 1, std::numeric_limits<double>::quiet_NaN(), Named(1)));
    EXPECT_EQ(0.0, SavedYZero(engine));
    EXPECT_EQ(1, SavedCount(engine));
}

TEST_P(BarWindow, LoadConfigReadsTheLengthButNeverPastTheCapacity)
{
    // The block holds a header (background 0x123456) and three tags in every
    // row; the buffer's fields say how much of it the window may read.
    std::vector<char> block = Config(0x123456, 1, 0, Named(3));
    struct Case
    {
        const char* label;
        int capacity;
        int length;
        bool data;
        uint32_t background; // saved afterwards (0xFFFFFF: nothing was loaded)
        int tags;
    };
    const Case kCases[] = {
        {"length above the capacity: the capacity's two tags", 64 + 512, 64 + 768, true, 0x123456, 2},
        {"length below the capacity: the length's one tag", 64 + 768, 64 + 256, true, 0x123456, 1},
        {"capacity 0: nothing", 0, 64 + 768, true, 0xFFFFFF, 0},
        {"no data: nothing", 64 + 768, 64 + 768, false, 0xFFFFFF, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        PlugBuffer buffer = {c.capacity, c.length, 0, c.data ? block.data() : nullptr};
        EXPECT_EQ(0, engine.Command(REQ_PLUG_LOADCONFIG, &buffer).result);
        EXPECT_EQ(c.background, SavedU32(engine, 0));
        EXPECT_EQ(c.tags, SavedCount(engine));
    }
}

TEST_P(BarWindow, YZeroFromTheStripEdit)
{
    if (B().pie)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        Command(engine, 3013); // no such control: nothing happens
        EXPECT_EQ(0.0, SavedYZero(engine));
        return;
    }
    const struct
    {
        const char* text;
        double v;
    } cases[] = {{"12.5", 12.5}, {"abc", 0}, {"1e999", 0}, {"-3", -3}};
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    for (const auto& c : cases)
    {
        ::SetWindowTextA(::GetDlgItem(engine.Chart(), 3014), c.text);
        Command(engine, 3013);
        EXPECT_EQ(c.v, SavedYZero(engine)) << c.text;
    }
}

TEST_P(BarWindow, MouseOnTheLegend)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, {{"AB", 255}, {"CD", 0xFF00}}));

    // A click on a name opens nothing.
    {
        CModalDriver driver(1500);
        Click(engine, 318, 10);
        EXPECT_EQ(0, driver.Unexpected());
    }
    // A click on the second swatch opens its edit dialog; delete asks first.
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog, B().editCaption)
            .Do([&](HWND dlg) {
                EXPECT_EQ("CD", ItemText(dlg, B().editName));
                EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(dlg, B().editName), GWL_STYLE) & ES_READONLY);
            })
            .Click(B().editDelete);
        driver.Expect(ModalKind::MessageBox, "询问").Answer(IDYES);
        Click(engine, 300, 32 + 5);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ("是否要删除这个标签!", driver.Seen(1).text);
    }
    EXPECT_EQ(1, SavedCount(engine));
    EXPECT_EQ("AB", SavedName(engine, 0));

    // Hovering over a name shows its tip 20 pixels below the point, with
    // its three lines; moving away hides it.
    auto visibleTip = [&]() -> HWND {
        PopupSearch find = {engine.Engine(), nullptr};
        ::EnumWindows(FindVisiblePopup, reinterpret_cast<LPARAM>(&find));
        return find.found;
    };
    EXPECT_FALSE(visibleTip());
    ::SendMessageA(engine.Chart(), WM_MOUSEHOVER, 0, MAKELPARAM(36, 10)); // not on a name
    EXPECT_FALSE(visibleTip());
    ::SendMessageA(engine.Chart(), WM_MOUSEHOVER, 0, MAKELPARAM(318, 10));
    HWND tip = visibleTip();
    ASSERT_TRUE(tip);
    POINT at{318, 10};
    ::ClientToScreen(engine.Chart(), &at);
    RECT rc;
    ::GetWindowRect(tip, &rc);
    EXPECT_EQ(at.y + 20 + 2, rc.top);
    EXPECT_GE(rc.bottom - rc.top, 3 * 13) << "name, description and unit lines";
    ::SendMessageA(engine.Chart(), WM_MOUSEMOVE, 0, MAKELPARAM(318, 10));
    EXPECT_TRUE(visibleTip()) << "the point where it was shown";
    ::SendMessageA(engine.Chart(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
    EXPECT_FALSE(visibleTip());
}

TEST_P(BarWindow, SplitterFollowsThePointerWithinItsLimits)
{
    const struct
    {
        int x;
        int frameX; // the plot frame's right column afterwards
    } cases[] = {{201, 200}, {200, 291}, {391, 390}, {392, 291}};
    for (const auto& c : cases)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        ::SendMessageA(engine.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(292, 100));
        ::SendMessageA(engine.Chart(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, 100));
        ::SendMessageA(engine.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, 100));
        CTestBitmap bmp(400, 300);
        bmp.PaintWindow(engine.Chart());
        EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(c.frameX, 100)) << c.x;
        EXPECT_EQ(RGB(255, 255, 255), bmp.Pixel(c.frameX + 1, 100)) << c.x;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BarWindow, ::testing::ValuesIn(kBuilds), BuildName);
