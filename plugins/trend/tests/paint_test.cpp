// The trend window's picture on the screen, the window living in the test
// program so that the class library's DrawText recorder sees its labels:
// time ticks and labels, Y divisions and label formats, own axes, curves
// kept in the plot, the legend rows and the cursor line with its readings.
// The pens come from the fake engine; the test ticks (the timer is killed)
// and formats in UTC+8.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "afxtextrec.h"
#include "gdiwatch.h"
#include "testbitmap.h"
#include "testengine.h"
#include "wintrend.h"

using namespace qntest;

namespace
{

const char kClass[] = "qn_trend_4.0";
const int64_t kStart = 1318048490; // 2011-10-8 12:34:50 at UTC+8
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGrid = RGB(0x80, 0x80, 0x80); // the grid colour of a white chart
const UINT kAxisLabel = DT_LEFT | DT_TOP | DT_WORDBREAK;
const UINT kTimeLabel = DT_CENTER | DT_WORDBREAK;

// A sample of a FLOAT64 tag, or of an INT32 one with the value made whole.
CBaseVal Sample(int64_t seconds, double v, int8_t type = TT_FLOAT64)
{
    CBaseVal s = {};
    s.time = seconds * 10;
    s.type = type;
    if (type == TT_INT32)
        s.value.i32 = static_cast<int32_t>(v);
    else
        s.value.f64 = v;
    return s;
}

struct PenDef
{
    const char* name;
    COLORREF colour;
    const char* lower; // fixed range from the limit texts
    const char* upper;
    bool ownAxis;
};

// A trend window bound to the fake engine, painted into a bitmap with its
// texts recorded.
class CTrendFixture
{
  public:
    CTrendFixture(int width = 1148, int height = 478) : m_bmp(width, height)
    {
        static int s_registered = RegisterPlugWndClass(::GetModuleHandleA(nullptr));
        (void)s_registered;
        m_bOpen = m_engine.Open("", kClass, width, height);
        if (m_bOpen)
        {
            ::KillTimer(m_engine.Chart(), 1);
            m_pTrend = static_cast<CWinTrend*>(CWnd::FromHandlePermanent(m_engine.Chart()));
        }
    }
    bool Ready() const
    {
        return m_bOpen && m_pTrend;
    }
    // The engine's tag and the pen added as a script adds it.
    EngineTag* AddPen(const PenDef& pen, int8_t type = TT_FLOAT64, const char* description = "")
    {
        EngineTag* tag = m_engine.AddTag(pen.name, type, 0, "", description);
        PlugValue e[12] = {};
        PlugCall* call = reinterpret_cast<PlugCall*>(e);
        call->id = TREND_ADDTAG;
        call->count = 10;
        const char* texts[] = {pen.name, "", "", "", pen.upper, pen.lower};
        for (int k = 0; k < 6; ++k)
        {
            e[2 + k].type = PT_PTR | PT_CHAR;
            e[2 + k].value.text = texts[k];
        }
        e[8].type = PT_UINT;
        e[8].value.u32 = pen.colour;
        e[9].type = PT_INT; // fixed range
        e[10].type = PT_INT;
        e[10].value.i32 = pen.ownAxis ? 1 : 0;
        m_engine.Call(call);
        return tag;
    }
    // The window [start, start + span], its history read again.
    void Window(int64_t start, int64_t span)
    {
        m_pTrend->m_start = start;
        m_pTrend->m_end = start + span;
        m_pTrend->m_span = span;
        m_pTrend->RefreshHistory();
    }
    void Paint(const char* png = nullptr)
    {
        m_texts.m_calls.clear();
        m_bmp.PaintWindow(m_engine.Chart());
        if (png)
            m_bmp.SavePng(png);
    }
    // The recorded texts whose rectangle starts at left and have the format.
    std::vector<const AFX_DRAWTEXT_CALL*> At(int left, UINT format) const
    {
        std::vector<const AFX_DRAWTEXT_CALL*> found;
        for (const AFX_DRAWTEXT_CALL& call : m_texts.m_calls)
            if (call.rect.left == left && call.format == format)
                found.push_back(&call);
        return found;
    }
    std::vector<const AFX_DRAWTEXT_CALL*> Find(const char* text) const
    {
        return m_texts.Find(text);
    }
    HWND Chart()
    {
        return m_engine.Chart();
    }

