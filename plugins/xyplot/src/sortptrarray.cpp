/*
 * A growable array of owned CSortItem pointers with a stable sort. Append enlarges the block in
 * steps, RemoveAll deletes the items but keeps the block, and the destructor frees both. Sort
 * merges through a scratch block and falls back to sorting in place when that block cannot be had.
 * Memory comes from XyAlloc, which can return null, so growing and sorting both handle a failed
 * allocation.
 */
#include "sortptrarray.h"

#include <string.h>

#include "xyalloc.h"

void* CSortItem::operator new(size_t size) noexcept
{
    return XyAlloc(size);
}

void CSortItem::operator delete(void* p) noexcept
{
    XyFree(p);
}

CSortPtrArray::CSortPtrArray() noexcept
    : m_items(nullptr), m_nCapacity(0), m_nCount(0), m_nGrowStep(256), m_nSortColumn(0), m_bAscending(1)
{
}

CSortPtrArray::~CSortPtrArray()
{
    RemoveAll();
    XyFree(m_items);
}

void CSortPtrArray::SetGrowStep(int32_t step)
{
    m_nGrowStep = step < 16 ? 16 : step > 32768 ? 32768 : step;
}

bool CSortPtrArray::Append(CSortItem* item)
{
    if (m_nCount >= m_nCapacity)
    {
        // Tested by subtraction, since the sum itself could overflow int32_t.
        if (m_nCapacity > INT32_MAX - m_nGrowStep)
            return false;
        int32_t capacity = m_nCapacity + m_nGrowStep;
        CSortItem** block = static_cast<CSortItem**>(XyAlloc(sizeof(CSortItem*) * static_cast<size_t>(capacity)));
        if (!block)
            return false;
        // The old block is released only after the copy; a failed allocation above leaves the
        // array as it was, and the caller still owns the item.
        if (m_nCount)
            memcpy(block, m_items, sizeof(CSortItem*) * static_cast<size_t>(m_nCount));
        memset(block + m_nCount, 0, sizeof(CSortItem*) * static_cast<size_t>(capacity - m_nCount));
        XyFree(m_items);
        m_items = block;
        m_nCapacity = capacity;
    }
    m_items[m_nCount++] = item;
    return true;
}

void CSortPtrArray::RemoveAll()
{
    for (int32_t i = 0; i < m_nCount; ++i)
    {
        delete m_items[i];
        m_items[i] = nullptr;
    }
    m_nCount = 0;
}

namespace
{

// a before b only when a compares greater than b is false: equal items keep
// their order.
bool Before(const CSortItem* b, const CSortItem* a)
{
    return b->Compare(a) > 0;
}

void InsertionSort(CSortItem** items, int32_t n)
{
    for (int32_t i = 1; i < n; ++i)
    {
        CSortItem* item = items[i];
        int32_t j = i;
        while (j > 0 && Before(items[j - 1], item))
        {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
}

} // namespace

void CSortPtrArray::Sort()
{
    const int32_t n = m_nCount;
    if (n < 2)
        return;
    // The slower in-place sort needs no memory and gives the same order, so Sort cannot fail.
    CSortItem** scratch = static_cast<CSortItem**>(XyAlloc(sizeof(CSortItem*) * static_cast<size_t>(n)));
    if (!scratch)
    {
        InsertionSort(m_items, n);
        return;
    }
    // Bottom-up: runs of width w from src are merged into dst; every index is
    // bounded by the loop limits, never by what Compare answered.
    CSortItem** src = m_items;
    CSortItem** dst = scratch;
    // Testing w against n / 2 keeps the doubling from overflowing. With n = 5 the widths are 1, 2
    // and 4, then w becomes 5 and the loop ends.
    for (int32_t w = 1; w<n; w = w> n / 2 ? n : w * 2)
    {
        for (int32_t lo = 0; lo < n; lo += 2 * w)
        {
            // The last run may be short or missing: with n = 5, w = 2, lo = 4, both mid and hi are
            // 5 and the one item is just copied.
            int32_t mid = lo + w < n ? lo + w : n;
            int32_t hi = mid + w < n ? mid + w : n;
            int32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                dst[k++] = Before(src[i], src[j]) ? src[j++] : src[i++];
            while (i < mid)
                dst[k++] = src[i++];
            while (j < hi)
                dst[k++] = src[j++];
        }
        CSortItem** t = src;
        src = dst;
        dst = t;
    }
    // Each pass swaps the two blocks, so after an odd number of passes the sorted order lies in
    // scratch.
    if (src != m_items)
        memcpy(m_items, src, sizeof(CSortItem*) * static_cast<size_t>(n));
    XyFree(scratch);
}
