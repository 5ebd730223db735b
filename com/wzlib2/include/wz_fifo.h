// Ring buffer of N slots holding at most N - 1 values. The user takes the
// lock (one lock may serve several rings).
#pragma once

#include <stddef.h>
#include <string.h>

#include <type_traits>

#include "wz_alloctor.h"
#include "wz_spinlock.h"

namespace wz
{

template <class T> class fifo
{
    static_assert(std::is_trivially_copyable<T>::value, "values are copied bytewise");
    static_assert(alignof(T) <= kBlockHeader, "allocator blocks are 8-byte aligned");

  public:
    explicit fifo(size_t slots, spinlock* lock = nullptr)
        : m_slots(nullptr), m_lock(lock), m_capacity(0), m_read(0), m_write(0)
    {
        // One slot always stays empty, so fewer than two could hold nothing. The second test keeps
        // slots * sizeof(T) from overflowing. After either failure the capacity stays 0, and the
        // ring counts as both empty and full, so push and pop just return false.
        if (slots < 2 || slots > SIZE_MAX / sizeof(T))
            return;
        m_slots = static_cast<T*>(get_wz_allocator()->malloc_(slots * sizeof(T)));
        if (m_slots)
            m_capacity = slots;
    }
    ~fifo()
    {
        allocator::free_(m_slots);
    }
    fifo(const fifo&) = delete;
    fifo& operator=(const fifo&) = delete;

    bool ok() const
    {
        return m_slots != nullptr;
    }
    spinlock* lock() const
    {
        return m_lock;
    }
    size_t capacity() const
    {
        return m_capacity;
    }
    size_t count() const
    {
        // Adding the capacity first keeps the unsigned difference from wrapping once the write
        // index has passed the end: with 8 slots, read 6 and write 2, (8 + 2 - 6) % 8 = 4.
        return m_capacity ? (m_capacity + m_write - m_read) % m_capacity : 0;
    }
    bool empty() const
    {
        return m_read == m_write;
    }
    bool full() const
    {
        return !m_capacity || (m_write + 1) % m_capacity == m_read;
    }

    bool push(const T& value)
    {
        // Also covers a ring without storage, where the copy would go through null and the modulo
        // would divide by zero.
        if (full())
            return false;
        memcpy(static_cast<void*>(&m_slots[m_write]), &value, sizeof(T));
        m_write = (m_write + 1) % m_capacity;
        return true;
    }

    bool pop(T& out)
    {
        // An empty ring leaves out unchanged.
        if (empty())
            return false;
        memcpy(static_cast<void*>(&out), &m_slots[m_read], sizeof(T));
        m_read = (m_read + 1) % m_capacity;
        return true;
    }

  private:
    T* m_slots;
    spinlock* m_lock;
    size_t m_capacity;
    size_t m_read;
    size_t m_write;
};

} // namespace wz
