#include "winlist.h"

#include "memdc.h"

#include <stdlib.h>

BEGIN_MESSAGE_MAP(CWinList, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEHOVER()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace
{
const int kLineStep = 48;   // pixels per horizontal line step
const int kBorderSlack = 4; // a header point this close to a border grabs it

// Ampersands doubled so that DrawText shows them as themselves.
CString WithoutPrefix(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        char c = text[i];
        out += c;
        if (c == '&')
            out += c;
    }
    return out;
}

int Clamp(int v, int low, int high)
{
    if (v > high)
        v = high;
    return v < low ? low : v;
}
} // namespace

CWinList::CWinList()
    : m_nRowCount(0), m_nPaintedRowCount(0), m_nColumnCount(0), m_nRowHeight(20), m_nDragColumn(0), m_nDragStart(0),
      m_nDragPos(0), m_nMinWidth(16), m_nDragState(kDragNone), m_nOffsetX(0), m_nFirstRow(0), m_nSelectedRow(-1),
      m_crBackground(RGB(255, 255, 255)), m_bGridLines(0), m_nFontHeight(14)
{
    for (int c = 0; c < kMaxColumns; ++c)
    {
        m_columnWidths[c] = 80;
        m_columnFormats[c] = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    m_gridPen.CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
    m_dragPen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
}

CWinList::~CWinList()
{
}

int CWinList::Columns() const
{
    return Clamp(m_nColumnCount, 0, kMaxColumns);
}

int32_t CWinList::ColumnLeft(int column) const
{
    int32_t x = 0;
    for (int c = 0; c < column && c < Columns(); ++c)
        x += m_columnWidths[c];
    return x;
}

int32_t CWinList::GetTotalWidth() const
{
    return ColumnLeft(Columns());
}

int CWinList::VisibleRows() const
{
    CRect client;
    GetClientRect(&client);
    return m_nRowHeight > 0 ? client.Height() / m_nRowHeight : 0;
}

void CWinList::SetClassCursor(LPCSTR cursor)
{
    // The class's cursor: every window of the grid's class shows it.
    ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(::LoadCursorA(nullptr, cursor)));
}

void CWinList::TakeFocus()
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
}

BOOL CWinList::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CWnd::PreCreateWindow(cs);
}

int CWinList::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_font.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_ROMAN | VARIABLE_PITCH, "宋体");
    return 0;
}

void CWinList::OnDestroy()
{
    CWnd::OnDestroy();
}

void CWinList::SetRowCount(int32_t count)
{
    m_nRowCount = count;
    if (m_nFirstRow >= count)
        m_nFirstRow = count - 1;
    UpdateScrollBars();
    SetScrollPos(SB_VERT, m_nFirstRow, FALSE);
}

void CWinList::UpdateScrollBars()
{
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();

    SCROLLINFO si = {};
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = GetTotalWidth();
    si.nPage = static_cast<UINT>(W);
    SetScrollInfo(SB_HORZ, &si, FALSE);
    si.nMax = m_nRowCount + 1;
    si.nPage = static_cast<UINT>(m_nRowHeight > 0 ? H / m_nRowHeight + 1 : 1);
    SetScrollInfo(SB_VERT, &si, FALSE);
    if (static_cast<int>(si.nPage) >= m_nRowCount)
    {
        m_nFirstRow = 0;
        SetScrollPos(SB_VERT, 0, FALSE);
    }

    GetScrollInfo(SB_HORZ, &si);
    if (W >= si.nMax)
        m_nOffsetX = 0;
    else if (m_nOffsetX + static_cast<int>(si.nPage) >= si.nMax)
        m_nOffsetX = si.nMax - static_cast<int>(si.nPage) < 0 ? 0 : si.nMax - static_cast<int>(si.nPage);
    SetScrollPos(SB_HORZ, m_nOffsetX, FALSE);

    GetScrollInfo(SB_VERT, &si);
    if (static_cast<int>(si.nPage) >= si.nMax)
        m_nFirstRow = 0;
    else if (m_nFirstRow + static_cast<int>(si.nPage) >= si.nMax)
        m_nFirstRow = si.nMax - static_cast<int>(si.nPage) < 0 ? 0 : si.nMax - static_cast<int>(si.nPage);
    SetScrollPos(SB_VERT, m_nFirstRow, FALSE);

    // The bars are drawn once, with the rest of the window, at the next paint.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
}

