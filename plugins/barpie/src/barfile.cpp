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

// Frees the buffer on every path out.
struct CBufferHolder
{
    PlugBuffer buffer{};
    ~CBufferHolder()
    {
        PlugBuffer::Free(&buffer);
    }
};

bool CloseFile(CFile& file)
{
    try
    {
        file.Close();
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
        return false;
    }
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
    CString path = dlg.GetPathName();

    int size = 0;
    OnGetConfigSize(&size);
    CBufferHolder hold;
    // Nothing has been touched yet: without memory the command just ends.
    if (!PlugBuffer::Reserve(&hold.buffer, size + 8) || OnSaveConfig(&hold.buffer) != 0)
        return;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite))
    {
        Tell(kExportFailed);
        return;
    }
    bool written = ChartWriteConfigFile(file, kVariant.magic, hold.buffer) == CHART_FILE_OK;
    if (!CloseFile(file))
        written = false;
    if (!written)
    {
        // A partial file would import as refused or, worse, as something else.
        ::DeleteFileA(path);
        Tell(kExportFailed);
    }
}

void CWinBar::OnImport()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kVariant.importFilter, nullptr);
    dlg.m_strTitle = kVariant.importTitle;
    CModalGuard guard(this);
    if (dlg.DoModal() != IDOK || !guard.IsAlive())
        return;

    CFile file;
    if (!file.Open(dlg.GetPathName(), CFile::modeRead | CFile::shareDenyWrite))
    {
        Tell(kOpenFailed);
        return;
    }
    CBufferHolder hold;
    int result = ChartReadConfigFile(file, kVariant.magic, &hold.buffer);
    CloseFile(file);
    switch (result)
    {
    case CHART_FILE_OK:
        OnLoadConfig(&hold.buffer);
        InvalidateChart();
        break;
    case CHART_FILE_NOMEMORY:
        break;
    default:
        Tell(kRefused);
        break;
    }
}
