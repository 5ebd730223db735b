// modpeek's view of qn_trend.dll: the report it shows, saved beside the test
// program (build/win32/bin/trend_modpeek_report.txt) and printed into the
// test's log for a person to read.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include "loadedplugin.h"
#include "testengine.h"

namespace
{

TEST(TrendModpeek, ReportOfThePlugIn)
{
    LoadedPlugin plugin;
    std::string text;
    ASSERT_EQ(0, plugin.LoadAndReport(qntest::BesideTestProgram("qn_trend.dll").c_str(), text)) << text;
    // What the trend publishes, line by line in the report's order: the
    // plug-in's information, its three interfaces with their parameters and
    // results, no events and no enumerations.
    const char* const kLines[] = {
        "\t对 象 名: qn_trend_4.0\n",
        "\t插 件 名: qn_trend_4\n",
        "\t插件版本: 0404\n",
        "\t规范版本: 0400\n",
        "\t接 口 数: 3\n",
        "\t事 件 数: 0\n",
        "\t枚举类型: 0\n",
        "\t插件说明: Quenor trend插件\n",
        "1. int AddTag(char* stagname,char* sdes,char* sunit,char* sdatatype,char* supval,char* sdnval,"
        "unsigned int dwcolor,int bAutoy,int bZby)\n   ID: 0x0\n",
        "\tsdatatype : 数据类型digital,int32,float32,int64,float64,string\n",
        "\tbZby : 独立Y坐标\n",
        "\tint : 返回true表示成功,false表示标签满失败\n   说明: 添加标签\n",
        "2. int DelTag(char* stagname)\n   ID: 0x1\n",
        "\tstagname : 标签名,为0结束的字符串\n",
        "\tint : 返回true表示成功,false表示失败\n   说明: 删除标签\n",
        "3. int DelAllTag()\n   ID: 0x2\n   参数: 无\n",
        "   说明: 删除全部标签\n",
        "四. 事件信息\n无\n",
        "五. 枚举类型\n无\n",
    };
    size_t at = 0;
    for (const char* line : kLines)
    {
        const size_t found = text.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing or out of order: " << line;
        if (found != std::string::npos)
            at = found + 1;
    }
    EXPECT_EQ(std::string::npos, text.find("4. ")) << "a fourth interface";
    const std::string file = qntest::BesideTestProgram("trend_modpeek_report.txt");
    EXPECT_TRUE(ModpeekSaveReport(file.c_str(), text));
    printf("---- modpeek report of qn_trend.dll (%s)\n%s\n", file.c_str(), text.c_str());
}

} // namespace
