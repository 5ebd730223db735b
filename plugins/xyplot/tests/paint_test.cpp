// The XY plot's picture drawn into memory bitmaps by the window's own
// routine: labels through the DrawText recorder, shapes through pixels.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "afxtextrec.h"
#include "rawmark.h"
#include "testbitmap.h"
#include "testengine.h"
#include "winxyplot.h"
#include "xyalloc.h"
#include "xycall.h"

using namespace qntest;

namespace
{

// A window object that never gets a window: its fonts made by hand, the
// data committed through the same routines the interfaces use.
class CPlotFixture
{
  public:
    CPlotFixture(int width, int height) : m_bmp(width, height), m_client{0, 0, width, height}
    {
        m_plot.m_fontTitle.CreateFontIndirect(&m_plot.m_lfTitle);
        m_plot.m_fontNormal.CreateFontIndirect(&m_plot.m_lfNormal);
        m_plot.Layout(m_client);
    }
    int Commit(const std::vector<std::vector<float>>& series, const std::vector<COLORREF>& colours = {},
               const std::vector<int>& marks = {}, const char* xName = "X")
    {
        m_plot.SetDataSize(static_cast<int>(series.size()));
        for (size_t i = 0; i < series.size(); ++i)
            m_plot.SetData(static_cast<int>(i), i ? m_names[i % 4] : xName,
                           i < colours.size() ? colours[i] : RGB(0, 0, 255), i < marks.size() ? marks[i] : 0,
                           series[i].data(), static_cast<int>(series[i].size()));
        return m_plot.CommitData();
    }
    void Rescale()
    {
        m_plot.Layout(m_client);
        m_plot.Rescale();
        m_plot.MapPixels();
        m_plot.RefreshCursors();
    }
    // Paints as WM_PAINT does (background filled first) and records the texts.
    void Paint(const char* png = nullptr)
    {
        m_bmp.Fill(m_plot.m_attr.m_crBack);
        m_texts.m_calls.clear();
        CDC dc;
        dc.Attach(m_bmp.Dc());
        m_plot.Draw(&dc, m_client);
        dc.Detach();
        if (png)
            m_bmp.SavePng(png);
    }
    std::vector<const AFX_DRAWTEXT_CALL*> Texts(const char* text) const
    {
        return m_texts.Find(text);
    }
    int H() const
    {
        return m_plot.m_lfNormal.lfHeight;
    }
    const RECT& Plot() const
    {
        return m_plot.m_rcPlot;
    }