int CWinList::HitTest(CPoint point, int& row, int& column) const
{
    const int x = point.x + m_nOffsetX;
    const bool header = point.y < m_nRowHeight;
    if (header)
    {
        for (int c = 0; c < Columns(); ++c)
        {
            if (abs(x - ColumnLeft(c + 1)) < kBorderSlack)
            {
                column = c;
                return kHitBorder;
            }
        }
    }
    int found = -1;
    for (int c = 0; c < Columns(); ++c)
        if (ColumnLeft(c) < x && x < ColumnLeft(c + 1))
            found = c;
    if (header)
    {
        if (found < 0)
            return kHitNone;
        column = found;
        row = -1;
        return kHitHeader;
    }
    if (found >= 0)
        column = found;
    row = point.y / m_nRowHeight + m_nFirstRow - 1;
    if (row >= m_nRowCount)
        row = -1;
    if (x > GetTotalWidth())
    {
        row = -1;
        return kHitNone;
    }
    return row != -1 ? kHitCell : kHitNone;
}

void CWinList::VisibleColumns(const CRect& area, int& first, int& end) const
{
    first = 0;
    for (end = 0; end < Columns(); ++end)
    {
        const int left = ColumnLeft(end) - m_nOffsetX, right = left + m_columnWidths[end];
        if (left > area.right)
            break;
        if (right < area.left)
            first = end + 1;
    }
}

void CWinList::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

void CWinList::Draw(CDC* pDC)
{
    if (m_nRowCount != m_nPaintedRowCount)
    {
        UpdateScrollBars();
        m_nPaintedRowCount = m_nRowCount;
    }
    COLORREF oldBack = pDC->SetBkColor(m_crBackground);
    {
        ZEL::CMemDC dc(pDC);
        CRect area;
        GetClientRect(&area);
        CPen* oldPen = dc.SelectObject(&m_gridPen);
        CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        const int columns = Columns();
        const int32_t totalRight = GetTotalWidth() - m_nOffsetX;
        int first = 0, end = 0;
        VisibleColumns(area, first, end);

        for (int c = first; c < end; ++c)
        {
            const int left = ColumnLeft(c) - m_nOffsetX, right = left + m_columnWidths[c];
            CRect cell(left, 0, right, m_nRowHeight);
            dc.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
            ::DrawEdge(dc.m_hDC, &cell, EDGE_RAISED, BF_RECT);
            CRect text(left + 2, 2, right - 2, m_nRowHeight - 2);
            dc.DrawText(GetHeaderText(c), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (totalRight < area.right)
        {
            CRect rest(totalRight, 0, area.right, m_nRowHeight);
            dc.FillSolidRect(&rest, ::GetSysColor(COLOR_BTNFACE));
            ::DrawEdge(dc.m_hDC, &rest, EDGE_RAISED, BF_RECT);
        }

        if (m_nRowCount != 0)
        {
            for (int r = m_nFirstRow < 0 ? 0 : m_nFirstRow; r < m_nRowCount; ++r)
            {
                const int top = (r - m_nFirstRow + 1) * m_nRowHeight, bottom = top + m_nRowHeight;
                if (top >= area.bottom)
                    break;
                for (int c = first; c < end; ++c)
                {
                    const int left = ColumnLeft(c) - m_nOffsetX, right = left + m_columnWidths[c];
                    COLORREF text = RGB(0, 0, 0), back = RGB(255, 255, 255);
                    GetCellColors(r, c, text, back);
                    dc.FillSolidRect(CRect(left + 1, top + 1, right, bottom), back);
                    dc.SetTextColor(text);
                    CRect box(left + 2, top + 2, right - 2, bottom - 2);
                    dc.DrawText(WithoutPrefix(GetCellText(r, c)), &box, m_columnFormats[c]);
                    dc.MoveTo(left, top);
                    dc.LineTo(left, bottom);
                    if (m_bGridLines)
                    {
                        dc.MoveTo(left, bottom);
                        dc.LineTo(right, bottom);
                        if (c == columns - 1)
                        {
                            dc.MoveTo(right, top);
                            dc.LineTo(right, bottom);
                        }
                    }
                }
                if (totalRight < area.right)
                {
                    dc.MoveTo(totalRight, top);
                    dc.LineTo(totalRight, bottom);
                    if (m_bGridLines)
                    {
                        dc.MoveTo(totalRight, bottom);
                        dc.LineTo(area.right, bottom);
                    }
                }
            }
        }

        if (m_nDragState == kDragBorder)
        {
            dc.SelectObject(&m_dragPen);
            dc.MoveTo(m_nDragPos - m_nOffsetX, 0);
            dc.LineTo(m_nDragPos - m_nOffsetX, area.bottom);
        }
        dc.SelectObject(oldPen);
        if (oldFont)
            dc.SelectObject(oldFont);
    }
    pDC->SetBkColor(oldBack);
}

BOOL CWinList::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CWinList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragState == kDragBorder)
    {
        const int x = point.x + m_nOffsetX;
        if ((nFlags & MK_LBUTTON) && x >= ColumnLeft(m_nDragColumn) + m_nMinWidth)
        {
            m_nDragPos = x;
            Invalidate(FALSE);
        }
        return;
    }
    if (nFlags & MK_LBUTTON)
        return;
    int row = -1, column = -1;
    if (HitTest(point, row, column) == kHitBorder)
    {
        SetClassCursor(IDC_SIZEWE);
        return;
    }
    SetClassCursor(IDC_ARROW);
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 1000;
    ::TrackMouseEvent(&tme);
    OnCellMouseMove(point.x, point.y, row, column);
}

