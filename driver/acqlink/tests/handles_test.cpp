// Handle numbering, in a process of its own so that the registry starts
// empty.
#include <gtest/gtest.h>

#include <vector>

#include "acqlink.h"
#include "drv_fixture.h"

namespace
{

TEST(Handles, NumberFromOneWrapAfter2048AndSkipLiveOnes)
{
    CTempDir dir;
    std::string ini = dir.Config(4840, {"t,1,s=Int32,int32,rw"});
    auto values = [](rec_tagval*, int, void*) { return 0; };
    auto create = [&](const char* name) {
        return dac_create(name, ini.c_str(), nullptr, nullptr, values, nullptr, nullptr, nullptr, 0, 0);
    };

    int first = create("a");
    ASSERT_EQ(first, 1);
    // a failed create still takes its handle
    EXPECT_EQ(create(""), -1);
    int third = create("c");
    EXPECT_EQ(third, 3);

    // use up to 2048 with failed creates; 1 and 3 stay live
    for (int h = 4; h <= 2048; ++h)
        ASSERT_EQ(create(""), -1);
    EXPECT_EQ(create("d"), 2) << "wraps to 1, which is live, and takes 2";
    EXPECT_EQ(create("e"), 4) << "skips the live 3";

    dac_destroy(first);
    dac_destroy(third);
    dac_destroy(2);
    dac_destroy(4);
}

TEST(Handles, At1024LiveInstancesTheNextCreateFails)
{
    CTempDir dir;
    std::string ini = dir.Config(4840, {"t,1,s=Int32,int32,rw"});
    auto values = [](rec_tagval*, int, void*) { return 0; };
    std::vector<int> live;
    for (int i = 0; i < 1024; ++i)
    {
        int h = dac_create("x", ini.c_str(), nullptr, nullptr, values, nullptr, nullptr, nullptr, 0, 0);
        ASSERT_GT(h, 0) << i;
        live.push_back(h);
    }
    EXPECT_EQ(dac_create("x", ini.c_str(), nullptr, nullptr, values, nullptr, nullptr, nullptr, 0, 0), -1);
    dac_destroy(live.back());
    live.pop_back();
    int again = dac_create("x", ini.c_str(), nullptr, nullptr, values, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_GT(again, 0);
    live.push_back(again);
    for (int h : live)
        dac_destroy(h);
}

} // namespace
