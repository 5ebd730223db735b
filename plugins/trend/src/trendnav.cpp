// The trend window's time window, its commands, the engine's calls and the
// configuration.
#include "wintrend.h"

#include <stdio.h>
#include <string.h>

#include "afxdlgs.h"
#include "dlgtrendattr.h"
#include "plugconv.h"
#include "trendfile.h"
#include "trendtime.h"

namespace
{

const char kCaptionError[] = "错误";

// At most max characters of a call's text entry; a null text is empty.
void CopyEntryText(char* dst, size_t max, const PlugValue* entry)
{
    const char* text = entry->value.text;
    size_t n = 0;
    while (text && n < max && text[n])
        ++n;
    if (n)
        memcpy(dst, text, n);
    // The terminator comes on top of max, so dst must hold max + 1 bytes: 79 for an 80-byte name.
    dst[n] = 0;
}

// Entry 1 of a call is its return slot; the arguments start at entry 2.
void SetIntResult(PlugCall* call, int v)
{
    PlugValue* ret = call->Entry(1);
    ret->type = PT_INT;
    // Clears the whole 64-bit value first, so no old bytes remain beside the 32-bit result.
    ret->value.i64 = 0;
    ret->value.i32 = v;
}

} // namespace

// Changes the edit's text only. Callers set m_start themselves, and a missing control is passed
// over.
void CWinTrend::SetStartText(int64_t start)
{
    char text[64];
    FormatStartText(start, text, sizeof text);
    if (CWnd* edit = Control(IDC_TREND_START))
        edit->SetWindowText(text);
}

void CWinTrend::SetSpanText(int64_t span)
{
    char text[40];
    FormatSpan(span, text, sizeof text);
    if (CWnd* list = Control(IDC_TREND_SPAN))
        list->SetWindowText(text);
}

// Reads the pens' history for m_start to m_end, so both must be set before the call. The step
// scales with the span: 86400 seconds are read every 24 seconds, and spans under 7200 every
// second.
int CWinTrend::RefreshHistory()
{
    if (!m_hEngineWnd)
        return 1;
    int64_t step = m_span / 3600;
    if (step < 1)
        step = 1;
    CTrendPlugHost host(m_hEngineWnd);
    return m_tags.ReadHistory(&host, m_start, m_end, step, 0);
}

// Moves the window so that the newest value lies two thirds across it. With a span of 900 it runs
// from 600 seconds before the newest value to 300 after. The span comes from the list's text, not
// from m_span, so a caller with a new span must put it there first.
void CWinTrend::GoToNewest()
{
    if (!m_hEngineWnd)
        return;
    CString text;
    if (CWnd* list = Control(IDC_TREND_SPAN))
        list->GetWindowText(text);
    int span = ParseSpan(text);
    // Out-of-range spans are clamped without a message, since the timer-driven and loading paths
    // shouldn't stop for a box; the corrected text goes back into the list.
    if (span > TREND_SPAN_MAX)
    {
        span = TREND_SPAN_MAX;
        SetSpanText(span);
    }
    else if (span < TREND_SPAN_MIN)
    {
        span = TREND_SPAN_MIN;
        SetSpanText(span);
    }
    m_span = span;
    CTrendPlugHost host(m_hEngineWnd);
    int64_t newest = 0;
    int full = 0;
    // The newest time arrives in tenths of a second. When the read fails or the time is below the
    // limit, m_start and m_end stay as they were and only the start box gets a fixed text.
    if (!m_tags.ReadCurrentValues(&host, m_slots, &newest, &full) || newest / 10 < 2764800)
    {
        if (CWnd* edit = Control(IDC_TREND_START))
            edit->SetWindowText("2011-1-1 8:0:0");
        return;
    }
    m_end = newest / 10 + m_span / 3;
    m_start = m_end - m_span;
    RefreshHistory();
    SetStartText(m_start);
}

