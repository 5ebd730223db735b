/*
 * Saves the trend's configuration to a .zpc file and reads it back, leaving the format to the
 * shared chart functions and marking it with the trend's magic. An export succeeds only once the
 * file has closed without error, and otherwise the file is removed. Import tells a file that can't
 * be opened from one whose content is refused.
 */
#include "trendfile.h"

#include <stdio.h>
#include <string.h>

#include "afxfile.h"
#include "chartconfig.h"
#include "chartfile.h"

bool TrendIsFileName(const char* path)
{
    if (!path)
        return false;
    const size_t n = strlen(path);
    const char* found = strstr(path, ".zpc");
    // Something must precede the suffix, and case counts: "a.zpc" passes, ".zpc" and "a.ZPC"
    // don't.
    return n > 4 && found && found + 4 == path + n;
}

int TrendExportFile(const char* path, const PlugBuffer& config)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return TREND_FILE_NOCREATE;
    return TrendWriteExport(file, path, config);
}

int TrendWriteExport(CFile& file, const char* path, const PlugBuffer& config)
{
    int result = ChartWriteConfigFile(file, CHART_MAGIC_TREND, config);
    if (result == CHART_FILE_OK)
    {
        try
        {
            // Closing can still fail while flushing, so it counts as part of the write.
            file.Close();
        }
        catch (CException* e)
        {
            e->Delete();
            result = CHART_FILE_ERROR;
        }
    }
    if (result == CHART_FILE_OK)
        return TREND_FILE_OK;
    // A half-written file would be refused on import anyway; leave none.
    file.Abort();
    // Windows won't remove a file this process still holds open this way, hence Abort first.
    remove(path);
    return TREND_FILE_NOWRITE;
}

int TrendImportFile(const char* path, PlugBuffer* buffer)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
        return TREND_FILE_NOOPEN;
    const int result = ChartReadConfigFile(file, CHART_MAGIC_TREND, buffer);
    file.Abort();
    return result == CHART_FILE_OK ? TREND_FILE_OK : TREND_FILE_REFUSED;
}
