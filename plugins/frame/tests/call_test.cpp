// The call entries' argument converters and the configuration buffer.
#include "plugcall.h"

#include <gtest/gtest.h>

#include <limits>
#include <string.h>

namespace
{

PlugValue Entry(uint16_t type, uint64_t bits)
{
    PlugValue v;
    // Every byte not set below holds 0xEE, so a converter that reads the wrong bytes gets a
    // conspicuous value instead of a lucky zero.
    memset(&v, 0xEE, sizeof v);
    v.type = type;
    memcpy(v.value.bytes, &bits, sizeof bits);
    return v;
}

PlugValue Float(float f)
{
    // The upper four bytes stay 0xEE behind the float, so reading the entry as a double would give
    // a wrong number.
    PlugValue v = Entry(PT_FLOAT, 0xEEEEEEEE00000000ull);
    v.value.f32 = f;
    return v;
}

PlugValue Double(double d)
{
    PlugValue v = Entry(PT_DOUBLE, 0);
    v.value.f64 = d;
    return v;
}

} // namespace

TEST(PlugValue, ConvertersFollowTheEntrysType)
{
    struct Case
    {
        PlugValue entry;
        unsigned asUInt;
        int asInt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Narrow types must ignore the bytes above them: PT_CHAR takes only 0xFF from 0xAAAAAAFF and
    // extends it to -1, while with PT_PTR added all 32 bits count. Fractions are cut toward zero,
    // so -7.99 gives -7, or 0xFFFFFFF9 unsigned. Values beyond the range stop at its limits, and
    // NaN gives 0.
    const Case kCases[] = {
        {Entry(PT_CHAR, 0xAAAAAAFF), 0xFFFFFFFFu, -1},
        {Entry(PT_UCHAR, 0xAAAAAAFF), 255u, 255},
        {Entry(PT_SHORT, 0xAAAA8001), 0xFFFF8001u, -32767},
        {Entry(PT_USHORT, 0xAAAA8001), 0x8001u, 0x8001},
        {Entry(PT_INT, 0x1234567887654321ull), 0x87654321u, int(0x87654321u)},
        {Entry(PT_UINT, 0xFF0000FFu), 0xFF0000FFu, int(0xFF0000FFu)},
        {Entry(PT_INT64, 0x00000001FFFFFFFEull), 0xFFFFFFFEu, -2},
        {Entry(PT_CHAR | PT_PTR, 0xAAAAAAFF), 0xAAAAAAFFu, int(0xAAAAAAFFu)},
        {Float(-1.5f), 0xFFFFFFFFu, -1},
        {Float(2.9f), 2u, 2},
        {Double(4294967295.0), 0xFFFFFFFFu, std::numeric_limits<int>::max()},
        {Double(-7.99), 0xFFFFFFF9u, -7},
        {Double(1e30), 0xFFFFFFFFu, std::numeric_limits<int>::max()},
        {Double(-1e30), 0u, std::numeric_limits<int>::min()},
        {Double(nan), 0u, 0},
    };
    for (const Case& c : kCases)
    {
        // 0xBAD is no row's expected value, so a converter that writes nothing fails the test.
        unsigned u = 0xBAD;
        int i = 0xBAD;
        PlugValue::GetUInt(&c.entry, &u);
        PlugValue::GetInt(&c.entry, &i);
        EXPECT_EQ(c.asUInt, u) << "type " << c.entry.type;
        EXPECT_EQ(c.asInt, i) << "type " << c.entry.type;
    }
}

TEST(PlugBuffer, ReserveResizesAndEmpties)
{
    PlugBuffer b = {};
    b.reserved = 9;
    ASSERT_EQ(1, PlugBuffer::Reserve(&b, 16));
    ASSERT_NE(nullptr, b.data);
    EXPECT_EQ(16, b.capacity);
    memcpy(b.data, "0123456789abcdef", 16);
    b.length = 16;

    ASSERT_EQ(1, PlugBuffer::Reserve(&b, 4096));
    EXPECT_EQ(4096, b.capacity);
    // A successful resize sets the length to 0 although the bytes are kept, so a caller who wants
    // them must set the length again; the reserved field survives.
    EXPECT_EQ(0, b.length);
    EXPECT_EQ(9, b.reserved);
    EXPECT_EQ(0, memcmp(b.data, "0123456789abcdef", 16)) << "a resize keeps the block's bytes";

    PlugBuffer::Free(&b);
    EXPECT_EQ(nullptr, b.data);
    EXPECT_EQ(0, b.capacity);
    EXPECT_EQ(0, b.length);
    EXPECT_EQ(0, b.reserved);
}

// A size of 0 or below fails and also gives up the block already held. Unlike a successful resize,
// it clears the reserved field as well.
TEST(PlugBuffer, FailedReservationLeavesNothing)
{
    const int kSizes[] = {0, -1};
    for (int size : kSizes)
    {
        PlugBuffer b = {};
        ASSERT_EQ(1, PlugBuffer::Reserve(&b, 64));
        b.length = 10;
        b.reserved = 3;
        EXPECT_EQ(0, PlugBuffer::Reserve(&b, size)) << size;
        EXPECT_EQ(nullptr, b.data);
        EXPECT_EQ(0, b.capacity);
        EXPECT_EQ(0, b.length);
        EXPECT_EQ(0, b.reserved);
        // Free has to accept a buffer that is already empty.
        PlugBuffer::Free(&b);
    }
}

// The readable count is the smaller of length and capacity, so a claimed 8256 bytes in a block of
// 16 gives 16. A null block or a negative number gives 0.
TEST(PlugBuffer, AReaderMayTakeTheLengthButNeverMoreThanTheCapacity)
{
    char block[16] = {};
    struct Case
    {
        const char* label;
        int capacity;
        int length;
        char* data;
        int readable;
    };
    const Case kCases[] = {
        {"length within the capacity", 16, 10, block, 10},
        {"length equal to the capacity", 16, 16, block, 16},
        {"length above the capacity", 16, 8256, block, 16},
        {"capacity 0", 0, 10, block, 0},
        {"no data", 16, 10, nullptr, 0},
        {"negative length", 16, -1, block, 0},
        {"negative capacity", -5, 10, block, 0},
    };
    for (const Case& c : kCases)
    {
        // The initialiser follows the order capacity, length, reserved, data.
        PlugBuffer b = {c.capacity, c.length, 0, c.data};
        EXPECT_EQ(c.readable, PlugBuffer::Readable(&b)) << c.label;
    }
    EXPECT_EQ(0, PlugBuffer::Readable(nullptr));
}
