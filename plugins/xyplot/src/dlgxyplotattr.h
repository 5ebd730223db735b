// The XY plot's properties dialog (resource 8001) and its colour swatch.
#pragma once

#include <afxddx.h>
#include <afxwin.h>

#include "xyplotattr.h"

// A swatch: its client rectangle outlined in black and filled with one colour.
class CStaticColor : public CWnd
{
  public:
    CStaticColor() noexcept : m_crColor(255)
    {
    }
    // Stores the colour; a swatch with a window is repainted without erasing.
    void SetColor(COLORREF colour);
    COLORREF m_crColor;

  protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
};

class CDlgXyPlotMinAttr : public CDialog
{
  public:
    explicit CDlgXyPlotMinAttr(CWnd* pParent = nullptr);

    // The fields from a record, and back into it on OK.
    void LoadFrom(const CXyPlotAttr& attr);

    int m_bGrid;
    int m_bPlotLine;
    int m_bTagName;
    int m_bTitle;
    int m_bYValues;
    CString m_strYMax;
    CString m_strYMin;
    CString m_strTitle;
    int m_nMultiY; // radio index: 0 one Y axis, 1 multiple
    CStaticColor m_stcColor;
    int m_bFilter;
    CString m_strXMax;
    CString m_strXMin;
    CXyPlotAttr* m_pAttr;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnSingleY();
    void OnMultiY();
    void OnPickColor();

  private:
    void EnableYLimits(bool enable);
};
