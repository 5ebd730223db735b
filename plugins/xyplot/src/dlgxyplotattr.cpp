// The XY plot's properties dialog, its colour swatch, and the window's call
// that runs the dialog.
#include "dlgxyplotattr.h"

#include <afxdlgs.h>

#include <initializer_list>

#include "modalguard.h"
#include "winxyplot.h"
#include "xyplotres.h"

// Lets the user edit the plot's settings in a modal dialog, working on a copy so that the plot
// changes only when the dialog is accepted. EditAttributes parses the stored text into a temporary
// attribute object, and LoadFrom fills the dialog's members from it before the window exists.
// DoDataExchange moves those members to and from the controls, while the colour lives in the
// swatch itself. OnOK checks the limits and copies the members back into the temporary, which then
// reaches the plot as attribute text.
BEGIN_MESSAGE_MAP(CStaticColor, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CStaticColor::SetColor(COLORREF colour)
{
    m_crColor = colour;
    // The colour may be set before the control has a window; there is nothing to invalidate then,
    // and the first paint uses the stored value.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CStaticColor::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(m_crColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rc);
    // The old objects go back first, because the brush and pen are destroyed before the DC at
    // scope end and GDI must not delete an object that is still selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

BEGIN_MESSAGE_MAP(CDlgXyPlotMinAttr, CDialog)
ON_BN_CLICKED(IDC_XY_SINGLEY, &CDlgXyPlotMinAttr::OnSingleY)
ON_BN_CLICKED(IDC_XY_MULTIY, &CDlgXyPlotMinAttr::OnMultiY)
ON_BN_CLICKED(IDC_XY_PICKCOLOR, &CDlgXyPlotMinAttr::OnPickColor)
END_MESSAGE_MAP()

CDlgXyPlotMinAttr::CDlgXyPlotMinAttr(CWnd* pParent)
    : CDialog(IDD_XYPLOT_ATTR, pParent), m_bGrid(1), m_bPlotLine(1), m_bTagName(1), m_bTitle(1), m_bYValues(1),
      m_strYMax("Auto"), m_strYMin("Auto"), m_strTitle("XyPlotMin属性"), m_nMultiY(0), m_bFilter(0), m_strXMax("Auto"),
      m_strXMin("Auto"), m_pAttr(nullptr)
{
}

void CDlgXyPlotMinAttr::LoadFrom(const CXyPlotAttr& attr)
{
    m_bGrid = attr.m_bGrid;
    m_bPlotLine = attr.m_bPlotLine;
    m_bTagName = attr.m_bTagName;
    m_bTitle = attr.m_bTitle;
    m_bYValues = attr.m_bYValues;
    m_strYMax = attr.m_strYMax;
    m_strYMin = attr.m_strYMin;
    m_strTitle = attr.m_strTitle;
    m_nMultiY = attr.m_nMultiY;
    // Set directly rather than through SetColor: the swatch gets its window only later, in the
    // first data exchange.
    m_stcColor.m_crColor = attr.m_crBack;
    m_bFilter = attr.m_bFilter;
    m_strXMax = attr.m_strXMax;
    m_strXMin = attr.m_strXMin;
}

void CDlgXyPlotMinAttr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The first exchange subclasses the static control, which is what routes its painting to
    // CStaticColor::OnPaint.
    DDX_Control(pDX, IDC_XY_BACKCOLOR, m_stcColor);
    DDX_Text(pDX, IDC_XY_TITLE, m_strTitle);
    // The combo boxes are edited as texts.
    DDX_Text(pDX, IDC_XY_XMAX, m_strXMax);
    DDX_Text(pDX, IDC_XY_YMAX, m_strYMax);
    DDX_Text(pDX, IDC_XY_XMIN, m_strXMin);
    DDX_Text(pDX, IDC_XY_YMIN, m_strYMin);
    DDX_Check(pDX, IDC_XY_SHOWTITLE, m_bTitle);
    DDX_Check(pDX, IDC_XY_SHOWTAG, m_bTagName);
    DDX_Check(pDX, IDC_XY_SHOWGRID, m_bGrid);
    DDX_Check(pDX, IDC_XY_SHOWYVALUES, m_bYValues);
    DDX_Check(pDX, IDC_XY_PLOTLINE, m_bPlotLine);
    DDX_Check(pDX, IDC_XY_FILTER, m_bFilter);
    // The two radio buttons as one index. An axis mode other than 0 or 1
    // checks neither, and is kept when neither is checked at OK.
    HWND single = pDX->PrepareCtrl(IDC_XY_SINGLEY), multi = pDX->PrepareCtrl(IDC_XY_MULTIY);
    if (!pDX->m_bSaveAndValidate)
    {
        ::SendMessageA(single, BM_SETCHECK, m_nMultiY == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        ::SendMessageA(multi, BM_SETCHECK, m_nMultiY == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    else if (::SendMessageA(single, BM_GETCHECK, 0, 0) == BST_CHECKED)
        m_nMultiY = 0;
    else if (::SendMessageA(multi, BM_GETCHECK, 0, 0) == BST_CHECKED)
        m_nMultiY = 1;
}

// Disabling also overwrites both texts with "Auto", so a typed 120 is lost and enabling again does
// not bring it back.
void CDlgXyPlotMinAttr::EnableYLimits(bool enable)
{
    for (int id : {IDC_XY_YMAX, IDC_XY_YMIN})
    {
        CWnd* combo = GetDlgItem(id);
        if (!combo)
            continue;
        combo->EnableWindow(enable);
        if (!enable)
            combo->SetWindowText("Auto");
    }
}

BOOL CDlgXyPlotMinAttr::OnInitDialog()
{
    // The base call moves the members into the controls, so it must come before EnableYLimits,
    // whose "Auto" would otherwise be overwritten by the stored limits.
    CDialog::OnInitDialog();
    for (int id : {IDC_XY_XMAX, IDC_XY_YMAX, IDC_XY_XMIN, IDC_XY_YMIN})
        ::SendDlgItemMessageA(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Auto"));
    // Tests for nonzero, not 1: a stored mode of 2 checks neither radio button but still locks the
    // Y limits.
    if (m_nMultiY != 0)
        EnableYLimits(false);
    return TRUE;
}

void CDlgXyPlotMinAttr::OnSingleY()
{
    EnableYLimits(true);
}

void CDlgXyPlotMinAttr::OnMultiY()
{
    EnableYLimits(false);
}

void CDlgXyPlotMinAttr::OnPickColor()
{
    CColorDialog dlg(m_stcColor.m_crColor, 0, this);
    if (dlg.DoModal() == IDOK)
        m_stcColor.SetColor(dlg.GetColor());
}

// Ends the dialog itself instead of calling the base OnOK, so a refused limit keeps it open with
// the user's entries in place.
void CDlgXyPlotMinAttr::OnOK()
{
    if (!UpdateData(TRUE))
        return;

    const struct
    {
        const CString* text;
        const char* message;
    } kLimits[] = {{&m_strYMax, "Y轴最大值填写错误!"},
                   {&m_strYMin, "Y轴最小值填写错误!"},
                   {&m_strXMax, "X轴最大值填写错误!"},
                   {&m_strXMin, "X轴最小值填写错误!"}};
    for (auto& limit : kLimits)
    {
        // "-1.5" passes, while "1e5" and an empty text are refused; only the first bad limit is
        // reported.
        if (!XyIsAutoText(*limit.text) && !IsNumberText(*limit.text))
        {
            MessageBox(limit.message, "提示", MB_OK);
            return;
        }
    }
    // Reached only when all four limits passed, so the target never receives part of a refused
    // edit.
    if (m_pAttr)
    {
        m_pAttr->m_bGrid = m_bGrid;
        m_pAttr->m_bPlotLine = m_bPlotLine;
        m_pAttr->m_bTagName = m_bTagName;
        m_pAttr->m_bTitle = m_bTitle;
        m_pAttr->m_bYValues = m_bYValues;
        m_pAttr->m_strYMax = m_strYMax;
        m_pAttr->m_strYMin = m_strYMin;
        m_pAttr->m_strTitle = m_strTitle;
        m_pAttr->m_nMultiY = m_nMultiY;
        m_pAttr->m_crBack = m_stcColor.m_crColor;
        m_pAttr->m_bFilter = m_bFilter;
        m_pAttr->m_strXMax = m_strXMax;
        m_pAttr->m_strXMin = m_strXMin;
    }
    EndDialog(IDOK);
}

int CWinXyPlot::EditAttributes()
{
    // From the text last stored, loaded or edited: run-time changes by
    // SetTitle and SetViewFlag are not in it.
    CXyPlotAttr temp;
    temp.Read(m_attr.m_strLast);
    CDlgXyPlotMinAttr dlg(nullptr);
    dlg.m_pAttr = &temp;
    dlg.LoadFrom(temp);
    // Without an owner the dialog leaves the picture running: the engine may
    // close it meanwhile.
    CModalGuard guard(this);
    INT_PTR answer = dlg.DoModal();
    // The guard is asked first, since m_attr belongs to a window that may be gone; a cancelled or
    // failed dialog also ends here with the plot unchanged.
    if (!guard.IsAlive() || answer != IDOK)
        return 0;
    CString text;
    temp.Write(text);
    // Going through the text gives the plot exactly what would be read back later: a tab in the
    // title arrives as a blank. It replaces the run-time changes too.
    m_attr.Read(text);
    Repaint();
    return 1;
}
