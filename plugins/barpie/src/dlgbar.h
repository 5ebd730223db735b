// The three modal dialogs of the bar and pie windows: properties (1001),
// one tag (1002) and a legend tag's edit (1003). All run without a parent
// window.
#pragma once

#include "bartag.h"
#include "colorbutton.h"
#include "taglistctrl.h"

#include <afxcmn.h>
#include <afxddx.h>

// The list a tag is added to, asked each time the add dialog ends with OK:
// the dialogs run without an owner, so the list may have changed meanwhile.
class CTagAddTarget
{
  public:
    virtual ~CTagAddTarget() = default;
    // The caller's window went while the dialog ran.
    virtual bool IsGone() const
    {
        return false;
    }
    virtual bool IsFull() const = 0;
    virtual bool HasName(const char* name) const = 0;
};

// What CDlgTagAttr::RunAdd ended with.
enum TagAddResult
{
    TAGADD_TAKEN,     // the record in m_record, its name not in the list
    TAGADD_CANCELLED, // or the caller is gone
    TAGADD_FULL,      // the list reached its limit while the dialog ran
};

// Dialog 1002: a tag's name (typed or picked) and its colour.
class CDlgTagAttr : public CDialog
{
  public:
    CDlgTagAttr() noexcept;

    void SetRecord(const PlugTagRecord& record);

    // Adding a tag: a red record, the dialog run until its name is not in
    // the target or the user cancels; a name there already is told with
    // hOwner as the message's owner, and the dialog comes back with it.
    TagAddResult RunAdd(HWND hOwner, const CTagAddTarget& target);

    CButton m_btnPick;
    CColorButton m_btnColor;
    CWnd m_editName;
    int m_bAddMode; // 1 add, 0 edit
    PlugTagRecord m_record;
    t_zeltag m_tag; // kept between picks
    HWND m_hEngineWnd;
    CString m_strName;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnSelectTag();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_COLOUR_NOTICES()
};

// Dialog 1003: recolour or delete one tag of the legend.
class CDlgTagEdit : public CDialog
{
  public:
    CDlgTagEdit() noexcept;

    CColorButton m_btnColor;
    CString m_strName;
    COLORREF m_color; // in before, out after OK
    int m_bDelete;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnDelete();
};

// Dialog 1001: background, Y zero, grid flag and the list of tags.
class CBarTagAttr : public CDialog
{
  public:
    CBarTagAttr() noexcept;

    CTagListCtrl m_list;
    CColorButton m_btnColor;
    HWND m_hEngineWnd;
    COLORREF m_background;
    TagList<BarTag>* m_pTags;
    int m_bModified;
    PlugTagRecord m_records[32];
    int m_nCount;
    int m_nGrid;
    double m_fYZero;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnAdd();
    void OnEdit();
    void OnDelete();
    // The list's double click and custom draw; other notifications go on.
    LRESULT OnNotifyMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_COLOUR_NOTICES()

  private:
    friend class CNestedTagDialog;
    bool RefuseWhenFull();
    int m_nNested; // tag dialogs of this one that are running
};
