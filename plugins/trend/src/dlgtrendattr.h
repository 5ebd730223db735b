// CDlgTrendAttr: the trend's properties dialog (7000): background colour,
// real-time start, grid and the list of pens. The window's pens change only
// when it ends with OK and something was changed.
#pragma once

#include <afxwin.h>

#include "chartconfig.h"
#include "colorbutton.h"
#include "trendres.h"
#include "trendtaglist.h"

class CDlgTrendAttr : public CDialog
{
  public:
    explicit CDlgTrendAttr(CWnd* pParent = nullptr);

    HWND m_hEngineWnd;
    COLORREF m_crBack;
    int m_bGrid;
    int m_bRealTime;
    const CTrendTagList* m_pTags; // the initial rows, or null
    int m_bChanged;
    int m_nCount; // records taken by OK
    PlugTagRecord m_records[CHART_MAX_TAGS];
    CColorButton m_btnColor;
    CWnd m_list;

  protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnEdit();
    void OnDelete();
    LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnColourChosen(WPARAM wParam, LPARAM lParam);
    LRESULT OnColourNotice(WPARAM wParam, LPARAM lParam);

  private:
    int RowCount() const;
    int SelectedRow() const;
    bool HasName(const char* name) const;
    void SetRow(int row, const PlugTagRecord& record, bool insert);
    PlugTagRecord GetRow(int row) const;
    CString CellText(int row, int column) const;
};
