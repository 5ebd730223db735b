// The float reader of the XY plot's call entries.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "plugcall.h"

namespace
{

// Fills eight value bytes whatever the type, so a case can leave stray bits above the ones its
// type reads.
PlugValue Entry(uint16_t type, uint64_t bits)
{
    PlugValue e = {};
    e.type = type;
    memcpy(e.value.bytes, &bits, sizeof bits);
    return e;
}

uint64_t DoubleBits(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

TEST(PlugValue, GetFloatByTypeCode)
{
    // Narrow types use only their low bits: 0x18000 as PT_SHORT is 0x8000, so -32768. With PT_PTR
    // set the stored address itself is the number, 0x10 giving 16. 0xFFFFFFFF under code 9 reads
    // as unsigned and rounds up to 4294967296 in a float.
    const struct
    {
        uint16_t type;
        uint64_t bits;
        float expected;
    } kCases[] = {
        {PT_CHAR, 0xFF, -1},
        {PT_UCHAR, 0xFF, 255},
        {PT_SHORT, 0x18000, -32768},
        {PT_USHORT, 0x1FFFF, 65535},
        {PT_INT, 0xFFFFFFFEu, -2},
        {PT_UINT, 0xFFFFFFFF00000002ull, 2},
        {PT_INT64, 0xFFFFFFFFFFFFFFFDull, -3},
        {PT_DOUBLE, DoubleBits(2.5), 2.5f},
        {PT_DOUBLE, DoubleBits(1e300), INFINITY},
        {PT_DOUBLE, DoubleBits(-1e300), -INFINITY},
        {PT_PTR | PT_CHAR, 0x10, 16},
        {9, 0xFFFFFFFFu, 4294967296.0f},
    };
    for (auto& c : kCases)
    {
        PlugValue e = Entry(c.type, c.bits);
        float f = 0;
        PlugValue::GetFloat(&e, &f);
        EXPECT_EQ(c.expected, f) << "type " << c.type;
    }
}

TEST(PlugValue, GetFloatKeepsAFloatsBits)
{
    // A time stamp handed over as raw float bits, and a signalling NaN.
    for (uint32_t bits : {0x63F2A5B1u, 0x7F800001u})
    {
        PlugValue e = Entry(PT_FLOAT, bits);
        float f;
        PlugValue::GetFloat(&e, &f);
        // Compared as integers because a NaN never equals itself, and a quieted one would show as
        // 0x7FC00001.
        uint32_t back;
        memcpy(&back, &f, sizeof back);
        EXPECT_EQ(bits, back);
    }
    // A null entry must leave the caller's float as it was.
    float untouched = 7;
    PlugValue::GetFloat(nullptr, &untouched);
    EXPECT_EQ(7, untouched);
}

} // namespace
