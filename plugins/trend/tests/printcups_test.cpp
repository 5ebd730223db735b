// The trend printed end to end: the print command through the system's own
// print dialog onto a cups-pdf queue, then the page that came out of it.
// print-cups-test.sh runs the two cases in turn, with the page made a PNG
// between them; the queue comes from the environment the CUPS fixture set:
//   QUENOR_CUPS_QUEUE  the queue's (and so the printer's) name
//   QUENOR_CUPS_PAGE   the page as a binary PPM (P6), for the second case
//   QUENOR_CUPS_DPI    the resolution the page was rendered at
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "modaldriver.h"
#include "printpens.h"

using namespace qntest;

namespace
{

const int kClientWidth = 1148;
const int kClientHeight = 478;

std::string Env(const char* name)
{
    const char* v = getenv(name);
    return v ? v : "";
}

std::string ComboText(HWND combo, int index)
{
    const LRESULT n = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR)
        return "";
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(n));
    return text;
}

struct PrinterChoice
{
    std::vector<std::string> offered; // the printer list's entries
    std::string chosen;               // the entry selected when OK was pressed
};

BOOL CALLBACK FindPrinterCombo(HWND child, LPARAM param)
{
    HWND* found = reinterpret_cast<HWND*>(param);
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    if (strcmp(cls, "ComboBox") != 0 || !::IsWindowVisible(child))
        return TRUE;
    // The printer list is the first combo box of the dialog that offers the
    // queue; the paper lists come after it.
    const std::string queue = Env("QUENOR_CUPS_QUEUE");
    if (::SendMessageA(child, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(queue.c_str())) !=
        CB_ERR)
    {
        *found = child;
        return FALSE;
    }
    return TRUE;
}

// Selects the queue in the dialog's printer list as a person would: the
// selection, then the list's change notice to the dialog.
void ChooseQueue(HWND dialog, PrinterChoice* choice)
{
    HWND combo = nullptr;
    ::EnumChildWindows(dialog, &FindPrinterCombo, reinterpret_cast<LPARAM>(&combo));
    if (!combo)
        return;
    const int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        choice->offered.push_back(ComboText(combo, i));
    const std::string queue = Env("QUENOR_CUPS_QUEUE");
    const LRESULT index =
        ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(queue.c_str()));
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    choice->chosen = ComboText(combo, static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0)));
}

// A binary PPM as pdftoppm and ImageMagick write it.
struct CPage
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path)
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return false;
        int maxval = 0;
        const bool header = fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 &&
                            fgetc(f) != EOF && width > 0 && height > 0;
        if (header)
        {
            rgb.resize(static_cast<size_t>(width) * height * 3);
            const bool all = fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
            fclose(f);
            return all;
        }
        fclose(f);
        return false;
    }
    const unsigned char* At(int x, int y) const
    {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    bool Dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* p = At(x, y);
        // Black, not the grey (128) of the dashed grid.
        return p[0] < 96 && p[1] < 96 && p[2] < 96;
    }
    int CountDark(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Dark(x, y) ? 1 : 0;
        return n;
    }
    // Rows of [top, bottom) that hold a dark pixel in every column of
    // [left, right) that step samples.
    bool DarkRun(int left, int right, int top, int bottom, int step = 1) const
    {
        for (int x = left; x < right; x += step)
            if (CountDark(x, top, x + 1, bottom) == 0)
                return false;
        return true;
    }
    // The first row of [top, bottom) with a dark pixel in column x; -1 if none.
    int TopDarkRow(int x, int top, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            if (Dark(x, y))
                return y;
        return -1;
    }
    bool DarkColumnRun(int top, int bottom, int left, int right, int step = 1) const
    {
        for (int y = top; y < bottom; y += step)
            if (CountDark(left, y, right, y + 1) == 0)
                return false;
        return true;
    }
};

// Where a client point of the chart falls on the rendered page: the same
// mapping as the print command (isotropic, a margin of a twentieth of the
// printable width and a fifteenth of its height on each side), shifted by
// the printer's unprintable offset and scaled to the page's resolution.
struct CPageMapping
{
    double scale = 0; // page pixels per client pixel
    double originX = 0, originY = 0;

