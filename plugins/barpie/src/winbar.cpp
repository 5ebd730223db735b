/*
 * Reads tag values on a timer, draws them as bars or a pie, and lets the user change the tag list
 * by mouse, buttons and dialogs. A tick stores fresh values in m_tags and invalidates; the next
 * paint recomputes m_layout and draws strip, legend and chart from it. Hit testing uses that same
 * layout, so clicks and hovers match what was last laid out. The dialogs opened here have no
 * owner, so messages keep arriving while one runs: code after a modal call must first ask its
 * CModalGuard whether the window still exists, then treat the list as possibly changed.
 */
#include "winbar.h"

#include "barpaint.h"
#include "dlgbar.h"
#include "memdc.h"
#include "modalguard.h"
#include "resource.h"

#include <math.h>
#include <string.h>

namespace
{
const UINT_PTR kTimerId = 1;
const UINT kTimerPeriod = 550;
// One below the 32 entries of the fixed arrays in this code. The limit binds Tag+ alone; loading a
// configuration is bounded by CHART_MAX_TAGS instead.
const int kMaxInteractiveTags = 31;
const char kCaption[] = "提示";

BOOL CreateChartFont(CFont& font, int height)
{
    // A positive height asks GDI for the cell height, internal leading included, so 16 gives
    // letters somewhat smaller than 16 units.
    return font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Arial");
}

CRect ToCRect(const BarRect& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

BarRect ToBarRect(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
} // namespace

// The base's map holds WM_SIZE, WM_DESTROY, WM_ERASEBKGND, WM_LBUTTONUP,
// WM_NCDESTROY and the colour notifications.
BEGIN_MESSAGE_MAP(CWinBar, CChartWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSEHOVER, &CWinBar::OnMouseHover)
ON_BN_CLICKED(IDC_BAR_TAGADD, &CWinBar::OnTagAdd)
ON_BN_CLICKED(IDC_BAR_IMPORT, &CWinBar::OnImport)
ON_BN_CLICKED(IDC_BAR_EXPORT, &CWinBar::OnExport)
ON_BN_CLICKED(IDC_BAR_YZEROOK, &CWinBar::OnYZeroApply)
END_MESSAGE_MAP()

CWinBar::CWinBar() noexcept : m_layout{}, m_nLegendWidth(108), m_tipPoint(-1, -1)
{
    // The base zeroed the header and set background and grid flag.
    m_header.yZero = 0.0;
    // Created here rather than in OnCreate so that they exist before any control is given one. A
    // control keeps just the font handle, so these fonts must outlive the controls that use them.
    CreateChartFont(m_font16, 16);
    CreateChartFont(m_font14, 14);
    m_bmpSwatch.LoadBitmap(IDB_SWATCH);
}

CWinBar::~CWinBar()
{
    m_tags.RemoveAll();
}

int CWinBar::OnCreate(LPCREATESTRUCTA cs)
{
    if (CChartWnd::OnCreate(cs) == -1)
        return -1;
    // The controls start with an empty rectangle; PlaceControls gives them their real positions
    // once a layout is known.
    CRect none(0, 0, 0, 0);
    m_btnColor.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, IDC_BAR_COLOR);
    m_btnTagAdd.Create("Tag+", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, IDC_BAR_TAGADD);
    m_btnImport.Create("导入", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, IDC_BAR_IMPORT);
    m_btnExport.Create("导出", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, IDC_BAR_EXPORT);
    m_btnTagAdd.SetFont(&m_font16);
    m_btnImport.SetFont(&m_font16);
    m_btnExport.SetFont(&m_font16);
    // The pie has no Y zero, so these two windows are never created there. Code that touches the
    // edit therefore tests kVariant.pie and its handle first.
    if (!kVariant.pie)
    {
        m_editYZero.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, none,
                             this, IDC_BAR_YZERO);
        m_btnYZeroOk.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, IDC_BAR_YZEROOK);
        m_editYZero.SetFont(&m_font16);
        m_btnYZeroOk.SetFont(&m_font16);
    }
    m_nTimerId = SetTimer(kTimerId, kTimerPeriod);
    RefreshControls();
    m_tip.Create(0, 0, 0, 0, this);
    m_tip.Show(FALSE);
    return 0;
}

