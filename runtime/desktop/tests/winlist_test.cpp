// The grid control on a subclass that records what the grid asks of it.
#include "winlist.h"

#include "dibbits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Replaces the grid's hooks with ones that append to m_log, each entry closed by a semicolon. Just
// GetCellText passes on to the base; the others do nothing besides logging, so a test sees which
// hook ran, with what values and in which order.
class CRecordingList : public CWinList
{
  public:
    CString GetCellText(int row, int column) override
    {
        // Counts calls while the set drops repeats; when the two agree, no cell was asked for
        // twice.
        ++m_textCalls;
        m_asked.insert({row, column});
        // The substitute text applies to cell 0,0 alone and only when set, so the other tests get
        // the base's texts.
        if (row == 0 && column == 0 && !m_firstText.IsEmpty())
            return m_firstText;
        return CWinList::GetCellText(row, column);
    }
    void SelectRange(int first, int last) override
    {
        m_log += "range " + std::to_string(first) + "-" + std::to_string(last) + ";";
    }
    void ToggleSelected(int row) override
    {
        m_log += "toggle " + std::to_string(row) + ";";
    }
    void OnHeaderClick(int column) override
    {
        m_log += "header " + std::to_string(column) + ";";
    }
    void OnFirstColumnClick(int row) override
    {
        m_log += "first " + std::to_string(row) + ";";
    }
    void OnCellHover(int x, int y, int row, int column, BOOL entering) override
    {
        m_log += "hover " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(row) + "," +
                 std::to_string(column) + " " + std::to_string(entering) + ";";
    }
    void OnCellMouseMove(int, int, int row, int column) override
    {
        m_log += "move " + std::to_string(row) + "," + std::to_string(column) + ";";
    }

    int m_textCalls = 0;
    std::set<std::pair<int, int>> m_asked;
    CString m_firstText;
    std::string m_log;
};

// A memory bitmap the grid draws into.
class CBits : public qntest::CDibBits
{
  public:
    CBits(int w, int h) : CDibBits(w, h)
    {
        m_dc.Attach(Dc());
    }
    // CDC's destructor deletes a device context it still holds. Detaching leaves the handle to the
    // base class, which supplied it.
    ~CBits()
    {
        m_dc.Detach();
    }
    CDC m_dc;
};

// The casts through short keep negative positions: -30 becomes 0xFFE2 in its half of the value,
// and the receiver extends the sign again.
LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}
} // namespace

// Gives each test a visible parent with a grid of three columns as its child. Widths are 80 and
// header and rows 20 high unless a test changes them, so the column borders lie at 80, 160 and
// 240.
class Grid : public ::testing::Test
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, "grid test", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // Set before the window is created, so the grid has its columns from its first message on.
        // The 77 below is the control id that the double-click test finds in the message.
        m_grid.m_nColumnCount = 3;
        ASSERT_TRUE(m_grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 77));
        FitClient(300, 200);
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // Sizes the grid so that its client area is cx x cy with the scroll
    // bars that this size brings.
    void FitClient(int cx, int cy)
    {
        // Enlarging the window can make a scroll bar come or go, which changes the client area
        // again. Each pass corrects by the remaining difference, and the assertion after the loop
        // catches a size that has not settled.
        for (int i = 0; i < 3; ++i)
        {
            CRect outer, client;
            m_grid.GetWindowRect(&outer);
            m_grid.GetClientRect(&client);
            m_grid.MoveWindow(0, 0, outer.Width() + cx - client.Width(), outer.Height() + cy - client.Height());
        }
        CRect client;
        m_grid.GetClientRect(&client);
        ASSERT_EQ(CSize(cx, cy), client.Size());
    }
    void Send(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        ::SendMessageA(m_grid.m_hWnd, msg, wParam, lParam);
    }
    int Hit(int x, int y, int& row, int& column)
    {
        // -9 is no row, column or "none" value, so a -9 afterwards means HitTest left that output
        // unwritten.
        row = column = -9;
        return m_grid.HitTest(CPoint(x, y), row, column);
    }
    SCROLLINFO Bar(int bar)
    {
        SCROLLINFO si = {};
        m_grid.GetScrollInfo(bar, &si);
        return si;
    }

    CWnd m_parent;
    CRecordingList m_grid;
};

