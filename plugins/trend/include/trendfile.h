// The trend's configuration file (.zpc) by path: the name check and the
// writer and reader around the chart configuration file.
#pragma once

#include "plugcall.h"

enum TrendFileResult : int
{
    TREND_FILE_OK = 0,
    TREND_FILE_NOCREATE = 1, // export: the file could not be created
    TREND_FILE_NOWRITE = 2,  // export: writing failed (the partial file is removed)
    TREND_FILE_NOOPEN = 3,   // import: the file could not be opened
    TREND_FILE_REFUSED = 4,  // import: magic, length, size or a read error
};

// The path is longer than 4 characters and its first ".zpc" (exact case)
// ends it.
bool TrendIsFileName(const char* path);

// Creates (or truncates) the file and writes the magic, L and the
// configuration's L bytes.
int TrendExportFile(const char* path, const PlugBuffer& config);

class CFile;
// The writing half of TrendExportFile: writes into file, open on path, and
// closes it. A write or the close failing abandons the file and removes
// path (TREND_FILE_NOWRITE).
int TrendWriteExport(CFile& file, const char* path, const PlugBuffer& config);

// Reads a file written by TrendExportFile into buffer (reserved here; the
// caller frees it in every case). Only TREND_FILE_OK leaves a length.
int TrendImportFile(const char* path, PlugBuffer* buffer);
