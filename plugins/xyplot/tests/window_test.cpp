// qn_xyplot.dll under Wine, driven as the engine drives it: interface calls,
// the event, the description, configuration commands, menu and dialog,
// cursors with the mouse and the window's pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modaldriver.h"
#include "plugexports.h"
#include "testbitmap.h"
#include "testengine.h"
#include "xycall.h"

using namespace qntest;

namespace
{

const char kPlugin[] = "qn_xyplot.dll";
const char kClass[] = "qni_xyplot_4.0";

std::vector<float> Ramp(int n, float from, float step)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + step * static_cast<float>(i));
    return v;
}

std::string SavedText(CTestEngine& engine)
{
    std::vector<char> bytes;
    engine.SaveConfig(4096, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(XyPlotWindow, CallValidation)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    const struct
    {
        uint16_t id, count;
        int result;
    } kCases[] = {
        {8, 2, PLUG_NOINTERFACE}, {0xFFFF, 0, PLUG_NOINTERFACE}, {0, 1, PLUG_BADARGCOUNT}, {0, 3, PLUG_BADARGCOUNT},
        {1, 6, PLUG_BADARGCOUNT}, {3, 7, PLUG_BADARGCOUNT},      {4, 2, PLUG_BADARGCOUNT}, {5, 1, PLUG_BADARGCOUNT},
        {6, 2, PLUG_BADARGCOUNT}, {7, 3, PLUG_BADARGCOUNT},      {2, 5, PLUG_OK},          {7, 2, PLUG_OK},
    };
    for (auto& c : kCases)
    {
        CXyCall call(c.id, c.count);
        EXPECT_EQ(c.result, call.Send(engine)) << c.id << "/" << c.count;
        if (c.result != PLUG_OK)
        {
            EXPECT_EQ(0xEE, call.Ret().type) << "nothing written for " << c.id;
        }
    }
    // xy_dataend without a return entry writes none.
    CXyCall bare(2, 0);
    EXPECT_EQ(PLUG_OK, bare.Send(engine));
    EXPECT_EQ(0xEE, bare.Ret().type);
}

TEST(XyPlotWindow, CommitSemantics)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    // Only one group with points: refused, and published as 0.
    EXPECT_EQ(0, SetSeries(engine, {{}, {1, 2, 3}}));
    // Group 0 empty: the former groups 1 and 2 make the plot.
    EXPECT_EQ(1, SetSeries(engine, {{}, {1, 2, 3}, {4, 5, 6}}));
    // A second xy_dataend has nothing new.
    CXyCall again(2, 1);
    again.Send(engine);
    EXPECT_EQ(PT_INT, again.Ret().type);
    EXPECT_EQ(0, again.Ret().value.i32);
    // 5000 points are cut to 3600.
    EXPECT_EQ(1, SetSeries(engine, {Ramp(5000, 0, 1), Ramp(5000, 0, 2)}));
    // xy_setsize above 8 and xy_setdata out of range.
    CXyCall big(0, 2);
    big.Int(2, 9).Send(engine);
    EXPECT_EQ(0, big.Ret().value.i32);
    CXyCall bad(1, 7);
    bad.Int(2, 5).Ptr(3, "x").UInt(4, 0).Int(5, 0).Ptr(6, nullptr).Int(7, 3).Send(engine);
    EXPECT_EQ(0, bad.Ret().value.i32);
    // A null array is size 0: accepted, and the group stays empty.
    CXyCall null(1, 7);
    null.Int(2, 0).Ptr(3, "x").UInt(4, 0).Int(5, 0).Ptr(6, nullptr).Int(7, 3).Send(engine);
    EXPECT_EQ(1, null.Ret().value.i32);
}

