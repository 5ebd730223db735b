#include "modpeekdlg.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CModpeekDlg, CDialog)
ON_MESSAGE(WM_SYSCOMMAND, &CModpeekDlg::OnSysCommand)
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, &CModpeekDlg::OnQueryDragIcon)
ON_BN_CLICKED(IDOK, &CModpeekDlg::OnChoose)
ON_BN_CLICKED(IDC_SAVE, &CModpeekDlg::OnSave)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}

CModpeekDlg::CModpeekDlg(CWnd* pParent) : CDialog(IDD_MODPEEK_DIALOG, pParent)
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CModpeekDlg::~CModpeekDlg()
{
    m_plugin.Release();
}

BOOL CModpeekDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    char about[128] = {};
    ::LoadStringA(AfxGetResourceHandle(), IDS_ABOUTBOX, about, sizeof about);
    HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (sysMenu && about[0])
    {
        ::AppendMenuA(sysMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(sysMenu, MF_STRING, IDM_ABOUTBOX, about);
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_REPORT))
    {
        m_edit.Attach(edit);
        LONG tabs[32];
        for (int i = 0; i < 32; ++i)
            tabs[i] = 480 * (i + 1);
        m_edit.SetTabStops(32, tabs);
    }
    CRect rc;
    GetClientRect(&rc);
    LayoutReport(rc.Width(), rc.Height());
    return TRUE;
}

LRESULT CModpeekDlg::OnSysCommand(WPARAM wParam, LPARAM)
{
    if ((wParam & 0xFFF0) == IDM_ABOUTBOX)
    {
        CAboutDlg dlg;
        dlg.DoModal();
        return 0;
    }
    return Default();
}

void CModpeekDlg::OnPaint()
{
    if (!::IsIconic(m_hWnd))
    {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cx = ::GetSystemMetrics(SM_CXICON);
    int cy = ::GetSystemMetrics(SM_CYICON);
    CRect rc;
    GetClientRect(&rc);
    ::DrawIcon(dc.GetSafeHdc(), (rc.Width() - cx + 1) / 2, (rc.Height() - cy + 1) / 2, m_hIcon);
}

LRESULT CModpeekDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_hIcon);
}

void CModpeekDlg::OnChoose()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Quenor插件(*.dll)|*.dll||", this);
    dlg.m_strTitle = "Quenor插件";
    if (dlg.DoModal() != IDOK)
        return;
    ChoosePlugin(dlg.GetPathName());
}

void CModpeekDlg::ChoosePlugin(const char* path)
{
    m_report.clear();
    m_plugin.LoadAndReport(path, m_report);
    ShowReport();
}

void CModpeekDlg::OnSave()
{
    CFileDialog dlg(FALSE, ".txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||", this);
    dlg.m_strTitle = "存储插件信息";
    if (dlg.DoModal() != IDOK)
        return;
    SaveReport(dlg.GetPathName());
}

void CModpeekDlg::SaveReport(const char* file)
{
    if (!ModpeekSaveReport(file, m_report))
        MessageBox(kModpeekSaveFailedText, kModpeekSaveFailedCaption, MB_OK | MB_ICONWARNING);
}

void CModpeekDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    LayoutReport(cx, cy);
}

// The report fills the client area below the buttons.
void CModpeekDlg::LayoutReport(int cx, int cy)
{
    if (m_edit.GetSafeHwnd())
        m_edit.MoveWindow(0, 36, cx, cy > 36 ? cy - 36 : 0);
}

// The rich edit control ends lines with a carriage return alone; the report
// keeps "\n", so it is shown with CR LF.
void CModpeekDlg::ShowReport()
{
    std::string shown;
    shown.reserve(m_report.size() + m_report.size() / 16);
    for (char c : m_report)
    {
        if (c == '\n')
            shown += '\r';
        shown += c;
    }
    if (m_edit.GetSafeHwnd())
        m_edit.SetWindowText(shown.c_str());
}

void CModpeekDlg::OnDestroy()
{
    // The control belongs to the dialog and goes with it: the wrapper lets go
    // of the handle, or it would later destroy whatever window took it.
    m_edit.Detach();
    CDialog::OnDestroy();
}
