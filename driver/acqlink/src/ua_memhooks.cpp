#include "ua_memhooks.h"

#include "wz_alloctor.h"

extern "C" void* UA_malloc(size_t size)
{
    return get_wz_allocator()->malloc_(size);
}

extern "C" void* UA_calloc(size_t count, size_t size)
{
    return get_wz_allocator()->calloc_(count, size);
}

extern "C" void* UA_realloc(void* p, size_t size)
{
    return get_wz_allocator()->realloc_(p, size);
}

extern "C" void UA_free(void* p)
{
    wz::allocator::free_(p);
}
