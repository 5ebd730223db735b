// Growable array of sortable items, owned by the array: the XY plot's rows.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Base of the sortable items: the column to sort by and the direction.
class CSortItem
{
  public:
    CSortItem() noexcept : m_nSortColumn(0), m_bAscending(1)
    {
    }
    virtual ~CSortItem() = default;
    // Order against another item: 1, -1 or 0. The base has no order.
    virtual int Compare(const CSortItem* other) const
    {
        (void)other;
        return 0;
    }

    // Through the plot's allocation seam; null when no memory can be had.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    int m_nSortColumn;
    int m_bAscending;
};

class CSortPtrArray
{
  public:
    CSortPtrArray() noexcept;
    ~CSortPtrArray(); // deletes the items and the block
    CSortPtrArray(const CSortPtrArray&) = delete;
    CSortPtrArray& operator=(const CSortPtrArray&) = delete;

    // Clamped to 16..32768.
    void SetGrowStep(int32_t step);
    // Takes the item; false (and the array unchanged) when the block is full
    // and no larger one can be had. The caller keeps an item not taken.
    bool Append(CSortItem* item);
    // Item i, or null outside 0..count-1.
    CSortItem* GetAt(int32_t i) const
    {
        return i >= 0 && i < m_nCount ? m_items[i] : nullptr;
    }
    int32_t GetCount() const
    {
        return m_nCount;
    }
    // Deletes every item; the block stays.
    void RemoveAll();
    // Orders the items by Compare, stable. A merge of our own: it stays
    // inside the array whatever the comparison answers (an inconsistent one
    // only gives some order), and it falls back to insertion when no
    // scratch block can be had.
    void Sort();

    CSortItem** m_items;
    int32_t m_nCapacity;
    int32_t m_nCount;
    int32_t m_nGrowStep;
    int m_nSortColumn;
    int m_bAscending;
};
