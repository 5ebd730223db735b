// What the request dispatcher needs of the project data: the local tag rows
// and the two local value maps. The project data module supplies these.
#pragma once

#include "tagrecords.h"

class CProjectData;

// Number of rows of the local tag table.
int DbLocalTagCount(const CProjectData* project);
// The 256 bytes of row index (0 <= index < count).
const void* DbLocalTagRow(const CProjectData* project, int index);
// The stored record of a numeric or text local tag, null when there is none.
CBaseVal* DbFindLocalValue(CProjectData* project, const char* name);
CVarVal* DbFindLocalText(CProjectData* project, const char* name);

#define LOCALTAG_ROW_SIZE 256
