// GetTimeStamp in a zone with daylight-saving time: the flag comes from the
// present moment, not from the calendar time being converted.
#include "timestamp.h"

#include <gtest/gtest.h>

namespace
{
t_localclock g_clock;
int64_t g_now;

void ReadTestClock(t_localclock* out)
{
    *out = g_clock;
}

int64_t ReadTestNow()
{
    return g_now;
}
} // namespace

TEST(TimeStampDst, TheFlagOfThePresentMomentDecides)
{
    struct Case
    {
        t_localclock clock;
        int64_t now;
        int64_t expected;
    };
    // TZ is Europe/Berlin for this program: UTC+1, and UTC+2 in summer.
    const Case kCases[] = {
        // 12:00 on a summer day, the present moment in summer: 10:00 UTC.
        {{2026, 7, 1, 12, 0, 0, 0}, 1784116800, 17829000000},
        // The same calendar time read while the present moment is in winter:
        // converted as standard time, 11:00 UTC.
        {{2026, 7, 1, 12, 0, 0, 0}, 1768478400, 17829036000},
        // A winter time with the present moment in winter: 11:00 UTC.
        {{2026, 1, 15, 12, 0, 0, 300}, 1768478400, 17684748003},
    };
    SetTimeStampClock(ReadTestClock, ReadTestNow);
    for (const Case& c : kCases)
    {
        g_clock = c.clock;
        g_now = c.now;
        EXPECT_EQ(GetTimeStamp(), c.expected) << c.clock.month << " now " << c.now;
    }
    SetTimeStampClock(nullptr, nullptr);
}
