/*
 * Tests the allocator's size classes, chunk handling, header pool and use across threads. Most
 * cases build a private allocator, allocate through its front and then compare the counts of a
 * class with the expected ones. Freeing goes through the static free_(), which finds the class
 * from the block itself. The last case looks at the process-wide instance instead.
 */
#include "wz_alloctor.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{

// A private allocator, so that counts are not disturbed by anything else in
// the process.
std::unique_ptr<wz_allocator_> make_allocator()
{
    return std::make_unique<wz_allocator_>();
}

// Takes the slot size with the header included, while usable() leaves it out; null when no class
// matches.
wz::blk_alloctor* class_by_size(wz::allocator& a, uint32_t slot)
{
    for (uint32_t i = 0; i < a.count(); ++i)
        if (a.cls(i)->usable() + wz::kBlockHeader == slot)
            return a.cls(i);
    return nullptr;
}

} // namespace

TEST(Allocator, HasTheTwentySixClassesWithTheirChunkSizes)
{
    auto self = make_allocator();
    wz::allocator& a = self->front;
    const uint32_t kSlots[] = {32,    64,    128,   256,    320,    512,    640,    800,    1024,
                               1600,  2048,  3072,  5120,   8192,   12288,  16384,  20480,  24576,
                               32768, 49152, 65536, 131072, 262144, 409600, 655360, 1048576};
    // Chunk sizes in MiB, in step with kSlots.
    const uint32_t kChunk[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4};
    ASSERT_EQ(a.count(), 26u);
    for (uint32_t i = 0; i < 26; ++i)
    {
        SCOPED_TRACE(kSlots[i]);
        EXPECT_EQ(a.cls(i)->usable(), kSlots[i] - 8);
        EXPECT_EQ(a.cls(i)->per_chunk(), static_cast<int32_t>(kChunk[i] * 1024 * 1024 / kSlots[i]));
        // Classes with slots up to 128 bytes receive their first chunk in the constructor; the
        // others wait for a request.
        EXPECT_EQ(a.cls(i)->chunks(), kSlots[i] <= 128 ? 1 : 0);
    }
}

TEST(Allocator, PicksTheSmallestClassThatHoldsTheRequest)
{
    auto self = make_allocator();
    wz::allocator& a = self->front;
    struct SizeCase
    {
        size_t n;
        uint32_t slot; // 0: straight from the C library
    };
    // The pairs sit on either side of a boundary: 1016 bytes plus the 8-byte header fill a 1024
    // slot exactly, and 1017 needs the 1600 one. Above 1048568 bytes no class is large enough.
    const SizeCase kCases[] = {
        {0, 32},      {24, 32},       {25, 64},       {1016, 1024},       {1017, 1600}, {1592, 1600},  {1593, 2048},
        {2041, 3072}, {49144, 49152}, {49145, 65536}, {1048568, 1048576}, {1048569, 0}, {3u << 20, 0},
    };
    for (const SizeCase& c : kCases)
    {
        SCOPED_TRACE(c.n);
        size_t granted = 0;
        void* p = a.malloc_(c.n, &granted);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        wz::blk_alloctor* cls = wz::allocator::class_of(p);
        if (c.slot == 0)
        {
            EXPECT_EQ(cls, nullptr);
            // For a C library block the granted size is the request itself, not a slot size.
            EXPECT_EQ(granted, c.n);
        }
        else
        {
            EXPECT_EQ(cls, class_by_size(a, c.slot));
            EXPECT_EQ(granted, c.slot - 8);
        }
        // Writes every granted byte, so a granted size that is too large would run into the
        // neighbouring slot.
        memset(p, 0x5A, granted);
        wz::allocator::free_(p);
    }
    // every class boundary, so that the search above 1024 bytes is exercised
    for (uint32_t i = 0; i + 1 < a.count(); ++i)
    {
        void* at = a.malloc_(a.cls(i)->usable());
        void* above = a.malloc_(a.cls(i)->usable() + 1);
        EXPECT_EQ(wz::allocator::class_of(at), a.cls(i));
        EXPECT_EQ(wz::allocator::class_of(above), a.cls(i + 1));
        wz::allocator::free_(at);
        wz::allocator::free_(above);
    }
}

