// The text report of a loaded plug-in and its saving. The records were
// written by the plug-in, so every text is read only up to the end of its
// array and every count only up to what its record holds.
#include "loadedplugin.h"

#include <stdio.h>
#include <string.h>

const char* const kModpeekSaveFailedText = "文件不能写！";
const char* const kModpeekSaveFailedCaption = "提示";

namespace
{

template <size_t N> std::string Text(const char (&array)[N])
{
    return std::string(array, strnlen(array, N));
}

std::string Hex(const char* form, uint32_t v)
{
    char buf[32];
    snprintf(buf, sizeof buf, form, static_cast<unsigned>(v));
    return buf;
}

std::string Dec(const char* form, int v)
{
    char buf[32];
    snprintf(buf, sizeof buf, form, v);
    return buf;
}

// Parameters behind the return entry that the record can hold.
int ParamCount(const InterfaceInfo& r)
{
    int count = r.header.count;
    if (count > PLUG_IFACE_PARAMS_MAX + 1)
        count = PLUG_IFACE_PARAMS_MAX + 1;
    return count > 1 ? count - 1 : 0;
}

void AddInterface(std::string& t, const char* nl, int k, const InterfaceInfo& r)
{
    const int params = ParamCount(r);
    t += Dec("%d. ", k) + LoadedPlugin::TypeName(r.ret.type) + " " + Text(r.header.name) + "(";
    for (int p = 0; p < params; ++p)
        t += (p ? "," : "") + LoadedPlugin::TypeName(r.params[p].type) + " " + Text(r.params[p].name);
    t += std::string(")") + nl;
    t += Hex("   ID: 0x%X", r.header.id) + nl;
    t += "   参数: ";
    if (r.header.count == 1)
        t += "无";
    t += nl;
    for (int p = 0; p < params; ++p)
        t += "\t" + Text(r.params[p].name) + " : " + Text(r.params[p].description) + nl;
    t += std::string("   返回值: ") + nl;
    t += "\t" + LoadedPlugin::TypeName(r.ret.type) + " " + Text(r.ret.name) + ": " + Text(r.ret.description) + nl;
    t += "   说明: " + Text(r.header.description) + nl + nl;
}

void AddEvent(std::string& t, const char* nl, int k, const EventInfo& r)
{
    t += Dec("%d. ", k) + Text(r.name) + nl;
    t += Hex("   ID: 0x%X", r.id) + nl;
    t += "   参数: " + LoadedPlugin::TypeName(r.argType) + nl;
    t += "   说明: " + Text(r.description) + nl + nl;
}

void AddEnum(std::string& t, const char* nl, int k, const EnumInfo& r)
{
    t += Dec("%d. ", k) + Text(r.header.name) + nl;
    t += Hex("   Type ID: 0x%X", r.header.id) + nl;
    t += std::string("   Enum define:") + nl + nl;
    const int items = r.header.count < PLUG_ENUM_ITEMS_MAX ? r.header.count : PLUG_ENUM_ITEMS_MAX;
    for (int i = 0; i < items; ++i)
    {
        const EnumItem& item = r.items[i];
        t += "\t" + Text(item.name) + Hex("\t\t0x%X", static_cast<uint32_t>(item.value)) + nl;
        t += "\t\t" + Text(item.description) + nl + nl;
    }
    t += "   说明: " + Text(r.header.description) + nl + nl;
}

} // namespace

std::string LoadedPlugin::TypeName(unsigned code)
{
    static const char* const kNames[16] = {
        "char", "unsigned char", "short", "unsigned short", "int", "unsigned int", "float", "__int64", "double",
    };
    const char* base = kNames[code & PT_BASEMASK];
    std::string name = base ? base : "";
    if (code & PT_PTR)
        name += "*";
    return name;
}

void LoadedPlugin::BuildReport(std::string& t, const char* nl) const
{
    if (!nl)
        nl = "";
    t += std::string("一. 插件DLL") + nl + "\t" + Text(path) + nl + nl;

    t += std::string("二. 插件信息") + nl;
    t += "\t对 象 名: " + Text(info.objectName) + nl;
    t += "\t插 件 名: " + Text(info.plugName) + nl;
    t += Hex("\t插件版本: %04X", static_cast<uint32_t>(info.version)) + nl;
    t += Hex("\t规范版本: %04X", static_cast<uint32_t>(info.specVersion)) + nl;
    t += Dec("\t接 口 数: %d", interfaces ? info.interfaceCount : 0) + nl;
    t += Dec("\t事 件 数: %d", events ? info.eventCount : 0) + nl;
    t += Dec("\t枚举类型: %d", enums ? info.enumCount : 0) + nl;
    t += "\t开 发 商: " + Text(info.developer) + nl;
    t += "\t插件说明: " + Text(info.description) + nl;
    t += "\t版权信息: " + Text(info.copyright) + nl + nl;

    t += std::string("三. 接口信息") + nl;
    if (!interfaces || info.interfaceCount == 0)
        t += std::string("无") + nl + nl;
    else
        for (int k = 0; k < info.interfaceCount; ++k)
            AddInterface(t, nl, k + 1, interfaces[k]);

    t += std::string("四. 事件信息") + nl;
    if (!events || info.eventCount == 0)
        t += std::string("无") + nl + nl;
    else
        for (int k = 0; k < info.eventCount; ++k)
            AddEvent(t, nl, k + 1, events[k]);

    t += std::string("五. 枚举类型") + nl;
    if (!enums || info.enumCount == 0)
        t += std::string("无") + nl + nl;
    else
        for (int k = 0; k < info.enumCount; ++k)
            AddEnum(t, nl, k + 1, enums[k]);

    t += "注:本文本信息由modpeek工具自动提取。";
}

bool ModpeekSaveReport(const char* file, const std::string& text)
{
    if (!file || !*file)
        return false;
    FILE* f = fopen(file, "wt");
    if (!f)
        return false;
    const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = fclose(f) == 0;
    return written && closed;
}
