// Growable array of object pointers. It never deletes what it points to:
// an owner deletes the objects first. The engine receives the project's
// global-script list as a pointer to this record, so its layout is fixed.
#pragma once

#include <stdint.h>

class CGrowPtrArray
{
  public:
    enum
    {
        kMaxCount = 0x100000
    };

    explicit CGrowPtrArray(int32_t growStep = 8);
    ~CGrowPtrArray(); // frees the block only
    CGrowPtrArray(const CGrowPtrArray&) = delete;
    CGrowPtrArray& operator=(const CGrowPtrArray&) = delete;

    // false when the pointer cannot be stored (the limit is reached or no
    // memory); the list is then unchanged.
    bool Append(void* p);
    // Moves the later entries up by one; false for an index out of range.
    bool RemoveAt(int32_t i);
    // RemoveAt of the first entry holding p; false when none does.
    bool Remove(const void* p);
    // Empties the list and keeps its block.
    void RemoveAll()
    {
        m_count = 0;
    }

    int32_t GetCount() const
    {
        return m_count;
    }
    void* GetAt(int32_t i) const
    {
        return i >= 0 && i < m_count ? m_items[i] : nullptr;
    }

    void** m_items;
    int32_t m_count;
    int32_t m_capacity;
    int32_t m_growStep;
};
