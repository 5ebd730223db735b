#include "plugdescription.h"

#include <string.h>

void PlugFillInfo(PlugInfo* info, const char* objectName, const PlugDescription& desc)
{
    if (desc.fill == PLUG_INFO_ZEROED)
        memset(info, 0, sizeof *info);
    info->version = desc.version;
    info->specVersion = 0x0400;
    info->interfaceCount = desc.interfaces.count;
    info->reserved = 0;
    info->eventCount = desc.events.count;
    info->enumCount = desc.enums.count;
    PlugCopyText(info->objectName, objectName);
    PlugCopyText(info->plugName, desc.plugName);
    PlugCopyText(info->developer, desc.developer);
    PlugCopyText(info->description, desc.description);
    PlugCopyText(info->copyright, desc.copyright);
}