// Must run after the header changes from outside the strip, since OnYZeroApply reads the edit back
// into the header. %G shows six significant digits, so 1.0 / 3 appears as 0.333333.
void CWinBar::RefreshControls()
{
    m_btnColor.SetColor(m_header.background);
    if (!kVariant.pie && m_editYZero.GetSafeHwnd())
    {
        CString text;
        text.Format("%G", m_header.yZero);
        m_editYZero.SetWindowText(text);
    }
}

void CWinBar::CalcLayout(const CRect& rc)
{
    // The legend width is an input that dragging the splitter changes; the other rectangles follow
    // from it and the client area. The base works with CRect members, so chart, plot and strip are
    // copied there as well.
    m_layout = CalcBarLayout(ToBarRect(rc), m_nLegendWidth);
    m_rcChart = ToCRect(m_layout.client);
    m_rcPlot = ToCRect(m_layout.plot);
    m_rcStrip = ToCRect(m_layout.strip);
}

void CWinBar::PlaceControls()
{
    // A variant uses the first controlCount rows of kBarControls, so the order of that table
    // matters. A control that does not exist is skipped.
    for (int i = 0; i < kVariant.controlCount; ++i)
    {
        CWnd* control = GetDlgItem(kBarControls[i].id);
        if (control)
            control->MoveWindow(ToCRect(BarControlRect(m_layout, kBarControls[i])));
    }
}

void CWinBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    COLORREF oldBk = dc.SetBkColor(m_header.background);
    {
        ZEL::CMemDC mem(&dc, &client);
        // Has to come before the drawing calls, which all take their positions from m_layout. A
        // new legend width set by a drag also takes effect here.
        CalcLayout(client);
        DrawStrip(mem);
        DrawFrames(mem);
        DrawLegend(mem);
        DrawChart(mem);
        dc.SetBkColor(oldBk);
    }
}

