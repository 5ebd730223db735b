// modpeek's loader under Wine: the test plug-in's report byte for byte,
// refusals of libraries that are not plug-ins, the challenge's clock, saving.
#include "loadedplugin.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>

namespace
{

int64_t g_now = 1767139200;
int64_t TestClock()
{
    return g_now;
}

class Loader : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ModpeekSetClock(TestClock);
    }
    void TearDown() override
    {
        ModpeekSetClock(nullptr);
    }
};

// The report of the test plug-in as the tool defines it, for a given path.
std::string ExpectedTestPlugReport(const std::string& path)
{
    return "一. 插件DLL\n"
           "\t" +
           path +
           "\n"
           "\n"
           "二. 插件信息\n"
           "\t对 象 名: qn_testplug_4.0\n"
           "\t插 件 名: 测试插件\n"
           "\t插件版本: 0401\n"
           "\t规范版本: 0400\n"
           "\t接 口 数: 3\n"
           "\t事 件 数: 1\n"
           "\t枚举类型: 1\n"
           "\t开 发 商: Quenor\n"
           "\t插件说明: 框架和modpeek的测试插件\n"
           "\t版权信息: (C) Quenor\n"
           "\n"
           "三. 接口信息\n"
           "1. int AddTag(char* stagname,char* sdes)\n"
           "   ID: 0x101\n"
           "   参数: \n"
           "\tstagname : 变量名\n"
           "\tsdes : 变量说明\n"
           "   返回值: \n"
           "\tint : 成功返回0\n"
           "   说明: 添加一个变量\n"
           "\n"
           "2. int Clear()\n"
           "   ID: 0x102\n"
           "   参数: 无\n"
           "   返回值: \n"
           "\tint : 总是0\n"
           "   说明: 清除全部数据\n"
           "\n"
           "3. int SetRange(double fmin,double fmax,unsigned int* pcolor)\n"
           "   ID: 0x1A3\n"
           "   参数: \n"
           "\tfmin : 下限\n"
           "\tfmax : 上限\n"
           "\tpcolor : 颜色\n"
           "   返回值: \n"
           "\tint : 成功返回0\n"
           "   说明: 设置量程和颜色\n"
           "\n"
           "四. 事件信息\n"
           "1. MOUSEMOVE\n"
           "   ID: 0x201\n"
           "   参数: int\n"
           "   说明: 鼠标移动\n"
           "\n"
           "五. 枚举类型\n"
           "1. LineStyle\n"
           "   Type ID: 0x301\n"
           "   Enum define:\n"
           "\n"
           "\tSOLID\t\t0x0\n"
           "\t\t实线\n"
           "\n"
           "\tDASH\t\t0x10\n"
           "\t\t虚线\n"
           "\n"
           "   说明: 曲线线型\n"
           "\n"
           "注:本文本信息由modpeek工具自动提取。";
}

} // namespace

TEST_F(Loader, ReportOfTheTestPlugInIsTheDefinedText)
{
    const std::string path = BesideTest("qn_testplug.dll");
    LoadedPlugin lp;
    std::string text = "previous report";
    ASSERT_EQ(MODPEEK_OK, lp.LoadAndReport(path.c_str(), text));
    EXPECT_NE(nullptr, lp.module);
    EXPECT_EQ(ExpectedTestPlugReport(path), text);
    // The texts are GBK in the binary: "一" is D2 BB.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ("\xD2\xBB", text.substr(0, 2));
}

TEST_F(Loader, LibrariesThatAreNotPlugInsAreRefused)
{
    char system[MAX_PATH];
    ::GetSystemDirectoryA(system, MAX_PATH);
    const std::string notDll = ::testing::TempDir() + "modpeek_not_a_library.dll";
    FILE* f = fopen(notDll.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("not a library", f);
    fclose(f);

    struct Case
    {
        std::string path;
        int result;
    };
    const Case kCases[] = {
        {BesideTest("qn_fake_noenum.dll"), MODPEEK_NOPLUGIN},   // lacks one export
        {BesideTest("qn_fake_badshake.dll"), MODPEEK_NOPLUGIN}, // one byte of the answer differs
        {std::string(system) + "\\kernel32.dll", MODPEEK_NOPLUGIN}, {notDll, MODPEEK_NOLOAD},
        {BesideTest("no_such_plugin.dll"), MODPEEK_NOLOAD},         {"", MODPEEK_NOLOAD},
    };
    const std::string good = BesideTest("qn_testplug.dll");
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.path);
        LoadedPlugin lp;
        std::string text;
        ASSERT_EQ(MODPEEK_OK, lp.Load(good.c_str()));
        EXPECT_EQ(c.result, lp.LoadAndReport(c.path.c_str(), text));
        EXPECT_EQ(c.path + "\n" + ModpeekLoadErrorText(c.result), text);
        EXPECT_EQ(nullptr, lp.module);
        EXPECT_EQ(nullptr, lp.interfaces) << "the previous plug-in is released first";
        EXPECT_EQ(nullptr, ::GetModuleHandleA(good.c_str()));
    }
    EXPECT_STREQ("错误: 加载插件失败!", ModpeekLoadErrorText(MODPEEK_NOLOAD));
    EXPECT_STREQ("错误: 不是Quenor插件!", ModpeekLoadErrorText(MODPEEK_NOPLUGIN));
    EXPECT_STREQ("错误: 内存错误!", ModpeekLoadErrorText(MODPEEK_NOMEMORY));
    remove(notDll.c_str());
}