// Hits are computed from the offset and the first row, set directly here without scrolling.
TEST_F(Grid, HitTestFindsBordersHeaderCellsAndBodyCells)
{
    m_grid.SetRowCount(5);
    struct Case
    {
        int offset, first, x, y;
        int code, row, column;
    };
    // Body rows follow from (y - 20) / 20 plus the first row: y 50 gives row 1, and y 125 gives 5,
    // which is past the last of five rows and so -1. Columns use x plus the offset: 40 + 50 = 90
    // lies in column 1.
    const Case kCases[] = {
        {0, 0, 83, 5, CWinList::kHitBorder, -9, 0},  // 3 px right of the first border
        {0, 0, 77, 5, CWinList::kHitBorder, -9, 0},  // 3 px left of it
        {0, 0, 84, 5, CWinList::kHitHeader, -1, 1},  // 4 px away: the header cell
        {0, 0, 40, 5, CWinList::kHitHeader, -1, 0},  //
        {0, 0, 260, 5, CWinList::kHitNone, -9, -9},  // header beyond the last column
        {0, 0, 40, 30, CWinList::kHitCell, 0, 0},    // body cell
        {0, 0, 100, 50, CWinList::kHitCell, 1, 1},   //
        {0, 0, 40, 125, CWinList::kHitNone, -1, 0},  // below the rows
        {0, 0, 245, 30, CWinList::kHitNone, -1, -9}, // beyond the total width
        {50, 0, 33, 5, CWinList::kHitBorder, -9, 0}, // with an offset: 83 in content
        {50, 0, 40, 30, CWinList::kHitCell, 0, 1},   //
        {0, 2, 40, 30, CWinList::kHitCell, 2, 0},    // scrolled down by two rows
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::to_string(k.offset) + "/" + std::to_string(k.first) + " at " + std::to_string(k.x) + "," +
                     std::to_string(k.y));
        m_grid.m_nOffsetX = k.offset;
        m_grid.m_nFirstRow = k.first;
        int row, column;
        EXPECT_EQ(k.code, Hit(k.x, k.y, row, column));
        EXPECT_EQ(k.row, row);
        EXPECT_EQ(k.column, column);
    }
}

// Traces a drag through its states: the press takes the capture, moves change m_nDragPos, and the
// release writes the width. Moves that would make the column too narrow are dropped, so the last
// accepted position counts.
TEST_F(Grid, ADraggedBorderStopsAt16PixelsAndAppliesOnReleaseAlsoOutside)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(82, 5));
    EXPECT_EQ(CWinList::kDragBorder, m_grid.m_nDragState);
    EXPECT_EQ(m_grid.m_hWnd, ::GetCapture());
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(40, 5));
    EXPECT_EQ(40, m_grid.m_nDragPos);
    EXPECT_EQ(80, m_grid.m_columnWidths[0]); // only on release
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(15, 5));
    // 15 is refused outright rather than raised to 16, so the earlier 40 stays.
    EXPECT_EQ(40, m_grid.m_nDragPos);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(16, 5));
    EXPECT_EQ(16, m_grid.m_nDragPos);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(-30, -40));
    // Released outside the window: the capture brings the release here.
    Send(WM_LBUTTONUP, 0, At(-30, -40));
    // The width is the last accepted position less the column's left edge, 16 - 0. Having grabbed
    // the border 2 pixels off, at 82, does not shift the result.
    EXPECT_EQ(16, m_grid.m_columnWidths[0]);
    EXPECT_EQ(CWinList::kDragNone, m_grid.m_nDragState);
    EXPECT_EQ(nullptr, ::GetCapture());

    // Widened past the window's right edge; the range follows.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(96, 5)); // border of column 1 at 16 + 80
    ASSERT_EQ(1, m_grid.m_nDragColumn);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(450, 90));
    Send(WM_LBUTTONUP, 0, At(450, 250));
    // Column 1 now starts at 16, so 450 - 16 = 434, the same as its old width plus the distance
    // dragged from 96.
    EXPECT_EQ(80 + 450 - 96, m_grid.m_columnWidths[1]);
    // The horizontal range is 16 + 434 + 80 = 530.
    EXPECT_EQ(m_grid.GetTotalWidth(), Bar(SB_HORZ).nMax);

    // A later click in the body changes no width.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 150));
    Send(WM_LBUTTONUP, 0, At(40, 150));
    // Had the earlier drag left its state behind, this release would have set a width from
    // position 40.
    EXPECT_EQ(16, m_grid.m_columnWidths[0]);
    EXPECT_EQ(434, m_grid.m_columnWidths[1]);
}

