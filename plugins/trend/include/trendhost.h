// The three engine requests a trend makes, behind an interface so that the
// pens and their list are the same code in the plug-in (requests to the
// engine window) and in the native tests (a table of answers).
#pragma once

#include <stdint.h>

#include "tagrecords.h"

// Each request answers 0 on success and non-zero on failure; 31 means the
// engine is not connected to its database.
class CTrendHost
{
  public:
    virtual ~CTrendHost() = default;
    virtual int GetTagInfo(t_zeltag* tag) = 0;
    virtual int ReadTagValues(rec_tagval* records, int count) = 0;
    virtual int ReadTagHistory(const char* name, int64_t start, int64_t end, int64_t step, int mode, CBaseVal* buffer,
                               int capacity, int* count, int* flag) = 0;
};
