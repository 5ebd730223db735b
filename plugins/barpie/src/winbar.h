// The chart window of the bar and pie plug-ins: current values of up to 32
// tags as bars or as the sectors of a pie, a legend at the right edge and a
// control strip along the bottom. Values are read every 550 ms through the
// bound engine window.
#pragma once

#include "barlayout.h"
#include "bartag.h"
#include "barvariant.h"
#include "chartcolor.h"
#include "chartwnd.h"
#include "colorbutton.h"
#include "wintooltip.h"

class CWinBar : public CChartWnd
{
  public:
    CWinBar() noexcept;
    ~CWinBar() override;

    TagList<BarTag> m_tags;
    CFont m_font16; // the strip's controls and label
    CFont m_font14; // axis labels, value texts, sector labels
    CColorButton m_btnColor;
    CButton m_btnTagAdd, m_btnImport, m_btnExport, m_btnYZeroOk;
    CWnd m_editYZero;
    BarLayout m_layout; // also the legend, beside the base's chart, plot and strip
    int m_nLegendWidth;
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
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    void OnTagAdd();
    void OnImport();
    void OnExport();
    void OnYZeroApply();

    void CalcLayout(const CRect& rc) override;
    void PlaceControls() override;
    void DrawStrip(CDC* dc);
    void DrawLegend(CDC* dc);
    void DrawChart(CDC* dc); // DrawBars, or DrawPie in the pie build
    void EditTag(int index);
    // The index of the tag with that serial, -1 when it is gone.
    int IndexOfSerial(unsigned serial) const;
    // Tag+ at the limit: tells the user so and answers true.
    bool RefuseWhenFull() const;
    int HitTest(CPoint point) const;
    // The controls take the header: colour button, Y zero edit.
    void RefreshControls();
};