    CWinXyPlot m_plot;
    CTestBitmap m_bmp;
    RECT m_client;
    CDrawTextRecorder m_texts;
    const char* m_names[4] = {"", "A", "B", "C"};
};

void ExpectRect(const AFX_DRAWTEXT_CALL* call, int l, int t, int r, int b)
{
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(l, call->rect.left);
    EXPECT_EQ(t, call->rect.top);
    EXPECT_EQ(r, call->rect.right);
    EXPECT_EQ(b, call->rect.bottom);
}

// The curves as a plain reference: every mark with a pen and a brush made
// for it, in sample order, the clip rule and the dynamic points with their
// labels in the normal font.
void ReferenceMark(HDC dc, int mark, int x, int y, int r, COLORREF colour, const POINT* lineTo = nullptr)
{
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    DrawRawMark(dc, mark, x, y, r);
    if (lineTo)
    {
        ::MoveToEx(dc, x, y, nullptr);
        ::LineTo(dc, lineTo->x, lineTo->y);
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

void ReferenceCurves(HDC dc, CWinXyPlot& plot)
{
    const CXyPlotDataMin& data = plot.m_data;
    const RECT& p = plot.m_rcPlot;
    bool drawn[8] = {};
    POINT prev[8] = {};
    for (int i = 0; i < plot.GetSampleCount(); ++i)
        for (int j = 0; j < data.m_n; ++j)
        {
            const CDIDX* s = plot.GetSample(i);
            if (j == data.m_nXColumn || s->y[j] < 0)
                continue;
            const POINT pt = {s->x, s->y[j]};
            const bool inside = pt.x >= p.left - 1 && pt.x < p.right + 1 && pt.y >= p.top - 1 && pt.y < p.bottom + 1;
            if (inside)
                ReferenceMark(dc, data.m_marks[j], pt.x, pt.y, 3, data.m_colours[j],
                              plot.m_attr.m_bPlotLine && drawn[j] ? &prev[j] : nullptr);
            drawn[j] = inside;
            prev[j] = pt;
        }
    HGDIOBJ oldFont = ::SelectObject(dc, plot.m_fontNormal);
    ::SetBkMode(dc, TRANSPARENT);
    for (int j = 1; j < data.m_n; ++j)
    {
        const CXyPlotCore::CDynPoint& d = plot.m_dyn[j];
        if (!d.set)
            continue;
        ReferenceMark(dc, d.mark, d.px, d.py, 5, d.colour);
        char label[64];
        snprintf(label, sizeof label, "(%G,%G)", static_cast<double>(XyCellFloat(d.x)),
                 static_cast<double>(XyCellFloat(d.y)));
        RECT rc = {d.px + 8, d.py - 6, d.px + 8, d.py - 6};
        ::SetTextColor(dc, d.colour);
        ::DrawTextA(dc, label, -1, &rc, DT_NOCLIP | DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    ::SelectObject(dc, oldFont);
}

// The pixels of rc where the two pictures differ, and the first of them.
std::string Differences(const CTestBitmap& a, const CTestBitmap& b, const RECT& rc)
{
    int count = 0;
    std::string first;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + first : "";
}

TEST(XyPlotPaint, EmptyPlotShowsZeroToHundred)
{
    CPlotFixture f(600, 400);
    f.Paint("xyplot_paint_empty.png");
    const RECT& p = f.Plot(); // 25,43,575,364: 9 X and 10 Y divisions
    const int h = f.H();
    ASSERT_EQ(1u, f.Texts("XyPlot曲线").size());
    EXPECT_EQ(UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE), f.Texts("XyPlot曲线")[0]->format);
    // X: the minimum left, the end right, divisions centred.
    ASSERT_EQ(2u, f.Texts("0.0").size());
    ExpectRect(f.Texts("0.0")[0], p.left + 2, p.bottom - h, p.left + 62, p.bottom); // Y minimum, bottom-aligned
    ExpectRect(f.Texts("0.0")[1], p.left, p.bottom + 2, p.left + 60, p.bottom + 2 + h);
    ASSERT_EQ(2u, f.Texts("100.0").size());
    ExpectRect(f.Texts("100.0")[0], p.left + 2, p.top, p.left + 62, p.top + h);
    EXPECT_EQ(UINT(DT_RIGHT | DT_SINGLELINE), f.Texts("100.0")[1]->format);
    EXPECT_EQ(1u, f.Texts("11.1").size()); // 100 / 9
    EXPECT_EQ(1u, f.Texts("10.0").size()); // 100 / 10
    EXPECT_EQ(RGB(0, 0, 0), f.Texts("10.0")[0]->colour);
    EXPECT_EQ(RGB(0, 0, 0), f.m_bmp.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), f.m_bmp.Pixel(300, p.top));

    // Multiple Y axes without data: no Y labels at all.
    f.m_plot.m_attr.m_nMultiY = 1;
    f.Paint();
    EXPECT_TRUE(f.Texts("10.0").empty());
    EXPECT_EQ(1u, f.Texts("11.1").size());
}

TEST(XyPlotPaint, LabelFormatFollowsTheRange)
{
    const struct
    {
        const char* max;
        const char* label; // the first Y division of ten
    } kCases[] = {{"150", "15"}, {"50", "5.0"}, {"100", "10.0"}, {"101", "10"}};
    for (auto& c : kCases)
    {
        CPlotFixture f(600, 400);
        f.m_plot.m_attr.m_strYMin = "0";
        f.m_plot.m_attr.m_strYMax = c.max;
        ASSERT_EQ(1, f.Commit({{1, 2}, {3, 4}}));
        f.Paint();
        ASSERT_EQ(1u, f.Texts(c.label).size()) << c.max;
        const RECT& p = f.Plot();
        const int dy = (321 * 1) / 10;
        ExpectRect(f.Texts(c.label)[0], p.left + 2, p.bottom - f.H() - dy, p.left + 62, p.bottom - dy);
    }
}

TEST(XyPlotPaint, MultipleYAxesInColumns)
{
    CPlotFixture f(600, 400);
    f.m_plot.m_attr.m_nMultiY = 1;
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0), blue = RGB(0, 0, 255);
    ASSERT_EQ(1, f.Commit({{1, 2, 3}, {0, 0, 0}, {10, 15, 20}, {200, 300, 400}}, {0, red, green, blue}));
    f.Paint("xyplot_paint_multiy.png");
    const RECT& p = f.Plot();
    const int h = f.H();
    // Bottom row: three minima in their columns and colours.
    const struct
    {
        const char* text;
        int column;
        COLORREF colour;
    } kMinima[] = {{"-0.0", 0, red}, {"9.5", 1, green}, {"190.0", 2, blue}};
    for (auto& m : kMinima)
    {
        bool found = false;
        for (const AFX_DRAWTEXT_CALL* call : f.Texts(m.text))
            if (call->rect.left == p.left + 2 + 60 * m.column && call->rect.bottom == p.bottom)
            {
                found = true;
                EXPECT_EQ(m.colour, call->colour) << m.text;
            }
        EXPECT_TRUE(found) << m.text;
    }
    // The top row: every curve's maximum, in the first curve's format.
    for (const char* max : {"0.0", "20.5", "410.0"})
    {
        bool top = false;
        for (const AFX_DRAWTEXT_CALL* call : f.Texts(max))
            top = top || (call->rect.top == p.top && call->rect.bottom == p.top + h);
        EXPECT_TRUE(top) << max;
    }
    // Division labels come from the first curve only: none at the others' columns.
    for (const AFX_DRAWTEXT_CALL& call : f.m_texts.m_calls)
    {
        if (call.rect.left == p.left + 62 || call.rect.left == p.left + 122)
        {
            EXPECT_TRUE(call.rect.bottom == p.bottom || call.rect.top == p.top) << call.text.GetString();
        }
    }
}

TEST(XyPlotPaint, LegendGlyphsAndWidths)
{
    CPlotFixture f(600, 400);
    ASSERT_EQ(1, f.Commit({{1, 2}, {1, 2}, {2, 3}}, {0, RGB(255, 0, 0), RGB(0, 0, 255)}, {0, 3, 7}));
    f.Paint();
    const RECT& legend = f.m_plot.m_rcLegend;
    const int h = f.H();
    auto cross = f.Texts("×A");
    ASSERT_EQ(1u, cross.size());
    const int w = (h * static_cast<int>(strlen("×A")) * 4) / 7 + 8;
    ExpectRect(cross[0], legend.left, legend.top, legend.left + w, legend.bottom);
    EXPECT_EQ(RGB(255, 0, 0), cross[0]->colour);
    auto plain = f.Texts("B"); // mark 7: the name alone
    ASSERT_EQ(1u, plain.size());
    EXPECT_EQ(legend.left + w, plain[0]->rect.left);
    // The X group's name, right-aligned under the plot.
    auto xname = f.Texts("X");
    ASSERT_EQ(1u, xname.size());
    const RECT& p = f.Plot();
    ExpectRect(xname[0], p.right - 120, p.bottom + 16, p.right, p.bottom + 16 + h);
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_VCENTER | DT_RIGHT), xname[0]->format);
}

