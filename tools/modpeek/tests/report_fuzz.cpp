// Arbitrary bytes as the records a plug-in wrote: the report reads nothing
// outside them (the sanitizer sees any byte read beyond an array).
#include "loadedplugin.h"

#include <stdlib.h>
#include <string.h>

namespace
{

template <class R> R* Records(int n, const uint8_t*& data, size_t& size)
{
    if (n == 0)
        return nullptr;
    R* r = static_cast<R*>(malloc(sizeof(R) * n));
    for (size_t i = 0; i < sizeof(R) * n; ++i)
        reinterpret_cast<uint8_t*>(r)[i] = size ? data[i % size] : 0;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadedPlugin lp;
    memcpy(&lp.info, data, size < sizeof lp.info ? size : sizeof lp.info);
    // Load holds exactly as many records as the counts say; a few keep the
    // runs fast.
    lp.info.interfaceCount %= 4;
    lp.info.eventCount %= 4;
    lp.info.enumCount %= 4;
    lp.interfaces = Records<InterfaceInfo>(lp.info.interfaceCount, data, size);
    lp.events = Records<EventInfo>(lp.info.eventCount, data, size);
    lp.enums = Records<EnumInfo>(lp.info.enumCount, data, size);
    std::string text;
    lp.BuildReport(text, "\n");
    return 0;
}
