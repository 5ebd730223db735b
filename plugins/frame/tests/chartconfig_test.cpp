// The configuration block: size, the shared writer, the split on loading,
// the round trip and the type names.
#include "chartconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartitem.h"
#include "taglist.h"

namespace
{

typedef TagList<CTestChartItem> CTestTagList;

ChartHeader TrendHeader()
{
    ChartHeader h;
    // The tests compare the header as 64 raw bytes, so those not set below must have a known value
    // too.
    memset(&h, 0, sizeof h);
    h.background = 0xFFFFFF;
    h.grid = 1;
    h.trend.realTime = 1;
    h.trend.span = 900;
    return h;
}

void Fill(CTestTagList& list, int n)
{
    for (int i = 0; i < n; ++i)
        list.Add(MakeTagRecord(("TAG" + std::to_string(i)).c_str(), 0x10000u * static_cast<uint32_t>(i)));
}

} // namespace

TEST(ChartConfig, SaveNeedsTheWholeSizeAndLeavesASmallBufferAlone)
{
    struct Case
    {
        int tags;
        int capacity;
        int result;
        int length;
    };
    // The size is 64 bytes for the header and 256 for each tag: three tags need 832, and 32 need
    // 8256. A capacity one byte short is refused with 1, and the length keeps its starting -1.
    const Case kCases[] = {
        {0, 64, 0, 64},      {0, 63, 1, -1},    {1, 320, 0, 320},   {1, 319, 1, -1},
        {32, 8256, 0, 8256}, {32, 8255, 1, -1}, {3, 10000, 0, 832}, {3, 0, 1, -1},
    };
    for (const Case& c : kCases)
    {
        CTestTagList list;
        Fill(list, c.tags);
        int size = -1;
        EXPECT_EQ(0, ChartGetConfigSize(list, &size));
        EXPECT_EQ(64 + 256 * c.tags, size);

        // One byte more than the stated capacity serves as a guard, and keeps the storage from
        // being empty at capacity 0.
        std::vector<char> storage(static_cast<size_t>(c.capacity) + 1, '\x77');
        PlugBuffer buffer = {c.capacity, -1, 5, storage.data()};
        EXPECT_EQ(c.result, ChartSaveConfig(TrendHeader(), list, &buffer)) << c.tags << " in " << c.capacity;
        EXPECT_EQ(c.length, buffer.length);
        EXPECT_EQ(c.capacity, buffer.capacity);
        EXPECT_EQ(5, buffer.reserved);
        if (c.result == 0)
        {
            const ChartHeader h = TrendHeader();
            EXPECT_EQ(0, memcmp(&h, storage.data(), 64));
            // A record begins with its name, so the text at 64 + 256 * i is that of tag i.
            for (int i = 0; i < c.tags; ++i)
                EXPECT_EQ("TAG" + std::to_string(i), std::string(storage.data() + 64 + 256 * i));
            EXPECT_EQ('\x77', storage[static_cast<size_t>(c.length)]) << "nothing written past the length";
        }
        else
        {
            // A refused save must not write even a part, so the whole storage still holds the fill
            // byte.
            EXPECT_EQ(std::string(storage.size(), '\x77'), std::string(storage.begin(), storage.end()));
        }
    }
    CTestTagList list;
    EXPECT_EQ(1, ChartSaveConfig(TrendHeader(), list, nullptr));
}

