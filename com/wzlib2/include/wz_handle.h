// Registry of owned objects by int handle. Handles are issued after the last
// one, wrap from the largest to 1 and skip handles still in use.
#pragma once

#include <mutex>

#include "wz_mapx.h"

namespace wz
{

template <class T> class Handle
{
    struct entry
    {
        int handle;
        T* obj;
    };
    struct same_handle
    {
        bool operator()(int key, const entry& e) const
        {
            return e.handle == key;
        }
    };
    using map_t = mapx<int, entry, same_handle>;

  public:
    Handle(size_t buckets, size_t max_live, int max_handle)
        : m_last(0), m_map(buckets), m_max_live(max_live), m_max_handle(max_handle)
    {
    }
    // Deletes every object still registered, in bucket order.
    ~Handle()
    {
        typename map_t::cursor c;
        entry e;
        while (m_map.next(c, e))
            delete e.obj;
        m_map.clear();
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Registers obj and returns its handle, or -1 when the registry is full
    // (the caller still owns obj then).
    int NewHandle(T* obj)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_map.size() >= m_max_live || m_map.size() >= static_cast<size_t>(m_max_handle))
            return -1;
        int h = m_last;
        do
            h = h >= m_max_handle ? 1 : h + 1;
        while (m_map.has(h));
        m_last = h;
        if (!m_map.set(h, entry{h, obj}))
            return -1;
        return h;
    }

    T* Get(int handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entry e;
        return m_map.get(handle, e) ? e.obj : nullptr;
    }

    // The entry is removed under the mutex and the object deleted after it
    // is released: an object's destructor may wait for its own thread, which
    // may be calling into the registry meanwhile.
    void DelHandle(int handle)
    {
        entry e;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_map.take(handle, e))
                return;
        }
        delete e.obj;
    }

    size_t count() const
    {
        return m_map.size();
    }
    int last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

  private:
    int m_last;
    mutable std::mutex m_mutex;
    map_t m_map;
    size_t m_max_live;
    int m_max_handle;
};

} // namespace wz
