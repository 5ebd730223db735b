/*
 * A popup window that draws one text in a framed box beside an anchor point. ShowTip stores and
 * measures the text and moves the window, Show makes it visible or hides it, and OnPaint draws
 * from the stored text and rectangle. Create has to come first: without a window ShowTip only
 * stores its values and Show does nothing.
 */
#include "wintooltip.h"

#include "memdc.h"

namespace
{
const UINT_PTR kTipTimer = 1;
}

BEGIN_MESSAGE_MAP(CWinToolTip, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

CWinToolTip::CWinToolTip() : m_rcText(0, 0, 0, 0), m_nTimer(0), m_nAnchorX(0), m_nAnchorY(0), m_nItem(0)
{
    m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "宋体");
}

CWinToolTip::~CWinToolTip() = default;

BOOL CWinToolTip::Create(int x, int y, int width, int height, CWnd* pParentWnd)
{
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, x, y, width, height,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, nullptr);
}

int CWinToolTip::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // SetTimer gives 0 when it fails, which OnDestroy takes as nothing to kill.
    m_nTimer = SetTimer(kTipTimer, 1000);
    return 0;
}

void CWinToolTip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTipTimer)
        return; // shows nothing different
    CWnd::OnTimer(nIDEvent);
}

void CWinToolTip::OnDestroy()
{
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CWnd::OnDestroy();
}

void CWinToolTip::ShowTip(int x, int y, int item, const char* text)
{
    m_nAnchorX = x;
    m_nAnchorY = y;
    m_nItem = item;
    m_strText = text ? text : "";
    if (!m_hWnd)
        return;

    CRect measured(0, 0, 300, 20);
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_font);
        // DT_CALCRECT draws nothing and sets the rectangle to the text's extent. The font must be
        // the one OnPaint uses, or the box would not match the text.
        dc.DrawText(m_strText, &measured, DT_CALCRECT | DT_LEFT | DT_TOP | DT_NOPREFIX);
        dc.SelectObject(old);
    }
    m_rcText = measured;
    // A text 100 pixels wide gives a box of 108, in which OnPaint's text rectangle runs from 4 to
    // 106.
    m_rcText.right += 8;
    m_rcText.bottom += 2;
    int w = m_rcText.Width();
    int h = m_rcText.Height();

    CRect desk;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
    // The tip flips to the other side of the anchor where it would leave the work area. With a
    // right edge of 1920, x = 1900 and w = 108 reach 2008, so left becomes 1792; at x = 500 it is
    // 502.
    int left = x + w > desk.right ? x - w : x + 2;
    int top = y + h > desk.bottom ? y - h - 24 : y + 2;
    MoveWindow(left, top, w, h, TRUE);
}

void CWinToolTip::Show(BOOL bShow)
{
    if (!m_hWnd)
        return;
    if (bShow)
    {
        // SWP_NOACTIVATE keeps the focus where it is when the tip appears.
        if (!IsWindowVisible())
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return;
    }
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    // Hiding forgets the item but keeps the text and anchor.
    m_nItem = 0;
}

void CWinToolTip::OnPaint()
{
    CPaintDC paint(this);
    ZEL::CMemDC dc(&paint, &paint.m_ps.rcPaint);
    dc.FillSolidRect(&paint.m_ps.rcPaint, ::GetSysColor(COLOR_INFOBK));
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    // LineTo leaves out its end point, and the next line starts there and fills the corner. The
    // right and bottom edges lie outside a rectangle, hence the - 1.
    dc.MoveTo(m_rcText.left, m_rcText.top);
    dc.LineTo(m_rcText.right - 1, m_rcText.top);
    dc.LineTo(m_rcText.right - 1, m_rcText.bottom - 1);
    dc.LineTo(m_rcText.left, m_rcText.bottom - 1);
    dc.LineTo(m_rcText.left, m_rcText.top);
    dc.SelectObject(static_cast<HGDIOBJ>(oldPen->m_hObject));
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    CRect text(m_rcText.left + 4, m_rcText.top + 4, m_rcText.right - 2, m_rcText.bottom - 2);
    dc.DrawText(m_strText, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}
