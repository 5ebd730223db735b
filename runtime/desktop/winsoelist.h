// CWinSoeList: the SOE event table, the newest events first, with the
// operator's marks kept beside the delivered records.
#pragma once

#include "soeevent.h"
#include "winlist.h"

#include <stddef.h>

#include <vector>

// One table row: the record exactly as it was delivered, and the row's
// selection mark beside it (the record itself is never written to).
struct t_soerow
{
    t_soeevent event;
    uint8_t mark;
    uint8_t reserved[7];
};
static_assert(sizeof(t_soerow) == 520, "t_soerow size");
static_assert(offsetof(t_soerow, mark) == 512, "t_soerow.mark");

class CWinSoeList : public CWinList
{
  public:
    CWinSoeList();

    CString GetCellText(int row, int column) override;
    CString GetHeaderText(int column) override;
    void GetCellColors(int row, int column, COLORREF& text, COLORREF& back) override;
    void SetSelected(int row) override;
    void SelectRange(int first, int last) override;
    void ToggleSelected(int row) override;

    BOOL IsMarked(int row) const;
    void SetMark(int row, BOOL on);
    // True when the row exists and its mark flipped.
    bool ToggleMark(int row);
    // The first marked row at or after start (negative counts as 0), -1 none.
    int FindNextMarked(int start) const;

    // The time stamp's cell text (tenths of a second since 1970).
    static CString FormatTime(int64_t stamp);
    static CString FormatArgs(const t_soeevent& event);

    std::vector<t_soerow> m_rows; // display order: newest first after a merge

  private:
    bool HasRow(int row) const
    {
        return row >= 0 && row < static_cast<int>(m_rows.size());
    }
};