TEST(Allocator, SizesWhoseHeaderWouldWrapGiveNull)
{
    auto self = make_allocator();
    EXPECT_EQ(self->front.malloc_(SIZE_MAX), nullptr);
    // The smallest size refused: adding the 8-byte header to it wraps to exactly 0.
    EXPECT_EQ(self->front.malloc_(SIZE_MAX - 7), nullptr);
    wz::allocator::free_(nullptr); // ignored
}

TEST(Allocator, FreedBlocksAreReusedFromTheirChunk)
{
    auto self = make_allocator();
    wz::blk_alloctor* cls = class_by_size(self->front, 64);
    // This class is prefilled, so the count starts at one full chunk of 16384 blocks, and no chunk
    // has to be added during the test.
    const int32_t before = cls->free_blocks();
    void* p = self->front.malloc_(40);
    EXPECT_EQ(cls->free_blocks(), before - 1);
    wz::allocator::free_(p);
    EXPECT_EQ(cls->free_blocks(), before);
    // Expects the block freed last to be handed out first.
    EXPECT_EQ(self->front.malloc_(40), p);
    wz::allocator::free_(p);
}

// Five chunks of one class: the chunk at the tail of the list is emptied.
// It is released only when the class's free count is then not a multiple of
// blocks per chunk; the head chunk is never released.
TEST(Allocator, ReleasesAnEmptyChunkBehindTheHeadByTheCountRule)
{
    struct ReleaseCase
    {
        int extra;            // blocks in use in the fifth (head) chunk
        int32_t chunks_after; // once the tail chunk is empty
        int32_t chunks_end;   // once every block is free again
    };
    // A chunk holds 655 blocks. With 10 in use in the head, 645 are free there; emptying the tail
    // makes 1300, not a multiple of 655, so it goes. With a full head the count is exactly 655, so
    // the tail stays.
    const ReleaseCase kCases[] = {{10, 4, 3}, {0, 5, 5}};
    for (const ReleaseCase& rc : kCases)
    {
        SCOPED_TRACE(rc.extra);
        auto self = make_allocator();
        wz::blk_alloctor* cls = class_by_size(self->front, 1600);
        const int per = cls->per_chunk();
        const int total = rc.extra ? 4 * per + rc.extra : 5 * per;
        std::vector<void*> blocks;
        std::vector<const wz::chunk_hdr*> owners; // read before any chunk goes
        for (int i = 0; i < total; ++i)
        {
            blocks.push_back(self->front.malloc_(1592));
            // Once a chunk is released, its blocks' headers cannot be read, so the later loops
            // compare these saved pointers without following them.
            owners.push_back(wz::block_chunk(blocks.back()));
        }
        ASSERT_EQ(cls->chunks(), 5);
        const wz::chunk_hdr* head = cls->head();
        const wz::chunk_hdr* first = owners.front();
        // New chunks are linked in at the head, which puts the first one at the tail.
        ASSERT_NE(first, head);

        for (size_t i = 0; i < blocks.size(); ++i)
            if (owners[i] == first)
                wz::allocator::free_(blocks[i]);
        // The remaining chunks still hold all their blocks in use, apart from the free part of the
        // head.
        EXPECT_EQ(cls->chunks(), rc.chunks_after);

        for (size_t i = 0; i < blocks.size(); ++i)
            if (owners[i] != first)
                wz::allocator::free_(blocks[i]);
        EXPECT_EQ(cls->chunks(), rc.chunks_end);
        EXPECT_EQ(cls->head(), head);
        // With every block returned, the free count must match the chunks that are left; a release
        // that forgot to lower it would show here.
        EXPECT_EQ(cls->free_blocks(), cls->chunks() * per);
    }
}

TEST(Allocator, EmptyingEveryChunkKeepsTheHead)
{
    auto self = make_allocator();
    wz::blk_alloctor* cls = class_by_size(self->front, 800);
    const int per = cls->per_chunk();
    std::vector<void*> blocks;
    // 700 bytes do not fit the 640 slot and land in the 800 one, with 1310 blocks per chunk. Six
    // full chunks and one more block make 7861 and force a seventh chunk, which becomes the head.
    for (int i = 0; i < 6 * per + 1; ++i)
        blocks.push_back(self->front.malloc_(700));
    ASSERT_EQ(cls->chunks(), 7);
    const wz::chunk_hdr* head = cls->head();
    // oldest first: each emptied chunk behind the head goes while the class
    // holds more than three; the head, emptied last, stays
    for (void* p : blocks)
        wz::allocator::free_(p);
    EXPECT_EQ(cls->head(), head);
    EXPECT_EQ(cls->chunks(), 3);
    EXPECT_EQ(cls->free_blocks(), cls->chunks() * per);
}