TEST(XyPlotWindow, TitleAndViewFlags)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    CXyCall set(5, 2);
    set.Ptr(2, "ABCD").Send(engine);
    EXPECT_EQ(1, set.Ret().value.i32);
    const struct
    {
        int size;
        int result;
        const char* text;
    } kCases[] = {{4, 0, ""}, {5, 1, "ABCD"}, {1, 0, ""}, {0, 0, "#"}, {-3, 0, "#"}};
    for (auto& c : kCases)
    {
        char buf[8] = "#";
        CXyCall get(4, 3);
        get.Ptr(2, buf).Int(3, c.size).Send(engine);
        EXPECT_EQ(PT_INT, get.Ret().type);
        EXPECT_EQ(c.result, get.Ret().value.i32) << c.size;
        EXPECT_STREQ(c.text, buf) << c.size;
    }
    CXyCall nullBuf(4, 3);
    nullBuf.Ptr(2, nullptr).Int(3, 100).Send(engine);
    EXPECT_EQ(0, nullBuf.Ret().value.i32);
    CXyCall nullTitle(5, 2);
    nullTitle.Ptr(2, nullptr).Send(engine);
    char buf[4] = "#";
    CXyCall get(4, 3);
    get.Ptr(2, buf).Int(3, 4).Send(engine);
    EXPECT_EQ(1, get.Ret().value.i32);
    EXPECT_STREQ("", buf);

    for (int index : {0, 1, 2, 3, 4, 5, 6})
    {
        CXyCall off(6, 3);
        off.Int(2, index).Int(3, 0).Send(engine);
        EXPECT_EQ(index < 6 ? 1 : 0, off.Ret().value.i32) << index;
        CXyCall read(7, 2);
        read.Int(2, index).Send(engine);
        EXPECT_EQ(0, read.Ret().value.i32) << index;
    }
    CXyCall on(6, 3);
    on.Int(2, 5).Int(3, -7).Send(engine);
    CXyCall read(7, 2);
    read.Int(2, 5).Send(engine);
    EXPECT_EQ(1, read.Ret().value.i32);
}

// A parent window that notes the MOUSEMOVE events and may destroy the plot
// inside the send.
struct CEventSink
{
    std::vector<t_runctrlreq> requests;
    std::vector<std::vector<int>> args;
    std::vector<uint16_t> argTypes, counts;
    bool destroyChild = false;
    HWND child = nullptr;

    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CEventSink*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (self && msg == WM_RUNCTRL_REQ)
        {
            t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
            if (req && req->type == REQ_PLUG_EVENT)
            {
                self->requests.push_back(*req);
                const PlugCall* call = static_cast<const PlugCall*>(req->params);
                self->counts.push_back(call->count);
                self->argTypes.push_back(call->Entry(1)->type);
                const int* v = static_cast<const int*>(call->Entry(1)->value.ptr);
                self->args.push_back({v[0], v[1], v[2]});
                if (self->destroyChild)
                    ::DestroyWindow(self->child);
            }
            return 0;
        }
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }
};

