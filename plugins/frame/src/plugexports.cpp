// The five exports of every chart plug-in. The loader may be another module
// built with another compiler, so no exception leaves them.
#include "plugexports.h"

extern "C" int ZPI_CALL ZPI_CheckPlugIn(unsigned char* block)
{
    if (block)
        PlugHandshake(block);
    return PLUG_HANDSHAKE_SIZE;
}

extern "C" void ZPI_CALL ZPI_GetPlugInfo(PlugInfo* info)
{
    if (!info)
        return;
    try
    {
        FillPlugInfo(info);
    }
    catch (...)
    {
    }
}

namespace
{

template <class R> int Count(int (*hook)(R*, int), R* records, int n)
{
    if (!records || n <= 0)
        return 0;
    try
    {
        int done = hook(records, n);
        return done < 0 ? 0 : (done > n ? n : done);
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace

extern "C" int ZPI_CALL ZPI_GetInterfaceInfos(InterfaceInfo* records, int n)
{
    return Count(FillInterfaceInfos, records, n);
}

extern "C" int ZPI_CALL ZPI_GetEventInfos(EventInfo* records, int n)
{
    return Count(FillEventInfos, records, n);
}

extern "C" int ZPI_CALL ZPI_GetEnumInfos(EnumInfo* records, int n)
{
    return Count(FillEnumInfos, records, n);
}
