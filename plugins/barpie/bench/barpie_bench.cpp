// One tick of a chart with 32 tags (the value request answered by the test
// engine, then the paint) for each build, beside the floor: the same 32 bars
// or sectors filled with raw GDI into a memory context of the same size.
#include "testbitmap.h"
#include "testengine.h"

#include <windows.h>

#include <math.h>
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{

const int kTags = 32;
const int kWidth = 800, kHeight = 500;

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

std::vector<char> Config()
{
    std::vector<char> bytes(64 + 256 * kTags, 0);
    uint32_t white = 0xFFFFFF, grid = 1;
    memcpy(&bytes[0], &white, 4);
    memcpy(&bytes[4], &grid, 4);
    for (int i = 0; i < kTags; ++i)
    {
        std::string name = "T" + std::to_string(i);
        memcpy(&bytes[64 + 256 * i], name.c_str(), name.size());
        uint32_t colour = 0x0F0F0F * static_cast<uint32_t>(i % 16) + 0x40;
        memcpy(&bytes[64 + 256 * i + 216], &colour, 4);
    }
    return bytes;
}

struct ChartTimes
{
    double tick, read, paint; // seconds: the whole tick, the value request alone, the paint alone
};

// Seconds per tick of the chart, best of several rounds, and of its parts.
ChartTimes ChartTick(const char* dll, const char* cls, int rounds, int ticks)
{
    qntest::CTestEngine engine;
    if (!engine.Open(dll, cls, kWidth, kHeight))
        return {-1, -1, -1};
    for (int i = 0; i < kTags; ++i)
        engine.AddTag(("T" + std::to_string(i)).c_str(), TT_FLOAT64, 10 + 3 * i);
    std::vector<char> config = Config();
    engine.LoadConfig(config.data(), static_cast<int>(config.size()));
    qntest::CTestBitmap bmp(kWidth, kHeight);
    ChartTimes best{1e9, 1e9, 1e9};
    for (int r = 0; r < rounds; ++r)
    {
        double t0 = Now();
        for (int k = 0; k < ticks; ++k)
        {
            engine.m_requests.clear();
            ::SendMessageA(engine.Chart(), WM_TIMER, 1, 0);
            bmp.PaintWindow(engine.Chart());
        }
        double t1 = Now();
        for (int k = 0; k < ticks; ++k)
        {
            engine.m_requests.clear();
            ::SendMessageA(engine.Chart(), WM_TIMER, 1, 0);
        }
        double t2 = Now();
        for (int k = 0; k < ticks; ++k)
            bmp.PaintWindow(engine.Chart());
        double t3 = Now();
        best.tick = std::min(best.tick, (t1 - t0) / ticks);
        best.read = std::min(best.read, (t2 - t1) / ticks);
        best.paint = std::min(best.paint, (t3 - t2) / ticks);
    }
    return best;
}

// The floor: 32 filled rectangles (bar) or 32 filled sectors (pie) into a
// memory context, with a brush per shape, and the copy to a second bitmap.
double Floor(bool pie, int rounds, int ticks)
{
    qntest::CTestBitmap bmp(kWidth, kHeight), screen(kWidth, kHeight);
    HDC dc = bmp.Dc();
    std::vector<std::vector<POINT>> sectors;
    const double turn = 6.283185307;
    for (int i = 0; i < kTags; ++i)
    {
        std::vector<POINT> pts{{400, 250}};
        double a0 = turn * i / kTags, a1 = turn * (i + 1) / kTags;
        for (double a = a0; a < a1; a += turn / 360)
            pts.push_back({400 + static_cast<LONG>(200 * cos(a)), 250 - static_cast<LONG>(200 * sin(a))});
        pts.push_back({400 + static_cast<LONG>(200 * cos(a1)), 250 - static_cast<LONG>(200 * sin(a1))});
        sectors.push_back(pts);
    }
    double best = 1e9;
    for (int r = 0; r < rounds; ++r)
    {
        double t0 = Now();
        for (int k = 0; k < ticks; ++k)
        {
            for (int i = 0; i < kTags; ++i)
            {
                HBRUSH brush = ::CreateSolidBrush(0x0F0F0F * static_cast<COLORREF>(i % 16) + 0x40);
                HGDIOBJ old = ::SelectObject(dc, brush);
                if (pie)
                    ::Polygon(dc, sectors[i].data(), static_cast<int>(sectors[i].size()));
                else
                    ::Rectangle(dc, 48 + 20 * i, 100 + i, 48 + 20 * i + 14, 400);
                ::SelectObject(dc, old);
                ::DeleteObject(brush);
            }
            ::BitBlt(screen.Dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
        }
        double t = (Now() - t0) / ticks;
        if (t < best)
            best = t;
    }
    return best;
}

} // namespace

int main()
{
    const int rounds = 5, ticks = 200;
    const struct
    {
        const char* dll;
        const char* cls;
        bool pie;
    } builds[] = {{"qn_bar_r.dll", "qni_bar_r_4.0", false}, {"qn_pie_r.dll", "qni_pie_r_4.0", true}};
    for (const auto& b : builds)
    {
        ChartTimes chart = ChartTick(b.dll, b.cls, rounds, ticks);
        double floor = Floor(b.pie, rounds, ticks);
        if (chart.tick < 0)
        {
            printf("%s: could not open the chart\n", b.dll);
            return 1;
        }
        printf("%s: tick with %d tags %.1f us (value request %.1f us, paint %.1f us), raw GDI floor %.1f us, "
               "ratio %.2f\n",
               b.dll, kTags, chart.tick * 1e6, chart.read * 1e6, chart.paint * 1e6, floor * 1e6, chart.tick / floor);
    }
    return 0;
}
