// CWinXyPlot: the XY plot's chart window. Its data come only from picture
// scripts through the eight published interfaces; it sends MOUSEMOVE to its
// parent and keeps its settings as the attribute text.
#pragma once

#include "plugwin.h"
#include "xyplotcore.h"
#include "xyplotpaint.h"
#include "xyplotres.h"

// Interface ids, as published.
enum XyPlotInterface
{
    XY_SETSIZE = 0,
    XY_SETDATA = 1,
    XY_DATAEND = 2,
    XY_SETCURVAL = 3,
    XY_GETTITLE = 4,
    XY_SETTITLE = 5,
    XY_SETVIEWFLAG = 6,
    XY_GETVIEWFLAG = 7,
};

class CWinXyPlot : public CPlugWin, public CXyPlotCore
{
  public:
    CWinXyPlot();
    ~CWinXyPlot() override;

    // Layout, ranges, samples and cursors again, then a repaint.
    void Relayout();
    // The properties dialog: 1 confirmed, 0 cancelled.
    int EditAttributes();
    // The whole picture into a device context: what WM_PAINT shows.
    void Draw(CDC* pDC, const RECT& client);

    LOGFONTA m_lfNormal;
    LOGFONTA m_lfTitle;
    COLORREF m_crTitle;
    CFont m_fontTitle;
    CFont m_fontNormal;

  protected:
    int OnCallInterface(PlugCall* call) override;
    int OnEditProperties() override;
    int OnLoadConfig(PlugBuffer* buffer) override;
    int OnGetConfigSize(int* size) override;
    int OnSaveConfig(PlugBuffer* buffer) override;

    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnClose();
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    void OnEdit();
    void OnMaximize();

  private:
    // The pointer shape of the window class (every XY plot window).
    void SetPointer(XyPointer pointer);
    // The mouse captured while a cursor is grabbed, and only then.
    void FollowGrab();
    // Repaint and capture as a mouse handler's result asks.
    void Apply(const CMouseResult& result);
    void Repaint();
};