TEST_F(Grid, ALostCaptureEndsTheDragWithTheWidthUnchanged)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(80, 5));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(150, 5));
    ASSERT_EQ(150, m_grid.m_nDragPos);
    // Taking the capture away tells the grid at once, within this call, so its state can be
    // checked without pumping messages.
    m_parent.SetCapture();
    EXPECT_EQ(CWinList::kDragNone, m_grid.m_nDragState);
    ::ReleaseCapture();
    // The release arrives after the drag has ended and must not apply the position 150 still
    // remembered from it.
    Send(WM_LBUTTONUP, 0, At(150, 5));
    EXPECT_EQ(80, m_grid.m_columnWidths[0]);
}

// The two limits differ by one row. Keys and SB_BOTTOM stop at the row count less 10; line
// scrolling and the wheel go one further, to the bar's own end.
TEST_F(Grid, ScrollKeysAndWheelMoveTheFirstRowWithinTheirLimits)
{
    m_grid.m_nColumnCount = 10; // 800 pixels: the horizontal bar shows
    m_grid.m_nRowHeight = 20;
    m_grid.SetRowCount(10);
    FitClient(300, 200);
    ASSERT_EQ(10, 200 / m_grid.m_nRowHeight);
    SCROLLINFO v = Bar(SB_VERT);
    EXPECT_EQ(0, v.nMin);
    // One more than the row count. With a page of 11, a Windows scroll bar reaches at most 11 - 11
    // + 1 = 1, the value the wheel gets to with ten rows.
    EXPECT_EQ(11, v.nMax);
    EXPECT_EQ(11u, v.nPage);
    EXPECT_EQ(0, m_grid.m_nFirstRow);

    enum Kind
    {
        Key,
        Wheel,
        VScroll
    };
    struct Step
    {
        Kind kind;
        int code; // key, wheel distance or scroll code
        int first;
    };
    // The steps build on each other: every expected row is the result of the one before it.
    struct Case
    {
        int rows;
        std::vector<Step> steps;
    };
    // With 50 rows a page is 11, so 1 goes to 12 and 40 goes back to 29. Line scrolling passes
    // SB_BOTTOM's 40 to reach 41, and the down key then pulls it back to its own limit, 40. Nine
    // rows fit entirely, so nothing moves.
    const Case kCases[] = {
        {10,
         {{Key, VK_DOWN, 0},
          {Key, VK_NEXT, 0},
          {Wheel, -WHEEL_DELTA, 1},
          {Wheel, -WHEEL_DELTA, 1},
          {Wheel, -3 * WHEEL_DELTA, 1},
          {Wheel, WHEEL_DELTA, 0},
          {Wheel, WHEEL_DELTA, 0}}},
        {9, {{Key, VK_DOWN, 0}, {Key, VK_NEXT, 0}, {Wheel, -WHEEL_DELTA, 0}}},
        {50,
         {{Key, VK_DOWN, 1},
          {Key, VK_NEXT, 12},
          {Key, VK_PRIOR, 1},
          {Key, VK_UP, 0},
          {Key, VK_UP, 0},
          {Key, VK_HOME, 0},
          {VScroll, SB_LINEDOWN, 1},
          {VScroll, SB_PAGEDOWN, 12},
          {VScroll, SB_BOTTOM, 40},
          {VScroll, SB_LINEDOWN, 41},
          {VScroll, SB_LINEDOWN, 41},
          {Wheel, -WHEEL_DELTA, 41},
          {Key, VK_DOWN, 40},
          {VScroll, SB_PAGEUP, 29},
          {VScroll, SB_LINEUP, 28},
          {VScroll, SB_TOP, 0},
          {VScroll, SB_LINEUP, 0},
          {VScroll, SB_ENDSCROLL, 0}}},
    };
    for (const Case& k : kCases)
    {
        m_grid.SetRowCount(k.rows);
        // Row and bar position are reset together, as each step checks both and the case before
        // may have ended elsewhere.
        m_grid.m_nFirstRow = 0;
        m_grid.SetScrollPos(SB_VERT, 0);
        for (size_t i = 0; i < k.steps.size(); ++i)
        {
            const Step& s = k.steps[i];
            SCOPED_TRACE(std::to_string(k.rows) + " rows, step " + std::to_string(i));
            // The wheel distance is a signed value in the high word, hence the casts; a negative
            // one scrolls down, one row per notch.
            if (s.kind == Key)
                Send(WM_KEYDOWN, static_cast<WPARAM>(s.code), 1);
            else if (s.kind == Wheel)
                Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(s.code))), At(10, 10));
            else
                Send(WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
            EXPECT_EQ(s.first, m_grid.m_nFirstRow);
            EXPECT_EQ(s.first, m_grid.GetScrollPos(SB_VERT));
        }
    }

    // No rows: the first row is 0 after the bars are brought up to date.
    m_grid.m_nFirstRow = 30;
    // Setting the count alone must pull a first row of 30 back, as no paint or scroll message
    // follows here.
    m_grid.SetRowCount(0);
    EXPECT_EQ(0, m_grid.m_nFirstRow);
    EXPECT_EQ(0, m_grid.GetScrollPos(SB_VERT));
}

