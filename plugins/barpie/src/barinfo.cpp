// The description both builds publish: no interfaces, events or
// enumerations, so one counting routine serves all three exports.
#include "barvariant.h"
#include "plugexports.h"
#include "pluginfo.h"

#include <string.h>

const char* GetPlugObjectName()
{
    return kVariant.objectName;
}

void FillPlugInfo(PlugInfo* info)
{
    memset(info, 0, sizeof *info);
    info->version = 0x400;
    info->specVersion = 0x400;
    PlugCopyText(info->objectName, kVariant.objectName);
    PlugCopyText(info->plugName, kVariant.objectName);
    PlugCopyText(info->developer, kVariant.developer);
    PlugCopyText(info->description, kVariant.description);
    PlugCopyText(info->copyright, "Copyright (C) Quenor. All rights reserved.");
}

int FillInterfaceInfos(InterfaceInfo*, int)
{
    return 0;
}

int FillEventInfos(EventInfo*, int)
{
    return 0;
}

int FillEnumInfos(EnumInfo*, int)
{
    return 0;
}
