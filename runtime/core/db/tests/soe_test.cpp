// The SOE queue: the merge rules of one callback, the order and the cut, and
// records delivered by the library's thread while the UI thread takes them.
#include "hxdtest.h"

#include <gtest/gtest.h>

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

// Bursts from the library's own thread while this thread pops: every record
// is taken exactly once.
TEST(SoeQueue, BurstsFromTheLibraryThreadArePoppedExactlyOnce)
{
    UseConfig("core_db_soe_test", "server delay 0\n");
    CHxdApiPtr api(new CHxdApi);
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    ASSERT_TRUE(api->LoadClientLibrary(args));
    HxdHooks hooks;
    hooks.HxdTest_Reset();
    api->StartConnect();
    ASSERT_TRUE(WaitFor([&] { return hooks.HxdTest_CallCount("SOE_subscription") == 1; }));
    ASSERT_TRUE(WaitFor([&] {
        t_soeevent probe = Event(1, 0);
        return hooks.HxdTest_InjectSoe(&probe, 1) == 1;
    }));
    ASSERT_TRUE(WaitFor([&] { return api->GetSoeQueue().GetCount() == 1; }));
    t_soeevent e;
    ASSERT_TRUE(api->GetSoeQueue().PopOldest(&e));

    const int kBursts = 100, kBurst = 64, kTotal = kBursts * kBurst;
    std::vector<int> seen(kTotal, 0);
    int taken = 0, injected = 0;
    std::vector<t_soeevent> burst(kBurst);
    while (taken < kTotal)
    {
        if (injected < kBursts)
        {
            for (int i = 0; i < kBurst; ++i)
                burst[i] = Event(10 + (injected * kBurst + i) % 97, static_cast<uint32_t>(injected * kBurst + i));
            ASSERT_EQ(1, hooks.HxdTest_InjectSoe(burst.data(), kBurst));
            ++injected;
        }
        for (int k = 0; k < 16 && api->GetSoeQueue().PopOldest(&e); ++k)
        {
            ASSERT_LT(e.autokey, static_cast<uint32_t>(kTotal));
            ++seen[e.autokey];
            ++taken;
        }
        if (injected == kBursts && taken < kTotal)
        {
            ASSERT_TRUE(WaitFor([&] { return api->GetSoeQueue().GetCount() > 0; })) << taken;
        }
    }
    for (int i = 0; i < kTotal; ++i)
        ASSERT_EQ(1, seen[i]) << i;
    EXPECT_EQ(0, api->GetSoeQueue().GetCount());
    EXPECT_EQ(0, hooks.HxdTest_PendingSoe());
}

} // namespace