TEST_F(Grid, HorizontalScrollingMovesTheOffsetAndIgnoresTheThumbPosition)
{
    m_grid.m_nColumnCount = 10;
    m_grid.SetRowCount(3);
    FitClient(300, 200);
    SCROLLINFO h = Bar(SB_HORZ);
    ASSERT_EQ(800, h.nMax);
    ASSERT_EQ(300u, h.nPage);
    struct Step
    {
        int code, pos, offset;
    };
    // A line is 48 pixels and a page the visible 300, held between 0 and 800 - 300 = 500: 348 +
    // 300 stops at 500, and 152 - 300 at 0. Tracking goes straight to 123, which the later thumb
    // position 321 leaves as it is.
    const Step kSteps[] = {
        {SB_LINERIGHT, 0, 48}, {SB_PAGERIGHT, 0, 348},    {SB_PAGERIGHT, 0, 500},       {SB_LINERIGHT, 0, 500},
        {SB_LINELEFT, 0, 452}, {SB_PAGELEFT, 0, 152},     {SB_PAGELEFT, 0, 0},          {SB_RIGHT, 0, 500},
        {SB_LEFT, 0, 0},       {SB_THUMBTRACK, 123, 123}, {SB_THUMBPOSITION, 321, 123}, {SB_ENDSCROLL, 0, 123},
    };
    for (const Step& s : kSteps)
    {
        SCOPED_TRACE(std::to_string(s.code) + " " + std::to_string(s.pos));
        // The first paint after a row-count change brings the bars up to
        // date, which asks for one more.
        m_grid.UpdateWindow();
        m_grid.UpdateWindow();
        // Starts from a grid with nothing to repaint, so an update region found after the message
        // can come only from the message.
        ASSERT_FALSE(::GetUpdateRect(m_grid.m_hWnd, nullptr, FALSE));
        Send(WM_HSCROLL, MAKEWPARAM(s.code, s.pos), 0);
        EXPECT_EQ(s.offset, m_grid.m_nOffsetX);
        EXPECT_EQ(s.offset, m_grid.GetScrollPos(SB_HORZ));
        // The thumb position and the end of scrolling do not even repaint.
        bool ignored = s.code == SB_THUMBPOSITION || s.code == SB_ENDSCROLL;
        // The other codes repaint even when the offset stays put, as with the line to the right at
        // 500.
        EXPECT_EQ(!ignored, ::GetUpdateRect(m_grid.m_hWnd, nullptr, FALSE) != FALSE);
    }
}

// Draws into a bitmap instead of the window, so what is asked for depends on the first row and the
// size, not on what Windows wants repainted.
TEST_F(Grid, PaintingAsksOnlyTheVisibleCellsOfTenThousandRows)
{
    m_grid.m_nColumnCount = 10;
    m_grid.SetRowCount(10000);
    FitClient(300, 200);
    CBits bits(300, 200);
    for (int first : {0, 5000, 9990})
    {
        SCOPED_TRACE(first);
        m_grid.m_nFirstRow = first;
        m_grid.m_textCalls = 0;
        m_grid.m_asked.clear();
        m_grid.Draw(&bits.m_dc);
        // Rows whose top lies above 200 (tops 20 .. 180), columns whose left
        // lies within 300 (0, 80, 160, 240); none past the last row.
        std::set<std::pair<int, int>> want;
        // Nine rows and four columns make 36 cells, whichever of the 10000 rows comes first.
        for (int r = first; r < first + 9 && r < 10000; ++r)
            for (int c = 0; c < 4; ++c)
                want.insert({r, c});
        EXPECT_EQ(want, m_grid.m_asked);
        // Equal counts show that no visible cell was asked for twice.
        EXPECT_EQ(static_cast<int>(want.size()), m_grid.m_textCalls);
    }
    bits.Save("qnrun_grid_rows.png");

    // A column count above what the arrays hold is used as 32.
    m_grid.m_nColumnCount = 40;
    EXPECT_EQ(32 * 80, m_grid.GetTotalWidth());
    // Scrolls to the last 100 pixels of the 2560, where a 33rd column would come into view if the
    // count of 40 were taken as it is.
    m_grid.m_nOffsetX = 32 * 80 - 100;
    m_grid.m_asked.clear();
    m_grid.Draw(&bits.m_dc);
    for (const auto& cell : m_grid.m_asked)
        EXPECT_LT(cell.second, 32);
}

