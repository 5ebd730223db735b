// Export and import of the window's configuration: the chart configuration
// file behind this build's magic, written from and read into the same
// configuration the engine stores with the picture.
#include "winbar.h"

#include "chartfile.h"
#include "modalguard.h"

#include <afxdlgs.h>

namespace
{
const char kCaption[] = "提示";
const char kExportFailed[] = "导出失败!无法创建文件!";
const char kOpenFailed[] = "打开文件错误!文件可能不存在或无文件打开权限!";
const char kRefused[] = "导入错误,文件可能被非法修改!";

void Tell(LPCSTR text)
{
    AfxShowMessageBox(nullptr, text, kCaption, MB_OK | MB_ICONWARNING);
}
} // namespace

void CWinBar::OnExport()
{
    CFileDialog dlg(FALSE, kVariant.exportExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kVariant.exportFilter,
                    nullptr);
    dlg.m_strTitle = kVariant.exportTitle;
    CModalGuard guard(this);
    if (dlg.DoModal() != IDOK || !guard.IsAlive())
        return;
    // A failed export leaves no partial file behind.
    if (ChartFileExport(dlg.GetPathName(), kVariant.magic, this) != CHARTFILE_OK)
        Tell(kExportFailed);
}

void CWinBar::OnImport()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kVariant.importFilter, nullptr);
    dlg.m_strTitle = kVariant.importTitle;
    CModalGuard guard(this);
    if (dlg.DoModal() != IDOK || !guard.IsAlive())
        return;
    switch (ChartFileImport(dlg.GetPathName(), kVariant.magic, this))
    {
    case CHARTFILE_OK:
        InvalidateChart();
        break;
    case CHARTFILE_CANNOTOPEN:
        Tell(kOpenFailed);
        break;
    case CHARTFILE_REFUSED:
        Tell(kRefused);
        break;
    default:
        break;
    }
}