TEST(XyPlotWindow, MouseMoveEvent)
{
    HMODULE dll = ::LoadLibraryA(BesideTestProgram(kPlugin).c_str());
    ASSERT_NE(nullptr, dll);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CEventSink::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "XyEventSink";
    ::RegisterClassA(&wc);
    CEventSink sink;
    HWND parent = ::CreateWindowA("XyEventSink", "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ::SetWindowLongPtrA(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sink));
    sink.child = ::CreateWindowA(kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent,
                                 reinterpret_cast<HMENU>(1234), nullptr, nullptr);
    ASSERT_NE(nullptr, sink.child);

    // Without committed data the event still goes out.
    ::SendMessageA(sink.child, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(17, 23));
    ASSERT_EQ(1u, sink.requests.size());
    const t_runctrlreq& req = sink.requests[0];
    EXPECT_EQ(static_cast<uint32_t>(REQ_PLUG_EVENT), req.type);
    EXPECT_EQ(0, static_cast<int>(req.param1));
    EXPECT_EQ(1234, static_cast<int>(req.param2));
    EXPECT_EQ(1234, static_cast<int>(req.param3));
    EXPECT_EQ(0u, req.status);
    EXPECT_EQ(0u, sink.counts[0]);
    EXPECT_EQ(PT_PTR | PT_INT, sink.argTypes[0]);
    EXPECT_EQ((std::vector<int>{17, 23, MK_LBUTTON | MK_SHIFT}), sink.args[0]);

    // The parent destroys the plot inside the send: the handler stops there.
    sink.destroyChild = true;
    ::SendMessageA(sink.child, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    EXPECT_EQ(2u, sink.requests.size());
    EXPECT_FALSE(::IsWindow(sink.child));

    // A plot without a parent sends nothing and goes on.
    HWND alone = ::CreateWindowA(kClass, "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, alone);
    ::SendMessageA(alone, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    EXPECT_EQ(2u, sink.requests.size());
    EXPECT_TRUE(::IsWindow(alone));
    ::DestroyWindow(alone);
    ::DestroyWindow(parent);
    ::FreeLibrary(dll);
}

// The description through the exports, as modpeek and the engine read it.
TEST(XyPlotWindow, DescriptionBytes)
{
    HMODULE dll = ::LoadLibraryA(BesideTestProgram(kPlugin).c_str());
    ASSERT_NE(nullptr, dll);
    PlugExports ex = {};
    ASSERT_TRUE(PlugBindExports(dll, &ex));
    const unsigned char challenge[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(PlugHandshakeCheck(ex.checkPlugIn, challenge));
    PlugInfo info;
    memset(&info, 0, sizeof info);
    ex.getPlugInfo(&info);
    EXPECT_EQ(0x0400, info.version);
    EXPECT_EQ(8, info.interfaceCount);
    EXPECT_EQ(1, info.eventCount);
    EXPECT_EQ(1, info.enumCount);
    EXPECT_STREQ(kClass, info.objectName);
    EXPECT_STREQ("  ", info.developer);
    EXPECT_STREQ("Quenor xy_plot插件v4.0", info.description);

    std::vector<InterfaceInfo> recs(9);
    memset(recs.data(), 0, recs.size() * sizeof(InterfaceInfo));
    EXPECT_EQ(0, ex.getInterfaceInfos(recs.data(), 0));
    EXPECT_EQ(7, ex.getInterfaceInfos(recs.data(), 7));
    EXPECT_EQ(7, recs[6].header.id);
    EXPECT_STREQ("GetViewFlag", recs[6].header.name);
    EXPECT_EQ(0, recs[7].header.count);
    EXPECT_EQ(8, ex.getInterfaceInfos(recs.data(), 9));
    EXPECT_EQ(6, recs[7].header.id);
    EXPECT_STREQ("SetViewFlag", recs[7].header.name);
    EXPECT_EQ(0, recs[8].header.count);
    const int kCounts[] = {2, 7, 1, 6, 3, 2, 2, 3};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(kCounts[i], recs[i].header.count) << i;
        EXPECT_EQ(PT_INT, recs[i].ret.type) << i;
        EXPECT_STREQ("", recs[i].ret.name) << i;
    }
    const ParamInfo* setData = recs[1].params;
    const uint16_t kTypes[] = {PT_INT, 16, PT_UINT, PT_INT, 22, PT_INT};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(kTypes[k], setData[k].type) << k;
    EXPECT_STREQ("pfvals", setData[4].name);
    EXPECT_EQ(PT_FLOAT, recs[3].params[3].type);
    EXPECT_STREQ(" true: 显示; false: 隐藏", recs[7].params[1].description);
    const char kFlags[] = "\r\n      0:网格\r\n      1:PLOT连线\r\n      2:标签名\r\n      3:标题\r\n      4:Y轴值"
                          "\r\n      5:过滤X轴重复点";
    EXPECT_STREQ(kFlags, recs[6].params[0].description);
    EXPECT_STREQ(kFlags, recs[7].params[0].description);

    EventInfo ev[2];
    memset(ev, 0, sizeof ev);
    EXPECT_EQ(0, ex.getEventInfos(ev, -1));
    EXPECT_EQ(1, ex.getEventInfos(ev, 2));
    EXPECT_EQ(0, ev[0].id);
    EXPECT_EQ(20, ev[0].argType);
    EXPECT_STREQ("MOUSEMOVE", ev[0].name);
    EXPECT_NE(nullptr, strstr(ev[0].description, "int数组，i[0]"));
    EnumInfo en;
    memset(&en, 0, sizeof en);
    EXPECT_EQ(1, ex.getEnumInfos(&en, 5));
    EXPECT_EQ(4, en.header.count);
    EXPECT_STREQ("MARKTYPE", en.header.name);
    EXPECT_EQ(3, en.items[3].value);
    EXPECT_STREQ("MK_XCHAR", en.items[3].name);
    EXPECT_STREQ("■,实心举行", en.items[2].description);
    ::FreeLibrary(dll);
}

TEST(XyPlotWindow, ConfigurationCommands)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    int size = 0;
    EXPECT_EQ(0, engine.ConfigSize(&size).result);
    EXPECT_EQ(55, size);
    std::vector<char> bytes;
    EXPECT_EQ(1, engine.SaveConfig(54, &bytes).result);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(0, engine.SaveConfig(55, &bytes).result);
    EXPECT_EQ(55u, bytes.size());
    EXPECT_EQ('\n', bytes.back());

    // Length 0 changes nothing.
    EXPECT_EQ(0, engine.LoadConfig("T\t", 0).result);
    EXPECT_EQ(55u, SavedText(engine).size());
    // Title off and tag name off, shown at once: the plot's frame moves up.
    const char text[] = "新标题\tAuto\tAuto\t0\t1\t1\t0\t0\t1\t255\t0\tAuto\tAuto\t\n";
    EXPECT_EQ(0, engine.LoadConfig(text, static_cast<int>(strlen(text))).result);
    EXPECT_EQ(text, SavedText(engine));
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    // Background red, plot frame in its inverse (cyan) at y = 19.
    EXPECT_EQ(RGB(255, 0, 0), bmp.Pixel(300, 100));
    EXPECT_EQ(RGB(0, 255, 255), bmp.Pixel(300, 19));
    bmp.SavePng("xyplot_loaded_config.png");
}

TEST(XyPlotWindow, BackgroundFromTheColourDialog)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    // The swatch starts with the stored background and takes the chosen one.
    CModalDriver driver;
    COLORREF swatch = 0;
    driver.Expect(ModalKind::Dialog, "属性").Click(8002);
    driver.Expect(ModalKind::ColorDialog).SetColor(RGB(10, 20, 30)).Click(IDOK);
    driver.Expect(ModalKind::Dialog, "属性")
        .Do([&](HWND dlg) {
            HWND item = ::GetDlgItem(dlg, 8001);
            RECT rc;
            ::GetClientRect(item, &rc);
            CTestBitmap bmp(rc.right, rc.bottom);
            ::SendMessageA(item, WM_PAINT, reinterpret_cast<WPARAM>(bmp.Dc()), 0);
            swatch = bmp.Pixel(rc.right / 2, rc.bottom / 2);
        })
        .Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(RGB(10, 20, 30), swatch);
    EXPECT_NE(std::string::npos, SavedText(engine).find("\t1971210\t"));
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    EXPECT_EQ(RGB(10, 20, 30), bmp.Pixel(300, 200));
}

TEST(XyPlotWindow, PictureClosedUnderTheDialog)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    // The dialog has no owner: the engine may close the picture meanwhile.
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性").Do([&](HWND) { engine.DestroyChart(); }).Click(IDOK);
    CommandResult r = engine.Properties();
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_TRUE(r.Acked());
    EXPECT_EQ(1, r.result); // nothing was changed: the window is gone
    EXPECT_FALSE(engine.ChartAlive());
}

TEST(XyPlotWindow, LoadConfigReadsAtMostTheCapacity)
{
    char bytes[] = "ABC\tDEF\tGHI\t";
    struct Case
    {
        const char* label;
        int capacity;
        int length;
        bool data;
        const char* start; // of the saved text; null: nothing was loaded
    };
    const Case kCases[] = {
        {"length above the capacity: the capacity's bytes", 4, 100, true, "ABC\tAuto\tAuto\t"},
        {"length below the capacity: the length's bytes", 12, 4, true, "ABC\tAuto\tAuto\t"},
        {"capacity 0: nothing", 0, 12, true, nullptr},
        {"no data: nothing", 12, 12, false, nullptr},
        {"no data and capacity 0: nothing", 0, 10, false, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
        const std::string before = SavedText(engine);
        PlugBuffer buf = {c.capacity, c.length, 0, c.data ? bytes : nullptr};
        EXPECT_EQ(0, engine.Command(REQ_PLUG_LOADCONFIG, &buf).result);
        const std::string after = SavedText(engine);
        if (c.start)
            EXPECT_EQ(0u, after.find(c.start));
        else
            EXPECT_EQ(before, after);
        int size = -1;
        engine.ConfigSize(&size);
        EXPECT_EQ(static_cast<int>(after.size()), size);
    }
}

// Curve pixels in the left third of the plot, upper and lower half.
std::pair<int, int> LeftEnd(CTestEngine& engine, COLORREF colour, const char* png)
{
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    bmp.SavePng(png);
    return {bmp.Count({26, 44, 200, 200}, colour), bmp.Count({26, 200, 200, 363}, colour)};
}

TEST(XyPlotWindow, TimeAxisSwitch)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    const COLORREF red = RGB(255, 0, 0);
    // Descending X, numeric: sorted, so the left end holds y = 3 (high).
    ASSERT_EQ(1, SetSeries(engine, {{3000, 2000, 1000}, {1, 2, 3}}, "X", red));
    auto numeric = LeftEnd(engine, red, "xyplot_numeric_descending.png");
    EXPECT_GT(numeric.first, numeric.second);
    // The same stamps as a time axis: kept in order on a reversed axis, so
    // the left end holds y = 1 (low).
    const int32_t stamps[] = {3000, 2000, 1000};
    const float ys[] = {1, 2, 3};
    CXyCall(0, 2).Int(2, 2).Send(engine);
    CXyCall(1, 7)
        .Int(2, 0)
        .Ptr(3, "时间")
        .UInt(4, 0)
        .Int(5, 0)
        .Ptr(6, stamps, PT_PTR | PT_FLOAT)
        .Int(7, 3)
        .Send(engine);
    CXyCall(1, 7).Int(2, 1).Ptr(3, "y").UInt(4, red).Int(5, 0).Ptr(6, ys, PT_PTR | PT_FLOAT).Int(7, 3).Send(engine);
    CXyCall end(2, 1);
    end.Send(engine);
    ASSERT_EQ(1, end.Ret().value.i32);
    auto time = LeftEnd(engine, red, "xyplot_time_descending.png");
    EXPECT_LT(time.first, time.second);
    // Renamed by a new xy_setdata for group 0: numeric again.
    ASSERT_EQ(1, SetSeries(engine, {{3000, 2000, 1000}, {1, 2, 3}}, "X", red));
    auto again = LeftEnd(engine, red, "xyplot_numeric_again.png");
    EXPECT_GT(again.first, again.second);
}

TEST(XyPlotWindow, EmptyPlotPicture)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    EXPECT_EQ(RGB(255, 255, 255), bmp.Pixel(300, 200));
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(0, 0));                          // window frame
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(300, 43));                       // plot frame top
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(25, 200));                       // plot frame left
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(574, 200));                      // plot frame right
    EXPECT_GT(bmp.Count({26, 44, 574, 363}, RGB(128, 128, 128)), 100); // dotted grid
    bmp.SavePng("xyplot_empty.png");
}

