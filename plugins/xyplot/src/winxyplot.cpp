/*
 * The window side of the plot: it turns Windows messages, script calls and stored settings into
 * calls on CXyPlotCore and shows the outcome. Mouse handlers ask the core first, then Apply sets
 * pointer, capture and repaint from its result. OnCallInterface checks the entry count, unpacks
 * the arguments and writes the return value into entry 1. Settings travel as the text that m_attr
 * reads and writes. After a change of rectangles the order is Layout, MapPixels, RefreshCursors,
 * since each step uses what the one before has set.
 */
#include "winxyplot.h"

#include <string.h>

#include "memdc.h"

BEGIN_MESSAGE_MAP(CWinXyPlot, CPlugWin)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CLOSE()
ON_MESSAGE(WM_CAPTURECHANGED, &CWinXyPlot::OnCaptureChanged)
ON_COMMAND(ID_XYPLOT_EDIT, &CWinXyPlot::OnEdit)
ON_COMMAND(ID_XYPLOT_MAXIMIZE, &CWinXyPlot::OnMaximize)
END_MESSAGE_MAP()

CWinXyPlot::CWinXyPlot() : m_crTitle(0)
{
    memset(&m_lfNormal, 0, sizeof m_lfNormal);
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_lfNormal, &m_lfNormal);
    // A negative lfHeight asks for a character height, a positive one for a cell height. The sign
    // is dropped because the number is also used as a plain size: -11 becomes 11 here, the title
    // font gets 17, and Draw hands 11 to the painter.
    if (m_lfNormal.lfHeight < 0)
        m_lfNormal.lfHeight = -m_lfNormal.lfHeight;
    m_lfNormal.lfWidth = 0;
    m_lfTitle = m_lfNormal;
    m_lfTitle.lfHeight = m_lfNormal.lfHeight + 6;
    m_lfTitle.lfWidth = 0;
    strcpy(m_lfTitle.lfFaceName, "黑体");
}

CWinXyPlot::~CWinXyPlot() = default;

int CWinXyPlot::OnCreate(LPCREATESTRUCTA cs)
{
    // Returning -1 makes Windows abandon the creation of the window, so no fonts are made for it.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    m_fontTitle.CreateFontIndirect(&m_lfTitle);
    m_fontNormal.CreateFontIndirect(&m_lfNormal);
    return 0;
}

void CWinXyPlot::Repaint()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

void CWinXyPlot::Relayout()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Rescale sets the value ranges and Layout the rectangles; MapPixels needs both.
    // RefreshCursors comes last because it copies from the samples MapPixels has just rebuilt.
    Layout(rc);
    Rescale();
    MapPixels();
    RefreshCursors();
    Invalidate(TRUE);
}

void CWinXyPlot::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A new size moves pixels but not value ranges, so Rescale is not needed here.
    Layout(CRect(0, 0, cx, cy));
    MapPixels();
    RefreshCursors();
    Invalidate(TRUE);
}

BOOL CWinXyPlot::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    return TRUE; // everything comes from the off-screen image
}

void CWinXyPlot::Draw(CDC* pDC, const RECT& client)
{
    CXyPlotFonts fonts = {&m_fontTitle, &m_fontNormal, static_cast<int>(m_lfNormal.lfHeight), m_crTitle};
    XyPlotDraw(pDC, client, *this, fonts);
}

void CWinXyPlot::OnPaint()
{
    CPaintDC dc(this);
    COLORREF oldBack = dc.SetBkColor(m_attr.m_crBack);
    {
        // The inner block destroys mem while dc still has the plot's background colour; only then
        // is the old colour put back.
        ZEL::CMemDC mem(&dc);
        CRect client;
        GetClientRect(&client);
        Draw(&mem, client);
    }
    dc.SetBkColor(oldBack);
}

void CWinXyPlot::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    (void)pWnd;
    CMenu menu;
    if (!menu.LoadMenu(IDR_XYPLOT_POPUP))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND to this window, which the message
    // map routes to OnEdit or OnMaximize.
    if (popup)
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
    menu.DestroyMenu();
}

void CWinXyPlot::OnMaximize()
{
    if (m_bMaximized == 0)
    {
        if (::GetParent(m_hWnd))
        {
            m_bMaximized = 1;
            Invalidate(TRUE);
        }
    }
    else
        m_bMaximized = 0;
}

void CWinXyPlot::OnLButtonDblClk(UINT flags, CPoint point)
{
    OnMaximize();
    CWnd::OnLButtonDblClk(flags, point);
}

