/*
 * Serves memory in blocks of fixed size classes. A class takes chunks from the C library and cuts
 * them into equal slots, and each slot begins with a header that holds the pointer to its chunk.
 * The header is null for a block taken straight from the C library, so freeing and resizing need
 * only the block's address. A request goes to the smallest class that holds it, while class
 * objects and chunk headers come from a small pool with its own lock. Static objects at the end
 * tune the C library first and then build the process-wide allocator.
 */
#include "wz_alloctor.h"

#include <malloc.h>
#include <string.h>

#include <new>

namespace wz
{

memheap_::memheap_() : m_free(kHeaders), m_head(nullptr)
{
    // Threading from the back leaves m_pool[0] at the head, and each free header keeps the link in
    // its own first bytes.
    for (int i = kHeaders - 1; i >= 0; --i)
    {
        *reinterpret_cast<void**>(m_pool[i]) = m_head;
        m_head = m_pool[i];
    }
}

void* memheap_::alloc(size_t n)
{
    if (n <= kHeaderSize)
    {
        spinguard guard(&m_lock);
        if (m_head)
        {
            void* p = m_head;
            m_head = *static_cast<void**>(p);
            --m_free;
            return p;
        }
    }
    // Reached for a request larger than a pool header or when the pool is empty. The guard's scope
    // has ended, so the pool lock is not held during this call.
    return ::malloc(n);
}

void memheap_::release(void* p)
{
    if (!p)
        return;
    // A block outside the pool came from the malloc fallback in alloc() and must go back to the C
    // library, not onto the free list.
    if (!owns(p))
    {
        ::free(p);
        return;
    }
    spinguard guard(&m_lock);
    *static_cast<void**>(p) = m_head;
    m_head = p;
    ++m_free;
}

blk_alloctor::blk_alloctor(memheap_& heap, uint32_t usable, int32_t per_chunk)
    : m_head(nullptr), m_chunks(0), m_free(0), m_usable(usable), m_per_chunk(per_chunk), m_heap(&heap)
{
}

// Frees every chunk whether or not its blocks are still in use, so blocks of this class must not
// be touched afterwards.
blk_alloctor::~blk_alloctor()
{
    while (m_head)
    {
        chunk_hdr* c = m_head;
        // The link must be read before the header is released, because release() overwrites its
        // first bytes with the pool's own link.
        m_head = c->next;
        ::free(c->mem);
        c->~chunk_hdr();
        m_heap->release(c);
    }
}

// Does not take m_lock itself; grow() holds it around the call. On failure nothing has changed in
// the class.
chunk_hdr* blk_alloctor::add_chunk()
{
    void* raw = m_heap->alloc(sizeof(chunk_hdr));
    if (!raw)
        return nullptr;
    const size_t slot = m_usable + kBlockHeader;
    char* mem = static_cast<char*>(::malloc(slot * static_cast<size_t>(m_per_chunk)));
    if (!mem)
    {
        m_heap->release(raw);
        return nullptr;
    }
    auto* c = new (raw) chunk_hdr{m_per_chunk, m_per_chunk, m_usable, mem, mem, this, m_head};
    // Each slot gets its chunk pointer and, where the user's data will begin, the address of the
    // next free slot. The link costs no space because it lives only in free blocks; it points at
    // the slot's header, not at the user's data.
    for (int32_t i = 0; i < m_per_chunk; ++i)
    {
        char* s = mem + slot * static_cast<size_t>(i);
        *reinterpret_cast<chunk_hdr**>(s) = c;
        *reinterpret_cast<void**>(s + kBlockHeader) = i + 1 < m_per_chunk ? s + slot : nullptr;
    }
    m_head = c;
    ++m_chunks;
    m_free += m_per_chunk;
    return c;
}

bool blk_alloctor::grow()
{
    spinguard guard(&m_lock);
    return add_chunk() != nullptr;
}

// Needs at least one chunk, and takes no lock of its own. The walk starts behind the head, so the
// head chunk stays even when all its blocks are free.
void blk_alloctor::release_empty_chunks()
{
    chunk_hdr* prev = m_head;
    chunk_hdr* c = m_head->next;
    while (c)
    {
        chunk_hdr* next = c->next;
        if (c->free == c->total)
        {
            prev->next = next;
            ::free(c->mem);
            c->~chunk_hdr();
            m_heap->release(c);
            --m_chunks;
            m_free -= m_per_chunk;
        }
        else
        {
            prev = c;
        }
        c = next;
    }
}

int32_t blk_alloctor::chunks()
{
    spinguard guard(&m_lock);
    return m_chunks;
}

int32_t blk_alloctor::free_blocks()
{
    spinguard guard(&m_lock);
    return m_free;
}

const chunk_hdr* blk_alloctor::head()
{
    spinguard guard(&m_lock);
    return m_head;
}

namespace
{

struct class_row
{
    uint32_t chunk;
    uint32_t size; // slot size, header included
};

constexpr uint32_t MiB = 1024 * 1024;
// 2 MiB and 4 MiB slots are listed but never become classes: a 4 MiB chunk
// would hold fewer than 4 of them.
constexpr class_row kClasses[] = {
    {MiB, 32},         {MiB, 64},          {MiB, 128},         {MiB, 256},         {MiB, 320},        {MiB, 512},
    {MiB, 640},        {MiB, 800},         {MiB, 1024},        {MiB, 1600},        {2 * MiB, 2048},   {2 * MiB, 3072},
    {2 * MiB, 5120},   {2 * MiB, 8192},    {2 * MiB, 12288},   {2 * MiB, 16384},   {2 * MiB, 20480},  {2 * MiB, 24576},
    {2 * MiB, 32768},  {2 * MiB, 49152},   {4 * MiB, 65536},   {4 * MiB, 131072},  {4 * MiB, 262144}, {4 * MiB, 409600},
    {4 * MiB, 655360}, {4 * MiB, 1048576}, {4 * MiB, 2 * MiB}, {4 * MiB, 4 * MiB},
};
constexpr int32_t kMinSlotsPerChunk = 4;
constexpr uint32_t kPrefilled = 128; // classes up to this size get a chunk at once

// Puts a null header before the block, which is how free_() and realloc_() tell it from a class
// block. The check refuses sizes whose sum with the header would wrap round to a tiny allocation.
void* from_clib(size_t n)
{
    if (n > SIZE_MAX - kBlockHeader)
        return nullptr;
    auto* p = static_cast<chunk_hdr**>(::malloc(n + kBlockHeader));
    if (!p)
        return nullptr;
    *p = nullptr;
    return reinterpret_cast<char*>(p) + kBlockHeader;
}

} // namespace

allocator::allocator(memheap_& heap) : m_count(0), m_cls{}, m_small{}
{
    // The rows rise in size, and both the table below and the search in malloc_() rely on that
    // order. A class whose object cannot be allocated is skipped, and its requests fall to the
    // next larger one.
    for (const class_row& row : kClasses)
    {
        // 1 MiB / 320 gives 3276 slots and leaves 256 bytes unused; 4 MiB / 1 MiB gives 4, which
        // is just enough to be kept.
        const auto per = static_cast<int32_t>(row.chunk / row.size);
        if (per < kMinSlotsPerChunk || m_count == kMaxClasses)
            continue;
        void* raw = heap.alloc(sizeof(blk_alloctor));
        if (!raw)
            continue;
        auto* cls = new (raw) blk_alloctor(heap, row.size - static_cast<uint32_t>(kBlockHeader), per);
        if (row.size <= kPrefilled)
            cls->grow();
        m_cls[m_count++] = cls;
    }
    // Entry k names the first class that holds k * 8 bytes: entry 3 (24 bytes) is the 32-byte
    // slot, entry 4 (32 bytes) the 64-byte slot. Sizes and steps both rise, so i never moves back;
    // steps beyond the last class stay on it.
    uint32_t i = 0;
    for (size_t step = 0; step <= kSmall / 8 && m_count > 0; ++step)
    {
        while (i + 1 < m_count && m_cls[i]->usable() < step * 8)
            ++i;
        m_small[step] = static_cast<uint8_t>(i);
    }
}

allocator::~allocator()
{
    while (m_count > 0)
    {
        blk_alloctor* cls = m_cls[--m_count];
        m_cls[m_count] = nullptr;
        // Read before the destructor runs, since the pool pointer is a member of the object being
        // destroyed.
        memheap_* heap = cls->heap(); // the class object came from this pool
        cls->~blk_alloctor();
        heap->release(cls);
    }
}

void* allocator::malloc_(size_t n, size_t* granted)
{
    if (m_count == 0)
    {
        if (n == 0)
            return nullptr;
        if (granted)
            *granted = n;
        return from_clib(n);
    }
    if (n > m_cls[m_count - 1]->usable())
    {
        void* p = from_clib(n);
        if (p && granted)
            *granted = n;
        return p;
    }
    // Rounds up to the next step of 8: 25 bytes gives entry 4, and so the class with 56 usable
    // bytes.
    if (n <= kSmall && m_cls[m_small[(n + 7) / 8]]->usable() >= n)
    {
        blk_alloctor* cls = m_cls[m_small[(n + 7) / 8]];
        void* p = cls->alloc();
        if (p && granted)
            *granted = cls->usable();
        return p;
    }
    uint32_t i = 0;
    if (m_count > 16 && n > kSmall)
    {
        // Finds the first class with enough room; hi stays a candidate throughout. For 1593 bytes
        // and all 26 classes, mid runs 12, 6, 9, 11, 10 and ends at index 10, the 2048-byte slot.
        uint32_t lo = 0, hi = m_count - 1;
        while (lo < hi)
        {
            uint32_t mid = (lo + hi) / 2;
            if (m_cls[mid]->usable() < n)
                lo = mid + 1;
            else
                hi = mid;
        }
        i = lo;
    }
    // Ends inside the table because n is no larger than the last class's usable size, as checked
    // above.
    while (m_cls[i]->usable() < n)
        ++i;
    void* p = m_cls[i]->alloc();
    if (p && granted)
        *granted = m_cls[i]->usable();
    return p;
}

void* allocator::calloc_(size_t count, size_t size)
{
    // Dividing tests for overflow without multiplying; a wrapped product would yield a block
    // smaller than the caller expects.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    const size_t n = count * size;
    void* p = malloc_(n);
    if (p)
        memset(p, 0, n);
    return p;
}

void* allocator::realloc_(void* p, size_t n)
{
    if (!p)
        return n == 0 ? nullptr : malloc_(n);
    if (n == 0)
    {
        free_(p);
        return nullptr;
    }
    chunk_hdr* c = block_chunk(p);
    if (!c)
    {
        if (n > SIZE_MAX - kBlockHeader)
            return nullptr;
        // The null header moves with the data, so the result is still marked as a C library block,
        // even when it shrinks to a class size. On failure the old block stays valid.
        void* q = ::realloc(static_cast<char*>(p) - kBlockHeader, n + kBlockHeader);
        return q ? static_cast<char*>(q) + kBlockHeader : nullptr;
    }
    // A class block is not moved to a smaller class when it shrinks.
    if (c->usable >= n)
        return p;
    void* q = malloc_(n);
    if (!q)
        return nullptr;
    // The requested size is not recorded, so the whole usable part is copied; it is smaller than n
    // here and fits the new block.
    memcpy(q, p, c->usable);
    free_(p);
    return q;
}

void allocator::free_(void* p)
{
    if (!p)
        return;
    char* slot = static_cast<char*>(p) - kBlockHeader;
    chunk_hdr* c = *reinterpret_cast<chunk_hdr**>(slot);
    if (!c)
    {
        ::free(slot);
        return;
    }
    // The chunk names its class, so a block can be freed without knowing which allocator gave it
    // out.
    c->owner->release(c, slot);
}

} // namespace wz

namespace
{

// The C library's allocator is set up before the first chunk is taken: one
// arena, and chunks of 1 MiB and more are mapped and given back at once.
struct process_setup_
{
    process_setup_()
    {
        mallopt(M_ARENA_MAX, 1);
        // Setting this value also switches off glibc's own adjustment of the mapping threshold.
        mallopt(M_MMAP_THRESHOLD, 0x100000);
        mallopt(M_TRIM_THRESHOLD, 0x100000);
    }
};

__attribute__((init_priority(101))) process_setup_ s_process_setup;

} // namespace

// Built before every ordinary static object and destroyed after them, so that
// containers held by other static objects can still free into it.
__attribute__((init_priority(102))) wz_allocator_ g_wz_allocator;

wz_allocator_* get_wz_alloctor_self()
{
    return &g_wz_allocator;
}

wz::allocator* get_wz_allocator()
{
    return &g_wz_allocator.front;
}
