// Trend benchmark (Windows, under Wine): qn_trend.dll in the chart test
// harness with 32 full pens (5632 samples each) on a 1900-pixel plot.
// Medians of repeated runs of: the window's paint into a memory bitmap,
// beside the floor of one raw GDI Polyline per pen through the same points
// into a bitmap of the same size; the points alone; a pan step (a move with
// the left button held, which reads the history of every pen through the
// harness, and the paint it asks for); the paint of a window without pens.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include "benchtime.h"
#include "testbitmap.h"
#include "testengine.h"
#include "trendbenchdata.h"

namespace
{

using namespace trendbench;
using qntest::TimeMs;

std::vector<char> Config()
{
    std::vector<char> bytes(ChartConfigSize(kPens), 0);
    ChartHeader* h = reinterpret_cast<ChartHeader*>(bytes.data());
    h->background = 0xFFFFFF;
    h->grid = 1;
    h->trend.span = static_cast<uint32_t>(kSpan);
    for (int p = 0; p < kPens; ++p)
    {
        const PlugTagRecord r = Record(p);
        memcpy(bytes.data() + CHART_HEADER_SIZE + CHART_RECORD_SIZE * p, &r, sizeof r);
    }
    return bytes;
}

// Positions the window at kStart through the start edit and the apply
// button, as a user would; the apply reads every pen's history.
bool Position(qntest::CTestEngine& engine)
{
    const time_t t = static_cast<time_t>(kStart);
    const struct tm* local = localtime(&t);
    char text[64];
    snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
             local->tm_hour, local->tm_min, local->tm_sec);
    HWND chart = engine.Chart();
    ::SetWindowTextA(::GetDlgItem(chart, 3003), text);
    ::SendMessageA(chart, WM_COMMAND, MAKEWPARAM(3006, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(chart, 3006)));
    const int reads = engine.CountRequests(REQ_READHIS);
    return reads >= kPens && engine.m_requests.back().start == kStart * 10;
}

int Run()
{
    // The start text is read in the local time of the window's C library.
    _putenv("TZ=CST-8");
    _tzset();
    qntest::CTestEngine engine;
    if (!engine.Open("qn_trend.dll", "qn_trend_4.0", kClientWidth, kClientHeight))
    {
        fprintf(stderr, "qn_trend.dll not found beside the program, or no window\n");
        return 1;
    }
    ::KillTimer(engine.Chart(), 1); // no real-time reads between the runs
    for (int p = 0; p < kPens; ++p)
    {
        char name[16];
        snprintf(name, sizeof name, "P%d", p);
        qntest::EngineTag* tag = engine.AddTag(name, TT_FLOAT64, 0);
        for (int i = 0; i < TREND_MAX_SAMPLES; ++i)
            tag->history.push_back(Sample(p, i));
    }
    const std::vector<char> config = Config();
    engine.LoadConfig(config.data(), static_cast<int>(config.size()));
    if (!Position(engine))
    {
        fprintf(stderr, "the window did not read the history of its pens\n");
        return 1;
    }

    qntest::CTestBitmap dib(kClientWidth, kClientHeight);
    const double paint = TimeMs(11, [&] {
        dib.PaintWindow(engine.Chart());
        ::GdiFlush();
    });
    dib.SavePng("trend_bench_paint.png");

    // The same points the window draws: the same pens, samples and plot.
    CTrendTagList tags;
    Fill(&tags);
    std::vector<std::vector<TrendPoint>> curves(kPens);
    const double points = TimeMs(11, [&] {
        for (int p = 0; p < kPens; ++p)
            TrendCurvePoints(tags, p, kPlot, kStart, kStart + kSpan, &curves[p]);
    });
    size_t total = 0;
    for (const auto& c : curves)
        total += c.size();

    qntest::CTestBitmap floorDib(kClientWidth, kClientHeight, RGB(255, 255, 255));
    auto polylines = [&] {
        for (int p = 0; p < kPens; ++p)
        {
            HPEN pen = ::CreatePen(PS_SOLID, 1, PenColor(p));
            HGDIOBJ old = ::SelectObject(floorDib.Dc(), pen);
            ::Polyline(floorDib.Dc(), reinterpret_cast<const POINT*>(curves[p].data()),
                       static_cast<int>(curves[p].size()));
            ::SelectObject(floorDib.Dc(), old);
            ::DeleteObject(pen);
        }
        ::GdiFlush();
    };
    const double poly = TimeMs(11, polylines);
    // The same clipped to the plot, as the paint draws them.
    const int saved = ::SaveDC(floorDib.Dc());
    ::IntersectClipRect(floorDib.Dc(), kPlot.left, kPlot.top, kPlot.right, kPlot.bottom);
    const double clipped = TimeMs(11, polylines);
    ::RestoreDC(floorDib.Dc(), saved);

    printf("plot %d x %d in a %d x %d client, %d pens x %d samples, %u points drawn\n", kPlot.Width(), kPlot.Height(),
           kClientWidth, kClientHeight, kPens, TREND_MAX_SAMPLES, static_cast<unsigned>(total));
    printf("one raw Polyline per pen (floor): %.2f ms\n", poly);
    printf("paint: %.2f ms (%.1fx the Polylines)\n", paint, paint / poly);
    printf("  the Polylines clipped to the plot: %.2f ms (%.2fx)\n", clipped, clipped / poly);
    printf("  of it the points of the %d pens: %.2f ms (%.1fx the Polylines)\n", kPens, points, points / poly);

    // What the paint draws besides the curves (off-screen bitmap and its
    // copy, axes, grid, labels, legend, strip): a window of the same size
    // without pens.
    double bare = 0;
    {
        qntest::CTestEngine empty;
        if (!empty.Open("qn_trend.dll", "qn_trend_4.0", kClientWidth, kClientHeight))
            return 1;
        ::KillTimer(empty.Chart(), 1);
        bare = TimeMs(11, [&] {
            dib.PaintWindow(empty.Chart());
            ::GdiFlush();
        });
    }
    printf("  the same window without pens: %.2f ms (%.1fx the Polylines)\n", bare, bare / poly);

    // A pan: pressed in the plot, then moves to and fro by 3 pixels (about
    // 9 s), each reading the history of all pens and asking for a paint.
    HWND chart = engine.Chart();
    const int x0 = 1000, y0 = 500;
    ::SendMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    int k = 0;
    engine.ClearLogs();
    const double move =
        TimeMs(11, [&] { ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (k++ % 2 ? -3 : 3), y0)); });
    const int reads = engine.CountRequests(REQ_READHIS);
    engine.ClearLogs();
    const double pan = TimeMs(11, [&] {
        ::SendMessageA(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (k++ % 2 ? -3 : 3), y0));
        dib.PaintWindow(chart);
        ::GdiFlush();
    });
    ::SendMessageA(chart, WM_LBUTTONUP, 0, MAKELPARAM(x0, y0));
    printf("pan move alone (history of %d pens through the harness): %.2f ms, %d history reads in 11 moves\n", kPens,
           move, reads);
    printf("pan step (move and paint): %.2f ms (%.2fx a paint, %.1fx the Polylines)\n", pan, pan / paint, pan / poly);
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
