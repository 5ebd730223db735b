// The modal guard deletes the window through its CDeferredDelete base, which
// lies inside the object: GCC takes that for freeing an interior pointer,
// but the destructor is virtual and the whole object is freed.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"

#include "dlgxyplotattr.h"

#include <commdlg.h>

#include <initializer_list>

#include "modalguard.h"
#include "winxyplot.h"
#include "xyplotres.h"

BEGIN_MESSAGE_MAP(CStaticColor, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CStaticColor::SetColor(COLORREF colour)
{
    m_crColor = colour;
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
    m_stcColor.m_crColor = attr.m_crBack;
    m_bFilter = attr.m_bFilter;
    m_strXMax = attr.m_strXMax;
    m_strXMin = attr.m_strXMin;
}

CString CDlgXyPlotMinAttr::ItemText(int id) const
{
    CString text;
    CWnd* item = GetDlgItem(id);
    if (item)
        item->GetWindowText(text);
    return text;
}

void CDlgXyPlotMinAttr::SetItemText(int id, const CString& text)
{
    ::SetDlgItemTextA(m_hWnd, id, text);
}

int CDlgXyPlotMinAttr::Checked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
}

void CDlgXyPlotMinAttr::EnableYLimits(bool enable)
{
    for (int id : {IDC_XY_YMAX, IDC_XY_YMIN})
    {
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
        if (!enable)
            SetItemText(id, "Auto");
    }
}

BOOL CDlgXyPlotMinAttr::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The swatch takes the place of the static of the template, with its id.
    HWND placeholder = ::GetDlgItem(m_hWnd, IDC_XY_BACKCOLOR);
    CRect rc(48, 29, 186, 43);
    if (placeholder)
    {
        ::GetWindowRect(placeholder, &rc);
        ScreenToClient(&rc);
        ::DestroyWindow(placeholder);
    }
    m_stcColor.Create("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rc, this, IDC_XY_BACKCOLOR);

    for (int id : {IDC_XY_XMAX, IDC_XY_YMAX, IDC_XY_XMIN, IDC_XY_YMIN})
        ::SendDlgItemMessageA(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Auto"));
    SetItemText(IDC_XY_TITLE, m_strTitle);
    SetItemText(IDC_XY_XMAX, m_strXMax);
    SetItemText(IDC_XY_YMAX, m_strYMax);
    SetItemText(IDC_XY_XMIN, m_strXMin);
    SetItemText(IDC_XY_YMIN, m_strYMin);
    const struct
    {
        int id;
        int value;
    } kChecks[] = {{IDC_XY_SHOWTITLE, m_bTitle},     {IDC_XY_SHOWTAG, m_bTagName},   {IDC_XY_SHOWGRID, m_bGrid},
                   {IDC_XY_SHOWYVALUES, m_bYValues}, {IDC_XY_PLOTLINE, m_bPlotLine}, {IDC_XY_FILTER, m_bFilter}};
    for (auto& c : kChecks)
        ::CheckDlgButton(m_hWnd, c.id, c.value ? BST_CHECKED : BST_UNCHECKED);
    // An axis mode other than 0 or 1 checks neither button.
    ::CheckDlgButton(m_hWnd, IDC_XY_SINGLEY, m_nMultiY == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_XY_MULTIY, m_nMultiY == 1 ? BST_CHECKED : BST_UNCHECKED);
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
    static COLORREF custom[16];
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = m_stcColor.m_crColor;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (::ChooseColorA(&cc))
        m_stcColor.SetColor(cc.rgbResult);
}

void CDlgXyPlotMinAttr::OnOK()
{
    m_strTitle = ItemText(IDC_XY_TITLE);
    m_strXMax = ItemText(IDC_XY_XMAX);
    m_strYMax = ItemText(IDC_XY_YMAX);
    m_strXMin = ItemText(IDC_XY_XMIN);
    m_strYMin = ItemText(IDC_XY_YMIN);
    m_bTitle = Checked(IDC_XY_SHOWTITLE);
    m_bTagName = Checked(IDC_XY_SHOWTAG);
    m_bGrid = Checked(IDC_XY_SHOWGRID);
    m_bYValues = Checked(IDC_XY_SHOWYVALUES);
    m_bPlotLine = Checked(IDC_XY_PLOTLINE);
    m_bFilter = Checked(IDC_XY_FILTER);
    // Neither button checked keeps the mode that was loaded.
    if (Checked(IDC_XY_SINGLEY))
        m_nMultiY = 0;
    else if (Checked(IDC_XY_MULTIY))
        m_nMultiY = 1;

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
        if (!XyIsAutoText(*limit.text) && !IsNumberText(*limit.text))
        {
            MessageBox(limit.message, "提示", MB_OK);
            return;
        }
    }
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
    CDialog::OnOK();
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
    if (!guard.IsAlive() || answer != IDOK)
        return 0;
    CString text;
    temp.Write(text);
    m_attr.Read(text);
    Repaint();
    return 1;
}
