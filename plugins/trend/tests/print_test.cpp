// The trend's printout with the window living in the test program: the
// print drawing into a white memory context, and the print command's
// answers to the printer path's refusals through its seam.
#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include "hostedtrend.h"
#include "modaldriver.h"
#include "printpens.h"
#include "testbitmap.h"
#include "testengine.h"
#include "wintrend.h"

using namespace qntest;

namespace
{

class CFakePrintCalls : public CWinTrend::CPrintCalls
{
  public:
    BOOL m_bChoose = TRUE;
    bool m_bGiveDc = true;
    int m_nStartDoc = 1, m_nStartPage = 1, m_nEndPage = 1, m_nEndDoc = 1;
    std::vector<std::string> m_calls;
    DWORD m_flags = 0;

    BOOL PrintDialog(PRINTDLGA* pd) override
    {
        m_calls.push_back("dialog");
        m_flags = pd->Flags;
        if (m_bChoose && m_bGiveDc)
            pd->hDC = ::CreateCompatibleDC(nullptr);
        pd->hDevMode = ::GlobalAlloc(GMEM_MOVEABLE, 16);
        return m_bChoose;
    }
    int StartDoc(HDC, const DOCINFOA* di) override
    {
        m_calls.push_back(std::string("startdoc ") + di->lpszDocName);
        return m_nStartDoc;
    }
    int StartPage(HDC) override
    {
        m_calls.push_back("startpage");
        return m_nStartPage;
    }
    int EndPage(HDC) override
    {
        m_calls.push_back("endpage");
        return m_nEndPage;
    }
    int EndDoc(HDC) override
    {
        m_calls.push_back("enddoc");
        return m_nEndDoc;
    }
};

} // namespace

TEST(TrendPrint, PrintoutIsBlackWithMarkersAndNoHiddenCurve)
{
    RegisterTrendClass();
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("", "qn_trend_4.0", 1148, 478, false));
    CWinTrend* trend = TrendOf(engine);
    ASSERT_NE(trend, nullptr);
    FillPens(trend, true);

    CTestBitmap bmp(1148, 478, RGB(255, 255, 255));
    trend->PrintChart(CDC::FromHandle(bmp.Dc()), CRect(0, 0, 1148, 478));
    bmp.SavePng("trend_print_memory.png");
    // No colour anywhere: grey levels only.
    int coloured = 0;
    for (int y = 0; y < 478; y += 2)
        for (int x = 0; x < 1148; x += 2)
        {
            const COLORREF c = bmp.Pixel(x, y);
            if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c))
                ++coloured;
        }
    EXPECT_EQ(coloured, 0);
    // Pen 0 at 20 lies on y 328, pen 2 at 80 on y 88; the hidden pen 1
    // (50, y 208) draws no curve.
    EXPECT_GT(bmp.Count({300, 328, 400, 329}, RGB(0, 0, 0)), 90);
    EXPECT_GT(bmp.Count({300, 88, 400, 89}, RGB(0, 0, 0)), 90);
    EXPECT_EQ(bmp.Count({300, 206, 400, 211}, RGB(0, 0, 0)), 0);
    // Markers: from x 68 on every sixth point (60 pixels). Pen 0's square
    // fills rows above and below its line; nothing like it at x 38.
    EXPECT_GT(bmp.Count({65, 325, 71, 332}, RGB(0, 0, 0)), 12);
    EXPECT_GT(bmp.Count({125, 325, 131, 332}, RGB(0, 0, 0)), 12);
    EXPECT_LE(bmp.Count({35, 325, 41, 332}, RGB(0, 0, 0)), 6);
    // Legend rows: markers at (legend.left + 20, 16 + 36 i), the hidden pen's too.
    const int legend = 1148 - 240;
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(bmp.Count({legend + 17, 16 + 36 * i - 3, legend + 24, 16 + 36 * i + 4}, RGB(0, 0, 0)), 6) << i;
    // The plot frame in black, no chart frame, no strip.
    EXPECT_EQ(bmp.Pixel(8, 100), RGB(0, 0, 0));
    EXPECT_EQ(bmp.Pixel(0, 100), RGB(255, 255, 255));
    EXPECT_EQ(bmp.Pixel(600, 460), RGB(255, 255, 255));
}