void CWinTrend::OnTimer(UINT_PTR id)
{
    if (id != m_nTimerId || !IsWindowEnabled())
        return;
    OnTick();
}

// In real time each ninth tick polls the current values. While the newest one is still inside the
// window the chart is only redrawn; once it passes m_end the window jumps ahead and leaves a third
// of the span free. With a span of 900 the next jump comes after about 300 seconds of new data.
void CWinTrend::OnTick()
{
    ++m_nTicks;
    // The other ticks fall through to the pending first history below, in real time too.
    if (m_nTicks % 9 == 0 && m_header.trend.realTime)
    {
        if (!m_hEngineWnd)
            return;
        CTrendPlugHost host(m_hEngineWnd);
        int64_t newest = 0;
        int full = 0;
        if (!m_tags.ReadCurrentValues(&host, m_slots, &newest, &full))
            return;
        if (newest / 10 <= m_end)
        {
            if (full)
                RefreshHistory();
            InvalidateChart();
            return;
        }
        m_end = newest / 10 + m_span / 3;
        m_start = m_end - m_span;
        RefreshHistory();
        SetStartText(m_start);
        InvalidateChart();
        return;
    }
    // The first history: every tick at first, then about every 11 s until
    // the engine has answered for at least one pen.
    if (!m_bHistoryPending || !m_hEngineWnd || m_tags.GetCount() == 0)
        return;
    // From tick 30 on, only ticks 50, 150, 250 and so on try again.
    if (m_nTicks >= 30 && m_nTicks % 100 != 50)
        return;
    // Any result other than not connected ends the retries.
    if (RefreshHistory() != TREND_ERR_NOTCONNECTED)
    {
        InvalidateChart();
        m_bHistoryPending = 0;
    }
}

