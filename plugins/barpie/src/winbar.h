// The chart window of the bar and pie plug-ins: current values of up to 32
// tags as bars or as the sectors of a pie, a legend at the right edge and a
// control strip along the bottom. Values are read every 550 ms through the
// bound engine window.
#pragma once

#include "barlayout.h"
#include "bartag.h"
#include "barvariant.h"
#include "chartcolor.h"
#include "colorbutton.h"
#include "plugwin.h"
#include "wintooltip.h"

class CWinBar : public CPlugWin
{
  public:
    CWinBar() noexcept;
    ~CWinBar() override;

    ChartHeader m_header; // what the configuration stores
    TagList<BarTag> m_tags;
    UINT_PTR m_nTimer;
    CFont m_font16; // the strip's controls and label
    CFont m_font14; // axis labels, value texts, sector labels
    CColorButton m_btnColor;
    CButton m_btnTagAdd, m_btnImport, m_btnExport, m_btnYZeroOk;
    CWnd m_editYZero;
    BarLayout m_layout;
    CBitmap m_swatch;
    int m_nLegendWidth;
    int m_nDrag; // 1 while the splitter is dragged
    CWinToolTip m_tip;
    CPoint m_tipPoint;

    // Resolves what is unresolved and reads what is resolved (one tick).
    void ReadBarValues();

  protected:
    int OnCallInterface(PlugCall* call) override;
    int OnEditProperties() override;
    int OnLoadConfig(PlugBuffer* buffer) override;
    int OnGetConfigSize(int* size) override;
    int OnSaveConfig(PlugBuffer* buffer) override;

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    void OnTagAdd();
    void OnImport();
    void OnExport();
    void OnYZeroApply();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorIgnored(WPARAM wParam, LPARAM lParam);

    void CalcLayout(const CRect& rc);
    void PlaceControls();
    void InvalidateChart();
    void DrawStrip(CDC* dc);
    void DrawFrames(CDC* dc);
    void DrawLegend(CDC* dc);
    void DrawSwatch(CDC* dc, const CRect& rc, COLORREF colour);
    void DrawChart(CDC* dc); // DrawBars, or DrawPie in the pie build
    void EditTag(int index);
    int HitTest(CPoint point) const;
    // The controls take the header: colour button, Y zero edit.
    void RefreshControls();
};
