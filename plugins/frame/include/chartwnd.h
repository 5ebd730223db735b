// The window routines that the trend and the bar/pie windows share, written
// once: size handling bound to each chart's CalcLayout and PlaceControls,
// the partial invalidation above the control strip, legend swatches and
// frames, the timer's end, the drag's end, no background erasing, and the
// notifications of the chart's colour button (control 3011).
#pragma once

#include "chartconfig.h"
#include "colorbutton.h"
#include "plugwin.h"

// The chart's own colour button, for its background colour.
#define CHART_IDC_COLOR 3011

class CChartWnd : public CPlugWin
{
  public:
    CChartWnd() noexcept;
    ~CChartWnd() override;

    // The chart's layout inside the client rectangle, and the placement of
    // its controls after it: each chart's own.
    virtual void CalcLayout(const CRect& rcClient) = 0;
    virtual void PlaceControls() = 0;

    // From the chart rectangle's left, top and right down to the top of the
    // control strip, without erasing.
    void InvalidateChart();
    // The 16 × 14 bitmap copied unchanged to the point.
    void DrawLegendBitmap(CDC* pDC, CPoint point, CBitmap* pBitmap);
    // The swatch bitmap at the rectangle's corner, the colour inside it.
    void DrawSwatch(CDC* pDC, const CRect& rect, COLORREF colour);
    // The plot's frame in the background's contrast colour, the chart's in black.
    void DrawFrames(CDC* pDC);

    ChartHeader m_header; // the configuration's header; its background is the chart's
    CRect m_rcChart;      // the chart area
    CRect m_rcPlot;       // the plotting area inside it
    CRect m_rcStrip;      // the control strip below the chart
    CBitmap m_bmpSwatch;  // 16 × 14, loaded by the chart
    UINT_PTR m_nTimerId;  // 0: no timer
    int m_nDragState;     // 0: no drag

  protected:
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnColourChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_COLOUR_NOTICES()
};
