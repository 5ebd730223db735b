/*
 * Turns delivered event records into the text, colours and marks of a table. A column number
 * indexes both kColumns, which gives header, width and format, and the switch in GetCellText, so
 * the two must keep the same order. The marks live in m_rows beside the records. The selection
 * methods change them and repaint when a window exists, while SetMark and ToggleMark leave the
 * repainting to their caller.
 */
#include "winsoelist.h"

#include "localtime.h"

#include <stdio.h>
#include <string.h>

namespace
{
struct SoeColumn
{
    const char* header;
    int32_t width;
    uint32_t format;
};
const SoeColumn kColumns[] = {
    {"time", 190, DT_LEFT | DT_VCENTER | DT_SINGLELINE},   {"autokey", 80, DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
    {"type", 80, DT_RIGHT | DT_VCENTER | DT_SINGLELINE},   {"argtype", 80, DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
    {"arglen", 80, DT_RIGHT | DT_VCENTER | DT_SINGLELINE}, {"src", 200, DT_LEFT | DT_VCENTER | DT_SINGLELINE},
    {"des", 400, DT_LEFT | DT_VCENTER | DT_SINGLELINE},    {"level", 80, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    {"do", 80, DT_CENTER | DT_VCENTER | DT_SINGLELINE},    {"args", 4000, DT_LEFT | DT_VCENTER | DT_SINGLELINE},
};
const int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

// A fixed text field up to its first zero byte, never past its end.
CString FieldText(const char* field, size_t size)
{
    const void* end = memchr(field, 0, size);
    size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    return CString(field, static_cast<int>(n));
}
} // namespace

CWinSoeList::CWinSoeList()
{
    m_nRowHeight = 22;
    m_nFontHeight = 14;
    m_bGridLines = 1;
    m_nColumnCount = kColumnCount;
    for (int c = 0; c < kColumnCount; ++c)
    {
        m_columnWidths[c] = kColumns[c].width;
        m_columnFormats[c] = kColumns[c].format;
    }
}

CString CWinSoeList::FormatTime(int64_t stamp)
{
    // A stamp of 12345678909 splits into 1234567890 seconds and 9 tenths, and the tenths are
    // printed as 900 milliseconds. The format pads with spaces, not zeros, so March shows as " 3".
    int64_t seconds = stamp / 10;
    int tenths = static_cast<int>(stamp % 10);
    struct tm when = {};
    if (!QnLocalTime(seconds, &when))
    {
        when = {};
        // A zeroed tm has day 0, which is no date, so the day is set by hand. The stamp's tenths
        // are still printed after it.
        when.tm_mday = 1; // 1900-01-01 00:00:00
    }
    CString text;
    text.Format("%4d-%2d-%2d %2d:%2d:%2d.%3d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour,
                when.tm_min, when.tm_sec, tenths * 100);
    return text;
}

CString CWinSoeList::FormatArgs(const t_soeevent& event)
{
    // A negative argtype selects text, which ends at the first zero byte. Other values give a hex
    // dump: the bytes 10 and 31 become "0A 1F " with a trailing space.
    if (event.argtype < 0)
    {
        // Terminated in a copy: the row keeps the bytes it was delivered with.
        char text[sizeof event.args];
        memcpy(text, event.args, sizeof text);
        // A text that fills the whole field gives up its last byte to the terminator.
        text[sizeof text - 1] = 0;
        return CString(text);
    }
    CString out;
    // An arglen larger than the field stops at the field's end, and zero gives an empty string.
    for (int i = 0; i < event.arglen && i < static_cast<int>(sizeof event.args); ++i)
    {
        char hex[4];
        snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned>(event.args[i]));
        out += hex;
    }
    return out;
}

CString CWinSoeList::GetCellText(int row, int column)
{
    CString text;
    if (!HasRow(row))
        return text;
    const t_soeevent& e = m_rows[static_cast<size_t>(row)].event;
    switch (column)
    {
    case 0:
        return FormatTime(e.time);
    case 1:
        text.Format("%u", static_cast<unsigned>(e.autokey));
        break;
    case 2:
        text.Format("%d", static_cast<int>(e.type));
        break;
    case 3:
        text.Format("%d", static_cast<int>(e.argtype));
        break;
    case 4:
        text.Format("%d", static_cast<int>(e.arglen));
        break;
    case 5:
        return FieldText(e.src, sizeof e.src);
    case 6:
        return FieldText(e.des, sizeof e.des);
    case 7:
        text.Format("%d", static_cast<int>(e.level));
        break;
    case 8:
        text = e.ack ? "Yes" : "No";
        break;
    case 9:
        return FormatArgs(e);
    default:
        break;
    }
    return text;
}

CString CWinSoeList::GetHeaderText(int column)
{
    if (column < 0 || column >= kColumnCount)
        return CString();
    return CString(kColumns[column].header);
}

void CWinSoeList::GetCellColors(int row, int, COLORREF& text, COLORREF& back)
{
    // A row number out of range counts as unmarked. The dark blue shows only while the list itself
    // has the keyboard focus.
    if (!IsMarked(row))
    {
        text = RGB(0, 0, 0);
        back = RGB(255, 255, 255);
    }
    else if (m_hWnd && ::GetFocus() == m_hWnd)
    {
        text = RGB(255, 255, 255);
        back = RGB(0, 0, 0x80);
    }
    else
    {
        text = RGB(0, 0, 0);
        back = ::GetSysColor(COLOR_BTNFACE);
    }
}

void CWinSoeList::SetSelected(int row)
{
    // A row that does not exist, such as -1, clears every mark and is still stored in
    // m_nSelectedRow.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].mark = static_cast<int>(i) == row ? 1 : 0;
    m_nSelectedRow = row;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CWinSoeList::SelectRange(int first, int last)
{
    // Both ends are included and marks outside are cleared: 2 to 4 leaves just rows 2, 3 and 4
    // marked. With first above last no row stays marked. m_nSelectedRow is not changed.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].mark = first <= static_cast<int>(i) && static_cast<int>(i) <= last ? 1 : 0;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CWinSoeList::ToggleSelected(int row)
{
    if (ToggleMark(row) && m_hWnd)
        Invalidate(TRUE);
}

BOOL CWinSoeList::IsMarked(int row) const
{
    return HasRow(row) && m_rows[static_cast<size_t>(row)].mark != 0;
}

void CWinSoeList::SetMark(int row, BOOL on)
{
    if (HasRow(row))
        m_rows[static_cast<size_t>(row)].mark = on ? 1 : 0;
}

bool CWinSoeList::ToggleMark(int row)
{
    if (!HasRow(row))
        return false;
    m_rows[static_cast<size_t>(row)].mark ^= 1;
    return true;
}

int CWinSoeList::FindNextMarked(int start) const
{
    // To walk through the marked rows, pass the returned row plus one; the same number again would
    // return the same row.
    for (int i = start < 0 ? 0 : start; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[static_cast<size_t>(i)].mark)
            return i;
    return -1;
}
