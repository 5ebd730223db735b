// What differs between the bar build (qn_bar_r) and the pie build (qn_pie_r)
// of the one code base; QN_PIE selects the pie.
#pragma once

#include <stdint.h>

struct BarVariant
{
    bool pie;
    const char* objectName; // also the window class name
    const char* developer;
    const char* description;
    uint32_t magic; // of the exported configuration file
    const char* importTitle;
    const char* importFilter;
    const char* exportTitle;
    const char* exportFilter;
    const char* exportExt;
    int nameExtra;    // the legend's "(i)" widens each name box
    int controlCount; // the strip's controls, in the table's order
};

#ifdef QN_PIE
constexpr BarVariant kVariant = {true,
                                 "qni_pie_r_4.0",
                                 "  ",
                                 "Quenor饼图插件",
                                 0xFA101593u,
                                 "导入实时饼图插件配置文件",
                                 "实时棒图插件配置文件(*.zpr)|*.zpr||",
                                 "导出实时饼图插件配置文件",
                                 "zbr(实时饼棒图插件配置)文件(*.zpr)|*.zpr||",
                                 ".zpr",
                                 21,
                                 4};
#else
constexpr BarVariant kVariant = {false,
                                 "qni_bar_r_4.0",
                                 " ",
                                 "Quenor 棒图插件",
                                 0xFA101492u,
                                 "导入实时棒图插件配置文件",
                                 "实时棒图插件配置文件(*.zbr)|*.zbr||",
                                 "导出实时棒图插件配置文件",
                                 "zbr(实时棒图插件配置)文件(*.zbr)|*.zbr||",
                                 ".zbr",
                                 0,
                                 6};
#endif
