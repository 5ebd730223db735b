#include "dlgtagattr.h"

#include "plugwin.h"
#include "tagpick.h"

#include <stdlib.h>
#include <string.h>

BEGIN_MESSAGE_MAP(CDlgTagAttr, CDialog)
ON_BN_CLICKED(IDC_TAG_SELECT, &CDlgTagAttr::OnSelectTag)
ON_BN_CLICKED(IDC_TAG_AUTORANGE, &CDlgTagAttr::OnAutoRange)
ON_MESSAGE(CPN_SELENDOK, &CDlgTagAttr::OnColourChosen)
ON_COLOUR_NOTICES(CDlgTagAttr)
END_MESSAGE_MAP()

namespace
{

template <size_t N> void CopyText(char (&dst)[N], const CString& src)
{
    memset(dst, 0, N);
    size_t n = static_cast<size_t>(src.GetLength());
    memcpy(dst, src.GetString(), n < N ? n : N - 1);
}

} // namespace

CDlgTagAttr::CDlgTagAttr(CWnd* pParent)
    : CDialog(IDD_TAGATTR, pParent), m_bAddMode(1), m_hEngineWnd(nullptr), m_bAutoRange(0), m_bOwnAxis(0)
{
    memset(&m_record, 0, sizeof m_record);
    memset(&m_tag, 0, sizeof m_tag);
}

void CDlgTagAttr::SetRecord(const PlugTagRecord& record)
{
    m_record = record;
    m_strName = CString(record.name, static_cast<int>(strnlen(record.name, sizeof record.name)));
    m_strLower = CString(record.lowerLimit, static_cast<int>(strnlen(record.lowerLimit, sizeof record.lowerLimit)));
    m_strUpper = CString(record.upperLimit, static_cast<int>(strnlen(record.upperLimit, sizeof record.upperLimit)));
    m_bAutoRange = record.autoRange;
    m_bOwnAxis = record.ownAxis;
    m_btnColor.SetColor(record.color);
}

void CDlgTagAttr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAG_SELECT, m_btnSelect);
    DDX_Control(pDX, IDC_TAG_NAME, m_editName);
    DDX_Control(pDX, IDC_TAG_AUTORANGE, m_chkAutoRange);
    DDX_Control(pDX, IDC_TAG_UPPER, m_editUpper);
    DDX_Control(pDX, IDC_TAG_LOWER, m_editLower);
    DDX_Control(pDX, IDC_TAG_COLOR, m_btnColor);
    DDX_Check(pDX, IDC_TAG_AUTORANGE, m_bAutoRange);
    DDX_Text(pDX, IDC_TAG_LOWER, m_strLower);
    DDV_MaxChars(pDX, m_strLower, 15);
    DDX_Text(pDX, IDC_TAG_UPPER, m_strUpper);
    DDV_MaxChars(pDX, m_strUpper, 15);
    DDX_Text(pDX, IDC_TAG_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 79);
    DDX_Check(pDX, IDC_TAG_OWNAXIS, m_bOwnAxis);
}

BOOL CDlgTagAttr::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTagDialogMode(this, m_bAddMode, &m_editName, &m_btnSelect);
    EnableLimits();
    return TRUE;
}

void CDlgTagAttr::EnableLimits()
{
    BOOL manual = m_chkAutoRange.GetCheck() != BST_CHECKED;
    m_editLower.EnableWindow(manual);
    m_editUpper.EnableWindow(manual);
}

void CDlgTagAttr::OnAutoRange()
{
    EnableLimits();
}

void CDlgTagAttr::OnSelectTag()
{
    PickTag(m_hEngineWnd, &m_tag, &m_record, m_editName.m_hWnd);
}

void CDlgTagAttr::Warn(const char* text)
{
    MessageBox(text, "提示", MB_OK | MB_ICONWARNING);
}

void CDlgTagAttr::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strName.Trim();
    if (m_strName.IsEmpty())
    {
        Warn("请填写或选择标签名!");
        return;
    }
    if (!m_bAutoRange)
    {
        if (m_strLower.IsEmpty() || m_strUpper.IsEmpty())
        {
            Warn("非自动坐标,请填写完整的坐标上下限!");
            return;
        }
        // Texts that are not numbers read as 0.
        if (!(atof(m_strLower) < atof(m_strUpper)))
        {
            Warn("坐标上限必须大于下限!");
            return;
        }
    }
    t_zeltag tag;
    memset(&tag, 0, sizeof tag);
    CopyText(tag.name, m_strName);
    if (CPlugHost(m_hEngineWnd).GetTagInfo(&tag) != 0)
    {
        Warn("标签不存在!");
        return;
    }
    CopyText(m_record.name, m_strName);
    CopyText(m_record.lowerLimit, m_strLower);
    CopyText(m_record.upperLimit, m_strUpper);
    m_record.ownAxis = m_bOwnAxis;
    m_record.autoRange = m_bAutoRange;
    EndDialog(IDOK);
}

LRESULT CDlgTagAttr::OnColourChosen(WPARAM wParam, LPARAM lParam)
{
    if (wParam == IDC_TAG_COLOR)
        m_record.color = static_cast<COLORREF>(lParam);
    return 1;
}