// Compares the grid's own drawing of "a&b" pixel by pixel with two direct ones, which must match
// once and differ once.
TEST_F(Grid, AnAmpersandInACellShowsItself)
{
    m_grid.m_nColumnCount = 1;
    m_grid.m_columnWidths[0] = 120;
    m_grid.m_nRowHeight = 30;
    m_grid.m_firstText = "a&b";
    m_grid.SetRowCount(1);
    CBits drawn(300, 200), reference(300, 200), prefixed(300, 200);
    m_grid.Draw(&drawn.m_dc);
    drawn.Save("qnrun_grid_ampersand.png");

    // The same text drawn directly, once without and once with prefixes.
    CRect box(2, 30 + 2, 120 - 2, 60 - 2);
    for (CBits* b : {&reference, &prefixed})
    {
        // The header takes the row height too, so row 0 lies between 30 and 60. Filling inside the
        // lines gives the white ground that the grid draws on.
        CRect fill(1, 31, 120, 60);
        b->m_dc.FillSolidRect(&fill, RGB(255, 255, 255));
        CFont* old = b->m_dc.SelectObject(&m_grid.m_font);
        b->m_dc.SetBkMode(TRANSPARENT);
        b->m_dc.SetTextColor(RGB(0, 0, 0));
        // The two drawings differ in this flag alone. Without DT_NOPREFIX, DrawText swallows the
        // ampersand and underlines the b.
        UINT format = m_grid.m_columnFormats[0] | (b == &reference ? DT_NOPREFIX : 0);
        b->m_dc.DrawText("a&b", 3, &box, format);
        // The old font goes back in before the bitmap's device context is released, so the grid's
        // font is not left selected there.
        b->m_dc.SelectObject(old);
    }
    // Each comparison adds 0 or 1, so these count pixels. The ink count guards against two empty
    // boxes passing as equal.
    int differFromReference = 0, differFromPrefixed = 0, ink = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
        {
            differFromReference += drawn.At(x, y) != reference.At(x, y);
            differFromPrefixed += drawn.At(x, y) != prefixed.At(x, y);
            ink += reference.At(x, y) != 0xFFFFFF;
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(0, differFromReference);
    // Shows that the comparison can tell the two forms apart; otherwise the zero above would prove
    // little.
    EXPECT_GT(differFromPrefixed, 0);
}

TEST_F(Grid, ClicksSelectRowsAndCallTheHooks)
{
    m_grid.SetRowCount(5);
    // The cases run in order on one grid, so the selection left by a case is the starting point of
    // the next: the shift click at row 4 gives 1-4 because row 1 was selected before it.
    struct Case
    {
        UINT keys;
        int x, y;
        const char* log;
        int selected;
    };
    // Rows start at y 20; row r at 20 * (r + 1).
    const Case kCases[] = {
        {0, 100, 65, "", 2},                   // row 2, column 1
        {0, 40, 45, "first 1;", 1},            // a click in column 0
        {MK_SHIFT, 100, 105, "range 1-4;", 1}, // with a selected row: a range
        {MK_CONTROL, 100, 85, "toggle 3;", 1}, //
        {0, 100, 150, "", -1},                 // below the rows: none selected
        {MK_SHIFT, 100, 85, "", 3},            // shift with none selected: that row
        {0, 100, 5, "header 1;", 3},           // the header
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(std::to_string(k.keys) + " at " + std::to_string(k.x) + "," + std::to_string(k.y));
        m_grid.m_log.clear();
        Send(WM_LBUTTONDOWN, MK_LBUTTON | k.keys, At(k.x, k.y));
        Send(WM_LBUTTONUP, k.keys, At(k.x, k.y));
        EXPECT_EQ(k.log, m_grid.m_log);
        // Range and toggle clicks leave the selected row alone, so it keeps serving as the anchor;
        // a header click does not touch it either.
        EXPECT_EQ(k.selected, m_grid.m_nSelectedRow);
        EXPECT_EQ(CWinList::kDragNone, m_grid.m_nDragState);
        EXPECT_EQ(m_grid.m_hWnd, ::GetFocus());
    }

    // A double click on a row selects it and tells the parent (id, row);
    // below the rows it tells nothing.
    MSG msg;
    // Empties the queue of earlier double-click messages, so the one found below must come from
    // the click sent here.
    while (::PeekMessageA(&msg, m_parent.m_hWnd, WM_LIST_DBLCLK, WM_LIST_DBLCLK, PM_REMOVE))
    {
    }
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(100, 45));
    EXPECT_EQ(1, m_grid.m_nSelectedRow);
    // The notice is posted, not sent, which is why it can be picked from the parent's queue.
    ASSERT_TRUE(::PeekMessageA(&msg, m_parent.m_hWnd, WM_LIST_DBLCLK, WM_LIST_DBLCLK, PM_REMOVE));
    EXPECT_EQ(77u, msg.wParam);
    EXPECT_EQ(1, msg.lParam);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(100, 150));
    EXPECT_FALSE(::PeekMessageA(&msg, m_parent.m_hWnd, WM_LIST_DBLCLK, WM_LIST_DBLCLK, PM_REMOVE));
}

