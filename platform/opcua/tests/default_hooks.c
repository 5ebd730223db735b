/* The layer's memory hooks on the C library, for tests and tools. A counter
   lets tests and the benchmark see how many blocks the layer takes. */
#include "ua_client.h"

#include <stdatomic.h>
#include <stdlib.h>

atomic_ulong g_uaAllocations;

void* UA_malloc(size_t size)
{
    atomic_fetch_add_explicit(&g_uaAllocations, 1, memory_order_relaxed);
    return malloc(size);
}

void* UA_calloc(size_t count, size_t size)
{
    atomic_fetch_add_explicit(&g_uaAllocations, 1, memory_order_relaxed);
    return calloc(count, size);
}

void* UA_realloc(void* p, size_t size)
{
    atomic_fetch_add_explicit(&g_uaAllocations, 1, memory_order_relaxed);
    return realloc(p, size);
}

void UA_free(void* p)
{
    free(p);
}
