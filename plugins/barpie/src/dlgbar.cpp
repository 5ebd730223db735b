/*
 * Runs the dialogs for one tag's record, for renaming, recolouring or deleting a tag, and for the
 * properties of the whole chart. They work on copies, which the caller takes from the members
 * after IDOK. While the properties dialog is open its list control holds the current rows;
 * m_records is filled from it again on OK. Other commands can reach that dialog while a tag dialog
 * runs, so limits, names and row numbers are checked again afterwards.
 */
#include "dlgbar.h"

#include "resource.h"
#include "tagpick.h"

#include <afxddx.h>

#include <string.h>

namespace
{
const char kCaption[] = "提示";
// Limit for adding, one below the 32 records that are loaded and returned: a chart that arrives
// with 32 tags keeps them but accepts no more.
const int kMaxRows = 31;

const TagColumn kColumns[] = {{"标签名", 150, TAGCOL_NAME},
                              {"颜色", 50, TAGCOL_COLOR},
                              {"类型", 50, TAGCOL_TYPE},
                              {"单位", 50, TAGCOL_UNIT},
                              {"描述", 300, TAGCOL_DESCRIPTION}};

// A row read back: what the list does not show is the bars' fixed choice.
PlugTagRecord Automatic()
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    r.autoRange = 1;
    return r;
}
} // namespace

// ---------------------------------------------------------------- 1002

BEGIN_MESSAGE_MAP(CDlgTagAttr, CDialog)
ON_BN_CLICKED(IDC_TAG_PICK, &CDlgTagAttr::OnSelectTag)
ON_MESSAGE(CPN_SELENDOK, &CDlgTagAttr::OnColorChosen)
ON_COLOUR_NOTICES(CDlgTagAttr)
END_MESSAGE_MAP()

CDlgTagAttr::CDlgTagAttr() noexcept : CDialog(IDD_DLGTAGATTR), m_bAddMode(1), m_hEngineWnd(nullptr)
{
    memset(&m_record, 0, sizeof m_record);
    memset(&m_tag, 0, sizeof m_tag);
}

// Call before DoModal: the name reaches the edit through m_strName when the dialog's data exchange
// first runs.
void CDlgTagAttr::SetRecord(const PlugTagRecord& record)
{
    m_record = record;
    m_strName = m_record.name;
    m_btnColor.SetColor(m_record.color);
}

// Repeats the dialog until the name is free or the user gives up. TAGADD_TAKEN means that the
// entry was accepted; the caller then adds m_record itself, as nothing is stored here.
TagAddResult CDlgTagAttr::RunAdd(HWND hOwner, const CTagAddTarget& target)
{
    m_bAddMode = 1;
    PlugTagRecord record;
    memset(&record, 0, sizeof record);
    record.color = 255;
    record.autoRange = 1;
    SetRecord(record);
    for (;;)
    {
        INT_PTR answer = DoModal();
        // IsGone is asked first, because the target may have vanished while the dialog ran and
        // must then not be asked about its rows.
        if (target.IsGone() || answer != IDOK)
            return TAGADD_CANCELLED;
        // Asked after the dialog, since another add may have filled the list meanwhile.
        if (target.IsFull())
            return TAGADD_FULL;
        if (!target.HasName(m_record.name))
            return TAGADD_TAKEN;
        AfxShowMessageBox(hOwner, "标签已经存在!", kCaption, MB_OK | MB_ICONWARNING);
        // The dialog comes back with what the user entered.
        SetRecord(m_record);
    }
}

void CDlgTagAttr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAG_PICK, m_btnPick);
    DDX_Control(pDX, IDC_TAG_COLOR, m_btnColor);
    DDX_Control(pDX, IDC_TAG_NAME, m_editName);
    DDX_Text(pDX, IDC_TAG_NAME, m_strName);
    // Must directly follow DDX_Text for the same edit: on loading it limits that control's input,
    // on saving it refuses a longer text.
    DDV_MaxChars(pDX, m_strName, 79);
}

BOOL CDlgTagAttr::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Needs the base call above, whose data exchange attaches the edit and the button.
    SetTagDialogMode(this, m_bAddMode, &m_editName, &m_btnPick);
    return TRUE;
}

void CDlgTagAttr::OnSelectTag()
{
    if (PickTag(m_hEngineWnd, &m_tag, &m_record, m_editName.m_hWnd))
        m_strName = m_record.name;
}

