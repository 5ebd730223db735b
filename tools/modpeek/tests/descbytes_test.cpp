// Every byte that each chart plug-in writes into the caller's records, and
// each byte that it leaves alone: engines and modpeek built elsewhere read
// these records, so a rebuilt plug-in must publish them unchanged.
#include "plugexports.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <vector>

namespace
{

// More records of each kind than any plug-in publishes: the records behind
// the published ones must stay as the caller filled them.
const int kRecords = 12;
const unsigned char kFill = 0xCD;

uint64_t Fnv1a(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

template <class R> uint64_t RecordsHash(int (*ZPI_CALL get)(R*, int), int* count)
{
    std::vector<R> records(kRecords);
    memset(records.data(), kFill, records.size() * sizeof(R));
    *count = get(records.data(), kRecords);
    return Fnv1a(records.data(), records.size() * sizeof(R));
}

struct DescCase
{
    const char* dll;
    int interfaces, events, enums;
    uint64_t info, interfaceBytes, eventBytes, enumBytes;
};

// Twelve records left as filled: interface and enumeration records are the
// same size, event records smaller.
const uint64_t kUntouchedRecords = 0x17f76f333029a325;
const uint64_t kUntouchedEvents = 0x4f02f49533225f25;

const DescCase kCases[] = {
    {"qn_testplug.dll", 3, 1, 1, 0x3e857373b84c8e64, 0x2d92808eb1059241, 0xc4d27ba06c958bff, 0xc5bb25d6c71f3397},
    {"qn_testplug_dlg.dll", 3, 1, 1, 0xd603263b00f7263f, 0x2d92808eb1059241, 0xc4d27ba06c958bff, 0xc5bb25d6c71f3397},
    {"qn_trend.dll", 3, 0, 0, 0x3b3f3b7ad06b3fa8, 0x6b5d12015228ddb1, kUntouchedEvents, kUntouchedRecords},
    {"qn_xyplot.dll", 8, 1, 1, 0xc1cb71182d32b465, 0x3d37ca1ba5269a43, 0xf80f4d38e012f6e3, 0xdca73af7d2b008f1},
    {"qn_bar_r.dll", 0, 0, 0, 0x1f3031ef8332360e, kUntouchedRecords, kUntouchedEvents, kUntouchedRecords},
    {"qn_pie_r.dll", 0, 0, 0, 0xf589e803f25c64ac, kUntouchedRecords, kUntouchedEvents, kUntouchedRecords},
};

} // namespace

TEST(PlugDescription, EveryPlugInPublishesItsRecordsByteForByte)
{
    for (const DescCase& c : kCases)
    {
        SCOPED_TRACE(c.dll);
        HMODULE module = ::LoadLibraryA(BesideTest(c.dll).c_str());
        ASSERT_NE(nullptr, module);
        PlugExports x;
        ASSERT_TRUE(PlugBindExports(module, &x));

        PlugInfo info;
        memset(&info, kFill, sizeof info);
        x.getPlugInfo(&info);
        EXPECT_EQ(c.interfaces, info.interfaceCount);
        EXPECT_EQ(c.events, info.eventCount);
        EXPECT_EQ(c.enums, info.enumCount);

        int interfaces = -1, events = -1, enums = -1;
        const uint64_t seen[4] = {Fnv1a(&info, sizeof info), RecordsHash(x.getInterfaceInfos, &interfaces),
                                  RecordsHash(x.getEventInfos, &events), RecordsHash(x.getEnumInfos, &enums)};
        EXPECT_EQ(c.interfaces, interfaces);
        EXPECT_EQ(c.events, events);
        EXPECT_EQ(c.enums, enums);
        const uint64_t pinned[4] = {c.info, c.interfaceBytes, c.eventBytes, c.enumBytes};
        const char* const kKinds[4] = {"information", "interface", "event", "enumeration"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pinned[k], seen[k]) << kKinds[k] << " records: 0x" << std::hex << seen[k];
        ::FreeLibrary(module);
    }
}
