/*
 * Tests the conversions of trendtime.h between texts and seconds, in both directions. Window
 * lengths go through ParseSpan and FormatSpan, and what is formatted is parsed back to the same
 * number. Start dates go through ParseStartText into a struct tm and then through LocalToSeconds,
 * while FormatStartText turns seconds back into text. Only the date test depends on the time zone,
 * so only it uses the fixture that sets one.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <string>
#include <time.h>

#include "trendtime.h"

namespace
{

// Local time is UTC+8 without daylight saving on both targets.
class TrendTime : public ::testing::Test
{
  protected:
    void SetUp() override
    {
#ifdef _WIN32
        // In a TZ string the sign counts westward, so CST-8 is eight hours ahead of UTC. The C
        // library picks the variable up at _tzset.
        _putenv("TZ=CST-8");
        _tzset();
#else
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
#endif
    }
};

} // namespace

TEST(TrendSpan, ParsesDayHourMinuteSecond)
{
    struct Case
    {
        const char* text;
        int seconds;
    };
    // A missing days or hours part counts as 0, and so does a part without digits: " 1-x:2:3" is
    // 86400 + 0 + 2 * 60 + 3. Malformed or out-of-range parts give -1. 24855 days is the largest
    // whole number of days below INT_MAX.
    const Case kCases[] = {
        {"0-0:15:0", 900},
        {"0:15:0", 900},
        {"31- 0:0:0", 2678400},
        {"31-0:0:0", 2678400},
        {"31-0:0:1", 2678401},
        {"0-0:0:29", 29},
        {"0-0:0:30", 30},
        {"16-0:0:0", 1382400},
        {"900", -1},       // seconds above 59
        {"1-2-0:0:0", -1}, // second '-'
        {"1:2:3:4", -1},   // third ':'
        {"0:24:0:0", -1},
        {"0-24:0:0", -1}, // hours above 23
        {"0-0:60:0", -1},
        {"", 0},
        {"abc", 0},
        {" 1-x:2:3", 86400 + 123},
        // Days beyond the 32-bit range saturate instead of wrapping.
        {"99999999999999999999-0:0:0", INT_MAX},
        {"49711-0:0:0", INT_MAX},
        {"24855-0:0:0", 2147472000},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSpan(c.text), c.seconds);
    }
    EXPECT_EQ(ParseSpan(nullptr), -1);

    struct FormatCase
    {
        int64_t span;
        const char* text;
    };
    const FormatCase kFormats[] = {
        {900, "0:15:0"}, {86399, "23:59:59"}, {86400, "1- 0:0:0"}, {2678400, "31- 0:0:0"}, {90061, "1- 1:1:1"}};
    for (const FormatCase& c : kFormats)
    {
        char text[40];
        FormatSpan(c.span, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(ParseSpan(text), c.span);
    }
}

TEST_F(TrendTime, StartTextsReadAndWriteLocalTime)
{
    struct Case
    {
        const char* text;
        bool ok;
        int64_t seconds; // when ok and convertible
    };
    // Missing seconds or a missing time count as 0, but an hour without minutes is refused, as are
    // mixed date separators.
    const Case kCases[] = {
        {"2011-10-8 12:34:50", true, 1318048490},
        {"  2011-10-08 12:34:50  ", true, 1318048490},
        {"2011/10/8 12:34", true, 1318048440},
        {"2011-10-8", true, 1318003200},
        {"2037-12-31 23:59:59", true, 2145887999},
        {"2012-2-29 0:0:0", true, 1330444800},
        {"2011-2-29 0:0:0", false, 0},
        {"2011-13-1", false, 0},
        {"2011-10-8 24:0:0", false, 0},
        {"2011-10-8 12:60", false, 0},
        {"2011-10-8 12", false, 0},
        {"2011-10/8", false, 0},
        {"2011-10-8 12:34:50 x", false, 0},
        {"", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        struct tm local;
        ASSERT_EQ(ParseStartText(c.text, &local), c.ok);
        if (!c.ok)
            continue;
        int64_t seconds = 0;
        ASSERT_TRUE(LocalToSeconds(local, &seconds));
        EXPECT_EQ(seconds, c.seconds);
    }

    // Dates the conversion does not take: before 1970 and after 3000.
    struct tm local;
    int64_t seconds = 0;
    // At UTC+8 this is nine hours before the epoch, so the text parses but the seconds would be
    // -32400.
    ASSERT_TRUE(ParseStartText("1969-12-31 23:0:0", &local));
    EXPECT_FALSE(LocalToSeconds(local, &seconds));
    ASSERT_TRUE(ParseStartText("3001-1-1 0:0:0", &local));
    EXPECT_FALSE(LocalToSeconds(local, &seconds));

    char text[40];
    ASSERT_TRUE(FormatStartText(1318048490, text, sizeof text));
    EXPECT_STREQ(text, "2011-10-8 12:34:50");
    ASSERT_TRUE(FormatStartText(0, text, sizeof text));
    EXPECT_STREQ(text, "1970-1-1 8:0:0");
}
