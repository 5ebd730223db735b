// Growable array of fixed-size elements in plain heap memory, with an
// ordering by column that a derived table defines.
#pragma once

#include <stdint.h>

namespace ZEL
{
class CSortArray
{
  public:
    CSortArray(int32_t elementSize, int32_t growStep);
    virtual ~CSortArray(); // frees the storage
    CSortArray(const CSortArray&) = delete;
    CSortArray& operator=(const CSortArray&) = delete;

    // -1, 0 or 1 for the order of a and b by column key; the sign is
    // reversed when ascending is 0.
    virtual int Compare(const void* a, const void* b, int ascending, int key) const = 0;
    // Sets both sizes and empties the array; a block still held is freed at
    // the next growth or by the destructor.
    virtual void Init(int32_t elementSize, int32_t growStep);

    // Element i, or null outside 0..count-1.
    void* GetAt(int32_t i) const;
    // Copies one element to the end; false (and unchanged) when no memory
    // can be had for the growth.
    bool Append(const void* element);
    // Empties the array and keeps its block.
    void RemoveAll()
    {
        m_count = 0;
    }
    int32_t GetCount() const
    {
        return m_count;
    }
    int32_t GetElementSize() const
    {
        return m_elementSize;
    }

  protected:
    // The storage for element count, growing the block when it is full; null
    // (and unchanged) when no memory can be had. The element is added by
    // CommitAppend once it is filled in.
    void* PrepareAppend();
    void CommitAppend()
    {
        ++m_count;
    }

    void* m_data;
    int32_t m_capacity;
    int32_t m_count;
    int32_t m_growStep;
    int32_t m_elementSize;
};
} // namespace ZEL
