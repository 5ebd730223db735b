// The trend's tag dialog (dialog 7002): the tag's name, typed or picked,
// its Y-axis settings and its colour; OK checks the name with the engine.
#pragma once

#include "chartconfig.h"
#include "colorbutton.h"
#include "frameres.h"
#include "tagrecords.h"

#include <afxwin.h>

class CDlgTagAttr : public CDialog
{
  public:
    explicit CDlgTagAttr(CWnd* pParent = nullptr);
    enum
    {
        IDD = IDD_TAGATTR
    };

    // The whole record in, with its texts, flags and colour.
    void SetRecord(const PlugTagRecord& record);

    int m_bAddMode;         // 1 adding a tag, 0 editing one
    PlugTagRecord m_record; // in and out
    t_zeltag m_tag;         // handed to the tag picker, kept between picks
    HWND m_hEngineWnd;
    CButton m_btnSelect;
    CWnd m_editName;
    CButton m_chkAutoRange;
    CWnd m_editUpper;
    CWnd m_editLower;
    CColorButton m_btnColor;
    int m_bAutoRange;
    CString m_strLower;
    CString m_strUpper;
    CString m_strName;
    int m_bOwnAxis;

  protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectTag();
    void OnAutoRange();
    LRESULT OnColourChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_COLOUR_NOTICES()

  private:
    void Warn(const char* text);
    void EnableLimits();
};