TEST(XyPlotPaint, ClipRuleAtTheRightEdge)
{
    CPlotFixture f(600, 400);
    f.m_plot.m_attr.m_strXMin = "0";
    f.m_plot.m_attr.m_strXMax = "550"; // one pixel per unit: x 551 lies at R + 1
    const COLORREF red = RGB(255, 0, 0);
    ASSERT_EQ(1, f.Commit({{500, 540, 551}, {5, 5, 5}}, {0, red}, {0, 2}));
    f.Paint("xyplot_paint_clip.png");
    const RECT& p = f.Plot();
    ASSERT_EQ(576, f.m_plot.GetSample(2)->x);
    const int y = f.m_plot.GetSample(2)->y[1];
    // Marks at 525 and 565 and the line between them; nothing right of 568.
    EXPECT_GT(f.m_bmp.Count({522, y - 3, 529, y + 3}, red), 20);
    EXPECT_GT(f.m_bmp.Count({540, y, 560, y + 1}, red), 15);
    EXPECT_EQ(0, f.m_bmp.Count({569, y - 4, p.right + 6, y + 5}, red));
}

TEST(XyPlotPaint, DynamicPointsAreLabelledAndNotClipped)
{
    CPlotFixture f(600, 400);
    ASSERT_EQ(1, f.Commit({{0, 10}, {0, 10}}));
    f.m_plot.SetCurVal(1, RGB(0, 160, 0), 0, XyFloatCell(5), XyFloatCell(2.5f));
    f.m_plot.SetCurVal(0, RGB(0, 160, 0), 0, XyFloatCell(1), XyFloatCell(1)); // stored, never drawn
    f.m_plot.MapPixels();
    f.Paint("xyplot_paint_dynamic.png");
    const CXyPlotCore::CDynPoint& d = f.m_plot.m_dyn[1];
    auto label = f.Texts("(5,2.5)");
    ASSERT_EQ(1u, label.size());
    EXPECT_EQ(d.px + 8, label[0]->rect.left);
    EXPECT_EQ(d.py - 6, label[0]->rect.top);
    EXPECT_EQ(RGB(0, 160, 0), label[0]->colour);
    EXPECT_TRUE(f.Texts("(1,1)").empty());
    EXPECT_GT(f.m_bmp.Count({d.px - 5, d.py - 5, d.px + 5, d.py + 5}, RGB(0, 160, 0)), 40);

    // Outside the plot it is still drawn with its label.
    f.m_plot.SetCurVal(1, RGB(0, 160, 0), 0, XyFloatCell(5), XyFloatCell(12));
    f.m_plot.MapPixels();
    f.Paint();
    EXPECT_LT(f.m_plot.m_dyn[1].py, f.Plot().top);
    EXPECT_EQ(1u, f.Texts("(5,12)").size());
}