TEST(XyPlotWindow, CurvesWithMarks)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    ASSERT_EQ(1, SetSeries(engine, {Ramp(11, 0, 1), Ramp(11, 0, 1)}, "X", RGB(255, 0, 0), 2));
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    // Squares of the marks and the rising line between them.
    EXPECT_GT(bmp.Count({26, 44, 574, 363}, RGB(255, 0, 0)), 200);
    // The legend row under the title.
    EXPECT_GT(bmp.Count({25, 25, 300, 43}, RGB(255, 0, 0)), 5);
    bmp.SavePng("xyplot_curve.png");

    // Lines off: only the marks.
    CXyCall(6, 3).Int(2, 1).Int(3, 0).Send(engine);
    CTestBitmap marks(600, 400);
    marks.PaintWindow(engine.Chart());
    EXPECT_LT(marks.Count({26, 44, 574, 363}, RGB(255, 0, 0)), bmp.Count({26, 44, 574, 363}, RGB(255, 0, 0)));
    marks.SavePng("xyplot_marks_only.png");
}

TEST(XyPlotWindow, TinyWindowsPaint)
{
    for (int size : {1, 30, 59, 119, 200})
    {
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, size, size));
        SetSeries(engine, {{1, 2}, {3, 4}});
        CTestBitmap bmp(size, size);
        bmp.PaintWindow(engine.Chart());
        // The whole client area came from the picture: no fill colour left.
        EXPECT_EQ(0, bmp.Count({0, 0, size, size}, RGB(255, 0, 255))) << size;
        EXPECT_TRUE(engine.ChartAlive());
    }
}

