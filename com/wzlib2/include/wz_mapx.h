// Chained hash map with a fixed bucket count. Nodes and the bucket array come
// from the block allocator; values hold their own keys and are copied in and
// out, so that no lock is held while a caller works with a value.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <atomic>
#include <new>
#include <type_traits>

#include "wz_alloctor.h"
#include "wz_spinlock.h"

namespace wz
{

// (key x golden ratio) mod buckets, with 64-bit wrap-around.
struct int_hash
{
    size_t operator()(uint64_t key, size_t buckets) const
    {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) % buckets);
    }
};

// h = h x 31 + c over the bytes taken as signed chars. Unsigned arithmetic
// keeps the bucket in range for bytes above 0x7F.
struct str_hash
{
    size_t operator()(const char* key, size_t buckets) const
    {
        uint64_t h = 0;
        for (const char* p = key; *p; ++p)
            h = h * 31 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*p)));
        return static_cast<size_t>(h % buckets);
    }
};

template <class Key> struct default_hash
{
    size_t operator()(const Key& key, size_t buckets) const
    {
        static_assert(std::is_integral<Key>::value, "integer keys hash by value");
        return int_hash()(static_cast<uint64_t>(key), buckets);
    }
};

template <> struct default_hash<const char*> : str_hash
{
};

// Called on a value that leaves the map (removed, replaced or cleared).
template <class Value> struct no_del
{
    void operator()(Value&) const
    {
    }
};

template <class Key, class Value, class KeyEqual, class DelNode = no_del<Value>, class Hash = default_hash<Key>>
class mapx
{
    static_assert(std::is_trivially_copyable<Value>::value, "values are copied bytewise");
    static_assert(alignof(Value) <= kBlockHeader, "allocator blocks are 8-byte aligned");

    struct node
    {
        node* next;
        Value value;
    };

  public:
    // Position of the next value of an iteration: bucket index and position in
    // that bucket's chain.
    struct cursor
    {
        size_t bucket = 0;
        size_t pos = 0;
    };

    explicit mapx(size_t buckets, spinlock* lock = nullptr)
        : m_buckets(nullptr), m_count(buckets), m_size(0), m_lock(lock)
    {
        if (buckets > 0)
            m_buckets = static_cast<node**>(get_wz_allocator()->calloc_(buckets, sizeof(node*)));
        if (!m_buckets)
            m_count = 0;
    }
    ~mapx()
    {
        clear();
        allocator::free_(m_buckets);
    }
    mapx(const mapx&) = delete;
    mapx& operator=(const mapx&) = delete;

    bool ok() const
    {
        return m_buckets != nullptr;
    }
    size_t size() const
    {
        return m_size.load();
    }
    size_t bucket_count() const
    {
        return m_count;
    }
    size_t bucket_of(const Key& key) const
    {
        return Hash()(key, m_count);
    }

    // Inserts, or replaces the value of an equal key; false when no memory.
    bool set(const Key& key, const Value& value)
    {
        if (!m_buckets)
            return false;
        spinguard guard(m_lock);
        node** slot = &m_buckets[bucket_of(key)];
        for (node* n = *slot; n; n = n->next)
        {
            if (KeyEqual()(key, n->value))
            {
                DelNode()(n->value);
                memcpy(static_cast<void*>(&n->value), &value, sizeof(Value));
                return true;
            }
        }
        void* raw = get_wz_allocator()->malloc_(sizeof(node));
        if (!raw)
            return false;
        node* n = static_cast<node*>(raw);
        n->next = *slot;
        memcpy(static_cast<void*>(&n->value), &value, sizeof(Value));
        *slot = n;
        ++m_size;
        return true;
    }

    bool get(const Key& key, Value& out) const
    {
        if (!m_buckets)
            return false;
        spinguard guard(m_lock);
        for (node* n = m_buckets[bucket_of(key)]; n; n = n->next)
        {
            if (KeyEqual()(key, n->value))
            {
                memcpy(static_cast<void*>(&out), &n->value, sizeof(Value));
                return true;
            }
        }
        return false;
    }

    bool has(const Key& key) const
    {
        if (!m_buckets)
            return false;
        spinguard guard(m_lock);
        for (node* n = m_buckets[bucket_of(key)]; n; n = n->next)
            if (KeyEqual()(key, n->value))
                return true;
        return false;
    }

    // Removes the entry and hands its value out without the delete hook.
    bool take(const Key& key, Value& out)
    {
        if (!m_buckets)
            return false;
        spinguard guard(m_lock);
        for (node** link = &m_buckets[bucket_of(key)]; *link; link = &(*link)->next)
        {
            node* n = *link;
            if (KeyEqual()(key, n->value))
            {
                *link = n->next;
                memcpy(static_cast<void*>(&out), &n->value, sizeof(Value));
                allocator::free_(n);
                --m_size;
                return true;
            }
        }
        return false;
    }

    bool remove(const Key& key)
    {
        Value v;
        if (!take(key, v))
            return false;
        DelNode()(v);
        return true;
    }

    void clear()
    {
        if (!m_buckets)
            return;
        spinguard guard(m_lock);
        for (size_t b = 0; b < m_count; ++b)
        {
            node* n = m_buckets[b];
            m_buckets[b] = nullptr;
            while (n)
            {
                node* next = n->next;
                DelNode()(n->value);
                allocator::free_(n);
                --m_size;
                n = next;
            }
        }
    }

    // Copies the value at the cursor and moves the cursor on; false at the
    // end. The lock is held for one step only.
    bool next(cursor& c, Value& out) const
    {
        if (!m_buckets)
            return false;
        spinguard guard(m_lock);
        while (c.bucket < m_count)
        {
            node* n = m_buckets[c.bucket];
            for (size_t i = 0; n && i < c.pos; ++i)
                n = n->next;
            if (n)
            {
                memcpy(static_cast<void*>(&out), &n->value, sizeof(Value));
                ++c.pos;
                return true;
            }
            ++c.bucket;
            c.pos = 0;
        }
        return false;
    }

  private:
    node** m_buckets;
    size_t m_count;
    std::atomic<size_t> m_size;
    spinlock* m_lock;
};

} // namespace wz