TEST(XyPlotPaint, DynamicPointsWithoutNumbersAreNotDrawn)
{
    const COLORREF green = RGB(0, 160, 0);
    const struct
    {
        float x, y;
    } kCases[] = {{NAN, 5}, {5, NAN}, {INFINITY, 5}, {5, -INFINITY}};
    for (auto& c : kCases)
    {
        // Mapped with the value, and set after a mapping at a good position.
        for (bool mapped : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (mapped ? " mapped" : " set after"));
            CPlotFixture f(600, 400);
            ASSERT_EQ(1, f.Commit({{0, 10}, {0, 10}}));
            f.m_plot.SetCurVal(1, green, 0, XyFloatCell(5), XyFloatCell(5));
            f.m_plot.MapPixels();
            f.m_plot.SetCurVal(1, green, 0, XyFloatCell(c.x), XyFloatCell(c.y));
            if (mapped)
                f.m_plot.MapPixels();
            f.Paint();
            EXPECT_EQ(0, f.m_bmp.Count(f.m_client, green));
            for (const AFX_DRAWTEXT_CALL& call : f.m_texts.m_calls)
                EXPECT_NE(green, call.colour) << call.text.GetString();
        }
    }
}

// Every label's rectangle as GDI takes it: left not right of right, top not
// below bottom.
void ExpectOrderedTexts(const CPlotFixture& f)
{
    for (const AFX_DRAWTEXT_CALL& call : f.m_texts.m_calls)
    {
        EXPECT_LE(call.rect.left, call.rect.right) << call.text.GetString();
        EXPECT_LE(call.rect.top, call.rect.bottom) << call.text.GetString();
    }
}