void CWinList::OnLButtonDown(UINT nFlags, CPoint point)
{
    TakeFocus();
    int row = -1, column = -1;
    switch (HitTest(point, row, column))
    {
    case kHitNone:
        m_nSelectedRow = -1;
        m_nDragState = kDragNone;
        Invalidate(FALSE);
        break;
    case kHitHeader:
        OnHeaderClick(column);
        break;
    case kHitBorder:
        m_nDragState = kDragBorder;
        m_nDragColumn = column;
        m_nDragStart = m_nDragPos = ColumnLeft(column + 1);
        // Held while the border moves, so a release outside ends the drag.
        SetCapture();
        Invalidate(FALSE);
        break;
    case kHitCell:
        if (nFlags & MK_SHIFT)
        {
            if (m_nSelectedRow == -1)
                SetSelected(row);
            else
                SelectRange(m_nSelectedRow < row ? m_nSelectedRow : row, m_nSelectedRow < row ? row : m_nSelectedRow);
        }
        else if (nFlags & MK_CONTROL)
            ToggleSelected(row);
        else
        {
            if (column == 0)
                OnFirstColumnClick(row);
            SetSelected(row);
        }
        break;
    }
}

void CWinList::OnLButtonUp(UINT, CPoint)
{
    if (m_nDragState != kDragBorder)
    {
        m_nDragState = kDragNone;
        return;
    }
    m_columnWidths[m_nDragColumn] += m_nDragPos - m_nDragStart;
    // Cleared before the capture goes: losing it then changes nothing.
    m_nDragState = kDragNone;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    UpdateScrollBars();
}

void CWinList::OnCaptureChanged(CWnd*)
{
    // Capture taken away mid-drag: the drag ends, the width unchanged.
    if (m_nDragState == kDragBorder)
    {
        m_nDragState = kDragNone;
        Invalidate(FALSE);
    }
}

void CWinList::OnHScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    TakeFocus();
    int offset = m_nOffsetX;
    if (nSBCode == SB_THUMBTRACK)
        offset = static_cast<int>(nPos);
    else if (!StepPosition(SB_HORZ, nSBCode, kLineStep, 0, offset))
        return; // thumb position, end scroll: nothing at all
    if (offset != m_nOffsetX)
    {
        m_nOffsetX = offset;
        SetScrollPos(SB_HORZ, m_nOffsetX);
    }
    Invalidate(FALSE);
}

