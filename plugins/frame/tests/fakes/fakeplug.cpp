// Libraries for the loaders' tests that are not sound plug-ins: one lacks an
// export (noenum.def), one answers the handshake wrongly, one publishes
// counts and texts beyond its records, one records the challenge it saw.
#include "plugexports.h"

#include <string.h>

namespace
{

unsigned char g_lastChallenge[PLUG_HANDSHAKE_SIZE];

#ifdef FAKE_LIAR
void Fill(char* array, size_t size, char c)
{
    memset(array, c, size); // no terminating zero anywhere
}
#endif

} // namespace

extern "C" int ZPI_CALL ZPI_CheckPlugIn(unsigned char* block)
{
    memcpy(g_lastChallenge, block, sizeof g_lastChallenge);
    PlugHandshake(block);
#ifdef FAKE_BAD_HANDSHAKE
    block[17] ^= 0x01;
#endif
    return PLUG_HANDSHAKE_SIZE;
}

extern "C" void ZPI_CALL FakeLastChallenge(unsigned char* out)
{
    memcpy(out, g_lastChallenge, sizeof g_lastChallenge);
}

extern "C" void ZPI_CALL ZPI_GetPlugInfo(PlugInfo* info)
{
    memset(info, 0, sizeof *info);
    info->version = 0x0400;
    info->specVersion = 0x0400;
#ifdef FAKE_LIAR
    info->interfaceCount = 2;
    info->eventCount = 3;
    info->enumCount = 1;
    Fill(info->objectName, sizeof info->objectName, 'O');
    Fill(info->plugName, sizeof info->plugName, 'P');
    Fill(info->developer, sizeof info->developer, 'D');
    Fill(info->description, sizeof info->description, 'S');
    Fill(info->copyright, sizeof info->copyright, 'R');
    memset(info->unused, 'U', sizeof info->unused);
#else
    PlugCopyText(info->objectName, "qn_fake_4.0");
    PlugCopyText(info->plugName, "fake");
#endif
}

extern "C" int ZPI_CALL ZPI_GetInterfaceInfos(InterfaceInfo* records, int n)
{
#ifdef FAKE_LIAR
    // Fills what it was given, claims far more, and an entry count beyond
    // the record's 31 entries.
    for (int i = 0; i < n; ++i)
    {
        InterfaceInfo& r = records[i];
        memset(&r, 'X', sizeof r);
        r.header.id = static_cast<uint16_t>(0x100 + i);
        r.header.count = 200;
        Fill(r.header.name, sizeof r.header.name, 'N');
        r.ret.type = PT_INT;
        for (ParamInfo& p : r.params)
            p.type = PT_CHAR | PT_PTR;
    }
    return 1000;
#else
    (void)records;
    (void)n;
    return 0;
#endif
}

extern "C" int ZPI_CALL ZPI_GetEventInfos(EventInfo* records, int n)
{
    (void)records;
    (void)n;
#ifdef FAKE_LIAR
    return -5;
#else
    return 0;
#endif
}

extern "C" int ZPI_CALL ZPI_GetEnumInfos(EnumInfo* records, int n)
{
#ifdef FAKE_LIAR
    for (int i = 0; i < n; ++i)
    {
        EnumInfo& r = records[i];
        memset(&r, 'Y', sizeof r);
        r.header.id = 7;
        r.header.count = 250;
        for (EnumItem& item : r.items)
            item.value = 1;
    }
    return n;
#else
    (void)records;
    (void)n;
    return 0;
#endif
}
