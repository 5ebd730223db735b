// The tag list of a chart's properties dialog: a report list view with one
// row per tag record. Each chart says which record field each of its
// columns shows; the colour column shows "■" drawn in the row's colour,
// which the row keeps as its item data.
#pragma once

#include <afxlistctrl.h>

#include "chartconfig.h"

enum TagColumnField : int
{
    TAGCOL_NAME,
    TAGCOL_COLOR,
    TAGCOL_TYPE,
    TAGCOL_UNIT,
    TAGCOL_OWNAXIS,   // "YES" or "NO"
    TAGCOL_AUTORANGE, // "YES" or "NO"
    TAGCOL_LOWER,
    TAGCOL_UPPER,
    TAGCOL_DESCRIPTION,
};

struct TagColumn
{
    const char* title;
    int width;
    TagColumnField field;
};

class CTagListCtrl : public CListCtrl
{
  public:
    CTagListCtrl() noexcept;

    // Inserts the columns (a table that outlives the control); column 0
    // must show the name.
    void SetColumns(const TagColumn* columns, int count);
    // A new last row: its index, -1 when the control refused it.
    int AddRow(const PlugTagRecord& record);
    // Every column of the row but the name, and its colour.
    void SetRow(int row, const PlugTagRecord& record);
    // The row's record: the fields its columns show, its colour, and the
    // rest as in base.
    PlugTagRecord GetRow(int row, const PlugTagRecord& base) const;
    bool HasName(const char* name) const;
    // The row of that name: hint when it still holds it, else the first,
    // else -1.
    int FindRow(const char* name, int hint = -1) const;
    int SelectedRow() const;

    // The selected row, or -1 after telling the user to select one.
    int SelectedRowOrWarn();
    // Deletes the selected row after the user said Yes: true when it went.
    // Warns as SelectedRowOrWarn when nothing is selected.
    bool DeleteSelectedAfterAsking();

    // The answer to the list's NM_CUSTOMDRAW: sub-items drawn one by one,
    // the colour column in the row's colour, all else black on white.
    LRESULT CustomDraw(NMLVCUSTOMDRAW* draw) const;

  private:
    const TagColumn* m_pColumns;
    int m_nColumns;
};
