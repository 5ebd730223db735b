// What both builds publish through their exports, modpeek's report of them,
// and load and free cycles of each build with its window at work.
#include "loadedplugin.h"
#include "plugexports.h"
#include "testbitmap.h"
#include "testengine.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <vector>

namespace
{

// The strings a build must publish, compared byte for byte. The developer field is one space for
// the bar and two for the pie, so the blanks matter.
struct InfoCase
{
    const char* dll;
    const char* name;
    const char* developer;
    const char* description;
};

// The order matters: the cycle test at the end pairs these entries by index with its own list of
// window classes.
const InfoCase kCases[] = {
    {"qn_bar_r.dll", "qni_bar_r_4.0", " ", "Quenor 棒图插件"},
    {"qn_pie_r.dll", "qni_pie_r_4.0", "  ", "Quenor饼图插件"},
};

} // namespace

TEST(BarInfo, PlugInfoBytesAndNothingElsePublished)
{
    for (const InfoCase& c : kCases)
    {
        HMODULE module = ::LoadLibraryA(qntest::BesideTestProgram(c.dll).c_str());
        ASSERT_TRUE(module) << c.dll;
        PlugExports x;
        ASSERT_TRUE(PlugBindExports(module, &x)) << c.dll;
        unsigned char challenge[32];
        // Gives 1, 8, 15 and so on up to 218, which fits a byte without wrapping, so all 32 values
        // differ.
        for (int i = 0; i < 32; ++i)
            challenge[i] = static_cast<unsigned char>(i * 7 + 1);
        EXPECT_TRUE(PlugHandshakeCheck(x.checkPlugIn, challenge)) << c.dll;

        PlugInfo info;
        // Filled with a pattern first, so a byte the export leaves unwritten stays 0xAB and
        // differs from the zeroed expectation.
        memset(&info, 0xAB, sizeof info);
        x.getPlugInfo(&info);
        PlugInfo expected;
        // The whole structure is compared with memcmp, so the bytes after each string's terminator
        // must be zero as well.
        memset(&expected, 0, sizeof expected);
        expected.version = 0x400;
        expected.specVersion = 0x400;
        strcpy(expected.objectName, c.name);
        strcpy(expected.plugName, c.name);
        strcpy(expected.developer, c.developer);
        strcpy(expected.description, c.description);
        memcpy(expected.copyright, info.copyright, sizeof info.copyright);
        EXPECT_EQ(0, memcmp(&expected, &info, sizeof info)) << c.dll;
        EXPECT_GT(strlen(info.copyright), 0u);

        // The three counting exports return 0 and write nothing.
        static InterfaceInfo interfaces[2];
        static EventInfo events[2];
        static EnumInfo enums[2];
        // A write of any other value into the records breaks this pattern and is found by the byte
        // loop below.
        memset(interfaces, 0xCD, sizeof interfaces);
        memset(events, 0xCD, sizeof events);
        memset(enums, 0xCD, sizeof enums);
        // Asks with no room, room for one and room for two, the last being the full size of the
        // arrays.
        for (int n : {0, 1, 2})
        {
            EXPECT_EQ(0, x.getInterfaceInfos(interfaces, n));
            EXPECT_EQ(0, x.getEventInfos(events, n));
            EXPECT_EQ(0, x.getEnumInfos(enums, n));
        }
        const unsigned char* bytes[] = {reinterpret_cast<unsigned char*>(interfaces),
                                        reinterpret_cast<unsigned char*>(events),
                                        reinterpret_cast<unsigned char*>(enums)};
        const size_t sizes[] = {sizeof interfaces, sizeof events, sizeof enums};
        for (int k = 0; k < 3; ++k)
            for (size_t i = 0; i < sizes[k]; ++i)
                ASSERT_EQ(0xCD, bytes[k][i]) << c.dll << " record kind " << k;
        ::FreeLibrary(module);
    }
}

TEST(BarInfo, ModpeekReportsBothBuilds)
{
    for (const InfoCase& c : kCases)
    {
        std::string text;
        LoadedPlugin plugin;
        ASSERT_EQ(0, plugin.LoadAndReport(qntest::BesideTestProgram(c.dll).c_str(), text)) << c.dll;
        EXPECT_NE(std::string::npos, text.find(c.name)) << text;
        EXPECT_NE(std::string::npos, text.find(c.description)) << text;
        // Named after the published name, so the two builds' reports do not overwrite each other.
        std::string file = qntest::BesideTestProgram((std::string(c.name) + "_modpeek.txt").c_str());
        ASSERT_TRUE(ModpeekSaveReport(file.c_str(), text));
        // The saved report goes into the test's output.
        printf("---- modpeek report of %s (%s)\n%s\n", c.dll, file.c_str(), text.c_str());
    }
}

namespace
{
// Counts the free slots by taking every one until TlsAlloc runs out, then gives them all back. The
// process has no free slot in between, so nothing else may need one during the count.
int FreeTlsSlots()
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = ::TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (DWORD slot : taken)
        ::TlsFree(slot);
    return static_cast<int>(taken.size());
}
} // namespace

// The engine loads and frees a plug-in with every picture: a cycle with the
// window at work (configuration, tick, paint) gives back every TLS slot.
void Cycle(const char* dll, const char* cls)
{
    qntest::CTestEngine engine;
    ASSERT_TRUE(engine.Open(dll, cls)) << dll;
    engine.AddTag("A", TT_FLOAT64, 5);
    // A header and one record, 320 bytes, all zero except for the name. The zeros also end the
    // one-letter name copied in without its terminator, which matches the tag added above.
    std::vector<char> config(64 + 256, 0);
    memcpy(&config[64], "A", 1);
    engine.LoadConfig(config.data(), static_cast<int>(config.size()));
    ::SendMessageA(engine.Chart(), WM_TIMER, 1, 0);
    qntest::CTestBitmap bmp(400, 300);
    bmp.PaintWindow(engine.Chart());
}

// Compares the number of free slots before and after 100 cycles. A single slot lost per cycle
// would lower the count by 100.
TEST(BarInfo, LoadAndFreeCyclesWithTheWindowAtWorkKeepNoSlot)
{
    const char* classes[] = {"qni_bar_r_4.0", "qni_pie_r_4.0"};
    for (int k = 0; k < 2; ++k)
    {
        const char* dll = kCases[k].dll;
        // This first cycle is left out of the measurement, because slots taken once and kept by
        // the process would otherwise look like a loss.
        Cycle(dll, classes[k]); // the test program's own first uses
        const int before = FreeTlsSlots();
        for (int i = 0; i < 100; ++i)
            Cycle(dll, classes[k]);
        // Each Cycle has destroyed its engine on return, so a module still found here would mean a
        // load without its matching free.
        EXPECT_EQ(nullptr, ::GetModuleHandleA(dll)) << "unloaded";
        EXPECT_EQ(before, FreeTlsSlots()) << dll;
    }
}
