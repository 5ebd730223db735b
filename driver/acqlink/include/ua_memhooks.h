// The OPC UA client layer's memory hooks, on the driver's block allocator.
#pragma once

#include <stddef.h>

extern "C"
{
    void* UA_malloc(size_t size);
    void* UA_calloc(size_t count, size_t size);
    void* UA_realloc(void* p, size_t size);
    void UA_free(void* p);
}