void CWinBar::DrawStrip(CDC* dc)
{
    // Spans the full client width, not just the strip's own left and right, so no unpainted margin
    // remains beside the controls.
    CRect rc(m_layout.client.left, m_layout.strip.top, m_layout.client.right, m_layout.strip.bottom);
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    if (kVariant.pie)
        return;
    CFont* oldFont = dc->SelectObject(&m_font16);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(m_layout.strip.left + 168, m_layout.strip.top + 8, CString("0轴值"));
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CWinBar::DrawLegend(CDC* dc)
{
    if (!LegendHasRoom(m_layout))
        return;
    // A copy of the records, capped at 32. The row loop below may end sooner, at the first row
    // that LegendRowDrawn rejects.
    PlugTagRecord records[32];
    int n = m_tags.GetRecords(records, 32);
    CFont font;
    CreateChartFont(font, 15);
    CFont* oldFont = dc->SelectObject(&font);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(ContrastColor(m_header.background));
    const BarRect& L = m_layout.legend;
    for (int i = 0; i < n && LegendRowDrawn(m_layout, i); ++i)
    {
        int t = LegendRowTop(i);
        // The swatch is 16 by 16, from left + 4 to left + 20; the text starts at left + 24,
        // leaving a gap of 4. The pie puts the zero-based index before the name, so the first tag
        // T1 reads "(0)T1".
        DrawSwatch(dc, CRect(L.left + 4, t, L.left + 20, t + 16), records[i].color);
        CString text;
        if (kVariant.pie)
            text.Format("(%d)%s", i, records[i].name);
        else
            text = records[i].name;
        CRect rc(L.left + 24, t, L.right, t + 16);
        dc->DrawText(text, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // The local font is destroyed when the function returns, and GDI cannot delete a font that is
    // still selected, so the old one goes back first.
    dc->SelectObject(oldFont);
}

void CWinBar::DrawChart(CDC* dc)
{
    BarGeomTag tags[32];
    int n = 0;
    // After the loop n is the smaller of the tag count and 32, and just that many entries of the
    // array are initialised.
    for (; n < m_tags.GetCount() && n < 32; ++n)
        tags[n] = m_tags.GetAt(n)->GeomTag();
    BarScene scene;
    if (kVariant.pie)
        ComputePie(m_layout.plot, tags, n, &scene);
    else
        ComputeBars(m_layout.plot, tags, n, m_header.yZero, &scene);
    PaintBarScene(dc, scene, ContrastColor(m_header.background), GridColor(m_header.background), &m_font14);
}

// Returns a code, not an index: BARHIT_SPLITTER, BARHIT_SWATCH + i or BARHIT_NAME + i for tag i.
// Callers subtract the base and check against the tag count before using the result. Name lengths
// are passed in bytes, because how far a name reaches depends on its text.
int CWinBar::HitTest(CPoint point) const
{
    int lengths[32];
    int n = 0;
    for (; n < m_tags.GetCount() && n < 32; ++n)
        lengths[n] = static_cast<int>(strlen(m_tags.GetAt(n)->m_record.name));
    return BarHitTest(m_layout, point.x, point.y, lengths, n, kVariant.nameExtra);
}

void CWinBar::OnTimer(UINT_PTR nIDEvent)
{
    // Nothing is read while the window is disabled or no engine window is bound; the last values
    // stay on screen. The test for a nonzero id covers a SetTimer that failed and returned 0.
    if (nIDEvent == m_nTimerId && m_nTimerId && IsWindowEnabled() && m_hEngineWnd)
    {
        ReadBarValues();
        InvalidateChart();
    }
    CChartWnd::OnTimer(nIDEvent);
}

void CWinBar::ReadBarValues()
{
    // Unresolved tags are tried again on every tick, so a tag the engine does not know yet can
    // start showing values later without a reload.
    for (int i = 0; i < m_tags.GetCount(); ++i)
    {
        BarTag* tag = m_tags.GetAt(i);
        if (!tag->m_resolved)
            tag->Resolve(m_hEngineWnd);
    }
    rec_tagval records[32];
    memset(records, 0, sizeof records);
    int count = 0;
    for (int i = 0; i < m_tags.GetCount() && count < 32; ++i)
    {
        const BarTag* tag = m_tags.GetAt(i);
        // Skipping unresolved tags shifts the positions: with A unresolved and B resolved, B is
        // records[0] but list index 1. That is why the answers below are matched by name and not
        // by index.
        if (tag->m_resolved)
            BarCopyField(records[count++].name, tag->m_record.name);
    }
    // Sent also with no resolved tag: the engine sees the chart alive.
    CPlugHost host(m_hEngineWnd);
    // A failed request leaves all values as they were. Likewise a record with a nonzero status
    // leaves its own tag's previous value in place.
    if (host.ReadTagValues(records, count) != 0)
        return;
    for (int k = 0; k < count; ++k)
    {
        if (records[k].val.status != 0)
            continue;
        BarTag* tag = m_tags.Find(records[k].name);
        if (tag)
            tag->m_value.Assign(records[k].val);
    }
}

void CWinBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The edit dialog may outlive the window: default processing only while
    // it exists.
    CModalGuard guard(this);
    if (m_nDragState == 0)
    {
        // A press on the splitter starts a drag, which OnMouseMove carries on. A press on a swatch
        // runs the edit dialog inside this call, so the window may be gone when EditTag returns.
        int hit = HitTest(point);
        if (hit == BARHIT_SPLITTER)
            m_nDragState = 1;
        else if (hit >= BARHIT_SWATCH && hit < BARHIT_SWATCH + m_tags.GetCount())
            EditTag(hit - BARHIT_SWATCH);
    }
    if (guard.IsAlive())
        CChartWnd::OnLButtonDown(nFlags, point);
}

void CWinBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragState == 1)
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        if ((nFlags & MK_LBUTTON) && SplitterAccepts(m_layout, point.x))
        {
            // The legend reaches from the splitter to the right edge: with the edge at 400 and the
            // mouse at 280 it becomes 120 wide. SplitterAccepts has already ruled on the position.
            m_nLegendWidth = m_layout.client.right - point.x;
            InvalidateChart();
        }
    }
    else
    {
        int hit = HitTest(point);
        LPCSTR cursor = IDC_ARROW;
        if (hit == BARHIT_SPLITTER)
            cursor = IDC_SIZEWE;
        else if (hit >= BARHIT_SWATCH && hit < BARHIT_NAME)
            cursor = IDC_HAND;
        ::SetCursor(::LoadCursor(nullptr, cursor));
    }
    // Windows can send WM_MOUSEMOVE without any movement, for instance when a window appears under
    // the cursor. Comparing with the point the tip was shown for keeps such a message from hiding
    // it at once.
    if (point != m_tipPoint)
        m_tip.Show(FALSE);
    if (!m_tip.IsWindowVisible())
    {
        // A hover request ends once it has fired, so it is made again on moves while the tip is
        // hidden. The mouse must rest for 1000 ms.
        TRACKMOUSEEVENT tme = {sizeof tme, TME_HOVER | TME_LEAVE, m_hWnd, 1000};
        ::TrackMouseEvent(&tme);
    }
    CChartWnd::OnMouseMove(nFlags, point);
}