TEST_F(Grid, TheCursorOverABorderIsTheClasssAndHoverReportsTheCell)
{
    m_grid.SetRowCount(5);
    // Reads the cursor from the window class and not from the window, as the class is where the
    // grid changes it.
    auto classCursor = [](HWND h) { return reinterpret_cast<HCURSOR>(::GetClassLongPtrA(h, GCLP_HCURSOR)); };
    HCURSOR sizing = ::LoadCursorA(nullptr, IDC_SIZEWE), arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    Send(WM_MOUSEMOVE, 0, At(81, 5));
    EXPECT_EQ(sizing, classCursor(m_grid.m_hWnd));
    // Every window of the grid's class shows it: the parent here has the same class.
    ASSERT_EQ(::GetClassLongPtrA(m_grid.m_hWnd, GCW_ATOM), ::GetClassLongPtrA(m_parent.m_hWnd, GCW_ATOM));
    EXPECT_EQ(sizing, classCursor(m_parent.m_hWnd));
    // Over a border no cell is meant, so the move hook is not called.
    EXPECT_EQ("", m_grid.m_log);
    Send(WM_MOUSEMOVE, 0, At(100, 50));
    EXPECT_EQ(arrow, classCursor(m_grid.m_hWnd));
    // y 50 gives row (50 - 20) / 20 = 1, and x 100 lies in the column from 80 to 160.
    EXPECT_EQ("move 1,1;", m_grid.m_log);

    m_grid.m_log.clear();
    Send(WM_MOUSEHOVER, 0, At(100, 50));
    Send(WM_MOUSEHOVER, 0, At(100, 150)); // below the rows: no cell
    EXPECT_EQ("hover 100,50 1,1 1;", m_grid.m_log);
    m_grid.m_log.clear();
    Send(WM_MOUSEMOVE, 0, At(81, 5));
    Send(WM_MOUSELEAVE, 0, 0);
    // Position 0 means the leaving call is the first entry since the log was cleared. The
    // coordinates in it are left unchecked; the cell -1,-1 and the 0 for entering are what count.
    EXPECT_EQ(0u, m_grid.m_log.find("hover "));
    EXPECT_NE(std::string::npos, m_grid.m_log.find(" -1,-1 0;"));
    // Leaving from a border puts the arrow back, which matters because the other windows of the
    // class share the cursor.
    EXPECT_EQ(arrow, classCursor(m_grid.m_hWnd));
}

TEST_F(Grid, GainingOrLosingTheFocusRepaintsTheWholeGrid)
{
    m_grid.SetRowCount(3);
    // The focus starts on the parent, so the first turn of the loop is a real gain for the grid
    // and the second a real loss.
    m_parent.SetFocus();
    for (HWND focus : {m_grid.m_hWnd, m_parent.m_hWnd})
    {
        // Twice, because the first paint after the row count changed asks for another; the
        // assertion needs nothing left to repaint.
        m_grid.UpdateWindow();
        m_grid.UpdateWindow();
        ASSERT_FALSE(::GetUpdateRect(m_grid.m_hWnd, nullptr, FALSE));
        ::SetFocus(focus);
        CRect update, client;
        ASSERT_TRUE(::GetUpdateRect(m_grid.m_hWnd, &update, FALSE));
        m_grid.GetClientRect(&client);
        // The update rectangle must equal the client area, so repainting just the selected row
        // would not do.
        EXPECT_EQ(client, update);
    }
}
