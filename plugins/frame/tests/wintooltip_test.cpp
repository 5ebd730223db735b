// The charts' tip window: its size from the measured text, its place beside
// the point and inside the desktop, showing and hiding, and its drawing.
#include "chartwin/testchart.h"
#include "testbitmap.h"
#include "wintooltip.h"

#include <gtest/gtest.h>

using namespace qntest;

namespace
{

// What the tip measures, measured the same way.
CSize Measured(CWinToolTip& tip, const char* text)
{
    CRect rc(0, 0, 300, 20);
    CClientDC dc(&tip);
    CFont* old = dc.SelectObject(&tip.m_font);
    dc.DrawText(text, static_cast<int>(strlen(text)), &rc, DT_CALCRECT | DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc.SelectObject(old);
    return CSize(rc.Width() + 8, rc.Height() + 2);
}

TEST(WinToolTip, PlacesItselfBesideThePointInsideTheDesktop)
{
    CNoteParent owner;
    ASSERT_TRUE(owner.Create());
    CWinToolTip tip;
    ASSERT_TRUE(tip.Create(0, 0, 10, 10, &owner));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_NE(tip.m_nTimer, 0u);
    CRect desk;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
    const char* text = "T1\n说明\n12.500 MPa";
    CSize size = Measured(tip, text);
    ASSERT_GT(size.cy, 30); // three lines

    struct PlaceCase
    {
        int x, y;
        int left, top;
    };
    const PlaceCase kCases[] = {
        {100, 100, 102, 102},
        {desk.right - size.cx + 1, 100, desk.right - size.cx + 1 - size.cx, 102}, // x + W passes the edge
        {desk.right - size.cx, 100, desk.right - size.cx + 2, 102},               // just fits
        {100, desk.bottom - size.cy + 1, 102, desk.bottom - size.cy + 1 - size.cy - 24},
    };
    for (const PlaceCase& c : kCases)
    {
        tip.ShowTip(c.x, c.y, 7, text);
        CRect rc;
        tip.GetWindowRect(&rc);
        EXPECT_EQ(rc.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(rc.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(rc.Size(), size);
        EXPECT_EQ(tip.m_nItem, 7);
        EXPECT_FALSE(tip.IsWindowVisible()); // placing does not show
    }
    EXPECT_EQ(tip.m_nAnchorX, 100);
    EXPECT_STREQ(tip.m_strText, text);
}

TEST(WinToolTip, ShowAndHide)
{
    CNoteParent owner;
    ASSERT_TRUE(owner.Create());
    CWinToolTip none;
    none.Show(TRUE); // no window: nothing happens
    CWinToolTip tip;
    ASSERT_TRUE(tip.Create(0, 0, 10, 10, &owner));
    tip.ShowTip(50, 50, 3, "A");
    tip.Show(FALSE); // hidden already: only the item goes
    EXPECT_EQ(tip.m_nItem, 0);
    tip.ShowTip(50, 50, 4, "A");
    HWND active = ::GetActiveWindow();
    tip.Show(TRUE);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), active);
    EXPECT_EQ(tip.m_nItem, 4);
    tip.Show(FALSE);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.m_nItem, 0);
    tip.DestroyWindow();
    EXPECT_EQ(tip.m_nTimer, 0u);
}

TEST(WinToolTip, DrawsFrameAndTextInTheInformationColours)
{
    CNoteParent owner;
    ASSERT_TRUE(owner.Create());
    CWinToolTip tip;
    ASSERT_TRUE(tip.Create(0, 0, 10, 10, &owner));
    tip.ShowTip(10, 10, 1, nullptr); // a null text: only the frame
    EXPECT_STREQ(tip.m_strText, "");
    CRect rc;
    tip.GetClientRect(&rc);
    {
        // The size is what the system measures for no text; only the frame shows.
        CTestBitmap bmp(rc.Width(), rc.Height());
        bmp.PaintWindow(tip.m_hWnd);
        EXPECT_EQ(bmp.Pixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(bmp.Pixel(rc.right - 1, rc.bottom - 1), RGB(0, 0, 0));
        EXPECT_EQ(bmp.Count(CRect(1, 1, rc.right - 1, rc.bottom - 1), ::GetSysColor(COLOR_INFOBK)),
                  (rc.Width() - 2) * (rc.Height() - 2));
    }
    tip.ShowTip(10, 10, 1, "Tag\n12.5");
    tip.GetClientRect(&rc);
    CTestBitmap bmp(rc.Width(), rc.Height());
    bmp.PaintWindow(tip.m_hWnd);
    const COLORREF back = ::GetSysColor(COLOR_INFOBK);
    EXPECT_EQ(bmp.Pixel(0, rc.Height() / 2), RGB(0, 0, 0));            // frame
    EXPECT_EQ(bmp.Pixel(rc.right - 1, rc.Height() / 2), RGB(0, 0, 0)); // right edge one pixel inside
    EXPECT_EQ(bmp.Pixel(2, rc.Height() / 2), back);                    // inside the frame, before the text
    EXPECT_GT(bmp.Count(CRect(4, 4, rc.right - 2, rc.bottom - 2), ::GetSysColor(COLOR_INFOTEXT)), 5);
    bmp.SavePng("wintooltip.png");
}

} // namespace