LRESULT CDlgTagAttr::OnColorChosen(WPARAM wParam, LPARAM lParam)
{
    // The colour goes straight into the record, so the data exchange does not carry it.
    if (wParam == IDC_TAG_COLOR)
        m_record.color = static_cast<COLORREF>(lParam);
    return 1;
}

void CDlgTagAttr::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Trimmed before the test, so that a name of blanks is refused and " T1 " is stored as "T1".
    m_strName.Trim();
    if (m_strName.IsEmpty())
    {
        AfxShowMessageBox(m_hWnd, "请填写或选择标签名!", kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    PlugCopyText(m_record.name, m_strName);
    // Ends the dialog directly: CDialog::OnOK would run UpdateData again and put the untrimmed
    // text back into m_strName.
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- 1003

BEGIN_MESSAGE_MAP(CDlgTagEdit, CDialog)
ON_BN_CLICKED(IDC_EDIT_DELETE, &CDlgTagEdit::OnDelete)
END_MESSAGE_MAP()

CDlgTagEdit::CDlgTagEdit() noexcept : CDialog(IDD_DLGTAGEDIT), m_color(0), m_bDelete(0)
{
}

void CDlgTagEdit::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_COLOR, m_btnColor);
    DDX_Text(pDX, IDC_EDIT_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 79);
}

BOOL CDlgTagEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnColor.SetColor(m_color);
    return TRUE;
}

void CDlgTagEdit::OnDelete()
{
    if (AfxShowMessageBox(m_hWnd, "是否要删除这个标签!", "询问", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // Deletion also closes with IDOK, so the caller must look at m_bDelete before it applies the
    // name and colour.
    m_bDelete = 1;
    OnOK();
}

void CDlgTagEdit::OnOK()
{
    m_color = m_btnColor.GetColor();
    CDialog::OnOK();
}

// ---------------------------------------------------------------- 1001

BEGIN_MESSAGE_MAP(CBarTagAttr, CDialog)
ON_BN_CLICKED(IDC_ATTR_ADD, &CBarTagAttr::OnAdd)
ON_BN_CLICKED(IDC_ATTR_EDIT, &CBarTagAttr::OnEdit)
ON_BN_CLICKED(IDC_ATTR_DELETE, &CBarTagAttr::OnDelete)
ON_MESSAGE(WM_NOTIFY, &CBarTagAttr::OnNotifyMsg)
ON_MESSAGE(CPN_SELENDOK, &CBarTagAttr::OnColorChosen)
ON_COLOUR_NOTICES(CBarTagAttr)
END_MESSAGE_MAP()

// Around each tag dialog that the properties dialog runs: meanwhile its OK
// waits, since it would take the rows without that dialog's change.
class CNestedTagDialog
{
  public:
    // Counts instead of using a flag, because two adds may overlap: the first takes the count from
    // 0 to 1 and disables OK, the second makes it 2, and OK returns when both have ended. The
    // properties dialog object must outlive this one.
    explicit CNestedTagDialog(CBarTagAttr* pDlg) : m_pDlg(pDlg)
    {
        if (m_pDlg->m_nNested++ == 0)
            EnableOk(FALSE);
    }
    // Runs on early returns as well, such as a cancelled edit, so the count cannot stay raised.
    ~CNestedTagDialog()
    {
        if (--m_pDlg->m_nNested == 0)
            EnableOk(TRUE);
    }
    CNestedTagDialog(const CNestedTagDialog&) = delete;
    CNestedTagDialog& operator=(const CNestedTagDialog&) = delete;

  private:
    void EnableOk(BOOL bEnable)
    {
        if (HWND ok = ::GetDlgItem(m_pDlg->m_hWnd, IDOK))
            ::EnableWindow(ok, bEnable);
    }
    CBarTagAttr* m_pDlg;
};

CBarTagAttr::CBarTagAttr() noexcept
    : CDialog(IDD_BARTAGATTR), m_hEngineWnd(nullptr), m_background(0xFFFFFF), m_pTags(nullptr), m_bModified(0),
      m_nCount(0), m_nGrid(0), m_fYZero(0.0), m_nNested(0)
{
    memset(m_records, 0, sizeof m_records);
}

void CBarTagAttr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ATTR_LIST, m_list);
    DDX_Control(pDX, IDC_ATTR_BKCOLOR, m_btnColor);
    DDX_Check(pDX, IDC_ATTR_GRID, m_nGrid);
    DDX_Text(pDX, IDC_ATTR_YZERO, m_fYZero);
}

