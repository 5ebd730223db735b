// The frame's five exports as a loader sees them, through the test plug-in
// loaded by path.
#include "plugexports.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace
{

std::string BesideTest(const char* file)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

class CModule
{
  public:
    explicit CModule(const std::string& path) : m_h(::LoadLibraryA(path.c_str()))
    {
    }
    ~CModule()
    {
        if (m_h)
            ::FreeLibrary(m_h);
    }
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    HMODULE Get() const
    {
        return m_h;
    }

  private:
    HMODULE m_h;
};

class Exports : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_lib.Get());
        ASSERT_TRUE(PlugBindExports(m_lib.Get(), &m_zpi));
    }
    CModule m_lib{BesideTest("qn_testplug.dll")};
    PlugExports m_zpi;
};

} // namespace

TEST_F(Exports, HandshakeReturns32WhateverTheBufferHolds)
{
    const unsigned char kFills[] = {0x00, 0xFF, 0x5A};
    for (unsigned char fill : kFills)
    {
        unsigned char block[PLUG_HANDSHAKE_SIZE];
        memset(block, fill, sizeof block);
        block[3] = 0x11;
        unsigned char expected[PLUG_HANDSHAKE_SIZE];
        memcpy(expected, block, sizeof block);
        PlugHandshake(expected);
        EXPECT_EQ(32, m_zpi.checkPlugIn(block));
        EXPECT_EQ(0, memcmp(expected, block, sizeof block)) << int(fill);

        PlugHandshake(expected);
        EXPECT_EQ(32, m_zpi.checkPlugIn(block));
        EXPECT_EQ(0, memcmp(expected, block, sizeof block)) << "twice is the rule applied twice";
    }
}

TEST_F(Exports, PlugInfoComesFromTheHook)
{
    PlugInfo info = {};
    m_zpi.getPlugInfo(&info);
    EXPECT_EQ(0x0401, info.version);
    EXPECT_EQ(0x0400, info.specVersion);
    EXPECT_EQ(3, info.interfaceCount);
    EXPECT_EQ(1, info.eventCount);
    EXPECT_EQ(1, info.enumCount);
    EXPECT_STREQ("qn_testplug_4.0", info.objectName);
    EXPECT_STREQ("\xB2\xE2\xCA\xD4\xB2\xE5\xBC\xFE", info.plugName) << "GBK of the plug-in's name";
}

namespace
{

// One counting export driven with n records filled with a marker, so that
// every byte it writes outside what it should is seen.
template <class R, class F> void CheckCounting(F exportFn, int published, const char* what)
{
    const int kNs[] = {published + 2, published, published - 1, 0, -1};
    for (int n : kNs)
    {
        const int slots = 4 + (n > 0 ? n : 0);
        std::vector<R> records(slots);
        memset(records.data(), 0xCD, sizeof(R) * slots);
        const int expected = n <= 0 ? 0 : (n < published ? n : published);
        EXPECT_EQ(expected, exportFn(records.data(), n)) << what << " n=" << n;
        for (int i = 0; i < slots; ++i)
        {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(&records[i]);
            bool untouched = true;
            for (size_t k = 0; k < sizeof(R); ++k)
                untouched = untouched && b[k] == 0xCD;
            EXPECT_EQ(i >= expected, untouched) << what << " n=" << n << " record " << i;
        }
    }
}

} // namespace

TEST_F(Exports, CountingExportsFillAtMostNAndReturnHowMany)
{
    CheckCounting<InterfaceInfo>(m_zpi.getInterfaceInfos, 3, "interfaces");
    CheckCounting<EventInfo>(m_zpi.getEventInfos, 1, "events");
    CheckCounting<EnumInfo>(m_zpi.getEnumInfos, 1, "enumerations");
}

TEST_F(Exports, RecordsHoldWhatTheHooksBuilt)
{
    InterfaceInfo ifs[3] = {};
    ASSERT_EQ(3, m_zpi.getInterfaceInfos(ifs, 3));
    EXPECT_EQ(0x101, ifs[0].header.id);
    EXPECT_EQ(3, ifs[0].header.count);
    EXPECT_STREQ("AddTag", ifs[0].header.name);
    EXPECT_EQ(PT_INT, ifs[0].ret.type);
    EXPECT_EQ(PT_CHAR | PT_PTR, ifs[0].params[1].type);
    EXPECT_STREQ("sdes", ifs[0].params[1].name);
    EXPECT_EQ(1, ifs[1].header.count);

    EnumInfo en = {};
    ASSERT_EQ(1, m_zpi.getEnumInfos(&en, 1));
    EXPECT_EQ(0x301, en.header.id);
    EXPECT_EQ(2, en.header.count);
    EXPECT_EQ(0x10, en.items[1].value);
    EXPECT_STREQ("DASH", en.items[1].name);
}

TEST(ExportBinding, LibraryWithoutOneExportIsNotAPlugIn)
{
    CModule lib(BesideTest("qn_fake_noenum.dll"));
    ASSERT_NE(nullptr, lib.Get());
    ASSERT_NE(nullptr, ::GetProcAddress(lib.Get(), "ZPI_GetEventInfos"));
    PlugExports zpi;
    memset(&zpi, 0xCD, sizeof zpi);
    EXPECT_FALSE(PlugBindExports(lib.Get(), &zpi));
    EXPECT_EQ(nullptr, zpi.checkPlugIn) << "none bound when one is missing";
    EXPECT_EQ(nullptr, zpi.getEventInfos);
}

TEST(ExportBinding, ExportsCarryTheirPlainNames)
{
    CModule lib(BesideTest("qn_testplug.dll"));
    ASSERT_NE(nullptr, lib.Get());
    for (const char* name : kPlugExportNames)
        EXPECT_NE(nullptr, ::GetProcAddress(lib.Get(), name)) << name;
    EXPECT_EQ(nullptr, ::GetProcAddress(lib.Get(), "ZPI_CheckPlugIn@4"));
    EXPECT_EQ(nullptr, ::GetProcAddress(lib.Get(), "_ZPI_CheckPlugIn@4"));
}
