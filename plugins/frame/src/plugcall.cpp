#include "plugcall.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "plugconv.h"

void PlugValue::GetUInt(const PlugValue* entry, unsigned* out)
{
    if (!entry || !out)
        return;
    switch (entry->type)
    {
    case PT_CHAR:
        *out = static_cast<unsigned>(static_cast<int>(static_cast<signed char>(entry->value.bytes[0])));
        break;
    case PT_UCHAR:
        *out = entry->value.bytes[0];
        break;
    case PT_SHORT:
        *out = static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(entry->value.u32 & 0xFFFF)));
        break;
    case PT_USHORT:
        *out = entry->value.u32 & 0xFFFF;
        break;
    case PT_FLOAT:
        *out = static_cast<unsigned>(static_cast<uint64_t>(QnFloatToInt64(entry->value.f32)));
        break;
    case PT_DOUBLE:
        *out = static_cast<unsigned>(static_cast<uint64_t>(QnFloatToInt64(entry->value.f64)));
        break;
    default:
        *out = entry->value.u32;
        break;
    }
}

void PlugValue::GetInt(const PlugValue* entry, int* out)
{
    if (!entry || !out)
        return;
    switch (entry->type)
    {
    case PT_FLOAT:
        *out = QnFloatToInt(entry->value.f32);
        break;
    case PT_DOUBLE:
        *out = QnFloatToInt(entry->value.f64);
        break;
    default: {
        unsigned u = 0;
        GetUInt(entry, &u);
        *out = static_cast<int>(u);
        break;
    }
    }
}

void PlugValue::GetFloat(const PlugValue* entry, float* out)
{
    if (!entry || !out)
        return;
    switch (entry->type)
    {
    case PT_CHAR:
        *out = static_cast<signed char>(entry->value.bytes[0]);
        break;
    case PT_UCHAR:
        *out = entry->value.bytes[0];
        break;
    case PT_SHORT:
        *out = static_cast<int16_t>(entry->value.u32 & 0xFFFF);
        break;
    case PT_USHORT:
        *out = static_cast<float>(entry->value.u32 & 0xFFFF);
        break;
    case PT_INT:
        *out = static_cast<float>(entry->value.i32);
        break;
    case PT_FLOAT:
        memcpy(out, entry->value.bytes, sizeof *out);
        break;
    case PT_INT64:
        *out = static_cast<float>(entry->value.i64);
        break;
    case PT_DOUBLE: {
        // Out of float's range a double becomes an infinity, not an undefined
        // conversion.
        double d = entry->value.f64;
        *out = d > FLT_MAX ? INFINITY : d < -FLT_MAX ? -INFINITY : static_cast<float>(d);
        break;
    }
    default:
        *out = static_cast<float>(entry->value.u32);
        break;
    }
}

int PlugBuffer::Reserve(PlugBuffer* buffer, int size)
{
    if (!buffer)
        return 0;
    char* data = size > 0 ? static_cast<char*>(realloc(buffer->data, static_cast<size_t>(size))) : nullptr;
    if (!data)
    {
        // A failed resize leaves the old block behind; the buffer is emptied.
        Free(buffer);
        return 0;
    }
    buffer->data = data;
    buffer->capacity = size;
    buffer->length = 0;
    return 1;
}

void PlugBuffer::Free(PlugBuffer* buffer)
{
    if (!buffer)
        return;
    free(buffer->data);
    buffer->capacity = 0;
    buffer->length = 0;
    buffer->reserved = 0;
    buffer->data = nullptr;
}

int PlugBuffer::Readable(const PlugBuffer* buffer)
{
    if (!buffer || !buffer->data || buffer->length <= 0 || buffer->capacity <= 0)
        return 0;
    return buffer->length < buffer->capacity ? buffer->length : buffer->capacity;
}