TEST(XyPlotWindow, MenuAndDialog)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    ASSERT_EQ(1, SetSeries(engine, {Ramp(11, 0, 1), Ramp(11, 0, 1)}));
    POINT pt = {100, 100};
    ::ClientToScreen(engine.Chart(), &pt);

    // The menu's texts, then "设置" with the dialog confirmed: relayout at once.
    CModalDriver driver;
    driver.Expect(ModalKind::Menu).Choose(32771);
    driver.Expect(ModalKind::Dialog, "属性").Check(8007, false).Type(8000, "菜单改").Click(IDOK);
    ::SendMessageA(engine.Chart(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(engine.Chart()), MAKELPARAM(pt.x, pt.y));
    ASSERT_TRUE(driver.WaitDone());
    EXPECT_TRUE(driver.Failures().empty());
    ASSERT_GE(driver.Seen(0).items.size(), 2u);
    EXPECT_EQ("设置\t...", driver.Seen(0).items[0]);
    EXPECT_EQ("最大化/还原", driver.Seen(0).items[1]);
    std::string saved = SavedText(engine);
    EXPECT_EQ(0u, saved.find("菜单改\t"));
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(engine.Chart());
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(300, 22)); // no title: the plot starts at 22
}

TEST(XyPlotWindow, DialogRoundThroughTheEngine)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    const char text[] = "T\tAuto\tAuto\t0\t1\t1\t1\t1\t1\t16777215\t0\tAuto\tAuto\t\n";
    engine.LoadConfig(text, static_cast<int>(strlen(text)));

    // Limits checked in order; each refusal keeps the dialog open with the
    // user's input, so the next step finds the same dialog again.
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性").Type(8006, "1e5").Type(8009, "x").Type(8005, "--1").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "属性").Type(8006, "10").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "属性").Type(8009, "-1.5").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "属性").Type(8005, "20").Type(8008, "a").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "属性").Type(8008, "auto").Click(8004).Click(IDOK);
    CommandResult r = engine.Properties();
    for (auto& f : driver.Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(0, driver.Unexpected());
    EXPECT_EQ(0, r.result);
    EXPECT_EQ("Y轴最大值填写错误!", driver.Seen(1).text);
    EXPECT_EQ("Y轴最小值填写错误!", driver.Seen(3).text);
    EXPECT_EQ("X轴最大值填写错误!", driver.Seen(5).text);
    EXPECT_EQ("X轴最小值填写错误!", driver.Seen(7).text);
    // "多Y轴" made the Y limits "Auto" again.
    EXPECT_EQ("T\tAuto\tAuto\t1\t1\t1\t1\t1\t1\t16777215\t0\t20\tauto\t\n", SavedText(engine));

    // Cancel changes nothing.
    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, "属性").Type(8000, "不要").Cancel();
    EXPECT_EQ(1, engine.Properties().result);
    EXPECT_TRUE(cancel.Failures().empty());
    EXPECT_EQ(0u, SavedText(engine).find("T\t"));
}

