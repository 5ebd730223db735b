/*
 * Keeps fixed-size elements by value in one heap block that grows by a set number of elements.
 * Append gets the address just past the last element from PrepareAppend, copies the bytes there
 * and then calls CommitAppend, so a refused growth leaves the count and the earlier elements as
 * they were. An address from GetAt holds only until the next growth, since realloc may move the
 * block.
 */
#include "zelsortarray.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace ZEL
{
CSortArray::CSortArray(int32_t elementSize, int32_t growStep)
    : m_data(nullptr), m_capacity(0), m_count(0), m_growStep(growStep), m_elementSize(elementSize)
{
}

CSortArray::~CSortArray()
{
    free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_count = 0;
    m_growStep = 0;
}

void CSortArray::Init(int32_t elementSize, int32_t growStep)
{
    // m_data is kept: with the capacity at 0, the next append hands the old block to realloc,
    // which resizes it.
    m_elementSize = elementSize;
    m_growStep = growStep;
    m_capacity = 0;
    m_count = 0;
}

void* CSortArray::GetAt(int32_t i) const
{
    if (i < 0 || i >= m_count)
        return nullptr;
    return static_cast<char*>(m_data) + static_cast<size_t>(i) * static_cast<size_t>(m_elementSize);
}

void* CSortArray::PrepareAppend()
{
    if (m_elementSize <= 0)
        return nullptr;
    if (m_count >= m_capacity)
    {
        // Compared by subtraction, because the sum itself could overflow.
        if (m_growStep <= 0 || m_capacity > INT32_MAX - m_growStep)
            return nullptr;
        const int32_t capacity = m_capacity + m_growStep;
        const size_t size = static_cast<size_t>(m_elementSize);
        if (static_cast<size_t>(capacity) > SIZE_MAX / size)
            return nullptr;
        // Growing in place where the heap can keeps a long table linear; the
        // old block stays as it was when no memory can be had.
        void* data = realloc(m_data, static_cast<size_t>(capacity) * size);
        if (!data)
            return nullptr;
        m_data = data;
        m_capacity = capacity;
    }
    return static_cast<char*>(m_data) + static_cast<size_t>(m_count) * static_cast<size_t>(m_elementSize);
}

bool CSortArray::Append(const void* element)
{
    void* slot = PrepareAppend();
    if (!slot)
        return false;
    memcpy(slot, element, static_cast<size_t>(m_elementSize));
    CommitAppend();
    return true;
}
} // namespace ZEL
