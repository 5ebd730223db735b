// A plug-in built only for the tests of the frame and of the loaders: three
// interfaces (one without parameters), an event and an enumeration.
#include "plugexports.h"

#include <string.h>

namespace
{

void FillAddTag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x101, "AddTag", "添加一个变量");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "成功返回0");
    FillInfoEntry(&r->params[0], PT_CHAR | PT_PTR, "stagname", "变量名");
    FillInfoEntry(&r->params[1], PT_CHAR | PT_PTR, "sdes", "变量说明");
    r->header.count = 3;
}

void FillClear(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x102, "Clear", "清除全部数据");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "总是0");
    r->header.count = 1;
}

void FillSetRange(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, 0x1A3, "SetRange", "设置量程和颜色");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "成功返回0");
    FillInfoEntry(&r->params[0], PT_DOUBLE, "fmin", "下限");
    FillInfoEntry(&r->params[1], PT_DOUBLE, "fmax", "上限");
    FillInfoEntry(&r->params[2], PT_UINT | PT_PTR, "pcolor", "颜色");
    r->header.count = 4;
}

void FillMouseMove(EventInfo* r)
{
    FillPairEntry(r, 0x201, PT_INT, "MOUSEMOVE", "鼠标移动");
}

void FillLineStyle(EnumInfo* r)
{
    FillPairEntry(&r->header, 0x301, 2, "LineStyle", "曲线线型");
    FillEnumItem(&r->items[0], 0, "SOLID", "实线");
    FillEnumItem(&r->items[1], 0x10, "DASH", "虚线");
}

void (*const kInterfaces[])(InterfaceInfo*) = {FillAddTag, FillClear, FillSetRange};
void (*const kEvents[])(EventInfo*) = {FillMouseMove};
void (*const kEnums[])(EnumInfo*) = {FillLineStyle};

} // namespace

const char* GetPlugObjectName()
{
    return "qn_testplug_4.0";
}

void FillPlugInfo(PlugInfo* info)
{
    memset(info, 0, sizeof *info);
    info->version = 0x0401;
    info->specVersion = 0x0400;
    info->interfaceCount = 3;
    info->eventCount = 1;
    info->enumCount = 1;
    PlugCopyText(info->objectName, GetPlugObjectName());
    PlugCopyText(info->plugName, "测试插件");
    PlugCopyText(info->developer, "Quenor");
    PlugCopyText(info->description, "框架和modpeek的测试插件");
    PlugCopyText(info->copyright, "(C) Quenor");
}

int FillInterfaceInfos(InterfaceInfo* records, int n)
{
    return PlugFillRecords(records, n, kInterfaces);
}

int FillEventInfos(EventInfo* records, int n)
{
    return PlugFillRecords(records, n, kEvents);
}

int FillEnumInfos(EnumInfo* records, int n)
{
    return PlugFillRecords(records, n, kEnums);
}
