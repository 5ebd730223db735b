// What both builds publish through their exports.
#include "plugexports.h"
#include "testengine.h"

#include <gtest/gtest.h>

#include <string.h>

namespace
{

struct InfoCase
{
    const char* dll;
    const char* name;
    const char* developer;
    const char* description;
};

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
        for (int i = 0; i < 32; ++i)
            challenge[i] = static_cast<unsigned char>(i * 7 + 1);
        EXPECT_TRUE(PlugHandshakeCheck(x.checkPlugIn, challenge)) << c.dll;

        PlugInfo info;
        memset(&info, 0xAB, sizeof info);
        x.getPlugInfo(&info);
        PlugInfo expected;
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
        memset(interfaces, 0xCD, sizeof interfaces);
        memset(events, 0xCD, sizeof events);
        memset(enums, 0xCD, sizeof enums);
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
