// The SOE queue on its own: the merge rules of one callback, the order and
// the cut, and two threads merging and popping at once.
#include "soequeue.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

t_soeevent Event(int64_t time, uint32_t autokey, uint8_t ack = 0, char tag = 0)
{
    t_soeevent e;
    memset(&e, 0, sizeof e);
    e.time = time;
    e.autokey = autokey;
    e.ack = ack;
    e.src[0] = tag;
    return e;
}

std::vector<t_soeevent> Drain(CSoeQueue& q)
{
    std::vector<t_soeevent> out;
    t_soeevent e;
    while (q.PopOldest(&e))
        out.push_back(e);
    return out;
}

TEST(SoeQueue, EqualKeysAreBothQueuedAndAnAcknowledgementReplacesTheFirstInPlace)
{
    CSoeQueue q;
    t_soeevent two[] = {Event(100, 5, 0, 'a'), Event(100, 5, 0, 'b')};
    OnSoeRecords(two, 2, &q);
    EXPECT_EQ(2, q.GetCount());
    t_soeevent ack = Event(100, 5, 1, 'c');
    OnSoeRecords(&ack, 1, &q);
    ASSERT_EQ(2, q.GetCount());
    std::vector<t_soeevent> out = Drain(q);
    int acked = 0, plain = 0;
    for (const t_soeevent& e : out)
    {
        acked += e.ack == 1 && e.src[0] == 'c';
        plain += e.ack == 0;
    }
    EXPECT_EQ(1, acked);
    EXPECT_EQ(1, plain);
}

TEST(SoeQueue, AnAcknowledgementOfAnEventNotQueuedIsAppended)
{
    CSoeQueue q;
    t_soeevent e = Event(100, 5);
    OnSoeRecords(&e, 1, &q);
    t_soeevent ack = Event(100, 6, 1);
    OnSoeRecords(&ack, 1, &q);
    EXPECT_EQ(2, q.GetCount());
    // Within one callback, an acknowledgement finds the event given before it.
    CSoeQueue r;
    t_soeevent both[] = {Event(7, 7), Event(7, 7, 1)};
    OnSoeRecords(both, 2, &r);
    ASSERT_EQ(1, r.GetCount());
    t_soeevent out;
    ASSERT_TRUE(r.PopOldest(&out));
    EXPECT_EQ(1, out.ack);
}

TEST(SoeQueue, RecordsLeaveOldestFirstBySignedTimeThenUnsignedAutokey)
{
    CSoeQueue q;
    t_soeevent in[] = {Event(5, 1), Event(-20, 9), Event(5, 2147483648u), Event(0, 3), Event(-20, 1), Event(5, 2)};
    OnSoeRecords(in, 6, &q);
    std::vector<t_soeevent> out = Drain(q);
    const struct
    {
        int64_t time;
        uint32_t key;
    } kOrder[] = {{-20, 1}, {-20, 9}, {0, 3}, {5, 1}, {5, 2}, {5, 2147483648u}};
    ASSERT_EQ(6u, out.size());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(kOrder[i].time, out[i].time) << i;
        EXPECT_EQ(kOrder[i].key, out[i].autokey) << i;
    }
    t_soeevent none;
    EXPECT_FALSE(q.PopOldest(&none));
    OnSoeRecords(nullptr, 3, &q);
    OnSoeRecords(in, 0, &q);
    OnSoeRecords(in, 1, nullptr);
    EXPECT_EQ(0, q.GetCount());
}

TEST(SoeQueue, SortOrdersAWholeRangeNewestFirst)
{
    std::vector<t_soeevent> v;
    for (uint32_t i = 0; i < 100; ++i)
        v.push_back(Event(static_cast<int64_t>((i * 37) % 11) - 5, (i * 7919u) ^ 0x80000000u));
    SortSoeEvents(v.data(), v.data() + v.size());
    for (size_t i = 1; i < v.size(); ++i)
    {
        bool ordered = v[i - 1].time > v[i].time || (v[i - 1].time == v[i].time && v[i - 1].autokey >= v[i].autokey);
        EXPECT_TRUE(ordered) << i;
    }
}

TEST(SoeQueue, AFullQueueKeepsTheNewest8192)
{
    CSoeQueue q;
    std::vector<t_soeevent> batch;
    for (uint32_t i = 0; i < 8192; ++i)
        batch.push_back(Event(1000 + i, i));
    OnSoeRecords(batch.data(), 8192, &q);
    ASSERT_EQ(8192, q.GetCount());
    // 8193 after this one: the smallest time and, among equal times, the
    // smallest autokey goes.
    t_soeevent more[] = {Event(1000, 0xFFFFFFFFu)};
    OnSoeRecords(more, 1, &q);
    ASSERT_EQ(8192, q.GetCount());
    t_soeevent oldest;
    ASSERT_TRUE(q.PopOldest(&oldest));
    EXPECT_EQ(1000, oldest.time);
    EXPECT_EQ(0xFFFFFFFFu, oldest.autokey);
    ASSERT_TRUE(q.PopOldest(&oldest));
    EXPECT_EQ(1001, oldest.time);
}

TEST(SoeQueue, ManyInterleavedCallbacksKeepTheNewest8192InOrder)
{
    CSoeQueue q;
    std::vector<t_soeevent> all;
    uint32_t seed = 12345;
    for (int round = 0; round < 60; ++round)
    {
        std::vector<t_soeevent> batch;
        int n = round == 0 ? 5000 : 1 + static_cast<int>(seed % 300);
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            batch.push_back(Event(static_cast<int64_t>(seed >> 20) - 2048, seed));
        }
        OnSoeRecords(batch.data(), n, &q);
        all.insert(all.end(), batch.begin(), batch.end());
    }
    SortSoeEvents(all.data(), all.data() + all.size());
    all.resize(SOE_QUEUE_MAX);
    std::vector<t_soeevent> out = Drain(q);
    ASSERT_EQ(all.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const t_soeevent& want = all[all.size() - 1 - i];
        ASSERT_EQ(want.time, out[i].time) << i;
        ASSERT_EQ(want.autokey, out[i].autokey) << i;
    }
}

// A delivering thread and a popping thread: every record is taken exactly
// once, and the queue's invariants hold under the sanitizers.
TEST(SoeQueue, ConcurrentMergesAndPopsTakeEveryRecordOnce)
{
    CSoeQueue q;
    const int kBursts = 200, kBurst = 32, kTotal = kBursts * kBurst;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<t_soeevent> burst(kBurst);
        for (int b = 0; b < kBursts; ++b)
        {
            for (int i = 0; i < kBurst; ++i)
                burst[i] = Event((b * kBurst + i) % 50, static_cast<uint32_t>(b * kBurst + i));
            OnSoeRecords(burst.data(), kBurst, &q);
        }
        done = true;
    });
    std::vector<int> seen(kTotal, 0);
    int taken = 0;
    t_soeevent e;
    while (taken < kTotal)
    {
        if (q.PopOldest(&e))
        {
            ASSERT_LT(e.autokey, static_cast<uint32_t>(kTotal));
            ++seen[e.autokey];
            ++taken;
        }
        else if (done && q.GetCount() == 0)
            break;
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(kTotal, taken);
    for (int i = 0; i < kTotal; ++i)
        ASSERT_EQ(1, seen[i]) << i;
}

} // namespace