// The same file named through ".\" segments, padded to a given length.
static std::string PaddedPath(size_t length)
{
    const std::string path = BesideTest("qn_testplug.dll");
    const size_t cut = path.find_last_of('\\') + 1;
    std::string padded = path.substr(0, cut);
    while (padded.size() + 2 <= length - (path.size() - cut))
        padded += ".\\";
    if (padded.size() + (path.size() - cut) < length)
        padded += "\\";
    return padded + path.substr(cut);
}

TEST_F(Loader, PathLongerThanItsBufferIsRefusedNotCut)
{
    const std::string fits = PaddedPath(MODPEEK_PATH_MAX - 1);
    const std::string tooLong = PaddedPath(MODPEEK_PATH_MAX);
    ASSERT_EQ(size_t(MODPEEK_PATH_MAX - 1), fits.size());
    ASSERT_EQ(size_t(MODPEEK_PATH_MAX), tooLong.size());

    LoadedPlugin lp;
    std::string text;
    EXPECT_EQ(MODPEEK_OK, lp.LoadAndReport(fits.c_str(), text));
    EXPECT_NE(std::string::npos, text.find("\t" + fits + "\n\n二"));
    EXPECT_EQ(MODPEEK_NOLOAD, lp.LoadAndReport(tooLong.c_str(), text));
    EXPECT_EQ(tooLong + "\n错误: 加载插件失败!", text);
    EXPECT_EQ(nullptr, lp.module);
}

TEST_F(Loader, HandshakeChallengeComesFromTheClock)
{
    const std::string path = BesideTest("qn_fake_plain.dll");
    typedef void(__stdcall * LastChallenge)(unsigned char*);
    for (int64_t now : {int64_t(1767139200), int64_t(1767139201), int64_t(0)})
    {
        g_now = now;
        LoadedPlugin lp;
        ASSERT_EQ(MODPEEK_OK, lp.Load(path.c_str()));
        LastChallenge last = reinterpret_cast<LastChallenge>(
            reinterpret_cast<void (*)()>(::GetProcAddress(lp.module, "FakeLastChallenge")));
        ASSERT_NE(nullptr, last);
        unsigned char seen[PLUG_HANDSHAKE_SIZE], expected[PLUG_HANDSHAKE_SIZE];
        last(seen);
        ModpeekChallenge(now, expected);
        EXPECT_EQ(0, memcmp(expected, seen, sizeof seen)) << now;
    }
}

TEST_F(Loader, CountsAreThoseTheExportsReturnedWithinWhatWasAllocated)
{
    const std::string path = BesideTest("qn_fake_liar.dll");
    LoadedPlugin lp;
    std::string text;
    ASSERT_EQ(MODPEEK_OK, lp.LoadAndReport(path.c_str(), text));
    EXPECT_EQ(2, lp.info.interfaceCount) << "claims 1000 after filling 2";
    EXPECT_EQ(0, lp.info.eventCount) << "answered -5";
    EXPECT_EQ(1, lp.info.enumCount);
    EXPECT_NE(std::string::npos, text.find("\t接 口 数: 2\n\t事 件 数: 0\n\t枚举类型: 1\n"));
    EXPECT_NE(std::string::npos, text.find("四. 事件信息\n无\n\n"));
    EXPECT_NE(std::string::npos, text.find("\t对 象 名: " + std::string(32, 'O') + "\n"));
    EXPECT_NE(std::string::npos, text.find("2. int " + std::string(32, 'N') + "(char* "));
}

TEST_F(Loader, SavedReportIsTheTextWithCrLf)
{
    const std::string path = BesideTest("qn_testplug.dll");
    LoadedPlugin lp;
    std::string text;
    ASSERT_EQ(MODPEEK_OK, lp.LoadAndReport(path.c_str(), text));
    const std::string file = ::testing::TempDir() + "modpeek_saved.txt";
    ASSERT_TRUE(ModpeekSaveReport(file.c_str(), text));
    std::string crlf;
    for (char c : ExpectedTestPlugReport(path))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(crlf, ReadFile(file));
    remove(file.c_str());
}
