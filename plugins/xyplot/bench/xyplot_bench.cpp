// XY plot benchmark (Windows, under Wine): the script round through
// WM_RUNCTRL_REQ (xy_setsize 8, eight xy_setdata of 3600 points, xy_dataend)
// with X ascending and descending, beside copying the same bytes; a paint of
// 7 curves x 3600 points with marks at 1920 x 1080 beside raw GDI Polyline
// calls of the same points and beside the same marks and lines drawn with
// raw GDI, one pen and brush per curve; a cursor-drag move (the event to the
// parent and the repaint). Medians of repeated runs; the last line is the
// paint over the marks floor.
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "benchtime.h"
#include "plugcall.h"
#include "rawmark.h"
#include "runctrl.h"
#include "testbitmap.h"
#include "xyplotcore.h"

namespace
{

using qntest::TimeMs;

std::string Beside(const char* file)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of("\\/") + 1) + file;
}

int g_events = 0;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_RUNCTRL_REQ)
    {
        if (t_runctrlreq* req = RunCtrlReceive(wParam, lParam))
        {
            ++g_events;
            req->status = RUNCTRL_ACK;
        }
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

// One call record: header, return entry, up to six arguments.
struct CCall
{
    PlugValue e[8] = {};
    CCall(uint16_t id, uint16_t count)
    {
        reinterpret_cast<PlugCall*>(e)->id = id;
        reinterpret_cast<PlugCall*>(e)->count = count;
    }
    CCall& Int(int k, int v)
    {
        e[k].type = PT_INT;
        e[k].value.i32 = v;
        return *this;
    }
    CCall& Ptr(int k, uint16_t type, const void* p)
    {
        e[k].type = type;
        e[k].value.ptr = const_cast<void*>(p);
        return *this;
    }
    int Send(HWND plot)
    {
        t_runctrlreq req = {};
        req.type = REQ_PLUG_CALL;
        req.params = e;
        RunCtrlSendReq(plot, req);
        return e[1].value.i32;
    }
};

COLORREF Colour(int g)
{
    return RGB(30 * g, 200 - 20 * g, 128);
}

int Mark(int g)
{
    return g % 4;
}

void ScriptRound(HWND plot, const std::vector<std::vector<float>>& series)
{
    CCall(0, 2).Int(2, 8).Send(plot);
    for (int g = 0; g < 8; ++g)
    {
        CCall call(1, 7);
        call.Int(2, g).Ptr(3, PT_PTR | PT_CHAR, g ? "curve" : "x").Int(5, g % 4);
        call.e[4].type = PT_UINT;
        call.e[4].value.u32 = RGB(30 * g, 200 - 20 * g, 128);
        call.Ptr(6, PT_PTR | PT_FLOAT, series[g].data()).Int(7, static_cast<int>(series[g].size())).Send(plot);
    }
    if (CCall(2, 1).Send(plot) != 1)
        fprintf(stderr, "xy_dataend refused\n");
}

std::vector<std::vector<float>> Series(bool descending)
{
    std::vector<std::vector<float>> s(8, std::vector<float>(3600));
    for (int i = 0; i < 3600; ++i)
    {
        s[0][i] = static_cast<float>(descending ? 3599 - i : i);
        const int k = descending ? 3599 - i : i;
        for (int g = 1; g < 8; ++g)
            s[g][i] = static_cast<float>(g * 100 + 80 * sin(k / (50.0 + g * 7)));
    }
    return s;
}

// The plot's pixel samples of the series in a window of w x h, by the same
// layout and mapping as the plug-in's.
std::vector<std::vector<POINT>> Samples(const std::vector<std::vector<float>>& series, int w, int h, RECT* plot)
{
    CXyPlotCore core;
    core.Layout({0, 0, w, h});
    core.SetDataSize(8);
    for (int g = 0; g < 8; ++g)
        core.SetData(g, g ? "curve" : "x", Colour(g), Mark(g), series[g].data(), static_cast<int>(series[g].size()));
    core.CommitData();
    *plot = core.m_rcPlot;
    std::vector<std::vector<POINT>> curves(8);
    for (int i = 0; i < core.GetSampleCount(); ++i)
    {
        const CDIDX* s = core.GetSample(i);
        for (int g = 1; g < 8; ++g)
            curves[g].push_back({s->x, s->y[g]});
    }
    return curves;
}

// The floor of the paint's curves: the same marks and line pieces, drawn a
// curve at a time with one pen and one brush each.
void MarksFloor(HDC dc, const std::vector<std::vector<POINT>>& curves, const RECT& p)
{
    const int r = 3;
    for (int g = 1; g < 8; ++g)
    {
        HPEN pen = ::CreatePen(PS_SOLID, 1, Colour(g));
        HBRUSH brush = ::CreateSolidBrush(Colour(g));
        HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
        bool drawn = false;
        POINT prev = {};
        for (const POINT& pt : curves[g])
        {
            const bool inside = pt.x >= p.left - 1 && pt.x < p.right + 1 && pt.y >= p.top - 1 && pt.y < p.bottom + 1;
            if (inside)
            {
                const int x = pt.x, y = pt.y;
                DrawRawMark(dc, Mark(g), x, y, r);
                if (drawn)
                {
                    ::MoveToEx(dc, x, y, nullptr);
                    ::LineTo(dc, prev.x, prev.y);
                }
            }
            drawn = inside;
            prev = pt;
        }
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }
    ::GdiFlush();
}

int Run()
{
    HMODULE dll = ::LoadLibraryA(Beside("qn_xyplot.dll").c_str());
    if (!dll)
    {
        fprintf(stderr, "qn_xyplot.dll not found beside the program\n");
        return 1;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "XyBenchParent";
    ::RegisterClassA(&wc);
    const int W = 1920, H = 1080;
    HWND parent = ::CreateWindowA("XyBenchParent", "", WS_POPUP, 0, 0, W, H, nullptr, nullptr, wc.hInstance, nullptr);
    HWND plot = ::CreateWindowA("qni_xyplot_4.0", "", WS_CHILD | WS_VISIBLE, 0, 0, W, H, parent,
                                reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    if (!plot)
    {
        fprintf(stderr, "no XY plot window\n");
        return 1;
    }

    const auto ascending = Series(false), descending = Series(true);
    std::vector<float> copy(8 * 3600);
    const double floor = TimeMs(201, [&] {
        for (int g = 0; g < 8; ++g)
            memcpy(copy.data() + g * 3600, ascending[g].data(), 3600 * sizeof(float));
    });
    const double up = TimeMs(41, [&] { ScriptRound(plot, ascending); });
    const double down = TimeMs(41, [&] { ScriptRound(plot, descending); });
    printf("script round, X ascending:  %.3f ms (%.0fx copying its %u bytes, %.4f ms)\n", up, up / floor,
           8u * 3600u * 4u, floor);
    printf("script round, X descending: %.3f ms (%.2fx ascending)\n", down, down / up);

    qntest::CTestBitmap dib(W, H);
    ScriptRound(plot, ascending);
    const double paint = TimeMs(11, [&] {
        ::SendMessageA(plot, WM_PAINT, reinterpret_cast<WPARAM>(dib.Dc()), 0);
        ::GdiFlush();
    });
    // The floor: the same points as seven raw Polylines in the plot's pixel
    // space, one pen each.
    std::vector<std::vector<POINT>> lines(7, std::vector<POINT>(3600));
    for (int g = 0; g < 7; ++g)
        for (int i = 0; i < 3600; ++i)
            lines[g][i] = {25 + i * 1870 / 3600, 1044 - static_cast<LONG>((ascending[g + 1][i] - 20) * 1000 / 780)};
    const double poly = TimeMs(11, [&] {
        for (int g = 0; g < 7; ++g)
        {
            HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(30 * g, 0, 0));
            HGDIOBJ old = ::SelectObject(dib.Dc(), pen);
            ::Polyline(dib.Dc(), lines[g].data(), 3600);
            ::SelectObject(dib.Dc(), old);
            ::DeleteObject(pen);
        }
        ::GdiFlush();
    });
    RECT rcPlot;
    const auto curves = Samples(ascending, W, H, &rcPlot);
    const double marks = TimeMs(11, [&] { MarksFloor(dib.Dc(), curves, rcPlot); });
    printf("paint 7 x 3600 with marks at %dx%d: %.1f ms (%.0fx seven raw Polylines, %.2f ms; %.2fx the same marks "
           "and lines with one pen and brush per curve, %.1f ms)\n",
           W, H, paint, paint / poly, poly, paint / marks, marks);

    // A cursor pulled out of the left edge, then moved: each move sends the
    // event and repaints.
    ::SendMessageA(plot, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 500));
    int x = 100;
    g_events = 0;
    const double move = TimeMs(11, [&] {
        ::SendMessageA(plot, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 500));
        ::SendMessageA(plot, WM_PAINT, reinterpret_cast<WPARAM>(dib.Dc()), 0);
        ::GdiFlush();
        x += 37;
    });
    ::SendMessageA(plot, WM_LBUTTONUP, 0, MAKELPARAM(x, 500));
    printf("cursor drag move (event and paint): %.1f ms (%.2fx a paint, %.2fx the marks floor), %d events\n", move,
           move / paint, move / marks, g_events);
    ::DestroyWindow(parent);
    ::FreeLibrary(dll);
    printf("paint_ratio=%.2f\n", paint / marks);
    return 0;
}

} // namespace

int main()
{
    try
    {
        return Run();
    }
    catch (...)
    {
        return 1;
    }
}
