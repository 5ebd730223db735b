/*
 * Lets the user edit a trend's background colour, two check boxes and pens, with the list
 * control's rows as the working copy of the pens. The caller sets the members before the dialog
 * runs, since OnInitDialog fills the controls from them. Adding, editing and deleting touch only
 * the rows, and the pens behind m_pTags are read but not written. OnOK copies the rows into
 * m_records and m_nCount, where the caller finds them.
 */
#include "dlgtrendattr.h"

#include <commctrl.h>
#include <string.h>

#include "afxddx.h"
#include "dlgtagattr.h"

namespace
{

const TagColumn kColumns[] = {
    {"标签名", 150, TAGCOL_NAME},   {"颜色", 50, TAGCOL_COLOR},      {"类型", 50, TAGCOL_TYPE},
    {"单位", 50, TAGCOL_UNIT},      {"独立Y轴", 60, TAGCOL_OWNAXIS}, {"自动量程", 60, TAGCOL_AUTORANGE},
    {"量程下限", 60, TAGCOL_LOWER}, {"量程上限", 60, TAGCOL_UPPER},  {"描述", 300, TAGCOL_DESCRIPTION}};

// A row read back: its columns show every field of a pen but the hidden
// flag, which the rebuilt pens start without.
PlugTagRecord Blank()
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    return r;
}

} // namespace

bool AskNewTag(CWnd* parent, HWND engine, bool (*exists)(const void* owner, const char* name), const void* owner,
               PlugTagRecord* out)
{
    PlugTagRecord record;
    memset(&record, 0, sizeof record);
    record.color = 255;
    record.autoRange = 1;
    // The handle is kept because the window can be destroyed while a modal dialog pumps messages;
    // IsWindow then tests it without going through parent.
    const HWND self = parent->GetSafeHwnd();
    for (;;)
    {
        CDlgTagAttr dlg(parent);
        dlg.m_bAddMode = 1;
        dlg.m_hEngineWnd = engine;
        dlg.SetRecord(record);
        const INT_PTR answer = dlg.DoModal();
        if (!::IsWindow(self) || answer != IDOK)
            return false;
        // Carried into the next round, so after a duplicate name the dialog reopens with what was
        // entered, not with the defaults.
        record = dlg.m_record;
        TerminateRecordTexts(&record);
        if (!exists(owner, record.name))
        {
            *out = record;
            return true;
        }
        // The message box pumps messages too, hence the second window test before looping.
        parent->MessageBox("标签已经存在!", "提示", MB_OK | MB_ICONWARNING);
        if (!::IsWindow(self))
            return false;
    }
}

BEGIN_MESSAGE_MAP(CDlgTrendAttr, CDialog)
ON_BN_CLICKED(IDC_ATTR_ADD, &CDlgTrendAttr::OnAdd)
ON_BN_CLICKED(IDC_ATTR_EDIT, &CDlgTrendAttr::OnEdit)
ON_BN_CLICKED(IDC_ATTR_DELETE, &CDlgTrendAttr::OnDelete)
ON_MESSAGE(WM_NOTIFY, &CDlgTrendAttr::OnNotify)
ON_MESSAGE(CPN_SELENDOK, &CDlgTrendAttr::OnColourChosen)
ON_COLOUR_NOTICES(CDlgTrendAttr)
END_MESSAGE_MAP()

CDlgTrendAttr::CDlgTrendAttr(CWnd* pParent)
    : CDialog(IDD_TREND_ATTR, pParent), m_hEngineWnd(nullptr), m_crBack(0xFFFFFF), m_bGrid(0), m_bRealTime(0),
      m_pTags(nullptr), m_bChanged(0), m_nCount(0)
{
    memset(m_records, 0, sizeof m_records);
}

void CDlgTrendAttr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ATTR_COLOR, m_btnColor);
    DDX_Control(pDX, IDC_ATTR_LIST, m_list);
    DDX_Check(pDX, IDC_ATTR_GRID, m_bGrid);
    DDX_Check(pDX, IDC_ATTR_REALTIME, m_bRealTime);
}

BOOL CDlgTrendAttr::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_btnColor and m_list to their controls;
    // the calls below need that done first.
    CDialog::OnInitDialog();
    m_btnColor.SetColor(m_crBack);
    // The 9 is the number of entries in kColumns and must change with it.
    m_list.SetColumns(kColumns, 9);
    if (m_pTags)
        for (int i = 0; i < m_pTags->GetCount() && i < CHART_MAX_TAGS; ++i)
            m_list.AddRow(m_pTags->GetAt(i)->m_record);
    return TRUE;
}

void CDlgTrendAttr::OnAdd()
{
    if (m_list.GetItemCount() >= 8)
    {
        MessageBox("已经达到最大标签数,不能再添加!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    PlugTagRecord record;
    // A lambda without captures converts to the plain function pointer AskNewTag takes, so the
    // dialog travels as owner.
    auto exists = [](const void* owner, const char* name) {
        return static_cast<const CDlgTrendAttr*>(owner)->m_list.HasName(name);
    };
    if (AskNewTag(this, m_hEngineWnd, exists, this, &record))
    {
        m_list.AddRow(record);
        m_bChanged = 1;
    }
}

void CDlgTrendAttr::OnEdit()
{
    const int row = m_list.SelectedRowOrWarn();
    if (row < 0)
        return;
    CDlgTagAttr dlg(this);
    dlg.m_bAddMode = 0;
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.SetRecord(m_list.GetRow(row, Blank()));
    // The row was picked before the modal loop, so the window and the row's index are tested again
    // before the row is written.
    if (dlg.DoModal() != IDOK || !::IsWindow(m_hWnd) || row >= m_list.GetItemCount())
        return;
    PlugTagRecord record = dlg.m_record;
    TerminateRecordTexts(&record);
    // The name stays: only the other columns and the colour follow.
    m_list.SetRow(row, record);
    m_bChanged = 1;
}

void CDlgTrendAttr::OnDelete()
{
    if (m_list.DeleteSelectedAfterAsking())
        m_bChanged = 1;
}

LRESULT CDlgTrendAttr::OnNotify(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != IDC_ATTR_LIST)
        return 0;
    if (header->code == NM_DBLCLK)
    {
        OnEdit();
        return 0;
    }
    if (header->code != NM_CUSTOMDRAW)
        return 0;
    const LRESULT result = m_list.CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    // A dialog answers a notification through its message result.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return result;
}

LRESULT CDlgTrendAttr::OnColourChosen(WPARAM wParam, LPARAM lParam)
{
    const COLORREF colour = static_cast<COLORREF>(lParam);
    // Choosing the present colour again leaves m_bChanged as it was.
    if (wParam == IDC_ATTR_COLOR && colour != m_crBack)
    {
        m_crBack = colour;
        m_bChanged = 1;
    }
    return 1;
}

void CDlgTrendAttr::OnOK()
{
    // Counting restarts at 0 because a failed UpdateData keeps the dialog open; the next OK then
    // overwrites the records instead of adding to them.
    m_nCount = 0;
    for (int row = 0; row < m_list.GetItemCount() && m_nCount < CHART_MAX_TAGS; ++row)
        m_records[m_nCount++] = m_list.GetRow(row, Blank());
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
