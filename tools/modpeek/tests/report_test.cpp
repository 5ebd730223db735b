// The report text built from description records, and its saving.
#include "loadedplugin.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace
{

template <class R> R* Records(int n, unsigned char fill)
{
    R* r = static_cast<R*>(malloc(sizeof(R) * n));
    memset(r, fill, sizeof(R) * n);
    return r;
}

} // namespace

TEST(Report, TypeNames)
{
    struct Case
    {
        unsigned code;
        const char* name;
    };
    const Case kCases[] = {
        {0, "char"},    {1, "unsigned char"},
        {2, "short"},   {3, "unsigned short"},
        {4, "int"},     {5, "unsigned int"},
        {6, "float"},   {7, "__int64"},
        {8, "double"},  {9, ""},
        {15, ""},       {0x10, "char*"},
        {0x14, "int*"}, {0x15, "unsigned int*"},
        {0x1B, "*"},    {0x28, "double"},
        {0xFFFF, "*"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.name, LoadedPlugin::TypeName(c.code)) << c.code;
}

TEST(Report, PlugInWithNothingPublished)
{
    LoadedPlugin lp;
    strcpy(lp.path, "C:\\p\\x.dll");
    lp.info.version = 0x0404;
    lp.info.specVersion = 0x0400;
    strcpy(lp.info.objectName, "qn_x_4.0");
    strcpy(lp.info.plugName, "x");
    std::string text = "kept:";
    lp.BuildReport(text, "|");
    EXPECT_EQ("kept:"
              "一. 插件DLL|\tC:\\p\\x.dll||"
              "二. 插件信息|\t对 象 名: qn_x_4.0|\t插 件 名: x|\t插件版本: 0404|\t规范版本: 0400|"
              "\t接 口 数: 0|\t事 件 数: 0|\t枚举类型: 0|\t开 发 商: |\t插件说明: |\t版权信息: ||"
              "三. 接口信息|无||四. 事件信息|无||五. 枚举类型|无||"
              "注:本文本信息由modpeek工具自动提取。",
              text);
}

// A plug-in that fills every byte of its records, terminating zeros
// included, and claims more entries than a record holds. The report shows
// each text whole up to its array's end and no byte beyond it.
TEST(Report, TextsAndCountsAreBoundedByTheRecords)
{
    LoadedPlugin lp;
    memset(&lp.info, 'U', sizeof lp.info);
    memset(lp.info.objectName, 'O', sizeof lp.info.objectName);
    memset(lp.info.copyright, 'R', sizeof lp.info.copyright);
    lp.info.interfaceCount = 1;
    lp.info.eventCount = 1;
    lp.info.enumCount = 1;
    lp.interfaces = Records<InterfaceInfo>(1, 'I');
    lp.interfaces[0].header.count = 200;
    lp.interfaces[0].header.id = 0x105;
    lp.interfaces[0].ret.type = PT_INT;
    for (ParamInfo& p : lp.interfaces[0].params)
        p.type = PT_INT;
    lp.interfaces[0].params[PLUG_IFACE_PARAMS_MAX - 1].name[0] = 'L'; // the last one the record holds
    lp.events = Records<EventInfo>(1, 'E');
    lp.enums = Records<EnumInfo>(1, 'N');
    lp.enums[0].header.count = 0xFFFF;
    for (EnumItem& item : lp.enums[0].items)
        item.value = 5;

    std::string text;
    lp.BuildReport(text, "\n");

    EXPECT_NE(std::string::npos, text.find("\t对 象 名: " + std::string(32, 'O') + "\n"));
    EXPECT_NE(std::string::npos, text.find("\t版权信息: " + std::string(128, 'R') + "\n\n"));
    EXPECT_EQ(std::string::npos, text.find("OU"));
    EXPECT_EQ(std::string::npos, text.find("RU"));

    const std::string name(32, 'I'), desc(200, 'I');
    EXPECT_NE(std::string::npos, text.find("1. int " + name + "(int " + name + ",int " + name));
    EXPECT_NE(std::string::npos, text.find(",int L" + std::string(31, 'I') + ")\n")) << "30 parameters, then )";
    EXPECT_EQ(std::string::npos, text.find(std::string(201, 'I')));
    size_t params = 0;
    for (size_t at = 0; (at = text.find("\t" + name + " : " + desc + "\n", at)) != std::string::npos; ++at)
        ++params;
    EXPECT_EQ(size_t(PLUG_IFACE_PARAMS_MAX - 1), params) << "plus the one whose name starts with L";
    EXPECT_NE(std::string::npos, text.find("   参数: \n")) << "\"无\" only for an entry count of 1";

    size_t items = 0;
    for (size_t at = 0; (at = text.find("\t\t0x5\n", at)) != std::string::npos; ++at)
        ++items;
    EXPECT_EQ(size_t(PLUG_ENUM_ITEMS_MAX), items);
    EXPECT_EQ(std::string::npos, text.find(std::string(201, 'N')));
    EXPECT_EQ(std::string::npos, text.find(std::string(201, 'E')));
}

TEST(Report, EntryCountOfOneMeansNoParameters)
{
    LoadedPlugin lp;
    lp.info.interfaceCount = 1;
    lp.interfaces = Records<InterfaceInfo>(1, 0);
    FillInfoEntry(&lp.interfaces[0].header, 0xA, "Reset", "d");
    FillInfoEntry(&lp.interfaces[0].ret, PT_INT, nullptr, "r");
    lp.interfaces[0].header.count = 1;
    std::string text;
    lp.BuildReport(text, "\n");
    EXPECT_NE(std::string::npos, text.find("三. 接口信息\n1. int Reset()\n   ID: 0xA\n   参数: 无\n   返回值: \n"
                                           "\tint : r\n   说明: d\n\n四."));
}

TEST(Report, SavedFileHoldsTheTextWithPlatformLineEnds)
{
    const std::string file = ::testing::TempDir() + "modpeek_report_test.txt";
    ASSERT_TRUE(ModpeekSaveReport(file.c_str(), "一\n\tb\n"));
#ifdef _WIN32
    EXPECT_EQ("一\r\n\tb\r\n", ReadFile(file));
#else
    EXPECT_EQ("一\n\tb\n", ReadFile(file));
#endif
    ASSERT_TRUE(ModpeekSaveReport(file.c_str(), ""));
    EXPECT_EQ("", ReadFile(file)) << "saving before any report writes an empty file";
    remove(file.c_str());
}

TEST(Report, SaveFailureIsReported)
{
    const std::string missing = ::testing::TempDir() + "no_such_folder_modpeek/x.txt";
    EXPECT_FALSE(ModpeekSaveReport(missing.c_str(), "x"));
    EXPECT_FALSE(ModpeekSaveReport(::testing::TempDir().c_str(), "x")) << "a folder";
    EXPECT_FALSE(ModpeekSaveReport("", "x"));
    EXPECT_FALSE(ModpeekSaveReport(nullptr, "x"));
}

TEST(Challenge, DerivedFromTheTime)
{
    unsigned char a[PLUG_HANDSHAKE_SIZE], b[PLUG_HANDSHAKE_SIZE], c[PLUG_HANDSHAKE_SIZE];
    ModpeekChallenge(1767139200, a);
    ModpeekChallenge(1767139200, b);
    ModpeekChallenge(1767139201, c);
    EXPECT_EQ(0, memcmp(a, b, sizeof a));
    int same = 0;
    for (int i = 0; i < PLUG_HANDSHAKE_SIZE; ++i)
        same += a[i] == c[i];
    EXPECT_LT(same, 8) << "the next second gives an unrelated challenge";
}
