#include "chartwnd.h"

#include "chartcolor.h"
#include "colorbutton.h"

BEGIN_MESSAGE_MAP(CChartWnd, CPlugWin)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_MESSAGE(CPN_SELENDOK, &CChartWnd::OnColourChosen)
ON_COLOUR_NOTICES(CChartWnd)
END_MESSAGE_MAP()

CChartWnd::CChartWnd() noexcept
    : m_rcChart(0, 0, 0, 0), m_rcPlot(0, 0, 0, 0), m_rcStrip(0, 0, 0, 0), m_nTimerId(0), m_nDragState(0)
{
    memset(&m_header, 0, sizeof m_header);
    m_header.background = 0xFFFFFF;
    m_header.grid = 1;
}

CChartWnd::~CChartWnd() = default;

void CChartWnd::OnSize(UINT nType, int cx, int cy)
{
    CPlugWin::OnSize(nType, cx, cy);
    // A minimised or hidden window keeps its layout.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED && nType != SIZE_MAXSHOW)
        return;
    CalcLayout(CRect(0, 0, cx, cy));
    PlaceControls();
    Invalidate(TRUE);
}

void CChartWnd::InvalidateChart()
{
    CRect rc(m_rcChart.left, m_rcChart.top, m_rcChart.right, m_rcStrip.top);
    InvalidateRect(&rc, FALSE);
}

void CChartWnd::DrawLegendBitmap(CDC* pDC, CPoint point, CBitmap* pBitmap)
{
    if (!pDC || !pBitmap || !pBitmap->m_hObject)
        return;
    HDC hMem = ::CreateCompatibleDC(pDC->m_hDC);
    if (!hMem)
        return;
    HGDIOBJ old = ::SelectObject(hMem, pBitmap->m_hObject);
    ::BitBlt(pDC->m_hDC, point.x, point.y, 16, 14, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}

void CChartWnd::DrawSwatch(CDC* pDC, const CRect& rect, COLORREF colour)
{
    DrawLegendBitmap(pDC, rect.TopLeft(), &m_bmpSwatch);
    CRect inner(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 3);
    pDC->FillSolidRect(&inner, colour);
}

void CChartWnd::DrawFrames(CDC* pDC)
{
    CBrush contrast(ContrastColor(m_header.background));
    pDC->FrameRect(&m_rcPlot, &contrast);
    CBrush black(RGB(0, 0, 0));
    pDC->FrameRect(&m_rcChart, &black);
}

void CChartWnd::OnDestroy()
{
    if (m_nTimerId != 0)
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
    CPlugWin::OnDestroy();
}

void CChartWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nDragState = 0;
    CPlugWin::OnLButtonUp(nFlags, point);
}

BOOL CChartWnd::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers the whole area
}

LRESULT CChartWnd::OnColourChosen(WPARAM wParam, LPARAM lParam)
{
    COLORREF colour = static_cast<COLORREF>(lParam);
    if (wParam == CHART_IDC_COLOR && colour != m_header.background)
    {
        m_header.background = colour;
        InvalidateChart();
    }
    return 1;
}
