// Records delivered by the library's own thread while this thread takes them.
#include "hxdtest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

t_soeevent Event(int64_t time, uint32_t autokey)
{
    t_soeevent e;
    memset(&e, 0, sizeof e);
    e.time = time;
    e.autokey = autokey;
    return e;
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
