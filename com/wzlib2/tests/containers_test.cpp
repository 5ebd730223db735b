#include "wz_fifo.h"
#include "wz_handle.h"
#include "wz_mapx.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace
{

struct Item
{
    char name[32];
    int value;
};
struct ItemName
{
    bool operator()(const char* key, const Item& item) const
    {
        return strcmp(key, item.name) == 0;
    }
};
using ItemMap = wz::mapx<const char*, Item, ItemName>;

struct Pair
{
    unsigned id;
    int value;
};
struct PairId
{
    bool operator()(unsigned key, const Pair& p) const
    {
        return p.id == key;
    }
};
using PairMap = wz::mapx<unsigned, Pair, PairId>;

Item item(const char* name, int value)
{
    Item it{};
    snprintf(it.name, sizeof(it.name), "%s", name);
    it.value = value;
    return it;
}

} // namespace

TEST(Fifo, HoldsOneLessThanItsSlots)
{
    wz::fifo<int> q(4);
    ASSERT_TRUE(q.ok());
    EXPECT_TRUE(q.push(1));
    EXPECT_TRUE(q.push(2));
    EXPECT_TRUE(q.push(3));
    EXPECT_FALSE(q.push(4));
    EXPECT_EQ(q.count(), 3u);
    int v = 0;
    EXPECT_TRUE(q.pop(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(q.push(4));
    EXPECT_FALSE(q.push(5));
    for (int want : {2, 3, 4})
    {
        ASSERT_TRUE(q.pop(v));
        EXPECT_EQ(v, want);
    }
    EXPECT_FALSE(q.pop(v));
    EXPECT_EQ(q.count(), 0u);
}

TEST(Fifo, UnusableSizesGiveAnEmptyRing)
{
    for (size_t slots : {size_t{0}, size_t{1}, SIZE_MAX / 2})
    {
        wz::fifo<int> q(slots);
        EXPECT_FALSE(q.ok()) << slots;
        EXPECT_FALSE(q.push(1));
        int v;
        EXPECT_FALSE(q.pop(v));
        EXPECT_EQ(q.count(), 0u);
    }
    PairMap none(0);
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(none.set(1, Pair{1, 1}));
    Pair p{};
    EXPECT_FALSE(none.get(1, p));
}

TEST(Fifo, KeepsOrderAcrossTheWrap)
{
    wz::fifo<long> q(7);
    long next_in = 0, next_out = 0;
    for (int round = 0; round < 5000; ++round)
    {
        for (int k = 0; k < round % 7; ++k)
            if (q.push(next_in))
                ++next_in;
        for (int k = 0; k < round % 5; ++k)
        {
            long v;
            if (!q.pop(v))
                break;
            ASSERT_EQ(v, next_out++);
        }
        ASSERT_EQ(q.count(), static_cast<size_t>(next_in - next_out));
        ASSERT_LE(q.count(), 6u);
    }
}

TEST(Fifo, SharedLockGuardsTwoRingsAcrossThreads)
{
    wz::spinlock lock;
    wz::fifo<int> a(64, &lock), b(64, &lock);
    std::atomic<bool> done{false};
    std::vector<int> got_a, got_b;
    std::thread consumer([&] {
        for (;;)
        {
            bool finished = done.load();
            int v;
            bool any = false;
            {
                wz::spinguard g(a.lock());
                while (a.pop(v))
                {
                    got_a.push_back(v);
                    any = true;
                }
                while (b.pop(v))
                {
                    got_b.push_back(v);
                    any = true;
                }
            }
            if (finished && !any)
                return;
        }
    });
    for (int i = 0; i < 2000;)
    {
        wz::spinguard g(a.lock());
        if (a.push(i) && b.push(-i))
            ++i;
    }
    done = true;
    consumer.join();
    ASSERT_EQ(got_a.size(), 2000u);
    ASSERT_EQ(got_b.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(got_a[static_cast<size_t>(i)], i);
        EXPECT_EQ(got_b[static_cast<size_t>(i)], -i);
    }
}

TEST(Mapx, InsertReplaceGetRemoveClear)
{
    ItemMap m(8192);
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m.set("Line1.Flow", item("Line1.Flow", 1)));
    EXPECT_TRUE(m.set("Line1.Temp", item("Line1.Temp", 2)));
    EXPECT_TRUE(m.set("Line1.Flow", item("Line1.Flow", 3)));
    EXPECT_EQ(m.size(), 2u);
    Item out{};
    ASSERT_TRUE(m.get("Line1.Flow", out));
    EXPECT_EQ(out.value, 3);
    EXPECT_FALSE(m.get("Line1.flow", out));
    EXPECT_TRUE(m.remove("Line1.Flow"));
    EXPECT_FALSE(m.remove("Line1.Flow"));
    EXPECT_FALSE(m.has("Line1.Flow"));
    EXPECT_EQ(m.size(), 1u);
    m.clear();
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(m.get("Line1.Temp", out));
}

TEST(Mapx, HashesArePinned)
{
    struct HashCase
    {
        const char* key;
        size_t bucket;
    };
    // h = h * 31 + c over signed chars; bytes above 0x7F count negative
    const HashCase kCases[] = {
        {"", 0},
        {"a", 97},
        {"ab", (97 * 31 + 98) % 8192},
        {"\xE4\xB8\xAD", static_cast<size_t>((((0ull - 28) * 31 - 72) * 31 - 83) % 8192)},
        {"\xFF\xFF\xFF\xFF", static_cast<size_t>(((((0ull - 1) * 31 - 1) * 31 - 1) * 31 - 1) % 8192)},
    };
    ItemMap m(8192);
    for (const HashCase& c : kCases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(m.bucket_of(c.key), c.bucket);
        EXPECT_TRUE(m.set(c.key, item(c.key, 1)));
        Item out{};
        EXPECT_TRUE(m.get(c.key, out));
    }
    PairMap ids(8192);
    EXPECT_EQ(ids.bucket_of(0), 0u);
    EXPECT_EQ(ids.bucket_of(1), static_cast<size_t>(0x9E3779B97F4A7C15ull % 8192));
    EXPECT_EQ(ids.bucket_of(12345), static_cast<size_t>((12345 * 0x9E3779B97F4A7C15ull) % 8192));
}

TEST(Mapx, IterationVisitsEveryValueOnceInBucketOrder)
{
    PairMap m(64); // few buckets: chains of several nodes
    for (unsigned id = 1; id <= 500; ++id)
        ASSERT_TRUE(m.set(id, Pair{id, static_cast<int>(id) * 2}));
    PairMap::cursor c;
    Pair p{};
    std::set<unsigned> seen;
    size_t last_bucket = 0;
    while (m.next(c, p))
    {
        EXPECT_TRUE(seen.insert(p.id).second) << p.id;
        EXPECT_EQ(p.value, static_cast<int>(p.id) * 2);
        size_t b = m.bucket_of(p.id);
        EXPECT_GE(b, last_bucket);
        last_bucket = b;
    }
    EXPECT_EQ(seen.size(), 500u);
    EXPECT_FALSE(m.next(c, p)); // stays at the end
}

TEST(Mapx, LockedMapCopiesOutUnderConcurrentWriters)
{
    wz::spinlock lock;
    PairMap m(1024, &lock);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&m, t] {
            for (unsigned i = 0; i < 2000; ++i)
            {
                unsigned id = t * 100000 + i;
                m.set(id, Pair{id, static_cast<int>(i)});
                Pair out{};
                if (!m.get(id, out) || out.id != id)
                    ADD_FAILURE() << id;
                if (i % 2)
                    m.remove(id);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(m.size(), 4u * 1000u);
}

namespace
{

struct Counted
{
    static std::atomic<int> alive;
    explicit Counted(int v) : value(v)
    {
        ++alive;
    }
    ~Counted()
    {
        --alive;
    }
    int value;
};
std::atomic<int> Counted::alive{0};

} // namespace

TEST(Handle, IssuesAfterTheLastWrapsAndSkipsLiveHandles)
{
    {
        wz::Handle<Counted> reg(1024, 4, 6);
        EXPECT_EQ(reg.NewHandle(new Counted(1)), 1);
        EXPECT_EQ(reg.NewHandle(new Counted(2)), 2);
        EXPECT_EQ(reg.NewHandle(new Counted(3)), 3);
        reg.DelHandle(2);
        EXPECT_EQ(Counted::alive.load(), 2);
        EXPECT_EQ(reg.NewHandle(new Counted(4)), 4);
        EXPECT_EQ(reg.NewHandle(new Counted(5)), 5);
        // four live: the fifth is refused and stays the caller's
        auto* refused = new Counted(6);
        EXPECT_EQ(reg.NewHandle(refused), -1);
        delete refused;
        reg.DelHandle(4);
        reg.DelHandle(4); // unknown now: ignored
        EXPECT_EQ(reg.NewHandle(new Counted(7)), 6);
        reg.DelHandle(5);
        // after 6 comes 1, in use, then 2
        EXPECT_EQ(reg.NewHandle(new Counted(8)), 2);
        ASSERT_NE(reg.Get(2), nullptr);
        EXPECT_EQ(reg.Get(2)->value, 8);
        EXPECT_EQ(reg.Get(4), nullptr);
        EXPECT_EQ(reg.count(), 4u);
        EXPECT_EQ(Counted::alive.load(), 4);
    }
    // the registry owns what is left
    EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(Handle, ConcurrentRegistrationGivesDistinctHandles)
{
    wz::Handle<Counted> reg(1024, 1024, 2048);
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> got(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
            {
                int h = reg.NewHandle(new Counted(i));
                got[static_cast<size_t>(t)].push_back(h);
                if (i % 3 == 0)
                    reg.DelHandle(h);
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<int> live;
    for (auto& v : got)
    {
        for (size_t i = 0; i < v.size(); ++i)
        {
            ASSERT_GE(v[i], 1);
            ASSERT_LE(v[i], 2048);
            if (i % 3 != 0)
            {
                EXPECT_TRUE(live.insert(v[i]).second) << v[i];
            }
        }
    }
    EXPECT_EQ(reg.count(), live.size());
}
