// The float-to-integer conversion of the value records.
#include "plugconv.h"

#include <gtest/gtest.h>

#include <limits>

// Each input must have a defined result, because a bare C++ cast of NaN or of a number out of
// range is undefined. NaN gives 0 and other numbers stop at the nearest limit, which is 0 for
// unsigned: -2.7 gives -2, 0 and -2.
TEST(PlugConv, TruncatesTowardZeroAndSaturates)
{
    struct Case
    {
        double v;
        int32_t asInt;
        uint32_t asUInt;
        int64_t asInt64;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cases sit on both sides of each limit. 9223372036854774784 is the largest double below
    // 2^63 and still converts exactly; the next double is 2^63 itself and saturates.
    const Case kCases[] = {
        {2.7, 2, 2u, 2},
        {-2.7, -2, 0u, -2},
        {-0.9, 0, 0u, 0},
        {nan, 0, 0u, 0},
        {-nan, 0, 0u, 0},
        {inf, INT32_MAX, UINT32_MAX, INT64_MAX},
        {-inf, INT32_MIN, 0u, INT64_MIN},
        {3e9, INT32_MAX, 3000000000u, 3000000000},
        {-3e9, INT32_MIN, 0u, -3000000000},
        {2147483647.9, INT32_MAX, 2147483647u, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648u, 2147483648},
        {-2147483648.9, INT32_MIN, 0u, -2147483648},
        {-2147483649.0, INT32_MIN, 0u, -2147483649},
        {4294967295.5, INT32_MAX, UINT32_MAX, 4294967295},
        {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296},
        {9223372036854774784.0, INT32_MAX, UINT32_MAX, 9223372036854774784},
        {9223372036854775808.0, INT32_MAX, UINT32_MAX, INT64_MAX},
        {-9223372036854775808.0, INT32_MIN, 0u, INT64_MIN},
        {-1e300, INT32_MIN, 0u, INT64_MIN},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(c.asInt, QnFloatToInt(c.v)) << c.v;
        EXPECT_EQ(c.asUInt, QnFloatToUInt(c.v)) << c.v;
        EXPECT_EQ(c.asInt64, QnFloatToInt64(c.v)) << c.v;
    }
}
