// CWinList: an owner-drawn grid of text cells under a header row, with
// scroll bars, a selected row and column borders the user drags. It holds no
// cell data: a subclass supplies texts and colours and says how many rows
// there are.
#pragma once

#include "afxscroll.h"
#include "afxwin.h"

#include <stdint.h>

// Posted to the parent on a double click on a row: wParam the grid's control
// id, lParam the row.
#define WM_LIST_DBLCLK (WM_USER + 21)

class CWinList : public CWnd
{
  public:
    enum
    {
        kMaxColumns = 32
    };
    // Hit-test codes.
    enum
    {
        kHitNone = 0,
        kHitBorder = 2,
        kHitCell = 4,
        kHitHeader = 6
    };
    enum
    {
        kDragNone = 0,
        kDragBorder = 2
    };

    CWinList();
    ~CWinList() override;

    void SetRowCount(int32_t count);
    void UpdateScrollBars();
    // The code of what lies under the client point; row and column of it.
    int HitTest(CPoint point, int& row, int& column) const;
    int32_t GetTotalWidth() const;
    // Draws the whole grid into `pDC` through an off-screen bitmap over the
    // context's clip box (the paint handler's work).
    void Draw(CDC* pDC);

    virtual CString GetCellText(int row, int column);
    virtual CBitmap* GetRowBitmap(int row);
    virtual CString GetHeaderText(int column);
    virtual void GetCellColors(int row, int column, COLORREF& text, COLORREF& back);
    virtual void SetSelected(int row);
    virtual void SelectRange(int first, int last);
    virtual void ToggleSelected(int row);
    virtual void OnHeaderClick(int column);
    virtual void OnFirstColumnClick(int row);
    virtual void OnCellHover(int x, int y, int row, int column, BOOL entering);
    virtual void OnCellMouseMove(int x, int y, int row, int column);

    int32_t m_nRowCount;
    int32_t m_nPaintedRowCount;
    int32_t m_nColumnCount;
    int32_t m_columnWidths[kMaxColumns];
    int32_t m_nRowHeight;
    uint32_t m_columnFormats[kMaxColumns];
    CFont m_font;
    CPen m_gridPen;
    CPen m_dragPen;
    int32_t m_nDragColumn;
    int32_t m_nDragStart;
    int32_t m_nDragPos;
    int32_t m_nMinWidth;
    int32_t m_nDragState;
    int32_t m_nOffsetX;
    int32_t m_nFirstRow;
    int32_t m_nSelectedRow;
    COLORREF m_crBackground;
    int32_t m_bGridLines;
    int32_t m_nFontHeight;

  protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // Columns in use: the arrays hold 32, whatever a subclass set.
    int Columns() const;
    int32_t ColumnLeft(int column) const; // content coordinates
    int VisibleRows() const;
    // The columns [first, end) that meet the area horizontally.
    void VisibleColumns(const CRect& area, int& first, int& end) const;
    void SetClassCursor(LPCSTR cursor);
    void TakeFocus();
    // Moves pos as the scroll code asks, in steps of `line` and the bar's
    // page, within 0 .. range end - page (+ lineSlack for a line down);
    // false for a code that is no step.
    bool StepPosition(int bar, UINT code, int line, int lineSlack, int& pos);

    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnSize(UINT nType, int cx, int cy);
    int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    void OnDestroy();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnMouseHover(UINT nFlags, CPoint point);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnCaptureChanged(CWnd* pWnd);
};
