// The chart configuration file: a 32-bit magic and a 32-bit length L, both
// little-endian, then L bytes of configuration (header and tag records).
// Each chart opens or creates the file itself (its dialogs and messages
// differ) and hands the open file to these routines.
#pragma once

#include <stdint.h>

#include "afxfile.h"
#include "plugcall.h"

enum ChartFileResult : int
{
    CHART_FILE_OK = 0,
    CHART_FILE_BADMAGIC = 1,  // not this chart's magic
    CHART_FILE_BADLENGTH = 2, // L outside 64 .. 8256
    CHART_FILE_NOMEMORY = 3,  // no buffer of L + 8 bytes
    CHART_FILE_SHORT = 4,     // the file ends before 8 + L bytes
    CHART_FILE_ERROR = 5,     // the file raised an error while read or written
};

// Writes the magic, L = config's length and its L bytes, in that order.
int ChartWriteConfigFile(CFile& file, uint32_t magic, const PlugBuffer& config);

// Reads the magic and compares it, then L, which must lie in 64 .. 8256
// before anything is allocated, then reserves L + 8 bytes in buffer and reads
// the L bytes. CHART_FILE_OK with the buffer's length L; any other result
// leaves the buffer's length 0 (the caller frees it in every case). A file
// error is caught and ended here.
int ChartReadConfigFile(CFile& file, uint32_t magic, PlugBuffer* buffer);
