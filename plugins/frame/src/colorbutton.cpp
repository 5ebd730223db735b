// The colour button: opening the pop-up, the pop-up's answers, drawing.
#include "colorbutton.h"

#include "colourpopup.h"

IMPLEMENT_DYNCREATE(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, &CColorButton::OnClicked)
ON_MESSAGE(CPN_SELENDOK, &CColorButton::OnSelEndOK)
ON_MESSAGE(CPN_SELENDCANCEL, &CColorButton::OnSelEndCancel)
ON_MESSAGE(CPN_SELCHANGE, &CColorButton::OnSelChange)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorButton::CColorButton()
    : m_crColour(CLR_AUTOMATIC), m_crButtonFace(::GetSysColor(COLOR_BTNFACE)), m_strDefaultText("Automatic"),
      m_strCustomText("More Colors..."), m_bPopupOpen(FALSE), m_hPopup(nullptr)
{
}

CColorButton::~CColorButton()
{
    // An object that goes before its window (its window dies after this,
    // without OnDestroy): the pop-up must not outlive it either.
    EndPopupSilently();
}

void CColorButton::EndPopupSilently()
{
    if (HWND hPopup = GetPopupWindow())
        if (CColourPopup* popup = CColourPopup::FromButtonPopup(hPopup))
            popup->EndSilently();
    m_hPopup = nullptr;
    m_bPopupOpen = FALSE;
}

void CColorButton::SetColor(COLORREF colour)
{
    m_crColour = colour;
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

HWND CColorButton::GetPopupWindow() const
{
    return m_bPopupOpen && m_hPopup && ::IsWindow(m_hPopup) ? m_hPopup : nullptr;
}

void CColorButton::PreSubclassWindow()
{
    // Owner-drawn, whatever kind of button the template made.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((GetStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW));
    CButton::PreSubclassWindow();
}

int CColorButton::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    return CButton::OnCreate(lpCreateStruct);
}

void CColorButton::OnDestroy()
{
    // The pop-up ends without a word: nobody is left to hear it.
    EndPopupSilently();
    CButton::OnDestroy();
}

BOOL CColorButton::OnClicked()
{
    m_bPopupOpen = TRUE;
    CRect rc;
    GetWindowRect(&rc);
    CColourPopup* popup =
        new CColourPopup(CPoint(rc.left, rc.bottom), m_crColour, this, m_strDefaultText, m_strCustomText);
    if (!popup->IsCreated())
    {
        // No window: no pop-up, and the button does not stay pressed.
        delete popup;
        m_bPopupOpen = FALSE;
        return TRUE;
    }
    m_hPopup = popup->m_hWnd;
    Invalidate(FALSE);
    Notify(CPN_DROPDOWN, m_crColour);
    return TRUE; // the parent sees no click
}

void CColorButton::Notify(UINT message, COLORREF colour)
{
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent)
        ::SendMessageA(hParent, message, static_cast<WPARAM>(::GetDlgCtrlID(m_hWnd)), static_cast<LPARAM>(colour));
}

LRESULT CColorButton::OnSelEndOK(WPARAM, LPARAM lParam)
{
    EndPopup(CPN_SELENDOK, static_cast<COLORREF>(lParam));
    return 1;
}

LRESULT CColorButton::OnSelEndCancel(WPARAM, LPARAM lParam)
{
    EndPopup(CPN_SELENDCANCEL, static_cast<COLORREF>(lParam));
    return 1;
}

void CColorButton::EndPopup(UINT ending, COLORREF colour)
{
    COLORREF before = m_crColour;
    m_bPopupOpen = FALSE;
    m_hPopup = nullptr;
    SetColor(colour);
    // The parent may destroy the button in its handler: what follows uses
    // only what was read before.
    HWND hParent = ::GetParent(m_hWnd);
    WPARAM id = static_cast<WPARAM>(::GetDlgCtrlID(m_hWnd));
    if (!hParent)
        return;
    LPARAM lParam = static_cast<LPARAM>(colour);
    ::SendMessageA(hParent, CPN_CLOSEUP, id, lParam);
    ::SendMessageA(hParent, ending, id, lParam);
    if (ending == CPN_SELENDOK && colour != before)
        ::SendMessageA(hParent, CPN_SELCHANGE, id, lParam);
}

LRESULT CColorButton::OnSelChange(WPARAM, LPARAM lParam)
{
    Notify(CPN_SELCHANGE, static_cast<COLORREF>(lParam));
    return 1;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    UINT state = lpDIS->itemState;
    if (m_bPopupOpen)
        state |= ODS_SELECTED | ODS_FOCUS;
    CRect rDraw = lpDIS->rcItem;

    UINT frame = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (state & ODS_SELECTED)
        frame |= DFCS_PUSHED;
    if (state & ODS_DISABLED)
        frame |= DFCS_INACTIVE;
    pDC->DrawFrameControl(&rDraw, DFC_BUTTON, frame);
    if (state & ODS_SELECTED)
        rDraw.OffsetRect(1, 1);
    if (state & ODS_FOCUS)
    {
        CRect rFocus(rDraw.left, rDraw.top, rDraw.right - 1, rDraw.bottom);
        pDC->DrawFocusRect(&rFocus);
    }

    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    rDraw.DeflateRect(cxEdge, cyEdge);

    // The arrow, pointing down, at the right.
    int e = rDraw.right - cxEdge / 2;
    int mid = (rDraw.top + rDraw.bottom) / 2;
    POINT arrow[3] = {{e - 4, mid - 1}, {e, mid - 1}, {e - 2, mid + 1}};
    COLORREF arrowColour = (state & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
    CBrush brush(arrowColour);
    CPen pen(PS_SOLID, 1, arrowColour);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(arrow, 3);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);

    // The etched separator left of the arrow; the colour ends before it.
    CRect rLine(e - 4 - 2 * cxEdge, rDraw.top, e - 4 - 2 * cxEdge + 2, rDraw.bottom);
    pDC->DrawEdge(&rLine, EDGE_ETCHED, BF_LEFT);
    rDraw.right = rLine.left - (2 * cxEdge + 1);

    if (state & ODS_DISABLED)
        return;
    COLORREF fill = m_crColour == CLR_AUTOMATIC ? m_crButtonFace : m_crColour;
    pDC->FillSolidRect(&rDraw, fill);
    CBrush black(RGB(0, 0, 0));
    pDC->FrameRect(&rDraw, &black);
}

void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& crColour)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    CColorButton* button = dynamic_cast<CColorButton*>(CWnd::FromHandlePermanent(hCtrl));
    if (!button)
        AfxThrowNotSupportedException();
    if (pDX->m_bSaveAndValidate)
        crColour = button->GetColor();
    else
        button->SetColor(crColour);
}
