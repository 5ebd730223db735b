/*
 * Runs the trend window: it builds the controls, lays out plot, axis, legend and control strip,
 * and turns mouse, menu and button input into changes of the pens and of the time shown.
 * CalcLayout sets the rectangles that hit testing, dragging and tips share. HitTest maps a point
 * to a code that the mouse handlers act on. m_start, m_end and m_span describe the visible time in
 * seconds and must agree before RefreshHistory is called. Handlers that open a menu or dialog hold
 * a CModalGuard and test it afterwards, because the window may be gone by then.
 */
#include "wintrend.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "afxdlgs.h"
#include "dlgtagattr.h"
#include "dlgtrendattr.h"
#include "memdc.h"
#include "plugconv.h"
#include "afxscroll.h"
#include "trendfile.h"
#include "trendtime.h"

namespace
{

// Span choices in the form ParseSpan reads: days, a dash, then hours, minutes and seconds.
const char* const kSpanItems[] = {"0-0:0:30", "0-0:0:40", "0-0:0:50", "0-0:1:0",  "0-0:1:30", "0-0:2:0", "0-0:3:0",
                                  "0-0:4:0",  "0-0:8:0",  "0-0:12:0", "0-0:15:0", "0-0:30:0", "0-1:0:0", "0-2:0:0",
                                  "0-3:0:0",  "0-4:0:0",  "0-8:0:0",  "0-12:0:0", "0-16:0:0", "1-0:0:0", "2-0:0:0",
                                  "4-0:0:0",  "8-0:0:0",  "16-0:0:0", "31-0:0:0"};

struct ControlDef
{
    int id;
    const char* cls;
    const char* text;
    DWORD style;
    DWORD exStyle;
};

const ControlDef kControls[] = {
    {IDC_TREND_PREV, "BUTTON", "<<", BS_PUSHBUTTON, 0},
    {IDC_TREND_NEXT, "BUTTON", ">>", BS_PUSHBUTTON, 0},
    {IDC_TREND_START, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    // Disabled: the wheel chooses the span; the list shows free texts too.
    {IDC_TREND_SPAN, "COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_DISABLED, 0},
    {IDC_TREND_APPLY, "BUTTON", "↙", BS_PUSHBUTTON, 0},
    {IDC_TREND_REALTIME, "BUTTON", "实时", BS_AUTOCHECKBOX, 0},
    {IDC_TREND_ADDTAG, "BUTTON", "Tag+", BS_PUSHBUTTON, 0},
    {IDC_TREND_IMPORT, "BUTTON", "导入", BS_PUSHBUTTON, 0},
    {IDC_TREND_EXPORT, "BUTTON", "导出", BS_PUSHBUTTON, 0},
    {IDC_TREND_GRID, "BUTTON", "网格", BS_AUTOCHECKBOX, 0},
    {IDC_TREND_PRINT, "BUTTON", "打印", BS_PUSHBUTTON, 0},
};

struct ControlPlace
{
    int id;
    int x;
    int width;
};

// Only the horizontal places are fixed; PlaceControls takes top and height from the strip. The
// colour button is listed here but not in kControls, as it is a member created on its own.
const ControlPlace kPlaces[] = {
    {IDC_TREND_PREV, 4, 24},     {IDC_TREND_NEXT, 28, 24},      {IDC_TREND_START, 92, 132},  {IDC_TREND_SPAN, 260, 100},
    {IDC_TREND_APPLY, 360, 24},  {IDC_TREND_REALTIME, 392, 52}, {IDC_TREND_GRID, 448, 52},   {IDC_TREND_COLOR, 504, 40},
    {IDC_TREND_ADDTAG, 544, 40}, {IDC_TREND_IMPORT, 584, 40},   {IDC_TREND_EXPORT, 624, 40}, {IDC_TREND_PRINT, 664, 40},
};

bool Inside(const TrendRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

BEGIN_MESSAGE_MAP(CWinTrend, CChartWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_BN_CLICKED(IDC_TREND_PREV, &CWinTrend::OnPrev)
ON_BN_CLICKED(IDC_TREND_NEXT, &CWinTrend::OnNext)
ON_BN_CLICKED(IDC_TREND_APPLY, &CWinTrend::OnApply)
ON_CONTROL(CBN_SELCHANGE, IDC_TREND_SPAN, &CWinTrend::OnApply)
ON_BN_CLICKED(IDC_TREND_REALTIME, &CWinTrend::OnRealTime)
ON_BN_CLICKED(IDC_TREND_GRID, &CWinTrend::OnGrid)
ON_BN_CLICKED(IDC_TREND_IMPORT, &CWinTrend::OnImport)
ON_BN_CLICKED(IDC_TREND_EXPORT, &CWinTrend::OnExport)
ON_COMMAND(ID_TREND_DELTAG, &CWinTrend::OnDeleteTag)
ON_COMMAND(ID_TREND_EDITTAG, &CWinTrend::OnEditTag)
ON_BN_CLICKED(IDC_TREND_ADDTAG, &CWinTrend::OnAddTag)
ON_BN_CLICKED(IDC_TREND_PRINT, &CWinTrend::OnPrint)
ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

CWinTrend::CWinTrend()
    : m_span(900), m_rcAxis(0, 0, 0, 0), m_rcLegend(0, 0, 0, 0), m_ptTip(0, 0), m_nLegendWidth(240), m_nSelected(-1),
      m_nCursorX(0), m_bHistoryPending(1), m_nTicks(0), m_nAnchorX(0), m_nAnchorY(0), m_nAnchorStart(0),
      m_dAnchorSecondsPerPixel(0)
{
    memset(&m_header, 0, sizeof m_header);
    m_header.background = 0xFFFFFF;
    m_header.grid = 1;
    m_header.trend.realTime = 0;
    m_header.trend.span = 900;
    memset(m_slots, 0, sizeof m_slots);
    m_pPrintCalls = nullptr;
    const int64_t now = static_cast<int64_t>(time(nullptr));
    // Rounds the end down to a multiple of the span: with now = 10000 and a span of 900 the
    // remainder is 100, so the window runs from 9000 to 9900.
    m_end = now - now % m_span;
    m_start = m_end - m_span;
}

CWinTrend::~CWinTrend() = default;

CWnd* CWinTrend::Control(int id) const
{
    // Gives null before the window exists or if the control was not created, which is why callers
    // test the result.
    return m_hWnd ? GetDlgItem(id) : nullptr;
}

int CWinTrend::OnCreate(LPCREATESTRUCTA cs)
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
    m_bmpChart.LoadBitmap(IDB_TREND_CHART);
    m_bmpSwatch.LoadBitmap(IDB_TREND_SWATCH);
    m_bmpShown.LoadBitmap(IDB_TREND_SHOWN);
    m_bmpHidden.LoadBitmap(IDB_TREND_HIDDEN);
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(m_hWnd, GWLP_HINSTANCE));
    for (const ControlDef& c : kControls)
    {
        HWND h = ::CreateWindowExA(c.exStyle, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 0, 0, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
        if (h)
            ::SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
    }
    if (m_btnColor.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this, IDC_TREND_COLOR))
    {
        m_btnColor.SetFont(&m_font, FALSE);
        m_btnColor.SetColor(m_header.background);
    }
    if (CWnd* span = Control(IDC_TREND_SPAN))
    {
        for (const char* item : kSpanItems)
            span->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // Index 10 is 0-0:15:0, which matches the 900 seconds the constructor sets, so this number
        // depends on the order of kSpanItems.
        span->SendMessage(CB_SETCURSEL, 10);
    }
    SetStartText(m_start);
    SetSpanText(m_span);
    m_nTimerId = SetTimer(1, 110);
    if (CWnd* apply = Control(IDC_TREND_APPLY))
        apply->SetFocus();
    ::CheckDlgButton(m_hWnd, IDC_TREND_GRID, m_header.grid ? BST_CHECKED : BST_UNCHECKED);
    m_tip.Create(0, 0, 10, 10, this);
    return 0;
}

void CWinTrend::CalcLayout(const CRect& r)
{
    m_rcChart = r;
    // The lower bands are measured from a bottom of at least 240, so a very low window cuts them
    // off rather than turning the plot upside down.
    const int b = r.bottom < 240 ? 240 : r.bottom;
    // For a client area of 800 by 600 and a legend of 240, the legend spans x 560 to 800 and the
    // plot 8 to 560, both down to 530; the axis takes 530 to 570 and the strip 570 to 600.
    m_rcLegend = CRect(m_rcChart.right - m_nLegendWidth, r.top, m_rcChart.right, b - 70);
    m_rcPlot = CRect(r.left + 8, r.top + 8, m_rcLegend.left, b - 70);
    m_rcAxis = CRect(m_rcPlot.left, b - 70, m_rcLegend.left, b - 30);
    m_rcStrip = CRect(m_rcPlot.left, b - 30, m_rcLegend.left, b);
    if (m_nCursorX >= m_rcPlot.right || m_nCursorX < m_rcPlot.left)
        m_nCursorX = m_rcPlot.left;
}

void CWinTrend::PlaceControls()
{
    const int y = m_rcStrip.top + 4;
    const int h = m_rcStrip.Height() - 8;
    // A combo box's height includes its drop-down list, so the span control gets 100 more than the
    // visible row.
    for (const ControlPlace& p : kPlaces)
        if (CWnd* c = Control(p.id))
            c->MoveWindow(p.x, y, p.width, p.id == IDC_TREND_SPAN ? h + 100 : h, TRUE);
    if (CWnd* span = Control(IDC_TREND_SPAN))
        span->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (CWnd* start = Control(IDC_TREND_START))
    {
        start->SendMessage(EM_SETSEL, 0xFFFF, 0xFFFF);
        start->SendMessage(EM_SCROLLCARET);
    }
}

// Returns a drag state for the cursor line or the splitter, 0 for nothing, and otherwise a base
// plus the pen index: 1000 opens the pen menu, 2000 toggles hiding and 3000 is the name. The
// cursor line is tested first and wins where it lies on the splitter. Callers decode by range, so
// 2003 means the toggle of pen 3.
int CWinTrend::HitTest(int x, int y) const
{
    const bool inPlotRows = y >= m_rcPlot.top && y <= m_rcPlot.bottom;
    if (inPlotRows && (x - m_nCursorX <= 3 && m_nCursorX - x <= 3))
        return TREND_DRAG_CURSOR;
    if (inPlotRows && (x - m_rcLegend.left <= 3 && m_rcLegend.left - x <= 3))
        return TREND_DRAG_SPLITTER;
    if (m_nLegendWidth <= 7)
        return 0;
    const int l = m_rcLegend.left;
    for (int i = 0; i < m_tags.GetCount(); ++i)
    {
        // Rows are 36 apart: pen 2 starts at y 80 and its boxes end at 94. These numbers have to
        // match the rows as drawn.
        const int t = 8 + 36 * i;
        // Rows below the legend are not drawn, so they are not hit either.
        if (m_rcLegend.bottom < t + 16)
            break;
        if (Inside({l + 4, t, l + 20, t + 14}, x, y))
            return 1000 + i;
        if (Inside({l + 24, t, l + 40, t + 14}, x, y))
            return 2000 + i;
        const int nameWidth = 7 * static_cast<int>(strlen(m_tags.GetAt(i)->m_record.name));
        if (Inside({l + 44, t, l + 44 + nameWidth, t + 14}, x, y))
            return 3000 + i;
    }
    return 0;
}

void CWinTrend::OpenPenMenu(int pen, CPoint point)
{
    // OnEditTag finds its pen through this. It must stay set on return, because TrackPopupMenu
    // posts the chosen command, which arrives afterwards.
    m_nSelected = pen;
    CModalGuard guard(this);
    CMenu menu;
    if (!menu.LoadMenu(IDR_TREND_TAGPOP))
        return;
    CPoint screen(point.x + 2, point.y + 2);
    ClientToScreen(&screen);
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    if (guard.IsAlive())
        menu.DestroyMenu();
}

void CWinTrend::OnLButtonDown(UINT flags, CPoint point)
{
    m_nSelected = -1;
    if (m_nDragState == TREND_DRAG_NONE)
    {
        const int hit = HitTest(point.x, point.y);
        if (hit == TREND_DRAG_SPLITTER || hit == TREND_DRAG_CURSOR)
            m_nDragState = hit;
        else if (hit >= 1000 && hit < 1000 + CHART_MAX_TAGS)
        {
            // The guard inside OpenPenMenu reports nothing back, so this handler holds its own and
            // does not call the base class on a destroyed window.
            CModalGuard guard(this);
            OpenPenMenu(hit - 1000, point);
            if (!guard.IsAlive())
                return;
        }
        else if (hit >= 2000 && hit < 2000 + CHART_MAX_TAGS)
        {
            m_tags.ToggleHidden(hit - 2000);
            InvalidateChart();
        }
        else if (hit == 0 && point.x > m_rcPlot.left && point.x < m_rcPlot.right && point.y > m_rcPlot.top &&
                 point.y < m_rcPlot.bottom)
        {
            m_nDragState = TREND_DRAG_PAN;
            m_nAnchorX = point.x;
            m_nAnchorY = point.y;
            m_nAnchorStart = m_start;
            // Fixed for the whole drag, so each move is computed from the anchor and rounding does
            // not add up. 900 seconds over 450 pixels give 2 per pixel.
            m_dAnchorSecondsPerPixel = m_rcPlot.Width() > 0 ? static_cast<double>(m_span) / m_rcPlot.Width() : 0;
        }
    }
    CWnd::OnLButtonDown(flags, point);
}

void CWinTrend::OnRButtonDown(UINT flags, CPoint point)
{
    const int hit = HitTest(point.x, point.y);
    if (hit >= 1000 && hit < 1000 + CHART_MAX_TAGS)
    {
        CModalGuard guard(this);
        OpenPenMenu(hit - 1000, point);
        if (!guard.IsAlive())
            return;
    }
    CWnd::OnRButtonDown(flags, point);
}

void CWinTrend::OnMouseMove(UINT flags, CPoint point)
{
    // A release outside the window never reached us: the pan ends here, or
    // every later move would pan and read the history.
    if (m_nDragState == TREND_DRAG_PAN && !(flags & MK_LBUTTON))
        m_nDragState = TREND_DRAG_NONE;
    LPCSTR shape = IDC_ARROW;
    if (m_nDragState == TREND_DRAG_PAN)
    {
        shape = IDC_SIZEALL;
        if (point.x != m_nAnchorX)
            Pan(m_nAnchorX - point.x);
    }
    else if (m_nDragState == TREND_DRAG_SPLITTER || m_nDragState == TREND_DRAG_CURSOR)
    {
        shape = IDC_SIZEWE;
        if (flags & MK_LBUTTON)
        {
            if (m_nDragState == TREND_DRAG_SPLITTER)
            {
                // Keeps the legend at least 9 pixels wide, above the 7 at which HitTest stops
                // looking at its rows, and the splitter right of x 200.
                if (point.x > 200 && point.x < m_rcChart.right - 8)
                {
                    m_nLegendWidth = m_rcChart.right - point.x;
                    CalcLayout(CRect(m_rcChart));
                    InvalidateChart();
                }
            }
            else
            {
                m_nCursorX = point.x > m_rcPlot.left && point.x < m_rcPlot.right ? point.x : m_rcPlot.left;
                InvalidateChart();
            }
        }
    }
    else
    {
        const int hit = HitTest(point.x, point.y);
        // Codes up to 2999 cover the menu and toggle boxes; names start at 3000 and keep the
        // arrow, as a click on them does nothing.
        if (hit >= 100 && hit <= 2999)
            shape = IDC_HAND;
        else if (hit >= 1 && hit <= 99)
            shape = IDC_SIZEWE;
    }
    ::SetCursor(::LoadCursor(nullptr, shape));
    // Windows may send a move without the pointer having moved, for instance when a window appears
    // under it. Comparing with the resting point keeps the tip up then.
    if (point != m_ptTip && m_tip.GetSafeHwnd() && m_tip.IsWindowVisible())
        m_tip.Show(FALSE);
    if (m_tip.GetSafeHwnd() && !m_tip.IsWindowVisible())
    {
        // Hover tracking ends once it has fired, so it is requested again on each move while no
        // tip is shown.
        TRACKMOUSEEVENT track = {sizeof track, TME_HOVER | TME_LEAVE, m_hWnd, 500};
        ::TrackMouseEvent(&track);
    }
    CWnd::OnMouseMove(flags, point);
}

void CWinTrend::Pan(int dx)
{
    // With an anchor start of 9000 and 2 seconds per pixel, dragging 50 pixels to the right gives
    // dx = -50 and a start of 8900. A start before 0 is held at 0, and the span stays the same.
    int64_t start = m_nAnchorStart + QnFloatToInt64(dx * m_dAnchorSecondsPerPixel);
    if (start < 0)
        start = 0;
    m_start = start;
    m_end = start + m_span;
    RefreshHistory();
    InvalidateChart();
    SetStartText(m_start);
}

void CWinTrend::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF oldBack = dc.SetBkColor(m_header.background);
    {
        // The inner block destroys mem before the old background colour is restored, so anything
        // its destructor does on dc still uses the chart's colour.
        ZEL::CMemDC mem(&dc);
        CRect client;
        GetClientRect(&client);
        DrawChart(&mem, client);
    }
    dc.SetBkColor(oldBack);
}

void CWinTrend::ShowTip(int x, int y, const CString& text)
{
    if (!m_tip.GetSafeHwnd())
        return;
    CPoint screen(x, y);
    ClientToScreen(&screen);
    m_tip.ShowTip(screen.x, screen.y + 20, 0, text);
    m_tip.Show(TRUE);
}

bool CWinTrend::ShowPenTip(int index, int x, int y)
{
    const TrendPen* pen = m_tags.GetAt(index);
    double min = 0;
    double max = 0;
    if (!pen || m_rcPlot.Width() <= 0 || !m_tags.GetDrawRange(index, &min, &max))
        return false;
    const int64_t t = TrendTimeAtX(ToTrendRect(m_rcPlot), m_start, m_end - m_start, x) * 10;
    CBaseVal sample;
    double v = 0;
    if (!TrendTipReading(m_tags, index, t, &sample, &v))
        return false;
    const int curveY = TrendValueY(ToTrendRect(m_rcPlot), v, min, max);
    // The pointer must be within 6 pixels of the curve: for a curve at 200, y from 194 to 206
    // counts.
    if (curveY - y > 6 || y - curveY > 6)
        return false;
    // Hidden again when the pointer leaves where it rested; shown at the curve.
    m_ptTip = CPoint(x, y);
    CString text = CString("名称:") + pen->m_record.name + "\n描述:" + pen->m_record.description +
                   "\n单位:" + pen->m_record.unit + "\nTime:" + sample.FormatTime(0) + "\nQ:" + sample.FormatQuality() +
                   "\nVal:" + sample.FormatValue() + "\n";
    ShowTip(x, curveY, text);
    return true;
}

bool CWinTrend::ShowCurveTip(int x, int y)
{
    if (m_rcPlot.Width() <= 0 || x < m_rcPlot.left || x > m_rcPlot.right || y < m_rcPlot.top || y > m_rcPlot.bottom)
        return false;
    // Pens are tried in list order, so where curves cross the first one that is not hidden gives
    // the tip.
    for (int i = 0; i < m_tags.GetCount(); ++i)
        if (!m_tags.GetAt(i)->m_record.hidden && ShowPenTip(i, x, y))
            return true;
    return false;
}

void CWinTrend::OnMouseHover(UINT flags, CPoint point)
{
    (void)flags;
    // A curve takes precedence; only then is the legend tried, where a name shows the pen's texts
    // without a reading.
    if (ShowCurveTip(point.x, point.y))
        return;
    const int hit = HitTest(point.x, point.y);
    const TrendPen* pen = hit >= 3000 ? m_tags.GetAt(hit - 3000) : nullptr;
    if (!pen)
        return;
    m_ptTip = point;
    ShowTip(point.x, point.y,
            CString("名称:") + pen->m_record.name + "\n描述:" + pen->m_record.description +
                "\n单位:" + pen->m_record.unit + "\n");
}

void CWinTrend::OnAddTag()
{
    CModalGuard guard(this);
    if (RefuseWhenFull())
        return;
    PlugTagRecord record;
    auto exists = [](const void* owner, const char* name) {
        return static_cast<const CWinTrend*>(owner)->m_tags.Find(name) != nullptr;
    };
    // AskNewTag runs first, so the guard is read after the dialog and before a member is used
    // again.
    if (!AskNewTag(this, m_hEngineWnd, exists, this, &record) || !guard.IsAlive())
        return;
    // The engine may have added pens while the dialog was open.
    if (RefuseWhenFull())
        return;
    if (m_tags.Add(record))
    {
        RefreshHistory();
        InvalidateChart();
    }
}

bool CWinTrend::RefuseWhenFull()
{
    if (m_tags.GetCount() < 8)
        return false;
    MessageBox("已经达到最大标签数,不能再添加!", "提示", MB_OK | MB_ICONINFORMATION);
    return true;
}

void CWinTrend::OnEditTag()
{
    TrendPen* pen = m_tags.GetAt(m_nSelected);
    if (!pen)
        return;
    const int index = m_nSelected;
    // Both the index and the record are copied, because pen and m_nSelected may no longer hold
    // when the dialog returns.
    PlugTagRecord before = pen->m_record;
    CModalGuard guard(this);
    CDlgTagAttr dlg(this);
    dlg.m_bAddMode = 0;
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.SetRecord(before);
    const INT_PTR answer = dlg.DoModal();
    if (!guard.IsAlive())
        return;
    // Cancel changes nothing, the selection included.
    if (answer != IDOK)
        return;
    // Scripts may have changed the pens while the dialog was open.
    pen = m_tags.GetAt(index);
    // The slot may be empty or hold another tag by now; the edit is applied only if the name is
    // still the one that was opened.
    if (pen && strcmp(pen->m_record.name, before.name) == 0)
    {
        pen->m_record = dlg.m_record;
        TerminateRecordTexts(&pen->m_record);
        // Another tag's type and texts come from the engine again.
        if (strcmp(pen->m_record.name, before.name) != 0)
            pen->m_resolved = 0;
        RefreshHistory();
        InvalidateChart();
    }
    m_nSelected = -1;
}

void CWinTrend::OnPrint()
{
    static CPrintCalls s_system;
    CPrintCalls& calls = m_pPrintCalls ? *m_pPrintCalls : s_system;
    CModalGuard guard(this);
    PRINTDLGA pd;
    memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_hWnd;
    pd.Flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION |
               PD_RETURNDC | PD_PRINTSETUP;
    const BOOL chosen = calls.PrintDialog(&pd);
    // The dialog's device blocks are ours whatever it answered.
    if (pd.hDevMode)
        ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        ::GlobalFree(pd.hDevNames);
    if (!guard.IsAlive())
    {
        // The window is gone, so only locals are touched here; the device context asked for with
        // PD_RETURNDC still has to be released.
        if (pd.hDC)
            ::DeleteDC(pd.hDC);
        return;
    }
    if (!chosen)
        return;
    if (!pd.hDC)
    {
        MessageBox("No printer!", "", MB_OK);
        return;
    }
    CDC dc;
    dc.Attach(pd.hDC);
    CRect client;
    GetClientRect(&client);
    const int pageWidth = dc.GetDeviceCaps(HORZRES);
    const int pageHeight = dc.GetDeviceCaps(VERTRES);
    // A page of 2000 by 3000 gets margins of 100 and 200, which leaves 1800 by 2600 for the chart.
    const int marginX = pageWidth / 20;
    const int marginY = pageHeight / 15;
    // Isotropic mapping keeps the window's proportions by shrinking one viewport extent. It needs
    // the window extent set before the viewport extent.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(client.Width() > 0 ? client.Width() : 1, client.Height() > 0 ? client.Height() : 1);
    // Margins on both sides, so that the chart stays on the page.
    dc.SetViewportExt(pageWidth - 2 * marginX, pageHeight - 2 * marginY);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(marginX, marginY);
    DOCINFOA di;
    memset(&di, 0, sizeof di);
    di.cbSize = sizeof di;
    di.lpszDocName = "CDC::StartDoc() Code Fragment";
    const char* failure = nullptr;
    // A failed StartDoc leaves no job, so only the later failures call AbortDoc.
    if (calls.StartDoc(dc.GetSafeHdc(), &di) <= 0)
        failure = "Printer wouldn't initalize";
    else if (calls.StartPage(dc.GetSafeHdc()) <= 0)
    {
        ::AbortDoc(dc.GetSafeHdc());
        failure = "Could not start page";
    }
    else
    {
        PrintChart(&dc, client);
        // || skips EndDoc when EndPage fails, so the job is then aborted and not ended.
        if (calls.EndPage(dc.GetSafeHdc()) <= 0 || calls.EndDoc(dc.GetSafeHdc()) <= 0)
        {
            ::AbortDoc(dc.GetSafeHdc());
            failure = "Printing failed";
        }
    }
    ::DeleteDC(dc.Detach());
    // The layout follows the window again.
    CalcLayout(client);
    // Shown last because the box lets paint messages through: by now the printer context is
    // released and the layout is the window's again.
    if (failure)
        MessageBox(failure, "", MB_OK);
}
