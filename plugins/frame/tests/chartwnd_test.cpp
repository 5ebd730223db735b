// The window routines that the trend and the bar/pie share, on a test chart
// bound by the harness's engine window.
#include "chartcolor.h"
#include "chartwin/testchart.h"
#include "colorbutton.h"
#include "testbitmap.h"
#include "testengine.h"

#include <gtest/gtest.h>

using namespace qntest;

namespace
{

struct ChartFixture
{
    CTestEngine engine;
    CTestChart* chart = nullptr;
    // The class has to be registered before the engine can create a window of it. If the opening
    // fails, chart may stay null, which is why the tests assert it before use.
    ChartFixture()
    {
        RegisterTestChartClass();
        EXPECT_TRUE(engine.Open(nullptr, kTestChartClass, 300, 200));
        chart = static_cast<CTestChart*>(CWnd::FromHandlePermanent(engine.Chart()));
    }
    // FALSE asks for no erasing, so looking does not change what is pending. With nothing to
    // repaint the rectangle is empty.
    CRect UpdateRect()
    {
        CRect rc(0, 0, 0, 0);
        ::GetUpdateRect(engine.Chart(), &rc, FALSE);
        return rc;
    }
};

TEST(ChartWnd, SizeLaysOutUnlessMinimisedOrHidden)
{
    ChartFixture f;
    ASSERT_NE(f.chart, nullptr);
    struct SizeCase
    {
        UINT type;
        bool lays;
    };
    const SizeCase kCases[] = {{SIZE_RESTORED, true},
                               {SIZE_MINIMIZED, false},
                               {SIZE_MAXIMIZED, true},
                               {SIZE_MAXSHOW, true},
                               {SIZE_MAXHIDE, false}};
    for (const SizeCase& c : kCases)
    {
        // The counter is noted and the pending update cleared, so that what is seen afterwards
        // comes from this one WM_SIZE.
        int before = f.chart->m_nLayouts;
        ::ValidateRect(f.engine.Chart(), nullptr);
        ::SendMessageA(f.engine.Chart(), WM_SIZE, c.type, MAKELPARAM(260, 150));
        EXPECT_EQ(f.chart->m_nLayouts - before, c.lays ? 1 : 0) << c.type;
        // Both counters start at 0, so equal totals mean that each layout was followed by one
        // placement and that a skipped layout placed nothing.
        EXPECT_EQ(f.chart->m_nPlacements, f.chart->m_nLayouts) << c.type;
        if (c.lays)
        {
            // The message claims 260 x 150 while the window keeps its real size. The layout must
            // follow the message, and the repaint below must cover the real client area.
            EXPECT_EQ(f.chart->m_rcLayout, CRect(0, 0, 260, 150));
            CRect client;
            ::GetClientRect(f.engine.Chart(), &client);
            EXPECT_EQ(f.UpdateRect(), client) << c.type;
        }
        else
            EXPECT_TRUE(f.UpdateRect().IsRectEmpty()) << c.type;
    }
}

TEST(ChartWnd, ColourNotificationsAnswerOneAndTheChosenBackgroundRepaintsAboveTheStrip)
{
    ChartFixture f;
    ASSERT_NE(f.chart, nullptr);
    f.chart->CalcLayout(CRect(0, 0, 300, 200));
    HWND h = f.engine.Chart();
    // The loop relies on the five notifications having consecutive numbers. 1234 is not the id of
    // the chart's colour button, so each is answered with 1 but changes neither the background nor
    // the picture.
    for (UINT msg = CPN_SELCHANGE; msg <= CPN_SELENDCANCEL; ++msg)
    {
        ::ValidateRect(h, nullptr);
        EXPECT_EQ(::SendMessageA(h, msg, 1234, RGB(1, 1, 1)), 1) << msg;
        EXPECT_TRUE(f.UpdateRect().IsRectEmpty()) << msg;
    }
    EXPECT_EQ(f.chart->m_header.background, 0xFFFFFFu);

    ::ValidateRect(h, nullptr);
    EXPECT_EQ(::SendMessageA(h, CPN_SELENDOK, CHART_IDC_COLOR, RGB(10, 20, 30)), 1);
    EXPECT_EQ(f.chart->m_header.background, RGB(10, 20, 30));
    // With a client of 300 x 200 this is (5, 5, 295, 165): the strip from 165 down does not show
    // the background and is left alone.
    CRect expected(f.chart->m_rcChart.left, f.chart->m_rcChart.top, f.chart->m_rcChart.right, f.chart->m_rcStrip.top);
    EXPECT_EQ(f.UpdateRect(), expected);
    // The same colour again: nothing to repaint.
    ::ValidateRect(h, nullptr);
    EXPECT_EQ(::SendMessageA(h, CPN_SELENDOK, CHART_IDC_COLOR, RGB(10, 20, 30)), 1);
    EXPECT_TRUE(f.UpdateRect().IsRectEmpty());
    // The other four from the chart's own button change nothing either.
    EXPECT_EQ(::SendMessageA(h, CPN_SELENDCANCEL, CHART_IDC_COLOR, RGB(0, 0, 0)), 1);
    EXPECT_EQ(f.chart->m_header.background, RGB(10, 20, 30));
}

TEST(ChartWnd, DestroyEndsTheTimerAndButtonUpTheDrag)
{
    ChartFixture f;
    ASSERT_NE(f.chart, nullptr);
    f.chart->m_nDragState = 2;
    ::SendMessageA(f.engine.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(f.chart->m_nDragState, 0);
    // The long period of 100 seconds keeps the timer from firing during the test.
    f.chart->m_nTimerId = f.chart->SetTimer(7, 100000);
    ASSERT_NE(f.chart->m_nTimerId, 0u);
    // 99 is neither a cleared timer nor the one just set, so the 0 expected below can only come
    // from the destructor copying an id that was already cleared. The chart pointer must not be
    // used after DestroyChart.
    CTestChart::s_nTimerAtDelete = 99;
    f.engine.DestroyChart();
    EXPECT_EQ(CTestChart::s_nTimerAtDelete, 0u);
}

TEST(ChartWnd, EraseDrawsNothingAndTheDrawingRoutinesPaint)
{
    ChartFixture f;
    ASSERT_NE(f.chart, nullptr);
    CTestBitmap bmp(300, 200, RGB(1, 2, 3));
    // The answer 1 tells Windows that the background is dealt with, though all 60000 pixels keep
    // their colour.
    EXPECT_EQ(::SendMessageA(f.engine.Chart(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(bmp.Dc()), 0), 1);
    EXPECT_EQ(bmp.Count(CRect(0, 0, 300, 200), RGB(1, 2, 3)), 300 * 200);

    // A swatch bitmap of green with a red last row.
    CDC* dc = CDC::FromHandle(bmp.Dc());
    // Made compatible with the test bitmap's DC, not with the new memory DC: that one starts with
    // a monochrome bitmap and would give a swatch without colours.
    HBITMAP swatch = ::CreateCompatibleBitmap(bmp.Dc(), 16, 14);
    {
        HDC mem = ::CreateCompatibleDC(bmp.Dc());
        // The old object is put back before the DC is deleted, which frees the swatch to be
        // selected into another DC when it is drawn.
        HGDIOBJ old = ::SelectObject(mem, swatch);
        CDC* m = CDC::FromHandle(mem);
        m->FillSolidRect(0, 0, 16, 14, RGB(0, 200, 0));
        m->FillSolidRect(0, 13, 16, 1, RGB(200, 0, 0));
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    // From here the chart's bitmap object owns the handle and deletes it.
    f.chart->m_bmpSwatch.Attach(swatch);
    f.chart->DrawSwatch(dc, CRect(10, 10, 26, 24), RGB(0, 0, 255));
    EXPECT_EQ(bmp.Pixel(10, 10), RGB(0, 200, 0)); // the bitmap's edge
    EXPECT_EQ(bmp.Pixel(11, 11), RGB(0, 0, 255)); // the colour inside
    // In the rectangle (10, 10, 26, 24) the colour fills x from 11 to 24 and y from 11 to 20. Row
    // 21 is the bitmap's green again and row 23, its last, is red.
    EXPECT_EQ(bmp.Pixel(24, 20), RGB(0, 0, 255)); // up to right - 1, bottom - 3
    EXPECT_EQ(bmp.Pixel(11, 21), RGB(0, 200, 0));
    EXPECT_EQ(bmp.Pixel(11, 23), RGB(200, 0, 0));
    EXPECT_EQ(bmp.Pixel(26, 10), RGB(1, 2, 3)); // 16 wide, no more
    f.chart->DrawLegendBitmap(dc, CPoint(40, 40), &f.chart->m_bmpSwatch);
    // Drawn at (40, 40), the 14 rows end at y 53 with the red one; y 54 still has the test
    // bitmap's own colour.
    EXPECT_EQ(bmp.Pixel(47, 53), RGB(200, 0, 0));
    EXPECT_EQ(bmp.Pixel(47, 54), RGB(1, 2, 3));

    f.chart->m_header.background = RGB(0, 0, 128);
    f.chart->CalcLayout(CRect(0, 0, 300, 200));
    f.chart->DrawFrames(dc);
    const CRect& plot = f.chart->m_rcPlot;
    const CRect& chart = f.chart->m_rcChart;
    // The plot's frame contrasts with the chosen background, while the chart's outer frame below
    // is black. The pixel one step inside the plot shows that only outlines are drawn, without a
    // fill.
    EXPECT_EQ(bmp.Pixel(plot.left, plot.top + 20), ContrastColor(RGB(0, 0, 128)));
    EXPECT_EQ(bmp.Pixel(plot.right - 1, plot.top + 20), ContrastColor(RGB(0, 0, 128)));
    EXPECT_EQ(bmp.Pixel(plot.left + 1, plot.top + 20), RGB(1, 2, 3));
    EXPECT_EQ(bmp.Pixel(chart.left, chart.top + 20), RGB(0, 0, 0));
    EXPECT_EQ(bmp.Pixel(chart.left + 40, chart.bottom - 1), RGB(0, 0, 0));
    bmp.SavePng("chartwnd_routines.png");
}

} // namespace