// Printing sets no clipping: a time label at either edge of the plot is
// printed whole, past the plot's side, where the screen cuts it.
TEST(TrendPrint, TimeLabelsAtThePlotsEdgesPrintWhole)
{
    RegisterTrendClass();
    struct Case
    {
        const char* label;
        int64_t start; // ticks every 90 s on the 900-pixel plot
        RECT beyond;   // the label rows past the plot's side
        const char* png;
    };
    const Case kCases[] = {
        // A tick 2 s in, at x 10: its label reaches left of the plot at 8.
        {"left edge", kPrintStart + 68, {0, 413, 8, 447}, "trend_print_label_left.png"},
        // A tick 898 s in, at x 906: its label reaches right of 908.
        {"right edge", kPrintStart - 18, {909, 413, 940, 447}, "trend_print_label_right.png"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open("", "qn_trend_4.0", 1148, 478, false));
        CWinTrend* trend = TrendOf(engine);
        ASSERT_NE(trend, nullptr);
        trend->m_start = c.start;
        trend->m_end = c.start + 900;
        trend->m_span = 900;
        CTestBitmap bmp(1148, 478, RGB(255, 255, 255));
        trend->PrintChart(CDC::FromHandle(bmp.Dc()), CRect(0, 0, 1148, 478));
        bmp.SavePng(c.png);
        // Text pixels, smoothed to grey at the glyphs' edges.
        int inked = 0;
        for (int y = c.beyond.top; y < c.beyond.bottom; ++y)
            for (int x = c.beyond.left; x < c.beyond.right; ++x)
                inked += bmp.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GT(inked, 10);
    }
}

TEST(TrendPrint, MarkerShapes)
{
    CTestBitmap bmp(200, 40, RGB(255, 255, 255));
    for (int shape = 0; shape < 8; ++shape)
        CWinTrend::DrawMarker(CDC::FromHandle(bmp.Dc()), shape, 10 + 20 * shape, 20);
    bmp.SavePng("trend_print_markers.png");
    // Outlines keep their centre white, filled shapes are black there;
    // 6 and 7 are crosses (the centre is on both lines).
    const struct
    {
        int shape;
        COLORREF centre;
    } kCases[] = {{0, RGB(255, 255, 255)}, {1, RGB(255, 255, 255)}, {2, RGB(255, 255, 255)}, {3, RGB(0, 0, 0)},
                  {4, RGB(0, 0, 0)},       {5, RGB(0, 0, 0)},       {6, RGB(0, 0, 0)},       {7, RGB(0, 0, 0)}};
    for (const auto& c : kCases)
        EXPECT_EQ(bmp.Pixel(10 + 20 * c.shape, c.shape >= 6 ? 20 : 21), c.centre) << c.shape;
    // A cross has no pixel where a square's side would be.
    EXPECT_EQ(bmp.Pixel(10 + 20 * 6 - 3, 20 + 1), RGB(255, 255, 255));
    EXPECT_EQ(bmp.Pixel(10 - 3, 20 + 1), RGB(0, 0, 0));
}

TEST(TrendPrint, PrintCommandAnswersThePrinterPath)
{
    RegisterTrendClass();
    struct Case
    {
        const char* label;
        BOOL choose;
        bool dc;
        int startDoc, startPage, endPage, endDoc;
        const char* message; // null: none
        std::vector<std::string> calls;
    };
    const std::string doc = "startdoc CDC::StartDoc() Code Fragment";
    const Case kCases[] = {
        {"cancelled", FALSE, false, 1, 1, 1, 1, nullptr, {"dialog"}},
        {"no printer", TRUE, false, 1, 1, 1, 1, "No printer!", {"dialog"}},
        {"start of document refused", TRUE, true, 0, 1, 1, 1, "Printer wouldn't initalize", {"dialog", doc}},
        {"start of page refused", TRUE, true, 1, 0, 1, 1, "Could not start page", {"dialog", doc, "startpage"}},
        {"end of page refused", TRUE, true, 1, 1, -1, 1, "Printing failed", {"dialog", doc, "startpage", "endpage"}},
        {"end of document refused",
         TRUE,
         true,
         1,
         1,
         1,
         0,
         "Printing failed",
         {"dialog", doc, "startpage", "endpage", "enddoc"}},
        {"printed", TRUE, true, 1, 1, 1, 1, nullptr, {"dialog", doc, "startpage", "endpage", "enddoc"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTestEngine engine;
        ASSERT_TRUE(engine.Open("", "qn_trend_4.0", 1148, 478, false));
        CWinTrend* trend = TrendOf(engine);
        ASSERT_NE(trend, nullptr);
        CFakePrintCalls calls;
        calls.m_bChoose = c.choose;
        calls.m_bGiveDc = c.dc;
        calls.m_nStartDoc = c.startDoc;
        calls.m_nStartPage = c.startPage;
        calls.m_nEndPage = c.endPage;
        calls.m_nEndDoc = c.endDoc;
        trend->m_pPrintCalls = &calls;
        CModalDriver driver;
        if (c.message)
            driver.Expect(ModalKind::MessageBox).Answer(IDOK);
        ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(3013, BN_CLICKED), 0);
        if (c.message)
        {
            ASSERT_TRUE(driver.WaitDone());
            EXPECT_EQ(driver.Seen(0).text, c.message);
            EXPECT_EQ(driver.Seen(0).caption, "");
        }
        EXPECT_EQ(calls.m_calls, c.calls);
        EXPECT_EQ(calls.m_flags & 0x14010C, 0x14010Cu);
        trend->m_pPrintCalls = nullptr;
    }
}
