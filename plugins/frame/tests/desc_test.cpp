// The description entry builders, the text copies and the handshake rule.
#include "plugdescription.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace
{

std::string Text(const char* array, size_t size)
{
    return std::string(array, strnlen(array, size));
}

bool AllBytes(const void* p, size_t n, unsigned char v)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != v)
            return false;
    return true;
}

} // namespace

TEST(DescEntry, TextsAreCutToTheirArraysAndZeroFilledBehind)
{
    struct Case
    {
        size_t nameLen, descLen; // lengths of the texts passed in
        size_t nameKept, descKept;
    };
    const Case kCases[] = {
        {40, 250, 31, 199}, {31, 199, 31, 199}, {32, 200, 31, 199}, {5, 7, 5, 7}, {0, 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        const std::string name(c.nameLen, 'n'), desc(c.descLen, 'd');
        ParamInfo e;
        memset(&e, 0xCD, sizeof e);
        FillInfoEntry(&e, PT_UINT | PT_PTR, name.c_str(), desc.c_str());
        SCOPED_TRACE(c.nameLen);
        EXPECT_EQ(PT_UINT | PT_PTR, e.type);
        EXPECT_EQ(0, e.zero);
        EXPECT_EQ(name.substr(0, c.nameKept), Text(e.name, sizeof e.name));
        EXPECT_EQ(desc.substr(0, c.descKept), Text(e.description, sizeof e.description));
        EXPECT_TRUE(AllBytes(e.name + c.nameKept, sizeof e.name - c.nameKept, 0));
        EXPECT_TRUE(AllBytes(e.description + c.descKept, sizeof e.description - c.descKept, 0));
        EXPECT_TRUE(AllBytes(e.unused, sizeof e.unused, 0xCD)) << "bytes 236 to 255 are not the builder's";
    }
}

TEST(DescEntry, EachBuilderWritesItsValuesAndNullTextsAsEmpty)
{
    InterfaceHeader h;
    memset(&h, 0xCD, sizeof h);
    FillInfoEntry(&h, 0x1234, nullptr, nullptr);
    EXPECT_EQ(0x1234, h.id);
    EXPECT_EQ(0, h.count) << "the hook sets the count afterwards";
    EXPECT_TRUE(AllBytes(h.name, sizeof h.name, 0));
    EXPECT_TRUE(AllBytes(h.description, sizeof h.description, 0));
    EXPECT_TRUE(AllBytes(h.unused, sizeof h.unused, 0xCD));

    EventInfo ev;
    memset(&ev, 0xCD, sizeof ev);
    FillPairEntry(&ev, 0x201, PT_DOUBLE, "MOUSEMOVE", "x");
    EXPECT_EQ(0x201, ev.id);
    EXPECT_EQ(PT_DOUBLE, ev.argType);
    EXPECT_STREQ("MOUSEMOVE", ev.name);
    EXPECT_TRUE(AllBytes(ev.unused, sizeof ev.unused, 0xCD));

    EnumHeader eh;
    memset(&eh, 0xCD, sizeof eh);
    FillPairEntry(&eh, 0x301, 31, "Style", "s");
    EXPECT_EQ(0x301, eh.id);
    EXPECT_EQ(31, eh.count);
    EXPECT_STREQ("s", eh.description);

    EnumItem item;
    memset(&item, 0xCD, sizeof item);
    FillEnumItem(&item, -2, "DASH", nullptr);
    EXPECT_EQ(-2, item.value);
    EXPECT_STREQ("DASH", item.name);
    EXPECT_TRUE(AllBytes(item.description, sizeof item.description, 0));
    EXPECT_TRUE(AllBytes(item.unused, sizeof item.unused, 0xCD));
}

TEST(DescEntry, InfoTextsAreCutAtTheirArrayLimits)
{
    const std::string longText(400, 'x');
    PlugInfo info;
    memset(&info, 0xCD, sizeof info);
    PlugCopyText(info.objectName, longText.c_str());
    PlugCopyText(info.plugName, longText.c_str());
    PlugCopyText(info.developer, "dev");
    PlugCopyText(info.description, longText.c_str());
    PlugCopyText(info.copyright, longText.c_str());
    EXPECT_EQ(31u, strlen(info.objectName));
    EXPECT_EQ(31u, strlen(info.plugName));
    EXPECT_EQ("dev", Text(info.developer, sizeof info.developer));
    EXPECT_TRUE(AllBytes(info.developer + 3, sizeof info.developer - 3, 0));
    EXPECT_EQ(255u, strlen(info.description));
    EXPECT_EQ(127u, strlen(info.copyright));
    EXPECT_TRUE(AllBytes(info.unused, sizeof info.unused, 0xCD));
}

namespace
{

int g_filled[4];
void FillA(EventInfo* r)
{
    r->id = 1;
    ++g_filled[0];
}
void FillB(EventInfo* r)
{
    r->id = 2;
    ++g_filled[1];
}
void FillC(EventInfo* r)
{
    r->id = 3;
    ++g_filled[2];
}
void (*const kThree[])(EventInfo*) = {FillA, FillB, FillC};

} // namespace

TEST(DescEntry, CountingRuleFillsInOrderAndStopsAtN)
{
    struct Case
    {
        int n, result;
    };
    const Case kCases[] = {{5, 3}, {3, 3}, {2, 2}, {1, 1}, {0, 0}, {-4, 0}};
    for (const Case& c : kCases)
    {
        EventInfo records[5];
        memset(records, 0, sizeof records);
        memset(g_filled, 0, sizeof g_filled);
        EXPECT_EQ(c.result, PlugFillRecords(records, c.n, kThree)) << c.n;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(i < c.result ? i + 1 : 0, records[i].id) << c.n << " record " << i;
        EXPECT_EQ(c.result, g_filled[0] + g_filled[1] + g_filled[2]);
    }
    EXPECT_EQ(0, PlugFillRecords<EventInfo>(nullptr, 3, kThree));
}

TEST(DescEntry, InfoRecordTakesItsCountsFromTheTablesAndZeroesOnlyWhenAsked)
{
    // Three tables of different lengths, so that no count stands in for another.
    void (*const kTwo[])(InterfaceInfo*) = {[](InterfaceInfo*) {}, [](InterfaceInfo*) {}};
    void (*const kOne[])(EnumInfo*) = {[](EnumInfo*) {}};
    const struct
    {
        PlugInfoFill fill;
        unsigned char unused; // what the record's last 16 bytes hold after
    } kCases[] = {{PLUG_INFO_ZEROED, 0}, {PLUG_INFO_OVER_CALLER, 0xCD}};
    for (const auto& c : kCases)
    {
        const PlugDescription desc = {
            0x0407, "plug", "dev", "about", "(C)", PlugTable(kTwo), PlugTable(kThree), PlugTable(kOne), c.fill};
        PlugInfo info;
        memset(&info, 0xCD, sizeof info);
        PlugFillInfo(&info, "qn_object_4.0", desc);
        SCOPED_TRACE(c.fill);
        EXPECT_EQ(0x0407, info.version);
        EXPECT_EQ(0x0400, info.specVersion);
        EXPECT_EQ(2, info.interfaceCount);
        EXPECT_EQ(0, info.reserved);
        EXPECT_EQ(3, info.eventCount);
        EXPECT_EQ(1, info.enumCount);
        EXPECT_EQ("qn_object_4.0", Text(info.objectName, sizeof info.objectName));
        EXPECT_TRUE(AllBytes(info.objectName + 13, sizeof info.objectName - 13, 0));
        EXPECT_EQ("plug", Text(info.plugName, sizeof info.plugName));
        EXPECT_EQ("dev", Text(info.developer, sizeof info.developer));
        EXPECT_EQ("about", Text(info.description, sizeof info.description));
        EXPECT_TRUE(AllBytes(info.copyright + 3, sizeof info.copyright - 3, 0));
        EXPECT_TRUE(AllBytes(info.unused, sizeof info.unused, c.unused));
    }
}

TEST(Handshake, TransformsEveryByteAndTwiceIsTheRuleAppliedTwice)
{
    unsigned char zero[PLUG_HANDSHAKE_SIZE] = {};
    unsigned char once[PLUG_HANDSHAKE_SIZE] = {};
    PlugHandshake(once);
    EXPECT_NE(0, memcmp(zero, once, sizeof once));

    unsigned char twice[PLUG_HANDSHAKE_SIZE];
    memcpy(twice, once, sizeof twice);
    PlugHandshake(twice);
    EXPECT_NE(0, memcmp(once, twice, sizeof once)) << "the rule is not its own inverse";
    EXPECT_NE(0, memcmp(zero, twice, sizeof once));

    // A change in one byte of the challenge changes the answer from there on,
    // so a library cannot pass by answering only part of the block.
    for (int k = 0; k < PLUG_HANDSHAKE_SIZE; ++k)
    {
        unsigned char b[PLUG_HANDSHAKE_SIZE] = {};
        b[k] = 0x80;
        PlugHandshake(b);
        EXPECT_EQ(0, memcmp(b, once, k)) << k;
        for (int i = k; i < PLUG_HANDSHAKE_SIZE; ++i)
            EXPECT_NE(once[i], b[i]) << "byte " << i << " after a change at " << k;
    }
}

TEST(Handshake, AnswerIsPinned)
{
    // Plug-ins and loaders are built and shipped apart; this vector catches
    // a change of the rule that would make them refuse each other.
    unsigned char b[PLUG_HANDSHAKE_SIZE];
    for (int i = 0; i < PLUG_HANDSHAKE_SIZE; ++i)
        b[i] = static_cast<unsigned char>(i * 7 + 1);
    PlugHandshake(b);
    const unsigned char kAnswer[PLUG_HANDSHAKE_SIZE] = {
        0x29, 0x4B, 0x1C, 0x12, 0xF0, 0x7A, 0xB5, 0xC4, 0x95, 0xFF, 0x3C, 0x12, 0xBE, 0x54, 0xE7, 0x69,
        0x4E, 0x72, 0x40, 0x60, 0xE2, 0x32, 0xB9, 0x2C, 0x88, 0xD8, 0x27, 0x65, 0x88, 0x05, 0xED, 0x06,
    };
    EXPECT_EQ(0, memcmp(kAnswer, b, sizeof b));
}

namespace
{

int ZPI_CALL GoodCheck(unsigned char* b)
{
    PlugHandshake(b);
    return 0; // the check ignores the return value
}
int ZPI_CALL CopyCheck(unsigned char*)
{
    return PLUG_HANDSHAKE_SIZE;
}
int ZPI_CALL LastByteCheck(unsigned char* b)
{
    PlugHandshake(b);
    b[PLUG_HANDSHAKE_SIZE - 1] ^= 0x40;
    return PLUG_HANDSHAKE_SIZE;
}

} // namespace

TEST(Handshake, CheckComparesAllBytesOfTheAnswer)
{
    unsigned char challenge[PLUG_HANDSHAKE_SIZE];
    for (int i = 0; i < PLUG_HANDSHAKE_SIZE; ++i)
        challenge[i] = static_cast<unsigned char>(0xF0 - i);
    unsigned char kept[PLUG_HANDSHAKE_SIZE];
    memcpy(kept, challenge, sizeof kept);
    EXPECT_TRUE(PlugHandshakeCheck(GoodCheck, challenge));
    EXPECT_EQ(0, memcmp(kept, challenge, sizeof kept)) << "the library gets a copy";
    EXPECT_FALSE(PlugHandshakeCheck(CopyCheck, challenge));
    EXPECT_FALSE(PlugHandshakeCheck(LastByteCheck, challenge));
    EXPECT_FALSE(PlugHandshakeCheck(nullptr, challenge));
}