void CWinList::OnVScroll(UINT nSBCode, UINT, CWnd*)
{
    TakeFocus();
    int first = m_nFirstRow;
    if (nSBCode == SB_THUMBPOSITION || nSBCode == SB_THUMBTRACK)
    {
        SCROLLINFO si = {};
        GetScrollInfo(SB_VERT, &si);
        first = si.nTrackPos;
    }
    else if (!StepPosition(SB_VERT, nSBCode, 1, 1, first))
    {
        Invalidate(FALSE); // end scroll: a repaint only
        return;
    }
    m_nFirstRow = first;
    SetScrollPos(SB_VERT, m_nFirstRow);
    Invalidate(FALSE);
}

bool CWinList::StepPosition(int bar, UINT code, int line, int lineSlack, int& pos)
{
    SCROLLINFO si = {};
    GetScrollInfo(bar, &si);
    const int page = static_cast<int>(si.nPage), last = si.nMax - page;
    switch (code)
    {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos = pos + line > last + lineSlack ? last + lineSlack : pos + line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos = pos + page > last ? last : pos + page;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = last;
        break;
    default:
        return false;
    }
    // Never before the start: no row before 0 is drawn from.
    if (pos < 0)
        pos = 0;
    return true;
}

BOOL CWinList::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int visible = VisibleRows();
    if (m_nRowCount < visible)
        return TRUE;
    if (zDelta > 0)
    {
        if (m_nFirstRow == 0)
            return TRUE;
        --m_nFirstRow;
    }
    else
    {
        if (m_nRowCount < visible + GetScrollPos(SB_VERT))
            return TRUE;
        ++m_nFirstRow;
    }
    SetScrollPos(SB_VERT, m_nFirstRow);
    Invalidate(FALSE);
    return TRUE;
}

void CWinList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    UINT code;
    switch (nChar)
    {
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_UP:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
        code = SB_LINEDOWN;
        break;
    default:
        code = SB_ENDSCROLL;
        break;
    }
    if (code == SB_ENDSCROLL || m_nRowCount + 1 < VisibleRows())
    {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Unlike the bar's line step, Down stops at the last full page.
    StepPosition(SB_VERT, code, 1, 0, m_nFirstRow);
    SetScrollPos(SB_VERT, m_nFirstRow);
    Invalidate(FALSE);
}

void CWinList::OnLButtonDblClk(UINT, CPoint point)
{
    TakeFocus();
    int row = -1, column = -1;
    if (HitTest(point, row, column) != kHitCell)
        return;
    SetSelected(row);
    if (row != -1)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_LIST_DBLCLK, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(row));
}

void CWinList::OnMouseHover(UINT, CPoint point)
{
    int row = -1, column = -1;
    HitTest(point, row, column);
    if (row != -1 && column != -1)
        OnCellHover(point.x, point.y, row, column, TRUE);
}

void CWinList::OnMouseLeave()
{
    POINT at = {0, 0};
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    OnCellHover(at.x, at.y, -1, -1, FALSE);
    SetClassCursor(IDC_ARROW);
}

void CWinList::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED || nType == SIZE_MAXSHOW)
        UpdateScrollBars();
}

void CWinList::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    Invalidate(TRUE);
}

void CWinList::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    Invalidate(TRUE);
}

CString CWinList::GetCellText(int row, int column)
{
    CString text;
    text.Format("%d,%d", row, column);
    return text;
}

CBitmap* CWinList::GetRowBitmap(int)
{
    return nullptr;
}

CString CWinList::GetHeaderText(int column)
{
    CString text;
    text.Format("head%d", column);
    return text;
}

void CWinList::GetCellColors(int row, int, COLORREF& text, COLORREF& back)
{
    if (row == m_nSelectedRow)
    {
        text = RGB(255, 255, 255);
        back = RGB(0, 0, 255);
    }
    else
    {
        text = RGB(0, 0, 0);
        back = RGB(255, 255, 255);
    }
}

void CWinList::SetSelected(int row)
{
    if (row == m_nSelectedRow)
        return;
    m_nSelectedRow = row;
    Invalidate(TRUE);
}

void CWinList::SelectRange(int, int)
{
}

void CWinList::ToggleSelected(int)
{
}

void CWinList::OnHeaderClick(int)
{
}

void CWinList::OnFirstColumnClick(int)
{
}

void CWinList::OnCellHover(int, int, int, int, BOOL)
{
}

void CWinList::OnCellMouseMove(int, int, int, int)
{
}