    CTestEngine m_engine;
    CWinTrend* m_pTrend = nullptr;
    CTestBitmap m_bmp;
    CDrawTextRecorder m_texts;

  private:
    bool m_bOpen = false;
};

void ExpectText(const AFX_DRAWTEXT_CALL* call, const char* text, RECT rect, UINT format, COLORREF colour)
{
    ASSERT_NE(call, nullptr) << text;
    EXPECT_STREQ(call->text.GetString(), text);
    EXPECT_EQ(call->rect.left, rect.left) << text;
    EXPECT_EQ(call->rect.top, rect.top) << text;
    EXPECT_EQ(call->rect.right, rect.right) << text;
    EXPECT_EQ(call->rect.bottom, rect.bottom) << text;
    EXPECT_EQ(call->format, format) << text;
    EXPECT_EQ(call->colour, colour) << text;
}

// A picture of the resources, as the legend copies it (16 × 14).
class CResourcePicture
{
  public:
    explicit CResourcePicture(int id) : m_bmp(16, 14)
    {
        HBITMAP h = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        if (!h)
            return;
        HDC mem = ::CreateCompatibleDC(m_bmp.Dc());
        HGDIOBJ old = ::SelectObject(mem, h);
        ::BitBlt(m_bmp.Dc(), 0, 0, 16, 14, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::DeleteObject(h);
        m_bLoaded = true;
    }
    // Pixels of the picture that differ from the bitmap at (x, y).
    int Differences(const CTestBitmap& bmp, int x, int y) const
    {
        int n = 0;
        for (int j = 0; j < 14; ++j)
            for (int i = 0; i < 16; ++i)
                n += bmp.Pixel(x + i, y + j) != m_bmp.Pixel(i, j);
        return n;
    }
    bool m_bLoaded = false;
    CTestBitmap m_bmp;
};

class TrendPaint : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _putenv("TZ=CST-8");
        _tzset();
    }
};

} // namespace

