#include "dlgtrendattr.h"

#include <commctrl.h>
#include <string.h>

#include "afxddx.h"
#include "dlgtagattr.h"

namespace
{

struct Column
{
    const char* title;
    int width;
};

const Column kColumns[] = {{"标签名", 150},  {"颜色", 50},     {"类型", 50},     {"单位", 50}, {"独立Y轴", 60},
                           {"自动量程", 60}, {"量程下限", 60}, {"量程上限", 60}, {"描述", 300}};

void CopyCell(char* dst, size_t max, const CString& text)
{
    const char* s = text;
    size_t n = strlen(s);
    if (n > max)
        n = max;
    memcpy(dst, s, n);
    dst[n] = 0;
}

} // namespace

bool AskNewTag(CWnd* parent, HWND engine, bool (*exists)(const void* owner, const char* name), const void* owner,
               PlugTagRecord* out)
{
    PlugTagRecord record;
    memset(&record, 0, sizeof record);
    record.color = 255;
    record.autoRange = 1;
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
        record = dlg.m_record;
        TerminateRecordTexts(&record);
        if (!exists(owner, record.name))
        {
            *out = record;
            return true;
        }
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
ON_MESSAGE(CPN_SELCHANGE, &CDlgTrendAttr::OnColourNotice)
ON_MESSAGE(CPN_DROPDOWN, &CDlgTrendAttr::OnColourNotice)
ON_MESSAGE(CPN_CLOSEUP, &CDlgTrendAttr::OnColourNotice)
ON_MESSAGE(CPN_SELENDCANCEL, &CDlgTrendAttr::OnColourNotice)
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
    CDialog::OnInitDialog();
    m_btnColor.SetColor(m_crBack);
    for (int i = 0; i < 9; ++i)
    {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[i].width;
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.iSubItem = i;
        m_list.SendMessage(LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    if (m_pTags)
        for (int i = 0; i < m_pTags->GetCount() && i < CHART_MAX_TAGS; ++i)
            SetRow(i, m_pTags->GetAt(i)->m_record, true);
    return TRUE;
}

int CDlgTrendAttr::RowCount() const
{
    return static_cast<int>(::SendMessageA(m_list.GetSafeHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

int CDlgTrendAttr::SelectedRow() const
{
    return static_cast<int>(
        ::SendMessageA(m_list.GetSafeHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

CString CDlgTrendAttr::CellText(int row, int column) const
{
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(m_list.GetSafeHwnd(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return CString(text);
}

bool CDlgTrendAttr::HasName(const char* name) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (CellText(i, 0) == name)
            return true;
    return false;
}

void CDlgTrendAttr::SetRow(int row, const PlugTagRecord& r, bool insert)
{
    HWND list = m_list.GetSafeHwnd();
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<char*>(r.name);
    item.lParam = static_cast<LPARAM>(r.color);
    if (insert)
        row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    else
    {
        item.mask = LVIF_PARAM;
        ::SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    const char* cells[9] = {
        r.name,       "■",          r.typeName,   r.unit, r.ownAxis ? "YES" : "NO", r.autoRange ? "YES" : "NO",
        r.lowerLimit, r.upperLimit, r.description};
    for (int c = 1; c < 9; ++c)
    {
        LVITEMA sub = {};
        sub.iSubItem = c;
        sub.pszText = const_cast<char*>(cells[c]);
        ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
    }
}

PlugTagRecord CDlgTrendAttr::GetRow(int row) const
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    CopyCell(r.name, 79, CellText(row, 0));
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ::SendMessageA(m_list.GetSafeHwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    r.color = static_cast<uint32_t>(item.lParam);
    CopyCell(r.typeName, 7, CellText(row, 2));
    CopyCell(r.unit, 15, CellText(row, 3));
    r.ownAxis = CellText(row, 4) == "YES" ? 1 : 0;
    r.autoRange = CellText(row, 5) == "YES" ? 1 : 0;
    CopyCell(r.lowerLimit, 15, CellText(row, 6));
    CopyCell(r.upperLimit, 15, CellText(row, 7));
    CopyCell(r.description, 79, CellText(row, 8));
    return r;
}

void CDlgTrendAttr::OnAdd()
{
    if (RowCount() >= 8)
    {
        MessageBox("已经达到最大标签数,不能再添加!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    PlugTagRecord record;
    auto exists = [](const void* owner, const char* name) {
        return static_cast<const CDlgTrendAttr*>(owner)->HasName(name);
    };
    if (AskNewTag(this, m_hEngineWnd, exists, this, &record))
    {
        SetRow(RowCount(), record, true);
        m_bChanged = 1;
    }
}

void CDlgTrendAttr::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
    {
        MessageBox("请选择一个标签!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    CDlgTagAttr dlg(this);
    dlg.m_bAddMode = 0;
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.SetRecord(GetRow(row));
    if (dlg.DoModal() != IDOK || !::IsWindow(m_hWnd) || row >= RowCount())
        return;
    PlugTagRecord record = dlg.m_record;
    TerminateRecordTexts(&record);
    // The name stays: only the other columns and the colour follow.
    SetRow(row, record, false);
    m_bChanged = 1;
}

void CDlgTrendAttr::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
    {
        MessageBox("请选择一个标签!", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    if (MessageBox("删除后不可恢复，是否组要删除?", "提示", MB_YESNOCANCEL) != IDYES || !::IsWindow(m_hWnd))
        return;
    ::SendMessageA(m_list.GetSafeHwnd(), LVM_DELETEITEM, row, 0);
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
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    LRESULT result = CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Column 1 shows a square in the pen's colour.
        draw->clrTextBk = RGB(255, 255, 255);
        draw->clrText = draw->iSubItem == 1 ? static_cast<COLORREF>(draw->nmcd.lItemlParam) : RGB(0, 0, 0);
        result = CDRF_NEWFONT;
        break;
    default:
        break;
    }
    // A dialog answers a notification through its message result.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return result;
}

LRESULT CDlgTrendAttr::OnColourChosen(WPARAM wParam, LPARAM lParam)
{
    const COLORREF colour = static_cast<COLORREF>(lParam);
    if (wParam == IDC_ATTR_COLOR && colour != m_crBack)
    {
        m_crBack = colour;
        m_bChanged = 1;
    }
    return 1;
}

LRESULT CDlgTrendAttr::OnColourNotice(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    return 1;
}

void CDlgTrendAttr::OnOK()
{
    m_nCount = 0;
    for (int row = 0; row < RowCount() && m_nCount < CHART_MAX_TAGS; ++row)
        m_records[m_nCount++] = GetRow(row);
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}