TEST(ChartConfig, SaveLoadSaveGivesTheSameBytes)
{
    CTestTagList list;
    Fill(list, 3);
    // Bytes behind a text's terminator and in the zero tails travel as they are.
    PlugTagRecord odd = MakeTagRecord("ODD");
    // The name ends at byte 3, so these bytes lie behind its terminator. A save that copied texts
    // as strings would lose them, and the final memcmp would show it.
    memcpy(odd.name + 4, "behind", 6);
    memset(odd.zero, 0xE1, sizeof odd.zero);
    odd.hidden = 1;
    list.Add(odd);
    ChartHeader header = TrendHeader();
    // The last of the 48 tail bytes, at offset 63 of the block.
    header.zero[47] = 0x3C;

    std::vector<char> first(8256), second(8256);
    PlugBuffer b1 = {8256, 0, 0, first.data()};
    ASSERT_EQ(0, ChartSaveConfig(header, list, &b1));
    ASSERT_EQ(64 + 4 * 256, b1.length);

    ChartHeader loadedHeader;
    PlugTagRecord records[CHART_MAX_TAGS];
    const int n = ChartParseConfig(b1.data, b1.length, &loadedHeader, records, CHART_MAX_TAGS);
    ASSERT_EQ(4, n);
    CTestTagList loaded;
    loaded.Load(records, n);

    PlugBuffer b2 = {8256, 0, 0, second.data()};
    ASSERT_EQ(0, ChartSaveConfig(loadedHeader, loaded, &b2));
    ASSERT_EQ(b1.length, b2.length);
    EXPECT_EQ(0, memcmp(first.data(), second.data(), static_cast<size_t>(b1.length)));

    // A fresh record and header write their tails as zeros.
    CTestTagList fresh;
    fresh.Add(MakeTagRecord("Z"));
    // The same storage is used again, and byte 63 still holds 0x3C from the save before. The zeros
    // checked next must therefore have been written, not merely left there.
    ASSERT_EQ(0, ChartSaveConfig(TrendHeader(), fresh, &b2));
    EXPECT_EQ(std::string(48, '\0'), std::string(second.data() + 16, 48));
    // A record's tail is its last 24 bytes, 232 to 255.
    EXPECT_EQ(std::string(24, '\0'), std::string(second.data() + 64 + 232, 24));
}

TEST(ChartConfig, ParseTakesWholeRecordsOnly)
{
    // Forty records are eight more than the reader may take, so the longest case tests the limit
    // of 32.
    std::vector<char> block(64 + 256 * 40, 0);
    ChartHeader h = TrendHeader();
    // A value that the 0xEE fill cannot give, so finding it in the result proves that the header
    // was copied.
    h.yZero = -2.5;
    memcpy(block.data(), &h, 64);
    for (int i = 0; i < 40; ++i)
        snprintf(block.data() + 64 + 256 * i, 80, "R%d", i);

    struct Case
    {
        int length;
        int result;
    };
    // Below 64 bytes nothing is taken. A remainder that is not a multiple of 256, such as 100 or
    // 255, yields the header without any record, and records beyond the array's 32 are dropped
    // without an error.
    const Case kCases[] = {
        {0, CHART_PARSE_NONE},
        {63, CHART_PARSE_NONE},
        {64, 0},
        {64 + 100, CHART_PARSE_HEADERONLY},
        {64 + 255, CHART_PARSE_HEADERONLY},
        {64 + 512, 2},
        {64 + 256 * 32, 32},
        {64 + 256 * 40, 32},
    };
    for (const Case& c : kCases)
    {
        ChartHeader got;
        memset(&got, 0xEE, sizeof got);
        PlugTagRecord records[CHART_MAX_TAGS];
        // The fill shows how far the parser wrote: after two records, the first byte of the third
        // must still be 0xEE.
        memset(records, 0xEE, sizeof records);
        EXPECT_EQ(c.result, ChartParseConfig(block.data(), c.length, &got, records, CHART_MAX_TAGS)) << c.length;
        if (c.result == CHART_PARSE_NONE)
        {
            EXPECT_EQ(0xEEEEEEEEu, got.background) << "no header taken from " << c.length;
        }
        else
        {
            EXPECT_EQ(-2.5, got.yZero);
        }
        for (int i = 0; i < c.result; ++i)
            EXPECT_EQ("R" + std::to_string(i), std::string(records[i].name));
        // With all 32 records filled there is no further element to look at.
        if (c.result >= 0 && c.result < CHART_MAX_TAGS)
        {
            EXPECT_EQ(0xEE, static_cast<uint8_t>(records[c.result].name[0])) << "nothing past the records";
        }
    }
    ChartHeader got;
    EXPECT_EQ(CHART_PARSE_NONE, ChartParseConfig(nullptr, 64, &got, nullptr, 0));
    // With no room for records the result is 0, although the block holds two whole ones: it counts
    // the records taken, not those present.
    EXPECT_EQ(0, ChartParseConfig(block.data(), 64 + 512, &got, nullptr, 0));
}

TEST(ChartConfig, TypeNamesByTypeByte)
{
    // The names stand in the order of the type numbers 0 to 7. The ninth entry is for 8, the first
    // number past them, which falls back to void as -1 and 127 do.
    const char* const kNames[] = {"void", "digital", "int32", "float32", "int64", "float64", "string", "blob", "void"};
    for (int t = 0; t <= 8; ++t)
        EXPECT_STREQ(kNames[t], GetTagTypeName(t)) << t;
    EXPECT_STREQ("void", GetTagTypeName(-1));
    EXPECT_STREQ("void", GetTagTypeName(127));
}