TEST(XyPlotPaint, FarPointsDrawNothingWrong)
{
    // A dynamic point at 1e9 on a 0-100 axis lies far right of the window:
    // nothing of it shows, and its label stands right of the window too.
    const COLORREF green = RGB(0, 160, 0);
    const float kDistant[] = {1e9f, -1e9f};
    for (float distant : kDistant)
    {
        SCOPED_TRACE(distant);
        CPlotFixture f(600, 400);
        f.m_plot.m_attr.m_strXMin = f.m_plot.m_attr.m_strYMin = "0";
        f.m_plot.m_attr.m_strXMax = f.m_plot.m_attr.m_strYMax = "100";
        ASSERT_EQ(1, f.Commit({{10, 20}, {30, 40}}));
        for (int mark : {0, 1, 2, 3})
        {
            f.m_plot.SetCurVal(1, green, mark, XyFloatCell(distant), XyFloatCell(50));
            f.m_plot.MapPixels();
            f.Paint("xyplot_paint_far.png");
            EXPECT_EQ(0, f.m_bmp.Count(f.m_client, green)) << mark;
            f.m_plot.SetCurVal(1, green, mark, XyFloatCell(50), XyFloatCell(distant));
            f.m_plot.MapPixels();
            f.Paint();
            EXPECT_EQ(0, f.m_bmp.Count(f.m_client, green)) << mark;
        }
        ExpectOrderedTexts(f);
    }

    // Samples far right only: a cursor lands on one, and its X box lies
    // right of the window.
    CPlotFixture f(600, 400);
    f.m_plot.m_attr.m_strXMin = "0";
    f.m_plot.m_attr.m_strXMax = "100";
    ASSERT_EQ(1, f.Commit({{1e9f, 2e9f}, {1, 2}}));
    f.m_plot.CXyPlotCore::OnLButtonDown(f.Plot().left, 200);
    f.m_plot.CXyPlotCore::OnMouseMove(300, 200, true);
    f.m_plot.CXyPlotCore::OnLButtonUp(300, 200);
    ASSERT_TRUE(f.m_plot.IsCursorPlaced(0));
    f.Paint("xyplot_paint_far_cursor.png");
    auto xbox = f.Texts("1E+09");
    ASSERT_EQ(1u, xbox.size());
    EXPECT_GT(xbox[0]->rect.left, f.m_client.right);
    ExpectOrderedTexts(f);
}

TEST(XyPlotPaint, TimeAxisLabels)
{
    CPlotFixture f(600, 400);
    // 2024-01-01 00:00:00 +08:00 and nine hours later.
    const int32_t t0 = 1704038400;
    std::vector<int32_t> stamps = {t0, t0 + 9 * 3600};
    std::vector<float> y = {1, 2};
    f.m_plot.SetDataSize(2);
    f.m_plot.SetData(0, "时间", 0, 0, stamps.data(), 2);
    f.m_plot.SetData(1, "y", RGB(255, 0, 0), 0, y.data(), 2);
    ASSERT_EQ(1, f.m_plot.CommitData());
    f.Paint("xyplot_paint_time.png");
    // Nine divisions of an hour; no extra minimum and maximum labels.
    auto first = f.Texts("01:00:00\n2024-1-1");
    ASSERT_EQ(1u, first.size());
    const RECT& p = f.Plot();
    const int dx = (550 * 1) / 9;
    ExpectRect(first[0], p.left + dx - 30, p.bottom + 2, p.left + dx + 30, p.bottom + 2 + 2 * f.H());
    EXPECT_EQ(UINT(DT_CENTER | DT_WORDBREAK), first[0]->format);
    EXPECT_EQ(1u, f.Texts("08:00:00\n2024-1-1").size());
    EXPECT_TRUE(f.Texts("00:00:00\n2024-1-1").empty());
    EXPECT_EQ("01:00:00\n2024-1-1", std::string(XyTimeLabel(t0 + 3600)));
}

