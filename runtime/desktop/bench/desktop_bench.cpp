// Two costs of the desktop runtime, each beside its floor, in alternating
// rounds: the SOE window's merge of 8192 queued records (one record per lock)
// against moving them out under one lock and sorting once; and a 1920 x 1080
// paint of the grid through its off-screen context against drawing the same
// texts, fills and lines straight into a memory DC.
#include "winlist.h"
#include "wndsoe.h"

#include "dbclient.h"
#include "safelock.h"

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Seconds from the performance counter. The starting point means nothing, so only differences
// between two calls are of use.
double Now()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Takes its own copy to sort, so the caller's order is kept. The list must not be empty; with the
// 15 values used here index 7 is the true middle.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each round: prepare both (untimed), then time one and the other.
void Compare(const char* name, const std::function<void()>& prepare, const std::function<void()>& measured,
             const std::function<void()>& floor)
{
    // An odd count gives a single middle value, and the median keeps one disturbed round from
    // shifting the result.
    const int kRounds = 15;
    std::vector<double> ta, tb;
    for (int r = 0; r < kRounds; ++r)
    {
        prepare();
        double t0 = Now();
        measured();
        double t1 = Now();
        // The measured run has used up what was prepared, so the floor gets the same starting
        // state again.
        prepare();
        double t2 = Now();
        floor();
        double t3 = Now();
        ta.push_back(t1 - t0);
        tb.push_back(t3 - t2);
    }
    double a = Median(ta), b = Median(tb);
    printf("%-40s %10.3f ms   floor %10.3f ms   ratio %.2f\n", name, a * 1e3, b * 1e3, a / b);
}

std::vector<t_soeevent> Records(int n)
{
    std::vector<t_soeevent> recs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        t_soeevent& e = recs[static_cast<size_t>(i)];
        memset(&e, 0, sizeof e);
        // The times are scattered so that sorting has work to do. For n = 8192 the odd factor
        // reaches each remainder once, so no two times are equal: i = 1 gives 7919, i = 2 gives
        // 15838 - 8192 = 7646.
        e.time = 17000000000LL + (i * 7919) % n;
        e.autokey = static_cast<uint32_t>(i);
        strcpy(e.src, "SIM");
        strcpy(e.des, "simulated event");
    }
    return recs;
}

void BenchMerge()
{
    CHxdApi api; // no library: only its queue is used
    CWndSoe* soe = nullptr;
    CWndSoe* wnd = new CWndSoe(&api, &soe);
    if (!wnd->CreateEx(0, AfxRegisterWndClass(0), "soe", WS_POPUP | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 300), nullptr,
                       0))
    {
        printf("no SOE window\n");
        return;
    }
    // Built once, outside the timing; each round only puts the same records back into the queue.
    const std::vector<t_soeevent> recs = Records(SOE_QUEUE_MAX);
    CSoeQueue& queue = api.GetSoeQueue();
    std::vector<t_soeevent> moved;
    // Room for all records up front, and clear() keeps it, so the timed floor does not pay for
    // growing the vector.
    moved.reserve(recs.size());
    Compare(
        "MergeEvents, 8192 queued records",
        [&] {
            // Both lists are emptied each time, so no round merges into the rows left by the one
            // before.
            soe->m_list.m_rows.clear();
            moved.clear();
            queue.Merge(recs.data(), static_cast<int>(recs.size()));
        },
        [&] { soe->MergeEvents(); },
        [&] {
            CSafeLock lock(&queue.GetLock());
            t_soeevent rec;
            while (queue.PopOldest(&rec))
                moved.push_back(rec);
            std::sort(moved.begin(), moved.end(), SoeEventNewer);
        });
    soe->DestroyWindow();
}

void BenchPaint()
{
    const int W = 1920, H = 1080;
    CWnd parent;
    // The extra 100 pixels leave room for the grid to grow by its scroll bars.
    parent.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, W + 100, H + 100, nullptr, nullptr);
    CWinList grid;
    grid.m_nColumnCount = 24;
    grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, W, H), &parent, 1);
    // The client exactly 1920 x 1080 with the scroll bars the size brings.
    for (int i = 0; i < 3; ++i)
    {
        CRect outer, client;
        grid.GetWindowRect(&outer);
        grid.GetClientRect(&client);
        // Adds what the client area still lacks: an outer width of 1920 with a client of 1903
        // becomes 1937. It is repeated because a new size can make a scroll bar come or go, which
        // changes the client area again.
        grid.MoveWindow(0, 0, outer.Width() + W - client.Width(), outer.Height() + H - client.Height());
    }
    grid.SetRowCount(100000);
    CRect client;
    // Read again after the row count is set, as that may affect the scroll bars; the bitmap and
    // the floor both take their size from this.
    grid.GetClientRect(&client);

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = client.Width();
    bi.bmiHeader.biHeight = -client.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bmp);

    // The floor's texts, made once: it only draws.
    const int rows = client.Height() / grid.m_nRowHeight, columns = client.Width() / 80 + 1;
    // Kept row by row, so the text of row r and column c is at r * columns + c. A client 1920 wide
    // gives 1920 / 80 + 1 = 25 columns, and row 2, column 3 is entry 53.
    std::vector<CString> texts;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            CString t;
            t.Format("%d,%d", r, c);
            texts.push_back(t);
        }
    Compare(
        "grid paint 1920 x 1080", [] {}, [&] { grid.Draw(&dc); },
        [&] {
            // Row height, pen and font come from the grid itself, so that both sides draw text and
            // lines of the same size.
            const int rh = grid.m_nRowHeight;
            CPen* oldPen = dc.SelectObject(&grid.m_gridPen);
            CFont* oldFont = dc.SelectObject(&grid.m_font);
            dc.SetBkMode(TRANSPARENT);
            dc.FillSolidRect(&client, RGB(255, 255, 255));
            for (int c = 0; c < columns; ++c)
            {
                CRect cell(c * 80, 0, c * 80 + 80, rh);
                dc.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
                ::DrawEdge(dc.m_hDC, &cell, EDGE_RAISED, BF_RECT);
                CRect t(cell.left + 2, 2, cell.right - 2, rh - 2);
                dc.DrawText("head", 4, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                {
                    // One row height further down, because the heading cells take the first one.
                    const int left = c * 80, top = (r + 1) * rh;
                    // Starts one pixel in; the left column of pixels belongs to the line drawn
                    // below.
                    dc.FillSolidRect(CRect(left + 1, top + 1, left + 80, top + rh), RGB(255, 255, 255));
                    CRect t(left + 2, top + 2, left + 78, top + rh - 2);
                    const CString& s = texts[static_cast<size_t>(r * columns + c)];
                    dc.DrawText(s, s.GetLength(), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                    dc.MoveTo(left, top);
                    // LineTo leaves out its end point, so the line stops at top + rh - 1 and the
                    // next row's line continues it without overlap.
                    dc.LineTo(left, top + rh);
                }
            // The pen and font belong to the grid and the context is used again next round, so
            // neither may stay selected.
            dc.SelectObject(oldPen);
            dc.SelectObject(oldFont);
        });
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    // The child ends before its parent, while both window objects still exist.
    grid.DestroyWindow();
    parent.DestroyWindow();
}
} // namespace

int main()
{
    try
    {
        BenchMerge();
        BenchPaint();
    }
    catch (...)
    {
        return 1;
    }
    return 0;
}