    bool FromPrinter(const std::string& printer, int dpi)
    {
        HDC dc = ::CreateDCA(nullptr, printer.c_str(), nullptr, nullptr);
        if (!dc)
            return false;
        const int w = ::GetDeviceCaps(dc, HORZRES), h = ::GetDeviceCaps(dc, VERTRES);
        const int offX = ::GetDeviceCaps(dc, PHYSICALOFFSETX), offY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
        const int ppiX = ::GetDeviceCaps(dc, LOGPIXELSX);
        ::DeleteDC(dc);
        if (w <= 0 || h <= 0 || ppiX <= 0)
            return false;
        const int marginX = w / 20, marginY = h / 15;
        const double device = std::min(static_cast<double>(w - 2 * marginX) / kClientWidth,
                                       static_cast<double>(h - 2 * marginY) / kClientHeight);
        const double toPage = static_cast<double>(dpi) / ppiX;
        scale = device * toPage;
        originX = (offX + marginX) * toPage;
        originY = (offY + marginY) * toPage;
        return true;
    }
    int X(double x) const
    {
        return static_cast<int>(originX + x * scale + 0.5);
    }
    int Y(double y) const
    {
        return static_cast<int>(originY + y * scale + 0.5);
    }
};

} // namespace

TEST(TrendPrintCups, PrintsOnTheQueueThroughThePrintDialog)
{
    const std::string queue = Env("QUENOR_CUPS_QUEUE");
    ASSERT_FALSE(queue.empty()) << "QUENOR_CUPS_QUEUE is not set: run this through ctest -R trend_print_cups";
    RegisterTrendClass();
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("", "qn_trend_4.0", kClientWidth, kClientHeight, false));
    CWinTrend* trend = TrendOf(engine);
    ASSERT_NE(trend, nullptr);
    FillPens(trend, true);
    ASSERT_EQ(trend->m_pPrintCalls, nullptr); // the system's dialog and printer

    PrinterChoice choice;
    CModalDriver driver(60000);
    driver.Expect(ModalKind::Dialog).Do([&](HWND h) { ChooseQueue(h, &choice); }).Click(IDOK);
    ::SendMessageA(engine.Chart(), WM_COMMAND, MAKEWPARAM(3013, BN_CLICKED), 0);
    ASSERT_TRUE(driver.WaitDone(60000)) << (driver.Failures().empty() ? "" : driver.Failures()[0]);
    std::string offered;
    for (const std::string& p : choice.offered)
        offered += "[" + p + "]";
    printf("the dialog \"%s\" offered %s\n", driver.Seen(0).caption.c_str(), offered.c_str());
    EXPECT_EQ(choice.chosen, queue) << "the dialog offered " << offered;
    // No message of the printer path ("No printer!", "Printing failed", ...).
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST(TrendPrintCups, PageShowsTheFrameCurvesAndMarkers)
{
    const std::string queue = Env("QUENOR_CUPS_QUEUE");
    const std::string path = Env("QUENOR_CUPS_PAGE");
    const int dpi = atoi(Env("QUENOR_CUPS_DPI").c_str());
    ASSERT_FALSE(queue.empty() || path.empty() || dpi <= 0)
        << "QUENOR_CUPS_QUEUE, QUENOR_CUPS_PAGE or QUENOR_CUPS_DPI is not set: run this through ctest -R "
           "trend_print_cups";
    CPage page;
    ASSERT_TRUE(page.Load(path)) << path;
    CPageMapping map;
    ASSERT_TRUE(map.FromPrinter(queue, dpi)) << "no device context for " << queue;

    // The plot as the window lays it out for this client size.
    RegisterTrendClass();
    CTestEngine engine;
    ASSERT_TRUE(engine.Open("", "qn_trend_4.0", kClientWidth, kClientHeight, false));
    CWinTrend* trend = TrendOf(engine);
    ASSERT_NE(trend, nullptr);
    const CRect plot = trend->m_rcPlot;
    ASSERT_GT(plot.Width(), 600);
    const int l = map.X(plot.left), r = map.X(plot.right), t = map.Y(plot.top), b = map.Y(plot.bottom);
    SCOPED_TRACE(testing::Message() << "page " << page.width << " x " << page.height << ", plot on the page " << l
                                    << "," << t << " .. " << r << "," << b);
    ASSERT_LT(r, page.width);
    ASSERT_LT(b, page.height);

    // Black and white only.
    int coloured = 0;
    for (int y = 0; y < page.height; y += 2)
        for (int x = 0; x < page.width; x += 2)
        {
            const unsigned char* p = page.At(x, y);
            coloured += p[0] != p[1] || p[1] != p[2] ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);

    // The plot frame: its four sides drawn through, within a pixel or two of
    // where the mapping puts them.
    EXPECT_TRUE(page.DarkRun(l + 3, r - 3, t - 2, t + 3)) << "top side";
    EXPECT_TRUE(page.DarkRun(l + 3, r - 3, b - 2, b + 3)) << "bottom side";
    EXPECT_TRUE(page.DarkColumnRun(t + 3, b - 3, l - 2, l + 3)) << "left side";
    EXPECT_TRUE(page.DarkColumnRun(t + 3, b - 3, r - 2, r + 3)) << "right side";
    // Nothing above the chart's top or left of its left side: the margins.
    EXPECT_EQ(page.CountDark(0, 0, page.width, map.Y(0) - 2), 0);
    EXPECT_EQ(page.CountDark(0, 0, map.X(0) - 2, page.height), 0);

    // The last time label (its tick at x 888, 20 client pixels from the
    // plot's right side) is printed whole, past that side: printing clips
    // no axis.
    const CRect axis = trend->m_rcAxis;
    EXPECT_GT(page.CountDark(r + 3, map.Y(axis.top + 5), map.X(plot.right + 30), map.Y(axis.bottom)), 10)
        << "the last time label is cut at the plot's right side";

    // The curves of pens 0 (20, shape 0) and 2 (80, shape 2) across the
    // plot, right of the axis labels; the hidden pen 1 (50) draws none.
    const int curveLeft = map.X(plot.left + 40);
    const struct
    {
        const char* label;
        double value;
        bool drawn;
    } kPens[] = {{"pen 0", 20, true}, {"pen 1 (hidden)", 50, false}, {"pen 2", 80, true}};
    for (const auto& p : kPens)
    {
        SCOPED_TRACE(p.label);
        const double clientY = plot.bottom - p.value / 100.0 * plot.Height();
        const int y = map.Y(clientY);
        if (p.drawn)
            EXPECT_TRUE(page.DarkRun(curveLeft, r - 10, y - 2, y + 3));
        else
            EXPECT_EQ(page.CountDark(curveLeft, y - 4, r - 10, y + 5), 0);
    }

    // Markers every sixth point (60 client pixels) from x 68: an outline of
    // 7 client pixels around the point, its sides reaching the rows above
    // the curve; half-way between two markers only the curve is there.
    const int half = std::max(2, map.X(plot.left + 3) - map.X(plot.left)); // three client pixels on the page
    for (double value : {20.0, 80.0})
    {
        const int guess = map.Y(plot.bottom - value / 100.0 * plot.Height());
        const int line = page.TopDarkRow(map.X(plot.left + 45), guess - 4, guess + 5);
        ASSERT_GE(line, 0) << "no curve near row " << guess;
        for (int k = 0; 68 + 60 * k < plot.right - 30; ++k)
        {
            SCOPED_TRACE(testing::Message() << "value " << value << ", marker " << k);
            const int x = map.X(68 + 60 * k);
            const int between = map.X(68 + 60 * k + 30);
            EXPECT_GT(page.CountDark(x - half - 1, line - half - 1, x + half + 2, line - 1), 2) << "marker at " << x;
            EXPECT_EQ(page.CountDark(between - half - 1, line - half - 1, between + half + 2, line - 1), 0)
                << "between at " << between;
        }
    }
}
