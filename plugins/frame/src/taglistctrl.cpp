/*
 * Shows tag records as the rows of a list and reads them back from it. The column table given to
 * SetColumns tells SetRow, GetRow and CustomDraw which field a column stands for, so it has to be
 * set before rows are added. A row's colour is kept in its item data, and a row is found again by
 * its name, the text of column 0.
 */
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

// The record's text a column shows, with its array's size; null for the
// colour and the two flags.
char* TextField(PlugTagRecord& r, TagColumnField field, size_t* size)
{
    switch (field)
    {
    case TAGCOL_NAME:
        *size = sizeof r.name;
        return r.name;
    case TAGCOL_TYPE:
        *size = sizeof r.typeName;
        return r.typeName;
    case TAGCOL_UNIT:
        *size = sizeof r.unit;
        return r.unit;
    case TAGCOL_LOWER:
        *size = sizeof r.lowerLimit;
        return r.lowerLimit;
    case TAGCOL_UPPER:
        *size = sizeof r.upperLimit;
        return r.upperLimit;
    case TAGCOL_DESCRIPTION:
        *size = sizeof r.description;
        return r.description;
    default:
        return nullptr;
    }
}

} // namespace

CTagListCtrl::CTagListCtrl() noexcept : m_pColumns(nullptr), m_nColumns(0)
{
}

void CTagListCtrl::SetColumns(const TagColumn* columns, int count)
{
    // Only the pointer is kept, so the table must live as long as the control uses it.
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
    PlugTagRecord shown = r; // TextField hands out the fields to write them too
    // Column 0 is left out because AddRow has already inserted the name as the item's label;
    // SetRow on an existing row therefore does not rename it.
    for (int c = 1; c < m_nColumns; ++c)
    {
        const TagColumnField field = m_pColumns[c].field;
        size_t size = 0;
        const char* text = TextField(shown, field, &size);
        if (!text)
            text = field == TAGCOL_OWNAXIS ? YesNo(r.ownAxis) : field == TAGCOL_AUTORANGE ? YesNo(r.autoRange) : "■";
        SetItemText(row, c, text);
    }
}

PlugTagRecord CTagListCtrl::GetRow(int row, const PlugTagRecord& base) const
{
    // Fields without a column keep the values of base, so a row that is edited and read back does
    // not lose them.
    PlugTagRecord r = base;
    // The colour comes from the item data, since its column holds only a block character; the loop
    // below passes over that column.
    r.color = static_cast<uint32_t>(GetItemData(row));
    for (int c = 0; c < m_nColumns; ++c)
    {
        const TagColumnField field = m_pColumns[c].field;
        const CString text = GetItemText(row, c);
        size_t size = 0;
        if (char* dst = TextField(r, field, &size))
            PlugCopyText(dst, size, text);
        else if (field == TAGCOL_OWNAXIS)
            r.ownAxis = text == "YES" ? 1 : 0;
        else if (field == TAGCOL_AUTORANGE)
            r.autoRange = text == "YES" ? 1 : 0;
    }
    return r;
}

bool CTagListCtrl::HasName(const char* name) const
{
    return FindRow(name) >= 0;
}

int CTagListCtrl::FindRow(const char* name, int hint) const
{
    // The hint saves a search but counts only while that row still bears the name. If row 5 was
    // meant and a row above it has been deleted, the scan below finds the tag at 4. The comparison
    // is case-sensitive, and the first of equal names wins.
    if (hint >= 0 && hint < GetItemCount() && GetItemText(hint, 0) == name)
        return hint;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i, 0) == name)
            return i;
    return -1;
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
    // The message box runs a message loop in which this window can be destroyed, so the handle is
    // saved beforehand and tested before the control is used again.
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
        // Without this answer the list would not send the sub-item stage, where the colours are
        // set.
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const bool swatch =
            draw->iSubItem >= 0 && draw->iSubItem < m_nColumns && m_pColumns[draw->iSubItem].field == TAGCOL_COLOR;
        draw->clrTextBk = RGB(255, 255, 255);
        // The item data written by SetRow arrives here as lItemlParam. Other columns are set back
        // to black, or the swatch's colour would carry over into them.
        draw->clrText = swatch ? static_cast<COLORREF>(draw->nmcd.lItemlParam) : RGB(0, 0, 0);
        // Changed colours are taken only with this answer.
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}