TEST(XyPlotPaint, CursorBoxes)
{
    CPlotFixture f(600, 400);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    ASSERT_EQ(1, f.Commit({{0, 1, 2, 3}, {10, 11, 12, 13}, {7, 8}}, {0, red, blue}));
    // A cursor on the fourth sample, where the second curve has no point.
    f.m_plot.CXyPlotCore::OnLButtonDown(f.Plot().right, 200);
    f.m_plot.CXyPlotCore::OnMouseMove(f.Plot().right - 10, 200, true);
    f.m_plot.CXyPlotCore::OnLButtonUp(f.Plot().right - 10, 200);
    ASSERT_TRUE(f.m_plot.IsCursorPlaced(0));
    ASSERT_EQ(3, f.m_plot.m_cursors[0].row);
    f.Paint("xyplot_paint_cursor.png");
    const RECT& p = f.Plot();
    const int h = f.H(), x = f.m_plot.m_cursors[0].x, y = f.m_plot.m_cursors[0].y[1];
    auto xbox = f.Texts("3");
    ASSERT_EQ(1u, xbox.size());
    ExpectRect(xbox[0], x - 45, p.bottom + 2, x + 45, p.bottom + h + 6);
    auto ybox = f.Texts("13");
    ASSERT_EQ(1u, ybox.size());
    ExpectRect(ybox[0], p.left + 1, y - h - 6, p.left + 91, y - 2);
    EXPECT_EQ(red, ybox[0]->colour);
    // The curve without a point there gets no box and no guide.
    for (const AFX_DRAWTEXT_CALL& call : f.m_texts.m_calls)
    {
        if (call.rect.left == p.left + 1)
        {
            EXPECT_NE(blue, call.colour) << call.text.GetString();
        }
    }
    EXPECT_EQ(1u, f.Texts("●B").size());                     // its legend entry only
    EXPECT_EQ(RGB(0, 0, 0), f.m_bmp.Pixel(x, p.bottom - 2)); // the guide down to the axis
    EXPECT_EQ(RGB(0, 0, 0), f.m_bmp.Pixel((p.left + x) / 2 + 60, y));

    // A cursor being dragged is an inverted line at the drag position.
    f.m_plot.CXyPlotCore::OnLButtonDown(x, 200);
    f.m_plot.CXyPlotCore::OnMouseMove(300, 200, true);
    f.Paint();
    EXPECT_EQ(RGB(0, 0, 0), f.m_bmp.Pixel(300, 100));
}

TEST(XyPlotPaint, CurvesMatchMarksDrawnOneByOne)
{
    // Crossing curves of every mark, two in one colour, one shorter than the
    // others, one leaving the plot at the top, so that the order of the
    // marks and the pen and brush of each one show.
    const COLORREF red = RGB(255, 0, 0);
    const std::vector<COLORREF> colours = {
        0, red, RGB(0, 128, 0), red, RGB(0, 0, 255), RGB(200, 100, 0), RGB(90, 0, 160)};
    const std::vector<int> marks = {0, 0, 1, 2, 3, 7, 2};
    std::vector<std::vector<float>> series(7, std::vector<float>(90));
    for (int i = 0; i < 90; ++i)
    {
        series[0][i] = static_cast<float>(i);
        for (int g = 1; g < 7; ++g)
            series[g][i] = static_cast<float>(1.5 * sin(i / (5.0 + g) + g) + g * 0.3);
    }
    series[3].resize(60);
    const struct
    {
        int plotLine;
        int multiY;
        COLORREF back;
    } kCases[] = {{1, 0, RGB(255, 255, 255)}, {0, 1, RGB(20, 20, 60)}, {1, 1, RGB(255, 255, 255)}};
    for (auto& c : kCases)
    {
        CPlotFixture f(600, 400);
        f.m_plot.m_attr.m_bPlotLine = c.plotLine;
        f.m_plot.m_attr.m_nMultiY = c.multiY;
        f.m_plot.m_attr.m_crBack = c.back;
        f.m_plot.m_attr.m_bGrid = 0;
        f.m_plot.m_attr.m_bYValues = 0; // nothing but the curves inside the plot frame
        f.m_plot.m_attr.m_strYMax = "2.5";
        ASSERT_EQ(1, f.Commit(series, colours, marks));
        const struct
        {
            int group, mark;
            COLORREF colour;
            float x, y;
        } kDynamic[] = {{1, 0, RGB(0, 160, 0), 20, 0.5f},
                        {2, 1, RGB(160, 0, 160), 40, -0.5f},
                        {4, 2, red, 60, 1.0f},
                        {5, 3, RGB(100, 100, 0), 70, 0.2f}};
        for (auto& d : kDynamic)
            f.m_plot.SetCurVal(d.group, d.colour, d.mark, XyFloatCell(d.x), XyFloatCell(d.y));
        f.m_plot.MapPixels();

        HDC dc = f.m_bmp.Dc();
        const HGDIOBJ pen = ::GetCurrentObject(dc, OBJ_PEN), brush = ::GetCurrentObject(dc, OBJ_BRUSH);
        f.Paint(c.plotLine ? "xyplot_paint_curves.png" : nullptr);
        // The context has its own pen and brush back: nothing that the paint
        // made is deleted while selected.
        EXPECT_EQ(pen, ::GetCurrentObject(dc, OBJ_PEN));
        EXPECT_EQ(brush, ::GetCurrentObject(dc, OBJ_BRUSH));

        CTestBitmap reference(600, 400);
        reference.Fill(c.back);
        ReferenceCurves(reference.Dc(), f.m_plot);
        ::GdiFlush();
        const RECT& p = f.Plot();
        EXPECT_EQ("", Differences(f.m_bmp, reference, {p.left + 1, p.top + 1, p.right - 1, p.bottom - 1}))
            << "plot line " << c.plotLine << ", multiple Y " << c.multiY;
    }
}

