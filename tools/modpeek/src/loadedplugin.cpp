#include "loadedplugin.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace
{

int64_t SystemClock()
{
#ifdef _WIN32
    return _time64(nullptr);
#else
    return static_cast<int64_t>(time(nullptr));
#endif
}

ModpeekClock g_clock = SystemClock;

} // namespace

void ModpeekSetClock(ModpeekClock clock)
{
    g_clock = clock ? clock : SystemClock;
}

// Spreads the time over the 32 bytes so that consecutive seconds give
// unrelated challenges.
void ModpeekChallenge(int64_t now, unsigned char* block)
{
    uint64_t state = static_cast<uint64_t>(now);
    for (int word = 0; word < PLUG_HANDSHAKE_SIZE / 8; ++word)
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (int i = 0; i < 8; ++i)
            block[word * 8 + i] = static_cast<unsigned char>(z >> (8 * i));
    }
}

const char* ModpeekLoadErrorText(int result)
{
    switch (result)
    {
    case MODPEEK_NOLOAD:
        return "错误: 加载插件失败!";
    case MODPEEK_NOPLUGIN:
        return "错误: 不是Quenor插件!";
    case MODPEEK_NOMEMORY:
        return "错误: 内存错误!";
    default:
        return "";
    }
}

LoadedPlugin::LoadedPlugin()
{
    Init();
}

LoadedPlugin::~LoadedPlugin()
{
    Release();
}

void LoadedPlugin::Init()
{
    memset(&info, 0, sizeof info);
    module = nullptr;
    memset(path, 0, sizeof path);
    checkPlugIn = nullptr;
    getPlugInfo = nullptr;
    getInterfaceInfos = nullptr;
    getEventInfos = nullptr;
    getEnumInfos = nullptr;
    interfaces = nullptr;
    events = nullptr;
    enums = nullptr;
}

void LoadedPlugin::Release()
{
    checkPlugIn = nullptr;
    getPlugInfo = nullptr;
    getInterfaceInfos = nullptr;
    getEventInfos = nullptr;
    getEnumInfos = nullptr;
    memset(&info, 0, sizeof info);
    free(interfaces);
    free(events);
    free(enums);
    interfaces = nullptr;
    events = nullptr;
    enums = nullptr;
#ifdef _WIN32
    if (module)
        ::FreeLibrary(module);
#endif
    module = nullptr;
}

#ifdef _WIN32

namespace
{

// Allocates count zeroed records, hands them to the export and keeps what it
// says it filled, never more than was allocated.
template <class R> bool ReadRecords(int(ZPI_CALL* read)(R*, int), uint16_t& count, R*& records)
{
    if (count == 0)
        return true;
    records = static_cast<R*>(calloc(count, sizeof(R)));
    if (!records)
        return false;
    const int got = read(records, count);
    if (got < 0)
        count = 0;
    else if (got < count)
        count = static_cast<uint16_t>(got);
    return true;
}

} // namespace

int LoadedPlugin::Load(const char* file)
{
    if (module)
        Release();
    if (!file || !*file)
        return MODPEEK_NOLOAD;
    const size_t n = strlen(file);
    if (n >= sizeof path)
        return MODPEEK_NOLOAD;
    memcpy(path, file, n + 1);

    module = ::LoadLibraryA(path);
    if (!module)
        return MODPEEK_NOLOAD;

    PlugExports zpi;
    if (!PlugBindExports(module, &zpi))
    {
        Release();
        return MODPEEK_NOPLUGIN;
    }
    checkPlugIn = zpi.checkPlugIn;
    getPlugInfo = zpi.getPlugInfo;
    getInterfaceInfos = zpi.getInterfaceInfos;
    getEventInfos = zpi.getEventInfos;
    getEnumInfos = zpi.getEnumInfos;

    unsigned char challenge[PLUG_HANDSHAKE_SIZE];
    ModpeekChallenge(g_clock(), challenge);
    if (!PlugHandshakeCheck(checkPlugIn, challenge))
    {
        Release();
        return MODPEEK_NOPLUGIN;
    }

    memset(&info, 0, sizeof info);
    getPlugInfo(&info);
    if (!ReadRecords(getInterfaceInfos, info.interfaceCount, interfaces) ||
        !ReadRecords(getEventInfos, info.eventCount, events) || !ReadRecords(getEnumInfos, info.enumCount, enums))
    {
        Release();
        return MODPEEK_NOMEMORY;
    }
    return MODPEEK_OK;
}

int LoadedPlugin::LoadAndReport(const char* file, std::string& text)
{
    const int result = Load(file);
    text.clear();
    if (result == MODPEEK_OK)
    {
        BuildReport(text, "\n");
        return result;
    }
    if (file)
        text = file;
    text += "\n";
    text += ModpeekLoadErrorText(result);
    return result;
}

#endif
