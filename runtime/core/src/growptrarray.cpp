/*
 * Keeps an ordered list of pointers in one block that grows by steps and does not shrink on
 * removal. The objects pointed to are not owned: the destructor frees only the slots.
 */
#include "growptrarray.h"

#include <stdlib.h>
#include <string.h>

CGrowPtrArray::CGrowPtrArray(int32_t growStep)
    : m_items(nullptr), m_count(0), m_capacity(0), m_growStep(growStep > 0 ? growStep : 8)
{
}

CGrowPtrArray::~CGrowPtrArray()
{
    free(m_items);
}

bool CGrowPtrArray::Append(void* p)
{
    const int32_t needed = m_count + 1;
    if (needed > kMaxCount)
        return false;
    // With step 8 the first append reserves 8 slots and the ninth 16.
    if (needed > m_capacity)
    {
        // The next multiple of the grow step above the new count.
        const int32_t capacity = needed + m_growStep - needed % m_growStep;
        void** items = static_cast<void**>(realloc(m_items, static_cast<size_t>(capacity) * sizeof(void*)));
        if (!items)
            return false;
        // Replaced only after success, because a failed realloc leaves the old block valid.
        m_items = items;
        m_capacity = capacity;
    }
    m_items[m_count++] = p;
    return true;
}

bool CGrowPtrArray::RemoveAt(int32_t i)
{
    if (i < 0 || i >= m_count)
        return false;
    memmove(m_items + i, m_items + i + 1, static_cast<size_t>(m_count - i - 1) * sizeof(void*));
    --m_count;
    return true;
}

// Drops the first match only; later duplicates stay.
bool CGrowPtrArray::Remove(const void* p)
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_items[i] == p)
            return RemoveAt(i);
    return false;
}