LRESULT CWinBar::OnMouseHover(WPARAM, LPARAM lParam)
{
    // The coordinates are signed 16-bit values; without the cast to short, a negative one would
    // turn into a large positive number.
    CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    int hit = HitTest(point);
    if (hit < BARHIT_NAME || hit >= BARHIT_NAME + m_tags.GetCount())
        return 0;
    const PlugTagRecord& r = m_tags.GetAt(hit - BARHIT_NAME)->m_record;
    CString text("名称:");
    text += r.name;
    text += "\n描述:";
    text += r.description;
    text += "\n单位:";
    text += r.unit;
    text += "\n";
    m_tipPoint = point;
    CPoint screen = point;
    ClientToScreen(&screen);
    m_tip.ShowTip(screen.x, screen.y + 20, 0, text);
    m_tip.Show(TRUE);
    return 0;
}

void CWinBar::EditTag(int index)
{
    const BarTag* tag = m_tags.GetAt(index);
    if (!tag)
        return;
    // Taken before the dialog runs, because afterwards both the tag pointer and the index may be
    // stale. If index 1 was opened and tag 0 is deleted meanwhile, the serial is found at index 0.
    const unsigned serial = tag->m_serial;
    CDlgTagEdit dlg;
    dlg.m_color = tag->m_record.color;
    dlg.m_strName = tag->m_record.name;
    CModalGuard guard(this);
    INT_PTR answer = dlg.DoModal();
    if (!guard.IsAlive() || answer != IDOK)
        return;
    // The dialog has no owner: other swatches, Tag+, an import or the engine
    // may have changed the list meanwhile. The tag is found again; when it
    // went, there is nothing to change.
    index = IndexOfSerial(serial);
    if (index < 0)
        return;
    // Deleting also counts only when the dialog ended with IDOK, as any other answer has returned
    // above.
    if (dlg.m_bDelete)
        m_tags.RemoveAt(index);
    else
        m_tags.GetAt(index)->m_record.color = dlg.m_color;
    InvalidateChart();
}

// Serials are compared rather than names, since a list loaded meanwhile may hold another tag of
// the same name, which must not be changed.
int CWinBar::IndexOfSerial(unsigned serial) const
{
    for (int i = 0; i < m_tags.GetCount(); ++i)
        if (m_tags.GetAt(i)->m_serial == serial)
            return i;
    return -1;
}

bool CWinBar::RefuseWhenFull() const
{
    if (m_tags.GetCount() < kMaxInteractiveTags)
        return false;
    AfxShowMessageBox(nullptr, "已经达到最大标签数,不能再添加!", kCaption, MB_OK | MB_ICONINFORMATION);
    return true;
}

