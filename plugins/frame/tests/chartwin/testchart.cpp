/*
 * Gives the window tests a chart that only counts its layouts and placements, and a parent that
 * logs the messages WM_USER + 1001 to 1005 and answers them with 1. The chart's class must be
 * registered before a window of it is created. The timer id is copied to a static when the chart
 * is deleted, so a test can read it afterwards.
 */
#include "testchart.h"

const char kTestChartClass[] = "qn_testchart_4.0";
UINT_PTR CTestChart::s_nTimerAtDelete = 99;

const char* GetPlugObjectName()
{
    return kTestChartClass;
}

CPlugWin* CreatePlugWindow()
{
    return new CTestChart;
}

CTestChart::~CTestChart()
{
    s_nTimerAtDelete = m_nTimerId;
}

void CTestChart::CalcLayout(const CRect& rcClient)
{
    ++m_nLayouts;
    m_rcLayout = rcClient;
    // A client of 300 x 200 gives the chart (5, 5, 295, 195), the strip (5, 165, 295, 195) and the
    // plot (25, 15, 285, 145). The strip comes before the plot, which ends 20 above it.
    m_rcChart = CRect(rcClient.left + 5, rcClient.top + 5, rcClient.right - 5, rcClient.bottom - 5);
    m_rcStrip = CRect(m_rcChart.left, m_rcChart.bottom - 30, m_rcChart.right, m_rcChart.bottom);
    m_rcPlot = CRect(m_rcChart.left + 20, m_rcChart.top + 10, m_rcChart.right - 10, m_rcStrip.top - 20);
}

void CTestChart::PlaceControls()
{
    ++m_nPlacements;
}

void RegisterTestChartClass()
{
    // A function's static is initialised once, so further calls register nothing.
    static int s_registered = RegisterPlugWndClass(::GetModuleHandleA(nullptr));
    (void)s_registered;
}

BOOL CNoteParent::Create(int x, int y, int cx, int cy)
{
    return CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr);
}

LRESULT CNoteParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER + 1001 && message <= WM_USER + 1005)
    {
        m_notes.push_back(Note{message, wParam, lParam});
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CNoteParent::OnCommand(WPARAM wParam, LPARAM lParam)
{
    ++m_nCommands;
    return CWnd::OnCommand(wParam, lParam);
}