TEST(XyPlotWindow, StoredAxisModeTwoKeptByTheDialog)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400));
    const char text[] = "T\tAuto\tAuto\t2\t1\t1\t1\t1\t1\t16777215\t0\tAuto\tAuto\t\n";
    engine.LoadConfig(text, static_cast<int>(strlen(text)));
    // Neither radio button shows mode 2; it counts as multiple Y axes.
    LRESULT single = -1, multi = -1;
    BOOL yMax = TRUE, yMin = TRUE;
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性")
        .Do([&](HWND dlg) {
            single = ::SendDlgItemMessageA(dlg, 8003, BM_GETCHECK, 0, 0);
            multi = ::SendDlgItemMessageA(dlg, 8004, BM_GETCHECK, 0, 0);
            yMax = ::IsWindowEnabled(::GetDlgItem(dlg, 8006));
            yMin = ::IsWindowEnabled(::GetDlgItem(dlg, 8009));
        })
        .Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    for (auto& f : driver.Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(BST_UNCHECKED, single);
    EXPECT_EQ(BST_UNCHECKED, multi);
    EXPECT_FALSE(yMax);
    EXPECT_FALSE(yMin);
    EXPECT_EQ(text, SavedText(engine));
}

} // namespace

namespace
{

HCURSOR ClassPointer(HWND hWnd)
{
    return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(hWnd, GCLP_HCURSOR));
}

