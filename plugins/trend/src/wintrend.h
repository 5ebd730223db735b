// CWinTrend: the trend chart window. Pens are added by picture scripts
// (AddTag, DelTag, DelAllTag) or saved with the picture; their history is
// read for the time window, and in real-time mode the window follows the
// newest current values.
#pragma once

#include "chartwnd.h"
#include <commdlg.h>
#include "colorbutton.h"
#include "plugwin.h"
#include "wintooltip.h"
#include "trendaxis.h"
#include "trendres.h"
#include "trendtaglist.h"

enum TrendInterface
{
    TREND_ADDTAG = 0,
    TREND_DELTAG = 1,
    TREND_DELALLTAG = 2,
};

// The engine requests of the pens, sent to the bound engine window.
class CTrendPlugHost : public CTrendHost
{
  public:
    explicit CTrendPlugHost(HWND hEngineWnd) : m_host(hEngineWnd)
    {
    }
    int GetTagInfo(t_zeltag* tag) override
    {
        return m_host.GetTagInfo(tag);
    }
    int ReadTagValues(rec_tagval* records, int count) override
    {
        return m_host.ReadTagValues(records, count);
    }
    int ReadTagHistory(const char* name, int64_t start, int64_t end, int64_t step, int mode, CBaseVal* buffer,
                       int capacity, int* count, int* flag) override
    {
        return m_host.ReadTagHistory(name, start, end, step, mode, buffer, capacity, count, flag);
    }

  private:
    CPlugHost m_host;
};

// Drag states.
enum TrendDrag
{
    TREND_DRAG_NONE = 0,
    TREND_DRAG_PAN = -1,
    TREND_DRAG_SPLITTER = 1,
    TREND_DRAG_CURSOR = 10,
};

// The plot and legend as the portable drawing steps take them.
inline TrendRect ToTrendRect(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

class CWinTrend : public CChartWnd
{
  public:
    CWinTrend();
    ~CWinTrend() override;

    void CalcLayout(const CRect& r) override;
    void PlaceControls() override;
    int HitTest(int x, int y) const;
    // The whole chart into a device context, as WM_PAINT shows it.
    void DrawChart(CDC* pDC, const RECT& client);
    // The black-and-white printout of the chart laid out in client.
    void PrintChart(CDC* pDC, const RECT& client);
    static void DrawMarker(CDC* pDC, int shape, int x, int y);
    // The printer path's system calls; tests put their own in.
    struct CPrintCalls
    {
        virtual ~CPrintCalls() = default;
        virtual BOOL PrintDialog(PRINTDLGA* pd)
        {
            return ::PrintDlgA(pd);
        }
        virtual int StartDoc(HDC dc, const DOCINFOA* di)
        {
            return ::StartDocA(dc, di);
        }
        virtual int StartPage(HDC dc)
        {
            return ::StartPage(dc);
        }
        virtual int EndPage(HDC dc)
        {
            return ::EndPage(dc);
        }
        virtual int EndDoc(HDC dc)
        {
            return ::EndDoc(dc);
        }
    };
    CPrintCalls* m_pPrintCalls;

    // Time window (seconds since 1970).
    int RefreshHistory();
    void GoToNewest();
    void OnTick();

    CTrendTagList m_tags;
    rec_tagval m_slots[CHART_MAX_TAGS];
    int64_t m_start;
    int64_t m_end;
    int64_t m_span;
    CFont m_font;
    CBitmap m_bmpChart;
    CBitmap m_bmpShown;
    CBitmap m_bmpHidden;
    CRect m_rcAxis;
    CRect m_rcLegend;
    CColorButton m_btnColor;
    CWinToolTip m_tip;
    CPoint m_ptTip; // where the last tip was shown
    int m_nLegendWidth;
    int m_nSelected;
    int m_nCursorX;
    int m_bHistoryPending;
    unsigned m_nTicks;
    int m_nAnchorX;
    int m_nAnchorY;
    int64_t m_nAnchorStart;
    double m_dAnchorSecondsPerPixel;

  protected:
    int OnCallInterface(PlugCall* call) override;
    int OnEditProperties() override;
    int OnLoadConfig(PlugBuffer* buffer) override;
    int OnGetConfigSize(int* size) override;
    int OnSaveConfig(PlugBuffer* buffer) override;

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnPrev();
    void OnNext();
    void OnApply();
    void OnRealTime();
    void OnGrid();
    void OnExport();
    void OnImport();
    void OnDeleteTag();
    void OnAddTag();
    void OnPrint();
    void OnEditTag();
    void OnMouseHover(UINT flags, CPoint point);

  public:
    // Tips at a client point: a curve's value, or a legend name's tag.
    bool ShowCurveTip(int x, int y);
    bool ShowPenTip(int index, int x, int y);

  private:
    void ShowTip(int x, int y, const CString& text);
    CWnd* Control(int id) const;
    void SetStartText(int64_t start);
    void SetSpanText(int64_t span);
    void ShowRealTimeState();
    void ShowHeaderControls(); // colour button and grid box from the header
    void OpenPenMenu(int pen, CPoint point);
    bool RefuseWhenFull(); // eight pens: the limit's message, true
    void Pan(int dx);
    // The span item the wheel steps to: towards the user the longest item
    // shorter than the window's span, away the shortest longer one; -1 past
    // either end.
    int WheelSpanItem(CWnd* list, bool shorter, int* span) const;
    // Start edit and span list read for apply and the steps: false after a
    // message.
    bool ReadStart(bool checkYear, int64_t* start);
    bool ReadSpan(int* span);
    // Both, as apply and the steps take them: the start into m_start, then
    // the span into the header; false after a message or when the window
    // went under the start's message (the span's refusal keeps the start).
    bool TakeStartAndSpan(const CModalGuard& guard, bool checkYear, int64_t* start, int* span);

    // The steps shared by the screen and the printout; print selects black
    // texts and curves, grey dashed grids, markers and an unclipped time axis.
    void DrawTimeAxis(CDC* pDC, bool print);
    void DrawYAxes(CDC* pDC, bool print);
    void DrawCurves(CDC* pDC, bool print);
    void DrawLegend(CDC* pDC, bool print);
    void PrintPlotFrame(CDC* pDC);
    void DrawStripLabels(CDC* pDC);
    void DrawCursorLine(CDC* pDC);
};