void CWinBar::OnTagAdd()
{
    // Checked before the dialog opens, so the user does not fill it in for nothing; the target
    // below applies the same limit again when OK is pressed.
    if (RefuseWhenFull())
        return;
    CDlgTagAttr dlg;
    dlg.m_hEngineWnd = m_hEngineWnd;
    CModalGuard guard(this);
    // The dialog has no owner: while it runs, a second Tag+, an import or the
    // engine may fill the list, and the engine may destroy the chart.
    class CTarget : public CTagAddTarget
    {
      public:
        CTarget(const CWinBar* self, const CModalGuard* guard) : m_self(self), m_guard(guard)
        {
        }
        bool IsGone() const override
        {
            return !m_guard->IsAlive();
        }
        bool IsFull() const override
        {
            // Reads the live list, not a count taken at the start. With 30 tags and two add
            // dialogs open, the first to finish makes 31 and the other gets TAGADD_FULL.
            return m_self->m_tags.GetCount() >= kMaxInteractiveTags;
        }
        bool HasName(const char* name) const override
        {
            return m_self->m_tags.Find(name) != nullptr;
        }

      private:
        const CWinBar* m_self;
        const CModalGuard* m_guard;
    } target(this, &guard);
    switch (dlg.RunAdd(nullptr, target))
    {
    case TAGADD_TAKEN:
        m_tags.Add(dlg.m_record);
        InvalidateChart();
        break;
    case TAGADD_FULL:
        RefuseWhenFull();
        break;
    default:
        // Cancelled, or the window is gone: no member may be touched here.
        break;
    }
}

void CWinBar::OnYZeroApply()
{
    if (kVariant.pie || !m_editYZero.GetSafeHwnd())
        return;
    CString text;
    m_editYZero.GetWindowText(text);
    m_header.yZero = ParseYZeroText(text);
    InvalidateChart();
}

int CWinBar::OnCallInterface(PlugCall*)
{
    return PLUG_NOINTERFACE;
}

// Returns 0 when the dialog changed something and 1 when it was cancelled, left everything equal
// or outlived the window.
int CWinBar::OnEditProperties()
{
    CBarTagAttr dlg;
    dlg.m_nGrid = static_cast<int>(m_header.grid);
    dlg.m_fYZero = m_header.yZero;
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.m_background = m_header.background;
    dlg.m_pTags = &m_tags;
    CModalGuard guard(this);
    INT_PTR answer = dlg.DoModal();
    if (!guard.IsAlive() || answer != IDOK)
        return 1;
    // Without m_bModified just the header values are compared and taken, and the tags keep their
    // resolved state and current values.
    if (!dlg.m_bModified)
    {
        if (dlg.m_nGrid == static_cast<int>(m_header.grid) && dlg.m_background == m_header.background &&
            dlg.m_fYZero == m_header.yZero)
            return 1;
        m_header.grid = static_cast<uint32_t>(dlg.m_nGrid);
        m_header.background = dlg.m_background;
        m_header.yZero = dlg.m_fYZero;
        RefreshControls();
        Invalidate(TRUE);
        return 0;
    }
    // The list is rebuilt from the dialog's records, so the tags start unresolved and the next
    // tick resolves them anew.
    m_tags.RemoveAll();
    for (int i = 0; i < dlg.m_nCount && i < 32; ++i)
        m_tags.Add(dlg.m_records[i]);
    m_header.grid = static_cast<uint32_t>(dlg.m_nGrid);
    m_header.yZero = dlg.m_fYZero;
    m_header.background = dlg.m_background;
    RefreshControls();
    Invalidate(TRUE);
    return 0;
}

int CWinBar::OnLoadConfig(PlugBuffer* buffer)
{
    PlugTagRecord records[CHART_MAX_TAGS];
    // A null buffer is passed on as null data. CHART_PARSE_NONE leaves the tags alone and ends
    // here; another negative result means a header without a tag list, so the present tags stay.
    int n = ChartParseConfig(buffer ? buffer->data : nullptr, PlugBuffer::Readable(buffer), &m_header, records,
                             CHART_MAX_TAGS);
    if (n == CHART_PARSE_NONE)
        return 0;
    m_header.yZero = FiniteOrZero(m_header.yZero);
    if (n >= 0)
    {
        m_tags.Load(records, n);
        // With no engine bound yet, resolving is left to the timer, which tries unresolved tags at
        // each tick.
        if (m_hEngineWnd)
            m_tags.ResolveAll(m_hEngineWnd);
    }
    // A header alone refreshes the controls too, or the strip's "OK" would
    // put the previous Y zero back over the loaded one.
    if (m_hWnd)
        Invalidate(TRUE);
    RefreshControls();
    return 0;
}

int CWinBar::OnGetConfigSize(int* size)
{
    return ChartGetConfigSize(m_tags, size);
}

int CWinBar::OnSaveConfig(PlugBuffer* buffer)
{
    return ChartSaveConfig(m_header, m_tags, buffer);
}