void Mouse(HWND hWnd, UINT msg, int x, int y, WPARAM keys = 0)
{
    ::SendMessageA(hWnd, msg, keys, MAKELPARAM(x, y));
}

TEST(XyPlotWindow, CursorWithTheMouse)
{
    CTestEngine engine;
    ASSERT_TRUE(engine.Open(kPlugin, kClass, 600, 400)); // plot 25..575 x 43..364
    HWND chart = engine.Chart();
    // Without data the mouse does nothing (but the event still goes out).
    Mouse(chart, WM_MOUSEMOVE, 25, 200);
    EXPECT_EQ(1u, engine.m_events.size());
    ASSERT_EQ(1, SetSeries(engine, {Ramp(11, 0, 1), Ramp(11, 0, 1)}));

    const HCURSOR sizewe = ::LoadCursor(nullptr, IDC_SIZEWE), arrow = ::LoadCursor(nullptr, IDC_ARROW);
    Mouse(chart, WM_MOUSEMOVE, 26, 200);
    EXPECT_EQ(sizewe, ClassPointer(chart)); // an edge zone with a cursor free
    Mouse(chart, WM_MOUSEMOVE, 300, 200);
    EXPECT_EQ(arrow, ClassPointer(chart));

    // Pulled out of the left edge: the mouse is captured while it is dragged.
    Mouse(chart, WM_LBUTTONDOWN, 25, 200, MK_LBUTTON);
    EXPECT_EQ(chart, ::GetCapture());
    Mouse(chart, WM_MOUSEMOVE, 250, 200, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, 250, 200);
    EXPECT_EQ(nullptr, ::GetCapture());
    CTestBitmap bmp(600, 400);
    bmp.PaintWindow(chart);
    bmp.SavePng("xyplot_window_cursor.png");
    // The cursor landed on the sample at x = 250 (value 4, the axis runs
    // from -0.5 to 10.5): its guide down to the axis.
    EXPECT_EQ(RGB(0, 0, 0), bmp.Pixel(250, 360));
    Mouse(chart, WM_MOUSEMOVE, 250, 200);
    EXPECT_EQ(sizewe, ClassPointer(chart)); // over a placed cursor

    // Grabbed again and released outside the window: it is free again.
    Mouse(chart, WM_LBUTTONDOWN, 249, 200, MK_LBUTTON);
    Mouse(chart, WM_MOUSEMOVE, 700, 200, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, 700, 200);
    CTestBitmap after(600, 400);
    after.PaintWindow(chart);
    EXPECT_NE(RGB(0, 0, 0), after.Pixel(250, 360));

    // A lost capture drops the dragged cursor where it was last.
    Mouse(chart, WM_LBUTTONDOWN, 575, 200, MK_LBUTTON);
    Mouse(chart, WM_MOUSEMOVE, 340, 200, MK_LBUTTON);
    ::ReleaseCapture();
    CTestBitmap dropped(600, 400);
    dropped.PaintWindow(chart);
    EXPECT_EQ(RGB(0, 0, 0), dropped.Pixel(350, 360)); // the sample at x = 350 (value 6)
}

TEST(XyPlotWindow, SoakLoadWindowFree)
{
    // The frame's load/free cycle for this plug-in: the class goes with the
    // library, and nothing of it stays behind.
    for (int i = 0; i < 50; ++i)
    {
        CTestEngine engine;
        ASSERT_TRUE(engine.Open(kPlugin, kClass, 300, 200)) << i;
        ASSERT_EQ(1, SetSeries(engine, {{1, 2, 3}, {4, 5, 6}})) << i;
        CTestBitmap bmp(300, 200);
        bmp.PaintWindow(engine.Chart());
    }
    WNDCLASSA wc;
    EXPECT_FALSE(::GetClassInfoA(nullptr, kClass, &wc));
}

} // namespace