void CWinXyPlot::OnEdit()
{
    if (EditAttributes())
        Relayout();
}

void CWinXyPlot::OnClose()
{
    CWnd::OnClose();
}

void CWinXyPlot::SetPointer(XyPointer pointer)
{
    // The shape is stored in the window class, from which the default WM_SETCURSOR handling takes
    // it, so it needs setting only when it changes.
    if (pointer == PTR_KEEP)
        return;
    ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, 0);
    HCURSOR cursor = ::LoadCursor(nullptr, pointer == PTR_SIZEWE ? IDC_SIZEWE : IDC_ARROW);
    ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

void CWinXyPlot::FollowGrab()
{
    // A grabbed cursor keeps the mouse, so a release outside the window
    // still ends the drag; without one the mouse goes.
    if (m_nGrabbed >= 0 && ::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
    else if (m_nGrabbed < 0 && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CWinXyPlot::Apply(const CMouseResult& result)
{
    SetPointer(result.pointer);
    // The core has already updated m_nGrabbed. After a drop this releases the capture, which sends
    // WM_CAPTURECHANGED straight back into OnCaptureChanged; the core finds nothing grabbed by
    // then, so the cursor is not dropped twice.
    FollowGrab();
    if (result.repaint)
        Invalidate(TRUE);
}

void CWinXyPlot::OnLButtonDown(UINT flags, CPoint point)
{
    CMouseResult result = CXyPlotCore::OnLButtonDown(point.x, point.y);
    Apply(result);
    if (result.defaultProc)
        CWnd::OnLButtonDown(flags, point);
}

void CWinXyPlot::OnLButtonUp(UINT flags, CPoint point)
{
    CMouseResult result = CXyPlotCore::OnLButtonUp(point.x, point.y);
    Apply(result);
    if (result.defaultProc)
        CWnd::OnLButtonUp(flags, point);
}

LRESULT CWinXyPlot::OnCaptureChanged(WPARAM wParam, LPARAM lParam)
{
    // lParam is the window that gains the capture. If it is another one, or none, a drag still in
    // progress ends at its last tracked position. FollowGrab is not called, as the capture has
    // already gone.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
    {
        CMouseResult result = OnCaptureLost();
        SetPointer(result.pointer);
        if (result.repaint)
            Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(WM_CAPTURECHANGED, wParam, lParam);
}

void CWinXyPlot::OnMouseMove(UINT flags, CPoint point)
{
    // The event carries a pointer to this local array, so a receiver may read it only while the
    // send lasts.
    int args[3] = {point.x, point.y, static_cast<int>(flags)};
    PlugValue arg = {};
    arg.type = PT_PTR | PT_INT;
    arg.value.ptr = args;
    // Copied to the stack because m_hWnd cannot be read after the send if the object has been
    // deleted.
    HWND self = m_hWnd;
    SendPlugEvent(0, arg);
    // The parent's script may have closed the picture inside the send: then
    // this object is gone with its window.
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
        return;
    CMouseResult result = CXyPlotCore::OnMouseMove(point.x, point.y, (flags & MK_LBUTTON) != 0);
    Apply(result);
    if (result.defaultProc)
        CWnd::OnMouseMove(flags, point);
}

namespace
{

// The counts include the return entry: XY_SETDATA has 7, entry 1 for the result and entries 2 to 7
// for six arguments. A new interface needs a count here and a higher id limit in OnCallInterface.
const int kEntryCounts[] = {2, 7, 1, 6, 3, 2, 3, 2}; // by interface id

void SetResult(PlugCall* call, int v)
{
    PlugValue* ret = call->Entry(1);
    ret->type = PT_INT;
    ret->value.i64 = 0;
    ret->value.i32 = v;
}

int IntArg(PlugCall* call, int k)
{
    // The 0 is what the caller gets if GetInt leaves v alone.
    int v = 0;
    PlugValue::GetInt(call->Entry(k), &v);
    return v;
}

unsigned UIntArg(PlugCall* call, int k)
{
    unsigned v = 0;
    PlugValue::GetUInt(call->Entry(k), &v);
    return v;
}

uint32_t FloatArg(PlugCall* call, int k)
{
    float v = 0;
    PlugValue::GetFloat(call->Entry(k), &v);
    return XyFloatCell(v);
}

} // namespace

int CWinXyPlot::OnCallInterface(PlugCall* call)
{
    if (!call)
        return PLUG_BADARGCOUNT;
    const int id = call->id;
    if (id > XY_GETVIEWFLAG)
        return PLUG_NOINTERFACE;
    // XY_DATAEND is let through with any count, since its case checks for the return entry itself.
    if (id != XY_DATAEND && call->count != kEntryCounts[id])
        return PLUG_BADARGCOUNT;
    switch (id)
    {
    case XY_SETSIZE:
        SetResult(call, SetDataSize(IntArg(call, 2)));
        break;
    case XY_SETDATA:
        // The pointer in entry 6 must lead to at least as many 32-bit cells as entry 7 says, up to
        // kMaxPoints; SetData copies them, so the script may reuse its array afterwards.
        SetResult(call, SetData(IntArg(call, 2), call->Entry(3)->value.text, UIntArg(call, 4), IntArg(call, 5),
                                call->Entry(6)->value.ptr, IntArg(call, 7)));
        break;
    case XY_DATAEND: {
        int done = CommitData();
        // The result is published; a caller without a return entry gets none.
        if (call->count >= 1)
            SetResult(call, done);
        if (done)
        {
            FollowGrab(); // a drag ends with data that could not be built
            Repaint();
        }
        break;
    }
    case XY_SETCURVAL:
        SetResult(call,
                  SetCurVal(IntArg(call, 2), UIntArg(call, 3), IntArg(call, 4), FloatArg(call, 5), FloatArg(call, 6)));
        break;
    case XY_GETTITLE: {
        // The result stays 0 unless the whole title fits with its terminator. A title of 6 bytes
        // needs a size of 7; with 6 the buffer gets an empty string. A null buffer counts as size
        // 0 and is not written.
        SetResult(call, 0);
        char* buf = static_cast<char*>(call->Entry(2)->value.ptr);
        int size = buf ? IntArg(call, 3) : 0;
        const CString& title = m_attr.m_strTitle;
        if (size > title.GetLength())
        {
            memcpy(buf, static_cast<LPCSTR>(title), static_cast<size_t>(title.GetLength()) + 1);
            SetResult(call, 1);
        }
        else if (size >= 1)
            buf[0] = '\0';
        break;
    }
    case XY_SETTITLE: {
        const char* title = call->Entry(2)->value.text;
        // A null text clears the title. Repaint is enough, as Layout looks at the title flag and
        // not at the text.
        m_attr.m_strTitle = title ? title : "";
        SetResult(call, 1);
        Repaint();
        break;
    }
    case XY_SETVIEWFLAG: {
        int* flag = m_attr.ViewFlag(IntArg(call, 2));
        if (flag)
            *flag = IntArg(call, 3) != 0;
        SetResult(call, flag ? 1 : 0);
        // The title and tag-name flags change the rectangles and the filter flag changes which
        // samples are kept, so a repaint alone would show stale positions.
        Relayout();
        break;
    }
    case XY_GETVIEWFLAG: {
        int* flag = m_attr.ViewFlag(IntArg(call, 2));
        SetResult(call, flag ? *flag : 0);
        break;
    }
    }
    return PLUG_OK;
}

int CWinXyPlot::OnEditProperties()
{
    // The sense is reversed: EditAttributes gives 1 for confirmed, this method 0.
    return EditAttributes() ? 0 : 1;
}

int CWinXyPlot::OnLoadConfig(PlugBuffer* buffer)
{
    const int n = PlugBuffer::Readable(buffer);
    // An empty buffer keeps the present settings; Read would have reset them to the defaults.
    if (n <= 0)
        return 0;
    // Read runs up to a terminator, which the buffer need not have, so the text is first copied by
    // length.
    CString text(buffer->data, n);
    m_attr.Read(text);
    if (m_hWnd)
    {
        // The title and tag-name flags change the rectangles: shown at once.
        CRect rc;
        GetClientRect(&rc);
        Layout(rc);
        MapPixels();
        RefreshCursors();
        Invalidate(TRUE);
    }
    return 0;
}

int CWinXyPlot::OnGetConfigSize(int* size)
{
    CString text;
    // The size is found by writing the text in full, just as OnSaveConfig does, so the two agree
    // as long as no attribute changes in between. The terminator is not counted.
    m_attr.Write(text);
    if (size)
        *size = text.GetLength();
    return 0;
}

int CWinXyPlot::OnSaveConfig(PlugBuffer* buffer)
{
    CString text;
    m_attr.Write(text);
    // A missing buffer counts as capacity 0. The text is never empty, as Write puts in its tabs
    // and line feed even for blank fields, so that case always returns 1 before the copy.
    const int capacity = buffer && buffer->data ? buffer->capacity : 0;
    if (capacity < text.GetLength())
        return 1;
    memcpy(buffer->data, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
    buffer->length = text.GetLength();
    return 0;
}
