// CDlgTrendAttr: the trend's properties dialog (7000): background colour,
// real-time start, grid and the list of pens. The window's pens change only
// when it ends with OK and something was changed.
#pragma once

#include <afxwin.h>

#include "chartconfig.h"
#include "colorbutton.h"
#include "taglistctrl.h"
#include "trendres.h"
#include "trendtaglist.h"

// The tag dialog in add mode until it names a tag that exists() denies, or
// is cancelled: true with the record in *out. A zeroed record with colour
// red and automatic range is offered first; a name taken already is
// reported with "标签已经存在!" and the dialog opens again. false also when
// the parent's window went away meanwhile.
bool AskNewTag(CWnd* parent, HWND engine, bool (*exists)(const void* owner, const char* name), const void* owner,
               PlugTagRecord* out);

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
    CTagListCtrl m_list;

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
    DECLARE_COLOUR_NOTICES()
};