// A message box runs a message loop, so the window may be destroyed before it returns. That's why
// no member is touched after a box here, and why callers hold a CModalGuard.
bool CWinTrend::ReadStart(bool checkYear, int64_t* start)
{
    CString text;
    if (CWnd* edit = Control(IDC_TREND_START))
        edit->GetWindowText(text);
    struct tm local;
    if (!ParseStartText(text, &local))
    {
        MessageBox("起点时间格式错误!\r\n格式: 2011-10-8 12:34:50", kCaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    const int year = local.tm_year + 1900;
    // Only OnApply asks for the year check; OnPrev and OnNext page from whatever start can be
    // converted.
    if (checkYear && (year <= 1970 || year > 2037))
    {
        MessageBox("起点时间格式超限!\r\n 请限制在1970-2037年之间", kCaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    if (!LocalToSeconds(local, start))
    {
        MessageBox("起点时间无法换算!\r\n请限制在1970-3000年之间", kCaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Refuses a span out of range where GoToNewest would clamp it. *span is written even then, so only
// the return value tells whether it may be used.
bool CWinTrend::ReadSpan(int* span)
{
    CString text;
    if (CWnd* list = Control(IDC_TREND_SPAN))
        list->GetWindowText(text);
    *span = ParseSpan(text);
    if (*span > TREND_SPAN_MAX)
    {
        MessageBox("区间不能大于31天!\r\n格式: 2011-10-8 12:34:50", kCaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    if (*span < TREND_SPAN_MIN)
    {
        MessageBox("区间格式错误!\r\n格式(最小30秒): day-hour:min:sec", kCaptionError, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// The common first step of OnApply, OnPrev and OnNext. False may mean that the window no longer
// exists, so a caller must return at once without touching a member. The guard is the caller's,
// since it has to be set up before the first box opens.
bool CWinTrend::TakeStartAndSpan(const CModalGuard& guard, bool checkYear, int64_t* start, int* span)
{
    if (!ReadStart(checkYear, start) || !guard.IsAlive())
        return false;
    // The start stays even when the span is refused.
    m_start = *start;
    if (!ReadSpan(span))
        return false;
    // The header is what OnSaveConfig writes, so the span is kept with the configuration.
    m_header.trend.span = static_cast<uint32_t>(*span);
    return true;
}

void CWinTrend::OnApply()
{
    CModalGuard guard(this);
    int64_t start = 0;
    int span = 0;
    if (!TakeStartAndSpan(guard, true, &start, &span))
        return;
    // In real time the start just typed doesn't last: GoToNewest sets the window from the newest
    // value and rewrites the start box.
    if (m_header.trend.realTime)
        GoToNewest();
    else
    {
        m_span = span;
        m_end = m_start + m_span;
        RefreshHistory();
    }
    InvalidateChart();
}

void CWinTrend::OnPrev()
{
    CModalGuard guard(this);
    int64_t start = 0;
    int span = 0;
    if (!TakeStartAndSpan(guard, false, &start, &span))
        return;
    m_span = span;
    m_end = start + span;
    // Pages back by one whole span, so the windows meet without a gap: start 10000 and span 900
    // show 9100 to 10000. If the new start wouldn't be above 0, nothing is read and the start box
    // stays.
    if (start - span > 0)
    {
        m_end = start;
        m_start = start - span;
        RefreshHistory();
        InvalidateChart();
        SetStartText(m_start);
    }
}

// Pages forward by one span from the start box: start 10000 and span 900 show 10900 to 11800.
void CWinTrend::OnNext()
{
    CModalGuard guard(this);
    int64_t start = 0;
    int span = 0;
    if (!TakeStartAndSpan(guard, false, &start, &span))
        return;
    m_span = span;
    m_end = start + span;
    if (m_end > 0)
    {
        m_start = start + span;
        m_end = start + 2 * static_cast<int64_t>(span);
        RefreshHistory();
        InvalidateChart();
        SetStartText(m_start);
    }
}

// Finds the nearest list item strictly shorter or longer than m_span; the items may be in any
// order. From 900, with 600, 1800 and 3600 in the list, longer gives 1800 and shorter 600. Returns
// -1 and leaves *span alone when no item lies beyond.
int CWinTrend::WheelSpanItem(CWnd* list, bool shorter, int* span) const
{
    // From the window's span, not the list's selection: a loaded, imported
    // or clamped span reaches the list as its text only.
    int best = -1;
    const int count = static_cast<int>(list->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < count; ++i)
    {
        char text[40] = "";
        // CB_GETLBTEXT takes no buffer size, so the length is asked first and an item that
        // wouldn't fit with its terminator is skipped.
        if (list->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i)) >= static_cast<LRESULT>(sizeof text))
            continue;
        list->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        const int item = ParseSpan(text);
        const bool beyond = shorter ? item < m_span : item > m_span;
        const bool nearer = best < 0 || (shorter ? item > *span : item < *span);
        if (beyond && nearer)
        {
            best = i;
            *span = item;
        }
    }
    return best;
}

// Zooms by one list item around the pointer, keeping the time under it in place. On a plot 900
// wide with the pointer 300 pixels in, going from 900 to 1800 seconds moves the start back by 600
// - 300 = 300.
BOOL CWinTrend::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    (void)flags;
    // Wheel messages carry screen coordinates, while the plot rectangle is in client ones.
    ScreenToClient(&point);
    const int w = m_rcPlot.Width();
    if (w <= 0 || point.x < m_rcPlot.left || point.x > m_rcPlot.right || point.y < m_rcPlot.top ||
        point.y > m_rcPlot.bottom)
        return TRUE;
    CWnd* list = Control(IDC_TREND_SPAN);
    if (!list || delta == 0)
        return TRUE;
    int newSpan = 0;
    const int next = WheelSpanItem(list, delta < 0, &newSpan);
    if (next < 0)
        return TRUE;
    // OnApply reads the span and start back from the controls, so both must be set before it's
    // called. CB_SETCURSEL sends no selection notice to the parent, so nothing is applied between
    // the two.
    list->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(next));
    const int dx = point.x - m_rcPlot.left;
    int64_t start = m_start + QnFloatToInt64(static_cast<double>(m_span) / w * dx) -
                    QnFloatToInt64(static_cast<double>(newSpan) / w * dx);
    if (start < 0)
        start = 0;
    SetStartText(start);
    OnApply();
    return TRUE;
}

// A configuration can arrive before the window exists, so each control is tested before use.
void CWinTrend::ShowHeaderControls()
{
    if (m_btnColor.GetSafeHwnd())
        m_btnColor.SetColor(m_header.background);
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, IDC_TREND_GRID, m_header.grid ? BST_CHECKED : BST_UNCHECKED);
}

// Real time positions the window itself, so the start box and paging buttons work only in history
// mode. To be called after each change of the realTime flag, which it reads but doesn't set.
void CWinTrend::ShowRealTimeState()
{
    const BOOL history = m_header.trend.realTime ? FALSE : TRUE;
    for (int id : {IDC_TREND_START, IDC_TREND_PREV, IDC_TREND_NEXT})
        if (CWnd* c = Control(id))
            c->EnableWindow(history);
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, IDC_TREND_REALTIME, m_header.trend.realTime ? BST_CHECKED : BST_UNCHECKED);
}

void CWinTrend::OnRealTime()
{
    m_header.trend.realTime = ::IsDlgButtonChecked(m_hWnd, IDC_TREND_REALTIME) == BST_CHECKED ? 1 : 0;
    ShowRealTimeState();
    // Leaving real time keeps the window where it last stood; only entering it moves the window.
    if (m_header.trend.realTime)
        GoToNewest();
    InvalidateChart();
}

void CWinTrend::OnGrid()
{
    m_header.grid = ::IsDlgButtonChecked(m_hWnd, IDC_TREND_GRID) == BST_CHECKED ? 1 : 0;
    InvalidateChart();
}

void CWinTrend::OnDeleteTag()
{
    TrendPen* pen = m_tags.GetAt(m_nSelected);
    if (!pen)
        return;
    // Copied because the pen may be gone by the time the box closes.
    char name[sizeof pen->m_record.name];
    memcpy(name, pen->m_record.name, sizeof name);
    const int index = m_nSelected;
    char text[160];
    snprintf(text, sizeof text, "是否要删除标签[%s]?", name);
    CModalGuard guard(this);
    const int answer = MessageBox(text, "删除标签确认", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (!guard.IsAlive())
        return;
    // Scripts may have changed the pens while the box was open.
    pen = m_tags.GetAt(index);
    // The index counts only if it still holds a pen of the same name; otherwise another pen would
    // be deleted in its place.
    if (answer == IDYES && pen && strcmp(pen->m_record.name, name) == 0 && m_tags.RemoveAt(index))
    {
        RefreshHistory();
        InvalidateChart();
    }
    m_nSelected = -1;
}

// The return code says whether the call was understood; its outcome goes into entry 1. A full list
// is therefore PLUG_OK with a result of 0.
int CWinTrend::OnCallInterface(PlugCall* call)
{
    if (!call)
        return PLUG_BADARGCOUNT;
    switch (call->id)
    {
    case TREND_ADDTAG: {
        if (call->count != 10)
            return PLUG_BADARGCOUNT;
        PlugTagRecord r;
        // Fields without an argument stay zero, so a pen added this way starts out shown.
        memset(&r, 0, sizeof r);
        CopyEntryText(r.name, 79, call->Entry(2));
        CopyEntryText(r.description, 79, call->Entry(3));
        CopyEntryText(r.unit, 15, call->Entry(4));
        CopyEntryText(r.typeName, 7, call->Entry(5));
        CopyEntryText(r.upperLimit, 15, call->Entry(6));
        CopyEntryText(r.lowerLimit, 15, call->Entry(7));
        unsigned colour = 0;
        PlugValue::GetUInt(call->Entry(8), &colour);
        r.color = colour;
        int flag = 0;
        PlugValue::GetInt(call->Entry(9), &flag);
        r.autoRange = flag;
        PlugValue::GetInt(call->Entry(10), &flag);
        r.ownAxis = flag;
        // Tested before the name is looked up: with 8 pens, a name already in the list gets 0 too.
        if (m_tags.GetCount() >= 8)
        {
            SetIntResult(call, 0);
            return PLUG_OK;
        }
        // A name already present counts as success, but its pen keeps its old settings.
        SetIntResult(call, m_tags.Find(r.name) ? 1 : m_tags.Add(r));
        RefreshHistory();
        InvalidateChart();
        return PLUG_OK;
    }
    case TREND_DELTAG: {
        if (call->count != 2)
            return PLUG_BADARGCOUNT;
        char name[80];
        CopyEntryText(name, 79, call->Entry(2));
        const int removed = m_tags.Remove(name);
        SetIntResult(call, removed);
        if (removed)
        {
            RefreshHistory();
            InvalidateChart();
        }
        return PLUG_OK;
    }
    case TREND_DELALLTAG: {
        // Taken before RemoveAll, after which the count would be 0.
        const int had = m_tags.GetCount() > 0 ? 1 : 0;
        m_tags.RemoveAll();
        // This call is accepted without a return slot, so entry 1 is written only if there is one.
        if (call->count >= 1)
            SetIntResult(call, had);
        InvalidateChart();
        return PLUG_OK;
    }
    default:
        return PLUG_NOINTERFACE;
    }
}

// Returns 0 when settings were taken over and 1 when nothing changed, the dialog was cancelled or
// the window went away meanwhile.
int CWinTrend::OnEditProperties()
{
    CModalGuard guard(this);
    CDlgTrendAttr dlg(this);
    dlg.m_hEngineWnd = m_hEngineWnd;
    dlg.m_bGrid = m_header.grid ? 1 : 0;
    dlg.m_crBack = m_header.background;
    dlg.m_pTags = &m_tags;
    dlg.m_bRealTime = m_header.trend.realTime ? 1 : 0;
    const INT_PTR answer = dlg.DoModal();
    if (!guard.IsAlive() || answer != IDOK)
        return 1;
    const bool sameFlags = (dlg.m_bGrid != 0) == (m_header.grid != 0) && dlg.m_crBack == m_header.background &&
                           (dlg.m_bRealTime != 0) == (m_header.trend.realTime != 0);
    if (!dlg.m_bChanged && sameFlags)
        return 1;
    // Rebuilding the list loses the samples the pens hold, so a mere change of grid, colour or
    // real time leaves the pens alone.
    if (dlg.m_bChanged)
    {
        m_tags.RemoveAll();
        for (int i = 0; i < dlg.m_nCount && i < CHART_MAX_TAGS; ++i)
            m_tags.Add(dlg.m_records[i]);
        if (m_hEngineWnd)
        {
            CTrendPlugHost host(m_hEngineWnd);
            m_tags.ResolveAll(&host);
        }
    }
    m_header.trend.realTime = dlg.m_bRealTime ? 1 : 0;
    m_header.grid = dlg.m_bGrid ? 1 : 0;
    m_header.background = dlg.m_crBack;
    ShowHeaderControls();
    // The new pens are empty: read their history, and a real-time start
    // behaves as the real-time box does.
    ShowRealTimeState();
    if (m_header.trend.realTime)
        GoToNewest();
    else if (dlg.m_bChanged)
        RefreshHistory();
    Invalidate(TRUE);
    return 0;
}

// Parses into locals, so a buffer without a configuration leaves the window untouched. A result of
// 0 or more replaces the pens; other negative results take over the header but keep the present
// pens.
int CWinTrend::OnLoadConfig(PlugBuffer* buffer)
{
    ChartHeader header;
    PlugTagRecord records[CHART_MAX_TAGS];
    const int parsed = ChartParseConfig(buffer ? buffer->data : nullptr, PlugBuffer::Readable(buffer), &header, records,
                                        CHART_MAX_TAGS);
    if (parsed == CHART_PARSE_NONE)
        return PLUG_OK;
    m_header = header;
    // A span that is too short becomes 900, not the minimum, while one that is too long is cut to
    // the maximum.
    if (m_header.trend.span < TREND_SPAN_MIN)
        m_header.trend.span = 900;
    else if (m_header.trend.span > TREND_SPAN_MAX)
        m_header.trend.span = TREND_SPAN_MAX;
    m_span = m_header.trend.span;
    m_end = m_start + m_span;
    // The list holds the span that positioning and the next apply read.
    SetSpanText(m_span);
    if (parsed >= 0)
    {
        m_tags.Load(records, parsed);
        if (m_hEngineWnd)
        {
            CTrendPlugHost host(m_hEngineWnd);
            m_tags.ResolveAll(&host);
        }
    }
    if (m_hWnd)
    {
        Invalidate(TRUE);
        ShowHeaderControls();
    }
    ShowRealTimeState();
    if (m_header.trend.realTime)
        GoToNewest();
    return PLUG_OK;
}

int CWinTrend::OnGetConfigSize(int* size)
{
    ChartGetConfigSize(m_tags, size);
    return PLUG_OK;
}

int CWinTrend::OnSaveConfig(PlugBuffer* buffer)
{
    return ChartSaveConfig(m_header, m_tags, buffer);
}

void CWinTrend::OnExport()
{
    CModalGuard guard(this);
    CFileDialog dlg(FALSE, ".zpc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "zpc(趋势插件配置)文件(*.zpc)|*.zpc||", this);
    dlg.m_strTitle = "导出趋势插件配置文件";
    if (dlg.DoModal() != IDOK || !guard.IsAlive())
        return;
    const CString path = dlg.GetPathName();
    if (!TrendIsFileName(path))
    {
        MessageBox("文件名错误!", kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    int size = 0;
    // The buffer is made only after the last early return, so the single Free below covers success
    // and failure alike.
    OnGetConfigSize(&size);
    PlugBuffer buffer = {};
    int result = TREND_FILE_NOWRITE;
    if (PlugBuffer::Reserve(&buffer, size + 8) && OnSaveConfig(&buffer) == 0)
        result = TrendExportFile(path, buffer);
    PlugBuffer::Free(&buffer);
    if (result != TREND_FILE_OK)
        MessageBox("导出失败!无法创建文件!", kCaptionError, MB_OK | MB_ICONERROR);
}

void CWinTrend::OnImport()
{
    CModalGuard guard(this);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "趋势插件配置文件(*.zpc)|*.zpc||",
                    this);
    dlg.m_strTitle = "导入趋势插件配置文件";
    if (dlg.DoModal() != IDOK || !guard.IsAlive())
        return;
    const CString path = dlg.GetPathName();
    if (!TrendIsFileName(path))
    {
        MessageBox("文件名错误!", kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    PlugBuffer buffer = {};
    const int result = TrendImportFile(path, &buffer);
    if (result == TREND_FILE_NOOPEN)
        MessageBox("打开文件错误!文件可能不存在或无文件打开权限!", kCaptionError, MB_OK | MB_ICONERROR);
    else if (result != TREND_FILE_OK)
        MessageBox("导入错误,文件可能被非法修改!", kCaptionError, MB_OK | MB_ICONERROR);
    else
    {
        // Loading reads history only in real time, through GoToNewest; the refresh below fills the
        // new pens in history mode.
        OnLoadConfig(&buffer);
        SetSpanText(m_span);
        RefreshHistory();
        ShowRealTimeState();
        InvalidateChart();
    }
    PlugBuffer::Free(&buffer);
}