BOOL CBarTagAttr::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnColor.SetColor(m_background);
    m_list.SetColumns(kColumns, 5);
    if (m_pTags)
    {
        // Copies of the records: m_pTags itself is not changed here, so Cancel leaves the chart's
        // tags alone.
        int n = m_pTags->GetRecords(m_records, 32);
        for (int i = 0; i < n; ++i)
            m_list.AddRow(m_records[i]);
    }
    return TRUE;
}

bool CBarTagAttr::RefuseWhenFull()
{
    if (m_list.GetItemCount() < kMaxRows)
        return false;
    AfxShowMessageBox(m_hWnd, "已经达到最大标签数,不能再添加!", kCaption, MB_OK | MB_ICONWARNING);
    return true;
}

// Adds a row once the tag dialog has accepted a new name. The limit is tested before opening it,
// to spare the user the typing, and by RunAdd after it closes.
void CBarTagAttr::OnAdd()
{
    if (RefuseWhenFull())
        return;
    CDlgTagAttr dlg;
    dlg.m_hEngineWnd = m_hEngineWnd;
    // The tag dialog has no owner: this dialog's buttons, a second add among
    // them, work while it runs.
    class CTarget : public CTagAddTarget
    {
      public:
        explicit CTarget(const CBarTagAttr* self) : m_self(self)
        {
        }
        bool IsFull() const override
        {
            // Counts the live rows, so a row added by an overlapping dialog is included.
            return m_self->m_list.GetItemCount() >= kMaxRows;
        }
        bool HasName(const char* name) const override
        {
            return m_self->m_list.HasName(name);
        }

      private:
        const CBarTagAttr* m_self;
    } target(this);
    TagAddResult result;
    {
        // The inner block ends the guard before the message about a full list, so OK works again
        // by then.
        CNestedTagDialog nested(this);
        result = dlg.RunAdd(m_hWnd, target);
    }
    if (result == TAGADD_FULL)
        RefuseWhenFull();
    if (result != TAGADD_TAKEN)
        return;
    m_list.AddRow(dlg.m_record);
    m_bModified = 1;
}

void CBarTagAttr::OnEdit()
{
    int row = m_list.SelectedRowOrWarn();
    if (row < 0)
        return;
    // Taken before the dialog runs, as the row number may be out of date when it closes.
    const CString name = m_list.GetItemText(row, 0);
    CDlgTagAttr dlg;
    dlg.m_bAddMode = 0;
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.SetRecord(m_list.GetRow(row, Automatic()));
    {
        CNestedTagDialog nested(this);
        if (dlg.DoModal() != IDOK)
            return;
    }
    // Rows may have been deleted or added while the tag dialog ran: the row
    // is found again by its name, which the dialog does not change.
    row = m_list.FindRow(name, row);
    // The row was deleted meanwhile: the edit is dropped instead of landing on another tag.
    if (row < 0)
        return;
    m_list.SetRow(row, dlg.m_record);
    m_bModified = 1;
}

void CBarTagAttr::OnDelete()
{
    if (m_list.DeleteSelectedAfterAsking())
        m_bModified = 1;
}

LRESULT CBarTagAttr::OnNotifyMsg(WPARAM, LPARAM lParam)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_ATTR_LIST)
    {
        if (hdr->code == NM_DBLCLK)
        {
            OnEdit();
            return 0;
        }
        // The result must go back to the list control, which learns from it which further drawing
        // stages to announce.
        if (hdr->code == NM_CUSTOMDRAW)
            return m_list.CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    }
    return Default();
}

LRESULT CBarTagAttr::OnColorChosen(WPARAM wParam, LPARAM lParam)
{
    COLORREF colour = static_cast<COLORREF>(lParam);
    // Choosing the same colour again does not mark the chart as modified.
    if (wParam == IDC_ATTR_BKCOLOR && colour != m_background)
    {
        m_background = colour;
        m_bModified = 1;
    }
    return 1;
}

void CBarTagAttr::OnOK()
{
    // Enter, or a command sent by another program, while a tag dialog runs.
    if (m_nNested > 0)
        return;
    int n = m_list.GetItemCount();
    if (n > 32)
        n = 32;
    // Read while the list window still exists, before the base call ends the dialog. Automatic()
    // supplies the fields that the rows do not show.
    for (int i = 0; i < n; ++i)
        m_records[i] = m_list.GetRow(i, Automatic());
    m_nCount = n;
    CDialog::OnOK();
}
