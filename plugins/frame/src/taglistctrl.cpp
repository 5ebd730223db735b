#include "taglistctrl.h"

#include <string.h>

#include "pluginfo.h"

namespace
{

const char kCaption[] = "提示";

const char* YesNo(int32_t flag)
{
    return flag ? "YES" : "NO";
}

} // namespace

CTagListCtrl::CTagListCtrl() noexcept : m_pColumns(nullptr), m_nColumns(0)
{
}

void CTagListCtrl::SetColumns(const TagColumn* columns, int count)
{
    m_pColumns = columns;
    m_nColumns = count;
    for (int i = 0; i < count; ++i)
        InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width);
}

int CTagListCtrl::AddRow(const PlugTagRecord& record)
{
    const int row = InsertItem(GetItemCount(), record.name);
    if (row >= 0)
        SetRow(row, record);
    return row;
}

void CTagListCtrl::SetRow(int row, const PlugTagRecord& r)
{
    SetItemData(row, r.color);
    for (int c = 1; c < m_nColumns; ++c)
    {
        const char* text = "";
        switch (m_pColumns[c].field)
        {
        case TAGCOL_NAME:
            text = r.name;
            break;
        case TAGCOL_COLOR:
            text = "■";
            break;
        case TAGCOL_TYPE:
            text = r.typeName;
            break;
        case TAGCOL_UNIT:
            text = r.unit;
            break;
        case TAGCOL_OWNAXIS:
            text = YesNo(r.ownAxis);
            break;
        case TAGCOL_AUTORANGE:
            text = YesNo(r.autoRange);
            break;
        case TAGCOL_LOWER:
            text = r.lowerLimit;
            break;
        case TAGCOL_UPPER:
            text = r.upperLimit;
            break;
        case TAGCOL_DESCRIPTION:
            text = r.description;
            break;
        }
        SetItemText(row, c, text);
    }
}

PlugTagRecord CTagListCtrl::GetRow(int row, const PlugTagRecord& base) const
{
    PlugTagRecord r = base;
    r.color = static_cast<uint32_t>(GetItemData(row));
    for (int c = 0; c < m_nColumns; ++c)
    {
        const CString text = GetItemText(row, c);
        switch (m_pColumns[c].field)
        {
        case TAGCOL_NAME:
            PlugCopyText(r.name, text);
            break;
        case TAGCOL_COLOR:
            break;
        case TAGCOL_TYPE:
            PlugCopyText(r.typeName, text);
            break;
        case TAGCOL_UNIT:
            PlugCopyText(r.unit, text);
            break;
        case TAGCOL_OWNAXIS:
            r.ownAxis = text == "YES" ? 1 : 0;
            break;
        case TAGCOL_AUTORANGE:
            r.autoRange = text == "YES" ? 1 : 0;
            break;
        case TAGCOL_LOWER:
            PlugCopyText(r.lowerLimit, text);
            break;
        case TAGCOL_UPPER:
            PlugCopyText(r.upperLimit, text);
            break;
        case TAGCOL_DESCRIPTION:
            PlugCopyText(r.description, text);
            break;
        }
    }
    return r;
}

bool CTagListCtrl::HasName(const char* name) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i, 0) == name)
            return true;
    return false;
}

int CTagListCtrl::SelectedRow() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

int CTagListCtrl::SelectedRowOrWarn()
{
    const int row = SelectedRow();
    if (row < 0)
        AfxShowMessageBox(::GetParent(m_hWnd), "请选择一个标签!", kCaption, MB_OK | MB_ICONWARNING);
    return row;
}

bool CTagListCtrl::DeleteSelectedAfterAsking()
{
    const int row = SelectedRowOrWarn();
    if (row < 0)
        return false;
    const HWND self = m_hWnd;
    if (AfxShowMessageBox(::GetParent(self), "删除后不可恢复，是否组要删除?", kCaption, MB_YESNOCANCEL) != IDYES ||
        !::IsWindow(self))
        return false;
    return DeleteItem(row) != FALSE;
}

LRESULT CTagListCtrl::CustomDraw(NMLVCUSTOMDRAW* draw) const
{
    switch (draw->nmcd.dwDrawStage)
    {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const bool swatch =
            draw->iSubItem >= 0 && draw->iSubItem < m_nColumns && m_pColumns[draw->iSubItem].field == TAGCOL_COLOR;
        draw->clrTextBk = RGB(255, 255, 255);
        draw->clrText = swatch ? static_cast<COLORREF>(draw->nmcd.lItemlParam) : RGB(0, 0, 0);
        // Changed colours are taken only with this answer.
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}
