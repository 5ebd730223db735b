/*
 * Checks the allocation functions given to the OPC UA library, which serve small blocks from pools
 * of fixed slot sizes and large ones from the C library. slot_of tells the two apart, so the tests
 * can see which side a block came from and whether resizing kept it, moved it within the pools or
 * moved it out of them. Contents must survive each move, and a request that cannot be met must
 * leave the old block as it was.
 */
#include "ua_memhooks.h"

#include "wz_alloctor.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

namespace
{

uint32_t slot_of(const void* p)
{
    // A block from the C library belongs to no class and gives 0. For a pooled block, 8 bytes of
    // the slot are not usable, so a slot of 32 holds 24.
    wz::blk_alloctor* cls = wz::allocator::class_of(p);
    return cls ? cls->usable() + 8 : 0;
}

} // namespace

TEST(UaHooks, MallocZeroGivesASmallestClassBlock)
{
    void* p = UA_malloc(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(slot_of(p), 32u);
    UA_free(p);
    UA_free(nullptr);
}

TEST(UaHooks, ReallocInPlaceMovingAndFreeing)
{
    // 24 bytes with the 8 extra fill a slot of 32 exactly, the largest request that still fits the
    // smallest class.
    auto* p = static_cast<unsigned char*>(UA_malloc(24));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 24; ++i)
        p[i] = static_cast<unsigned char>(i + 1);
    // the slot already holds 20 bytes
    EXPECT_EQ(UA_realloc(p, 20), p);
    EXPECT_EQ(UA_realloc(p, 24), p);
    auto* q = static_cast<unsigned char*>(UA_realloc(p, 100));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    // 100 + 8 is 108, and the slot that holds it is 128.
    EXPECT_EQ(slot_of(q), 128u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(q[i], i + 1) << i;
    // A size of zero frees the block, so q must not be used from here on.
    EXPECT_EQ(UA_realloc(q, 0), nullptr); // freed
    void* fresh = UA_realloc(nullptr, 10);
    EXPECT_EQ(slot_of(fresh), 32u);
    UA_free(fresh);
    // Unlike UA_malloc(0), this gives no block.
    EXPECT_EQ(UA_realloc(nullptr, 0), nullptr);
}

TEST(UaHooks, ReallocOfCLibraryBlocks)
{
    // Just over 1 MiB is beyond the largest pooled class.
    const size_t big = (1u << 20) + 100;
    auto* p = static_cast<unsigned char*>(UA_malloc(big));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(slot_of(p), 0u);
    memset(p, 0x3C, big);
    auto* q = static_cast<unsigned char*>(UA_realloc(p, 2 * big));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(slot_of(q), 0u);
    // The step is slightly more than a 4096-byte page, so the samples touch each page of the old
    // block at a shifting offset without a test of every byte.
    for (size_t i = 0; i < big; i += 4099)
        ASSERT_EQ(q[i], 0x3C) << i;
    // a pooled block grown beyond the largest class moves to the C library
    auto* r = static_cast<unsigned char*>(UA_malloc(64));
    memset(r, 0x11, 64);
    auto* s = static_cast<unsigned char*>(UA_realloc(r, big));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(slot_of(s), 0u);
    // The last of the 64 old bytes shows that the whole block was copied.
    EXPECT_EQ(s[63], 0x11);
    UA_free(s);
    UA_free(q);
}

TEST(UaHooks, ImpossibleSizesGiveNullAndKeepTheBlock)
{
    EXPECT_EQ(UA_malloc(SIZE_MAX), nullptr);
    // With 8 bytes added this size wraps round to 0, so without a check it would look like a tiny
    // request.
    EXPECT_EQ(UA_malloc(SIZE_MAX - 7), nullptr);
    auto* pooled = static_cast<char*>(UA_malloc(16));
    strcpy(pooled, "kept");
    EXPECT_EQ(UA_realloc(pooled, SIZE_MAX - 4), nullptr);
    // This size does not wrap but is still far too large, so here it is the allocation itself that
    // fails.
    EXPECT_EQ(UA_realloc(pooled, SIZE_MAX / 2), nullptr);
    EXPECT_STREQ(pooled, "kept");
    UA_free(pooled);
    // The same checks again for a block from the C library, which is resized in another way.
    auto* direct = static_cast<char*>(UA_malloc((1u << 20) + 1));
    strcpy(direct, "kept");
    EXPECT_EQ(UA_realloc(direct, SIZE_MAX - 4), nullptr);
    EXPECT_EQ(UA_realloc(direct, SIZE_MAX / 2), nullptr);
    EXPECT_STREQ(direct, "kept");
    UA_free(direct);
}

TEST(UaHooks, CallocZeroFillsAndChecksTheProduct)
{
    // The product does not fit in size_t; the check must hold whichever factor is the large one.
    EXPECT_EQ(UA_calloc(SIZE_MAX / 2, 3), nullptr);
    EXPECT_EQ(UA_calloc(3, SIZE_MAX / 2), nullptr);
    // a dirty block of the class comes back zeroed
    auto* dirty = static_cast<unsigned char*>(UA_malloc(200));
    memset(dirty, 0xAA, 200);
    UA_free(dirty);
    // 25 * 8 is 200, the size just freed, so the request goes to the same class and can get the
    // dirty block back.
    auto* z = static_cast<unsigned char*>(UA_calloc(25, 8));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z, dirty); // the freed block is the next one handed out
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(z[i], 0) << i;
    UA_free(z);
    void* none = UA_calloc(0, 16);
    EXPECT_EQ(slot_of(none), 32u);
    UA_free(none);
}
