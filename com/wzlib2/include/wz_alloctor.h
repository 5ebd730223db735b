// Size-class block allocator of the driver. Blocks are cut from large chunks
// of equal slots; only chunks, chunk headers beyond the pool and requests
// above the largest class reach the C library.
//
// Every block is preceded by an 8-byte header holding its chunk header's
// address (0 for a block taken straight from the C library), so blocks are
// only 8-byte aligned: nothing that needs more may be placed in them.
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "wz_spinlock.h"

// The C library's assertion report, declared here because a release build
// (NDEBUG) hides it, and the allocator's consistency check stays on there.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line, const char* function) noexcept
    __attribute__((__noreturn__));

namespace wz
{

constexpr size_t kBlockHeader = 8;

class blk_alloctor;

// One chunk of a size class.
struct chunk_hdr
{
    int64_t free;        // free blocks in this chunk
    int64_t total;       // blocks in this chunk
    uint64_t usable;     // usable bytes of a slot (multiple of 8)
    char* mem;           // the slots, from the C library
    void* freelist;      // first free slot; a free slot's first user word links on
    blk_alloctor* owner; // the size class
    chunk_hdr* next;     // next chunk of the class
};
static_assert(sizeof(chunk_hdr) == 56, "chunk header size");

// Pool of chunk headers (and size-class objects), so that adding a chunk does
// not cost a second trip to the C library.
class memheap_
{
  public:
    static constexpr int kHeaders = 4096;
    static constexpr size_t kHeaderSize = 56;

    memheap_();
    ~memheap_() = default;
    memheap_(const memheap_&) = delete;
    memheap_& operator=(const memheap_&) = delete;

    // A header from the pool when n fits and one is free, else the C library.
    void* alloc(size_t n);
    // Back to the pool when p lies inside it, else to the C library.
    void release(void* p);
    int free_count() const
    {
        return m_free;
    }

  private:
    bool owns(const void* p) const
    {
        auto a = reinterpret_cast<uintptr_t>(p);
        auto lo = reinterpret_cast<uintptr_t>(&m_pool[0][0]);
        return a >= lo && a < lo + sizeof(m_pool);
    }

    int m_free;
    void* m_head;
    alignas(8) unsigned char m_pool[kHeaders][kHeaderSize];
    spinlock m_lock;
};

// One size class.
class blk_alloctor
{
  public:
    blk_alloctor(memheap_& heap, uint32_t usable, int32_t per_chunk);
    ~blk_alloctor();
    blk_alloctor(const blk_alloctor&) = delete;
    blk_alloctor& operator=(const blk_alloctor&) = delete;

    void* alloc();
    void release(chunk_hdr* chunk, char* slot);
    // Adds one chunk ahead of the others; false when the C library refuses.
    bool grow();

    uint32_t usable() const
    {
        return m_usable;
    }
    int32_t per_chunk() const
    {
        return m_per_chunk;
    }
    memheap_* heap() const
    {
        return m_heap;
    }
    // Counts for tests and diagnostics, read under the class lock.
    int32_t chunks();
    int32_t free_blocks();
    const chunk_hdr* head();

  private:
    chunk_hdr* add_chunk(); // caller holds m_lock
    void release_empty_chunks();

    chunk_hdr* m_head;
    spinlock m_lock;
    int32_t m_chunks;
    int32_t m_free;
    uint32_t m_usable;
    int32_t m_per_chunk;
    memheap_* m_heap;
};
static_assert(sizeof(blk_alloctor) <= memheap_::kHeaderSize, "a size class fits a pool header");

inline chunk_hdr* block_chunk(const void* user)
{
    return *reinterpret_cast<chunk_hdr* const*>(static_cast<const char*>(user) - kBlockHeader);
}

inline void* blk_alloctor::alloc()
{
    spinguard guard(&m_lock);
    if (m_free > 0)
    {
        chunk_hdr* prev = nullptr;
        chunk_hdr* c = m_head;
        while (c && c->free == 0)
        {
            prev = c;
            c = c->next;
        }
        char* pret = nullptr;
        if (c && c->freelist)
        {
            if (prev)
            {
                // the chunk that still has room goes first for the next request
                prev->next = c->next;
                c->next = m_head;
                m_head = c;
            }
            pret = static_cast<char*>(c->freelist);
            c->freelist = *reinterpret_cast<void**>(pret + kBlockHeader);
            --c->free;
            --m_free;
        }
        // the class's free count disagrees with its lists: the heap is corrupt
        if (pret == nullptr)
            __assert_fail("pret != nullptr", "../../com/wzlib2/wz_alloctor.h", __LINE__, __PRETTY_FUNCTION__);
        return pret + kBlockHeader;
    }
    chunk_hdr* c = add_chunk();
    if (!c)
        return nullptr;
    char* slot = static_cast<char*>(c->freelist);
    c->freelist = *reinterpret_cast<void**>(slot + kBlockHeader);
    --c->free;
    --m_free;
    return slot + kBlockHeader;
}

inline void blk_alloctor::release(chunk_hdr* chunk, char* slot)
{
    spinguard guard(&m_lock);
    *reinterpret_cast<void**>(slot + kBlockHeader) = chunk->freelist;
    chunk->freelist = slot;
    ++chunk->free;
    ++m_free;
    if (m_chunks > 3 && chunk->free == chunk->total && chunk != m_head && m_free % m_per_chunk != 0)
        release_empty_chunks();
}

// The front end: the size classes sorted by block size.
class allocator
{
  public:
    static constexpr uint32_t kMaxClasses = 32;

    explicit allocator(memheap_& heap);
    ~allocator();
    allocator(const allocator&) = delete;
    allocator& operator=(const allocator&) = delete;

    // A block of at least n bytes or null; granted gets its usable size.
    void* malloc_(size_t n, size_t* granted = nullptr);
    void* calloc_(size_t count, size_t size);
    void* realloc_(void* p, size_t n);
    static void free_(void* p);

    uint32_t count() const
    {
        return m_count;
    }
    blk_alloctor* cls(uint32_t i) const
    {
        return i < m_count ? m_cls[i] : nullptr;
    }
    // The class that served a block, null for a block of the C library.
    static blk_alloctor* class_of(const void* p)
    {
        chunk_hdr* c = block_chunk(p);
        return c ? c->owner : nullptr;
    }

  private:
    static constexpr size_t kSmall = 1024; // requests up to this size index m_small

    uint32_t m_count;
    blk_alloctor* m_cls[kMaxClasses];
    // The class for each small request in steps of 8 bytes: the same choice
    // as the scan, without a branch per class on the hot path.
    uint8_t m_small[kSmall / 8 + 1];
};

} // namespace wz

// The process-wide allocator: the header pool and the size classes.
struct wz_allocator_
{
    wz::memheap_ heap;
    wz::allocator front;

    wz_allocator_() : heap(), front(heap)
    {
    }
};

extern wz_allocator_ g_wz_allocator;

wz_allocator_* get_wz_alloctor_self();
wz::allocator* get_wz_allocator();
