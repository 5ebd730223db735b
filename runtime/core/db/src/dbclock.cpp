#include "dbclock.h"

#include <time.h>

#include <atomic>

namespace
{
std::atomic<PFN_DbTimeSource> g_source{nullptr};
}

int64_t DbTimeSeconds()
{
    PFN_DbTimeSource source = g_source.load();
    if (source)
        return source();
    return static_cast<int64_t>(_time64(nullptr));
}

void DbSetTimeSourceForTest(PFN_DbTimeSource source)
{
    g_source.store(source);
}
