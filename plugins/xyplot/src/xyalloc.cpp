#include "xyalloc.h"

#include <stdlib.h>

namespace
{
long g_allocLeft = -1; // the plot runs on one thread: its window's
}

void* XyAlloc(size_t size) noexcept
{
    if (g_allocLeft == 0)
        return nullptr;
    if (g_allocLeft > 0)
        --g_allocLeft;
    return malloc(size ? size : 1);
}

void XyFree(void* p) noexcept
{
    free(p);
}

void XySetAllocLimit(long n) noexcept
{
    g_allocLeft = n < 0 ? -1 : n;
}