// Where DrawText puts the top of a call's text block, and its height: at
// the top of the rectangle unless a single line is centred or bottom-aligned
// (DT_VCENTER and DT_BOTTOM alone change nothing).
std::pair<int, int> TextBlock(CPlotFixture& f, const AFX_DRAWTEXT_CALL& call)
{
    CDC dc;
    dc.Attach(f.m_bmp.Dc());
    CFont* old = dc.SelectObject(&f.m_plot.m_fontNormal);
    RECT calc = call.rect;
    ::DrawTextA(dc.m_hDC, call.text, -1, &calc, (call.format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    dc.SelectObject(old);
    dc.Detach();
    const int height = calc.bottom - calc.top;
    int top = call.rect.top;
    if ((call.format & DT_SINGLELINE) && (call.format & DT_VCENTER))
        top = call.rect.top + (call.rect.bottom - call.rect.top - height) / 2;
    else if ((call.format & DT_SINGLELINE) && (call.format & DT_BOTTOM))
        top = call.rect.bottom - height;
    return {top, height};
}

TEST(XyPlotPaint, CursorTimeBoxCentresItsTwoLines)
{
    CPlotFixture f(600, 400);
    const int32_t t0 = 1704038400; // 2024-01-01 00:00:00 +08:00
    std::vector<int32_t> stamps = {t0, t0 + 9 * 3600};
    std::vector<float> y = {1, 2};
    f.m_plot.SetDataSize(2);
    f.m_plot.SetData(0, "时间", 0, 0, stamps.data(), 2);
    f.m_plot.SetData(1, "y", RGB(255, 0, 0), 0, y.data(), 2);
    ASSERT_EQ(1, f.m_plot.CommitData());
    f.m_plot.CXyPlotCore::OnLButtonDown(f.Plot().right, 200);
    f.m_plot.CXyPlotCore::OnMouseMove(f.Plot().left + 10, 200, true);
    f.m_plot.CXyPlotCore::OnLButtonUp(f.Plot().left + 10, 200);
    ASSERT_TRUE(f.m_plot.IsCursorPlaced(0));
    ASSERT_EQ(0, f.m_plot.m_cursors[0].row);
    f.Paint("xyplot_paint_time_cursor.png");
    // The first stamp has no axis label: this text is the cursor's box.
    const AFX_DRAWTEXT_CALL* label = nullptr;
    for (const AFX_DRAWTEXT_CALL* call : f.Texts(XyTimeLabel(t0)))
        if (!(call->format & DT_CALCRECT))
            label = call;
    ASSERT_NE(nullptr, label);
    const AFX_DRAWTEXT_CALL drawn = *label;
    EXPECT_TRUE(drawn.format & DT_CENTER);
    EXPECT_TRUE(drawn.format & DT_WORDBREAK);
    const RECT& p = f.Plot();
    const int h = f.H(), x = f.m_plot.m_cursors[0].x;
    const RECT box = {x - 45, p.bottom + 2, x + 45, p.bottom + 2 * h + 4};
    std::pair<int, int> block = TextBlock(f, drawn);
    EXPECT_GT(block.second, h); // two lines
    const int above = block.first - box.top, below = box.bottom - (block.first + block.second);
    EXPECT_GE(above, 0);
    EXPECT_GE(below, 0);
    EXPECT_LE(abs(above - below), 1) << above << " above, " << below << " below";
    EXPECT_LE(box.left, drawn.rect.left);
    EXPECT_GE(box.right, drawn.rect.right);
}

void Mouse(HWND hWnd, UINT msg, int x, int y, WPARAM keys = 0)
{
    ::SendMessageA(hWnd, msg, keys, MAKELPARAM(x, y));
}

TEST(XyPlotCapture, GrabbedCursorLetsTheMouseGoWhenTheDataStopsBeingValid)
{
    // The window in this program, so that its allocations can be made to fail.
    static int s_registered = RegisterPlugWndClass(::GetModuleHandleA(nullptr));
    (void)s_registered;
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("", "qni_xyplot_4.0", 600, 400)); // plot 25..575 x 43..364
    HWND chart = engine.Chart();
    auto* plot = static_cast<CWinXyPlot*>(CWnd::FromHandlePermanent(chart));
    ASSERT_NE(nullptr, plot);
    ASSERT_EQ(1, SetSeries(engine, {{0, 1, 2, 3}, {0, 1, 2, 3}}));
    Mouse(chart, WM_LBUTTONDOWN, 25, 200, MK_LBUTTON);
    Mouse(chart, WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    ASSERT_EQ(chart, ::GetCapture());

    // New data, and no memory for its rows: the plot is empty now.
    const float xs[] = {4, 5}, ys[] = {6, 7};
    CXyCall(1, 7).Int(2, 0).Ptr(3, "X").UInt(4, 0).Int(5, 0).Ptr(6, xs, PT_PTR | PT_FLOAT).Int(7, 2).Send(engine);
    CXyCall(1, 7).Int(2, 1).Ptr(3, "Y").UInt(4, 0).Int(5, 0).Ptr(6, ys, PT_PTR | PT_FLOAT).Int(7, 2).Send(engine);
    XySetAllocLimit(0);
    CXyCall(2, 1).Send(engine);
    XySetAllocLimit(-1);
    ASSERT_EQ(0, plot->m_data.m_bValid);
    EXPECT_NE(chart, ::GetCapture());

    // Another window takes the mouse and lets it go: moving over the plot,
    // with the button down or up, does not take it back.
    ::SetCapture(engine.Engine());
    ::ReleaseCapture();
    for (WPARAM keys : {WPARAM(MK_LBUTTON), WPARAM(0)})
    {
        Mouse(chart, WM_MOUSEMOVE, 310, 200, keys);
        EXPECT_NE(chart, ::GetCapture()) << keys;
    }
    Mouse(chart, WM_LBUTTONUP, 310, 200);
    ::ReleaseCapture();

    // Data again: nothing is being dragged, and the mouse works as before.
    ASSERT_EQ(1, SetSeries(engine, {{0, 1, 2, 3}, {0, 1, 2, 3}}));
    EXPECT_EQ(-1, plot->m_nGrabbed);
    Mouse(chart, WM_LBUTTONUP, 300, 200);
    EXPECT_FALSE(plot->IsCursorPlaced(0));
    Mouse(chart, WM_LBUTTONDOWN, 25, 200, MK_LBUTTON);
    EXPECT_EQ(chart, ::GetCapture());
    Mouse(chart, WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, 300, 200);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(plot->IsCursorPlaced(0));
}

TEST(XyPlotPaint, SmallPlotsHaveNoDivisions)
{
    // The plot is the whole window here. 119 wide: one X division, no X
    // labels (they would stand below the plot); the Y labels are there.
    CPlotFixture narrow(119, 300);
    narrow.Paint();
    int yLabels = 0;
    for (const AFX_DRAWTEXT_CALL& call : narrow.m_texts.m_calls)
    {
        EXPECT_LT(call.rect.top, narrow.Plot().bottom) << call.text.GetString();
        yLabels += call.rect.left == narrow.Plot().left + 2;
    }
    EXPECT_GT(yLabels, 0);
    // 59 high: no Y labels; the X labels are there.
    CPlotFixture low(300, 59);
    low.Paint();
    int xLabels = 0;
    for (const AFX_DRAWTEXT_CALL& call : low.m_texts.m_calls)
    {
        EXPECT_NE(low.Plot().left + 2, call.rect.left) << call.text.GetString();
        xLabels += call.rect.top == low.Plot().bottom + 2;
    }
    EXPECT_GT(xLabels, 0);
}

} // namespace