// Plot 900 × 400 from (8, 8); the time axis from y 408 to 448.
TEST_F(TrendPaint, TimeTicksAndLabels)
{
    struct Tick
    {
        int x;
        const char* label;
    };
    struct Case
    {
        const char* label;
        int width; // client width; the plot is 248 narrower
        int64_t span;
        std::vector<Tick> ticks;
    };
    const Case kCases[] = {
        {"900 s: every 90 s, one pixel a second",
         1148,
         900,
         {{78, "12:36:00\n2011/10/8"},
          {168, "12:37:30\n2011/10/8"},
          {258, "12:39:00\n2011/10/8"},
          {348, "12:40:30\n2011/10/8"},
          {438, "12:42:00\n2011/10/8"},
          {528, "12:43:30\n2011/10/8"},
          {618, "12:45:00\n2011/10/8"},
          {708, "12:46:30\n2011/10/8"},
          {798, "12:48:00\n2011/10/8"},
          {888, "12:49:30\n2011/10/8"}}},
        {"1000 s: 100 s rounded up to 120 s, 0.9 pixels a second",
         1148,
         1000,
         {{71, "12:36:00\n2011/10/8"},
          {179, "12:38:00\n2011/10/8"},
          {287, "12:40:00\n2011/10/8"},
          {395, "12:42:00\n2011/10/8"},
          {503, "12:44:00\n2011/10/8"},
          {611, "12:46:00\n2011/10/8"},
          {719, "12:48:00\n2011/10/8"},
          {827, "12:50:00\n2011/10/8"}}},
        {"31 days: 3.1 days rounded up to 4, midnight UTC",
         1148,
         2678400,
         {{31, "08:00:00\n2011/10/9"},
          {147, "08:00:00\n2011/10/13"},
          {263, "08:00:00\n2011/10/17"},
          {379, "08:00:00\n2011/10/21"},
          {496, "08:00:00\n2011/10/25"},
          {612, "08:00:00\n2011/10/29"},
          {728, "08:00:00\n2011/11/2"},
          {844, "08:00:00\n2011/11/6"}}},
        {"31 days on 450 pixels: 6.2 days rounded up to a week",
         698,
         2678400,
         {{77, "08:00:00\n2011/10/13"},
          {179, "08:00:00\n2011/10/20"},
          {281, "08:00:00\n2011/10/27"},
          {382, "08:00:00\n2011/11/3"}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTrendFixture f(c.width, 478);
        ASSERT_TRUE(f.Ready());
        f.Window(kStart, c.span);
        f.Paint(c.span == 900 ? "trend_paint_ticks.png" : nullptr);
        std::vector<const AFX_DRAWTEXT_CALL*> labels;
        for (const AFX_DRAWTEXT_CALL& call : f.m_texts.m_calls)
            if (call.format == kTimeLabel && call.rect.top == 413)
                labels.push_back(&call);
        ASSERT_EQ(labels.size(), c.ticks.size());
        for (size_t k = 0; k < c.ticks.size(); ++k)
        {
            const int x = c.ticks[k].x;
            ExpectText(labels[k], c.ticks[k].label, {x - 30, 413, x + 30, 447}, kTimeLabel, kBlack);
            // The grid line up through the plot, dotted; its neighbours are
            // crossed by the horizontal grid lines only.
            EXPECT_GT(f.m_bmp.Count({x, 9, x + 1, 407}, kGrid), 150) << x;
            EXPECT_LT(f.m_bmp.Count({x + 1, 9, x + 2, 407}, kGrid), 12) << x;
        }
    }

    // The labels are clipped at the plot's right edge: the last one, centred
    // at 888, leaves the band beside the axis empty.
    CTrendFixture f;
    ASSERT_TRUE(f.Ready());
    f.Window(kStart, 900);
    f.Paint();
    const RECT text = {860, 413, 908, 447};
    EXPECT_LT(f.m_bmp.Count(text, RGB(255, 255, 255)), 48 * 34);
    const RECT beside = {908, 409, 1147, 448};
    EXPECT_EQ(f.m_bmp.Count(beside, RGB(255, 255, 255)), 239 * 39);

    // Without the grid: 5-pixel marks down into the axis band, in black.
    f.m_pTrend->m_header.grid = 0;
    f.Paint("trend_paint_ticks_nogrid.png");
    for (int x : {78, 438, 888})
    {
        EXPECT_EQ(f.m_bmp.Count({x, 408, x + 1, 413}, kBlack), 5) << x;
        EXPECT_EQ(f.m_bmp.Count({x, 9, x + 1, 407}, kGrid), 0) << x;
        EXPECT_EQ(f.m_bmp.Count({x, 9, x + 1, 407}, kBlack), 0) << x;
    }
}

// Division rows and label texts: the grid lines and the labels at the same
// bottom - i × h / n, the format chosen by the common range.
TEST_F(TrendPaint, YDivisionsAndLabelFormats)
{
    struct Case
    {
        const char* label;
        int height; // client height: the plot is 78 lower, at least 162
        const char* lower;
        const char* upper;
        std::vector<int> rows;          // y of division i = 0 .. n
        std::vector<const char*> texts; // the label of division i
    };
    const std::vector<int> kTen = {408, 368, 328, 288, 248, 208, 168, 128, 88, 48, 8}; // 400 high
    const Case kCases[] = {
        {"400 high, range 100: ten divisions, one decimal",
         478,
         "0",
         "100",
         kTen,
         {"0.0", "10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "80.0", "90.0", "100.0"}},
        {"range 100.4: no decimals",
         478,
         "0",
         "100.4",
         kTen,
         {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {"range 0.1: four decimals",
         478,
         "0",
         "0.1",
         kTen,
         {"0.0000", "0.0100", "0.0200", "0.0300", "0.0400", "0.0500", "0.0600", "0.0700", "0.0800", "0.0900",
          "0.1000"}},
        {"300 high: six divisions",
         378,
         "0",
         "100",
         {308, 258, 208, 158, 108, 58, 8},
         {"0.0", "16.7", "33.3", "50.0", "66.7", "83.3", "100.0"}},
        {"250 high, range 10: four divisions on truncated rows, two decimals",
         328,
         "-5",
         "5",
         {258, 196, 133, 71, 8},
         {"-5.00", "-2.50", "0.00", "2.50", "5.00"}},
        {"a window lower than 240 is laid out 240 high: two divisions, range 1",
         200,
         "0",
         "1",
         {170, 89, 8},
         {"0.000", "0.500", "1.000"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        CTrendFixture f(1148, c.height);
        ASSERT_TRUE(f.Ready());
        f.AddPen({"T1", RGB(255, 0, 0), c.lower, c.upper, false});
        f.Window(kStart, 900);
        f.Paint(c.height == 328 ? "trend_paint_divisions.png" : nullptr);
        const std::vector<const AFX_DRAWTEXT_CALL*> labels = f.At(10, kAxisLabel);
        ASSERT_EQ(labels.size(), c.texts.size());
        ASSERT_EQ(c.rows.size(), c.texts.size());
        const int last = static_cast<int>(c.rows.size()) - 1;
        for (int i = 0; i <= last; ++i)
        {
            // The bottom label stands above the plot's bottom edge.
            const int top = i == 0 ? c.rows[0] - 14 : c.rows[i];
            ExpectText(labels[i], c.texts[i], {10, top, 908, top + 14}, kAxisLabel, kBlack);
            if (i > 0 && i < last)
            {
                EXPECT_GT(f.m_bmp.Count({9, c.rows[i], 907, c.rows[i] + 1}, kGrid), 200) << c.rows[i];
                EXPECT_LT(f.m_bmp.Count({9, c.rows[i] + 1, 907, c.rows[i] + 2}, kGrid), 20) << c.rows[i];
            }
        }
    }
}

// Own axes: the first column gets every division label when no pen is on
// the common axis, later columns only their maximum and minimum, 60 pixels
// apart, in the pen's colour; hidden pens keep their axis and count in the
// common range.
TEST_F(TrendPaint, OwnAxesAndHiddenPensInTheRange)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF green = RGB(0, 160, 0);
    {
        SCOPED_TRACE("two own axes, no common one");
        CTrendFixture f;
        ASSERT_TRUE(f.Ready());
        f.AddPen({"A", red, "0", "50", true});
        f.AddPen({"B", blue, "200", "1000", true});
        f.m_pTrend->m_tags.ToggleHidden(1);
        f.Window(kStart, 900);
        f.Paint("trend_paint_ownaxes.png");
        const std::vector<const AFX_DRAWTEXT_CALL*> first = f.At(10, kAxisLabel);
        ASSERT_EQ(first.size(), 11u);
        const char* const kTexts[] = {"0.0",  "5.0",  "10.0", "15.0", "20.0", "25.0",
                                      "30.0", "35.0", "40.0", "45.0", "50.0"};
        for (int i = 0; i <= 10; ++i)
        {
            const int top = i == 0 ? 394 : 408 - 40 * i;
            ExpectText(first[i], kTexts[i], {10, top, 908, top + 14}, kAxisLabel, red);
        }
        const std::vector<const AFX_DRAWTEXT_CALL*> second = f.At(70, kAxisLabel);
        ASSERT_EQ(second.size(), 2u);
        ExpectText(second[0], "1000", {70, 8, 908, 22}, kAxisLabel, blue);
        ExpectText(second[1], "200", {70, 394, 908, 408}, kAxisLabel, blue);
    }
    {
        SCOPED_TRACE("a hidden pen widens the common range; an own axis in column 1");
        CTrendFixture f;
        ASSERT_TRUE(f.Ready());
        f.AddPen({"C", red, "0", "100", false});
        f.AddPen({"D", green, "0", "200", false});
        f.AddPen({"E", blue, "-1", "1", true});
        f.m_pTrend->m_tags.ToggleHidden(1);
        f.Window(kStart, 900);
        f.Paint();
        const std::vector<const AFX_DRAWTEXT_CALL*> common = f.At(10, kAxisLabel);
        ASSERT_EQ(common.size(), 11u);
        ExpectText(common[0], "0", {10, 394, 908, 408}, kAxisLabel, kBlack);
        ExpectText(common[1], "20", {10, 368, 908, 382}, kAxisLabel, kBlack);
        ExpectText(common[10], "200", {10, 8, 908, 22}, kAxisLabel, kBlack);
        const std::vector<const AFX_DRAWTEXT_CALL*> own = f.At(70, kAxisLabel);
        ASSERT_EQ(own.size(), 2u);
        ExpectText(own[0], "1.00", {70, 8, 908, 22}, kAxisLabel, blue);
        ExpectText(own[1], "-1.00", {70, 394, 908, 408}, kAxisLabel, blue);
    }
}

// Curves stay in the plot on every side, clipped rather than dropped, and a
// hidden pen draws none.
TEST_F(TrendPaint, CurvesAreClippedOnEverySideAndHiddenPensDrawNone)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    CTrendFixture f;
    ASSERT_TRUE(f.Ready());
    // A zigzag between -50 and 150 on a range of 0 .. 100, from before the
    // window to after it: every segment leaves the plot at top or bottom.
    EngineTag* zig = f.AddPen({"Z", red, "0", "100", false});
    for (int s = -100, k = 0; s <= 1000; s += 20, ++k)
        zig->history.push_back(Sample(kStart + s, k % 2 ? 150 : -50));
    EngineTag* flat = f.AddPen({"H", blue, "0", "100", false});
    for (int s = 0; s <= 900; s += 10)
        flat->history.push_back(Sample(kStart + s, 50));
    f.m_pTrend->m_tags.ToggleHidden(1);
    f.Window(kStart, 900);
    f.Paint("trend_paint_clipped.png");

    const RECT inside = {9, 9, 907, 407};
    const RECT swatch = {913, 9, 927, 21}; // the legend's first colour box
    const RECT all = {0, 0, 1148, 478};
    EXPECT_GT(f.m_bmp.Count(inside, red), 2000);
    EXPECT_EQ(f.m_bmp.Count(swatch, red), 14 * 12);
    EXPECT_EQ(f.m_bmp.Count(all, red) - f.m_bmp.Count(inside, red) - f.m_bmp.Count(swatch, red), 0);
    // The lines reach the top and bottom rows of the plot, clipped there.
    EXPECT_GT(f.m_bmp.Count({9, 9, 907, 10}, red), 10);
    EXPECT_GT(f.m_bmp.Count({9, 406, 907, 407}, red), 10);
    // The hidden pen: its colour box only.
    EXPECT_EQ(f.m_bmp.Count(inside, blue), 0);
    EXPECT_EQ(f.m_bmp.Count({913, 45, 927, 57}, blue), 14 * 12);
}

// Each legend row: the colour box (picture 7006 filled with the pen's
// colour), the visibility box (7008 shown, 7009 hidden), the description or
// else the name; rows stop at the last one that fits.
TEST_F(TrendPaint, LegendRows)
{
    const CResourcePicture swatch(IDB_TREND_SWATCH);
    const CResourcePicture shown(IDB_TREND_SHOWN);
    const CResourcePicture hidden(IDB_TREND_HIDDEN);
    ASSERT_TRUE(swatch.m_bLoaded && shown.m_bLoaded && hidden.m_bLoaded);
    ASSERT_GT(shown.Differences(hidden.m_bmp, 0, 0), 0); // the boxes are told apart

    const struct
    {
        PenDef pen;
        const char* description; // the engine's
        bool hide;
        const char* text;
    } kRows[] = {
        {{"P0", RGB(255, 0, 0), "0", "100", false}, "锅炉温度", false, "锅炉温度"},
        {{"P1", RGB(0, 160, 0), "0", "100", false}, "", true, "P1"},
        {{"P2", RGB(0, 0, 255), "0", "100", true}, "", false, "P2"},
    };
    CTrendFixture f;
    ASSERT_TRUE(f.Ready());
    for (int i = 0; i < 3; ++i)
    {
        f.AddPen(kRows[i].pen, TT_FLOAT64, kRows[i].description);
        if (kRows[i].hide)
            f.m_pTrend->m_tags.ToggleHidden(i);
    }
    f.Window(kStart, 900);
    f.Paint("trend_paint_legend.png");
    const int l = 908;
    const std::vector<const AFX_DRAWTEXT_CALL*> names = f.At(l + 44, DT_LEFT | DT_TOP);
    ASSERT_EQ(names.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const int y = 8 + 36 * i;
        // The picture shows around the filled inner rectangle.
        EXPECT_EQ(f.m_bmp.Count({l + 5, y + 1, l + 19, y + 13}, kRows[i].pen.colour), 14 * 12);
        int frame = 0;
        for (int x = 0; x < 16; ++x)
            frame += f.m_bmp.Pixel(l + 4 + x, y) == swatch.m_bmp.Pixel(x, 0);
        EXPECT_EQ(frame, 16);
        EXPECT_EQ((kRows[i].hide ? hidden : shown).Differences(f.m_bmp, l + 24, y), 0);
        ExpectText(names[i], kRows[i].text, {l + 44, y, 1148, y + 16}, DT_LEFT | DT_TOP, kBlack);
    }

    // 240 high: the legend ends at 170, so rows 0 .. 4 (tops 8 .. 152) of
    // seven show and nothing of rows 5 and 6.
    CTrendFixture low(900, 240);
    ASSERT_TRUE(low.Ready());
    const COLORREF green = RGB(0, 160, 0);
    for (const char* name : {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6"})
        low.AddPen({name, green, "0", "100", false});
    low.Window(kStart, 900);
    low.Paint("trend_paint_legend_rows.png");
    const int ll = 900 - 240;
    const std::vector<const AFX_DRAWTEXT_CALL*> rows = low.At(ll + 44, DT_LEFT | DT_TOP);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_STREQ(rows[4]->text.GetString(), "Q4");
    EXPECT_EQ(rows[4]->rect.top, 152);
    EXPECT_EQ(low.m_bmp.Count({ll + 5, 153, ll + 19, 165}, green), 14 * 12);
    // Below the legend's end the band stays the background, boxes and all.
    const RECT band = {ll, 170, 899, 210};
    EXPECT_EQ(low.m_bmp.Count(band, RGB(255, 255, 255)), (899 - ll) * 40);
}

// The cursor line dragged into the plot: the line in the contrast colour,
// the time under it in the band beside the time axis, and each pen's
// nearest sample under its legend name, hidden pens included.
TEST_F(TrendPaint, CursorLineWithItsReadings)
{
    CTrendFixture f;
    ASSERT_TRUE(f.Ready());
    // A tiny value only at 450 s: the reading shows the nearer sample.
    EngineTag* small = f.AddPen({"S", RGB(255, 0, 0), "0", "1", false});
    for (int s = 0; s <= 900; s += 10)
        small->history.push_back(Sample(kStart + s, s == 450 ? 0.000012 : 0.5));
    EngineTag* count = f.AddPen({"N", RGB(0, 0, 255), "0", "100", false}, TT_INT32);
    for (int s = 0; s <= 900; s += 10)
        count->history.push_back(Sample(kStart + s, s / 10, TT_INT32));
    EngineTag* early = f.AddPen({"E", RGB(0, 160, 0), "0", "100", false});
    for (int s = 0; s <= 300; s += 10)
        early->history.push_back(Sample(kStart + s, 10));
    f.m_pTrend->m_tags.ToggleHidden(1);
    f.Window(kStart, 900);

    // At rest on the plot's left edge: no line and no readings.
    f.Paint();
    EXPECT_TRUE(f.At(908, kTimeLabel).empty());
    EXPECT_LT(f.m_bmp.Count({461, 9, 462, 407}, kBlack), 20);

    // Dragged from its rest to x 461: 453 s into the window.
    ::SendMessageA(f.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 200));
    ::SendMessageA(f.Chart(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(461, 200));
    ::SendMessageA(f.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(461, 200));
    f.Paint("trend_paint_cursor.png");
    EXPECT_EQ(f.m_bmp.Count({461, 8, 462, 408}, kBlack), 400);
    const std::vector<const AFX_DRAWTEXT_CALL*> time = f.At(908, kTimeLabel);
    ASSERT_EQ(time.size(), 1u);
    ExpectText(time[0], "2011-10-8 12:42:23", {908, 408, 1148, 448}, kTimeLabel, kBlack);
    std::vector<const AFX_DRAWTEXT_CALL*> readings;
    for (const AFX_DRAWTEXT_CALL* call : f.At(952, DT_LEFT | DT_TOP))
        if ((call->rect.top - 24) % 36 == 0)
            readings.push_back(call);
    // The third pen has no sample near 453 s: no reading.
    ASSERT_EQ(readings.size(), 2u);
    ExpectText(readings[0], "1.2E-05", {952, 24, 1148, 44}, DT_LEFT | DT_TOP, kBlack);
    ExpectText(readings[1], "45", {952, 60, 1148, 80}, DT_LEFT | DT_TOP, kBlack);
    // The readings' font is released only after the context has let it go.
    {
        CTestBitmap plain(1148, 478);
        CSelectedDeleteWatch watch(plain.Dc());
        ASSERT_TRUE(watch.Watching());
        f.m_pTrend->DrawChart(CDC::FromHandle(plain.Dc()), CRect(0, 0, 1148, 478));
        EXPECT_EQ(watch.Selected(), std::vector<DWORD>{});
        ASSERT_EQ(f.Find("2011-10-8 12:42:23").size(), 2u); // the watched drawing had its line
    }

    // On a black chart the line and the texts turn white.
    f.m_pTrend->m_header.background = RGB(0, 0, 0);
    f.Paint("trend_paint_cursor_black.png");
    EXPECT_EQ(f.m_bmp.Count({461, 9, 462, 407}, RGB(255, 255, 255)), 398);
    const std::vector<const AFX_DRAWTEXT_CALL*> white = f.Find("1.2E-05");
    ASSERT_EQ(white.size(), 1u);
    EXPECT_EQ(white[0]->colour, RGB(255, 255, 255));
}

// Readings stop with the legend's rows: seven pens in a 240-high window
// show five readings.
TEST_F(TrendPaint, CursorReadingsStopAtTheLastDrawnRow)
{
    CTrendFixture f(900, 240);
    ASSERT_TRUE(f.Ready());
    for (int p = 0; p < 7; ++p)
    {
        char name[8];
        snprintf(name, sizeof name, "R%d", p);
        EngineTag* tag = f.AddPen({name, RGB(255, 0, 0), "0", "100", false});
        for (int s = 0; s <= 900; s += 10)
            tag->history.push_back(Sample(kStart + s, 10 * p + 1));
    }
    f.Window(kStart, 900);
    // Plot 8 .. 660 wide: x 335 is 451 s in.
    ::SendMessageA(f.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 100));
    ::SendMessageA(f.Chart(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(335, 100));
    ::SendMessageA(f.Chart(), WM_LBUTTONUP, 0, MAKELPARAM(335, 100));
    f.Paint("trend_paint_cursor_rows.png");
    const std::vector<const AFX_DRAWTEXT_CALL*> time = f.At(660, kTimeLabel);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_STREQ(time[0]->text.GetString(), "2011-10-8 12:42:21");
    std::vector<std::string> readings;
    for (const AFX_DRAWTEXT_CALL* call : f.At(704, DT_LEFT | DT_TOP))
        if ((call->rect.top - 24) % 36 == 0)
            readings.push_back(call->text.GetString());
    EXPECT_EQ(readings, (std::vector<std::string>{"1", "11", "21", "31", "41"}));
}