// Producers allocate and fill, consumers on other threads check and free.
TEST(Allocator, BlocksFreedOnOtherThreadsStayConsistent)
{
    auto self = make_allocator();
    wz::allocator& a = self->front;
    struct Block
    {
        unsigned char* p;
        size_t n;
    };
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Block> queue;
    int producers_left = 4;
    std::atomic<int> bad{0};

    // The expected byte depends on the block's address and the offset, so a write through an
    // overlapping block is likely to show. The shift drops the low three bits, which are 0 in an
    // aligned address.
    auto pattern = [](const unsigned char* p, size_t i) {
        return static_cast<unsigned char>((reinterpret_cast<uintptr_t>(p) >> 3) + i);
    };
    auto producer = [&](unsigned seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < 4000; ++i)
        {
            // About one request in eight may reach 69999 bytes, and the rest stay below 1024, so
            // both the small-size table and the search are used.
            size_t n = rng() % 8 == 0 ? rng() % 70000 : rng() % 1024;
            // Happens at i = 999, 1999, 2999 and 3999; the size of 1048592 lies above the largest
            // class.
            if (i % 1000 == 999)
                n = (1u << 20) + 16; // a block of the C library now and then
            auto* p = static_cast<unsigned char*>(a.malloc_(n));
            if (!p)
            {
                ++bad;
                continue;
            }
            // Starts at byte 0, where a free block keeps its list link, so a block wrongly left on
            // the free list can be noticed.
            for (size_t k = 0; k < n; k += 61)
                p[k] = pattern(p, k);
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back({p, n});
            cv.notify_one();
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex that the consumers wait with; otherwise one could test the old
        // count and then miss the last wake-up. All are woken because each has to see the end for
        // itself.
        --producers_left;
        cv.notify_all();
    };
    auto consumer = [&] {
        for (;;)
        {
            Block b;
            {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait(lock, [&] { return !queue.empty() || producers_left == 0; });
                // An empty queue after the wait means that the producers have finished, so queued
                // blocks are all checked and freed before the consumers leave.
                if (queue.empty())
                    return;
                b = queue.front();
                queue.pop_front();
            }
            for (size_t k = 0; k < b.n; k += 61)
                if (b.p[k] != pattern(b.p, k))
                    ++bad;
            // Outside the queue's mutex, so that frees really run at the same time as other
            // threads' allocations.
            wz::allocator::free_(b.p);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i)
        threads.emplace_back(producer, i + 1);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(consumer);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bad.load(), 0);
    // The threads are joined, so the counts are stable; a lost or doubly listed block would break
    // the equality.
    for (uint32_t i = 0; i < a.count(); ++i)
    {
        SCOPED_TRACE(a.cls(i)->usable());
        EXPECT_EQ(a.cls(i)->free_blocks(), a.cls(i)->chunks() * a.cls(i)->per_chunk());
    }
}

TEST(Allocator, HeaderPoolFallsBackToTheCLibrary)
{
    auto heap = std::make_unique<wz::memheap_>();
    std::vector<void*> taken;
    // Empties the pool completely, so the next request of the same size has to come from the C
    // library.
    for (int i = 0; i < wz::memheap_::kHeaders; ++i)
        taken.push_back(heap->alloc(56));
    EXPECT_EQ(heap->free_count(), 0);
    void* extra = heap->alloc(56);
    // One byte more than a pool header holds, so it would bypass the pool even with headers free.
    void* big = heap->alloc(57);
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(big, nullptr);
    heap->release(extra); // C library blocks go back to it (ASan checks)
    heap->release(big);
    // Still 0: had either block been put on the pool's list, the count would have risen.
    EXPECT_EQ(heap->free_count(), 0);
    for (void* p : taken)
        heap->release(p);
    EXPECT_EQ(heap->free_count(), wz::memheap_::kHeaders);
}

TEST(Allocator, ProcessWideAllocatorIsBuiltBeforeUse)
{
    ASSERT_EQ(get_wz_allocator(), &get_wz_alloctor_self()->front);
    // A full set of classes shows that the constructor of the global has run before the test body.
    EXPECT_EQ(get_wz_allocator()->count(), 26u);
}
