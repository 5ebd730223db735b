// The records' layouts are pinned by static_asserts in their header; these
// tests check the parts of the contract that are about values, not offsets.
#include "runctrl.h"
#include "tagrecords.h"

#include <gtest/gtest.h>

#include <string>

TEST(Records, Int32ValueUsesFirstFourBytesOnly)
{
    CBaseVal v;
    memset(&v, 0, sizeof v);
    v.type = TT_INT32;
    v.value.i32 = -5;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
    // -5 is 0xFFFFFFFB, stored low byte first. The upper four bytes keep the zeros from memset; a
    // value widened to 64 bits would show FF there.
    const unsigned char expect[8] = {0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(b + 8, expect, 8));
    EXPECT_EQ(TT_INT32, b[16]);
}

TEST(Records, TagValueCarriesBaseValAtOffset80)
{
    CBaseVal v;
    memset(&v, 0, sizeof v);
    v.time = 17040672000LL;
    v.value.f64 = 2.5;
    v.type = TT_FLOAT64;
    v.quality = -3;
    v.status = 1;
    v.extra = 0x7E;
    v.extra32 = 0xA1B2C3D4u;

    rec_tagval rec;
    // The filler differs from the record, so the checks pass only if the bytes copied to offset 80
    // are the ones that val names.
    memset(&rec, 0xCC, sizeof rec);
    memcpy(reinterpret_cast<unsigned char*>(&rec) + 80, &v, sizeof v);
    EXPECT_EQ(0, memcmp(&rec.val, &v, sizeof v));
    EXPECT_EQ(-3, rec.val.quality);
    EXPECT_EQ(0xA1B2C3D4u, rec.val.extra32);
}

TEST(ArgSlots, NarrowValuesAreSignWidenedAndWideValuesFillTheSlot)
{
    CRunCtrlArgs<3> args;
    // The filler shows whether SetInt writes the whole slot: bytes 4 to 7 would stay 0x5A if only
    // four were stored.
    memset(args.m_slots, 0x5A, sizeof args.m_slots);
    args->SetInt(0, -2);
    args->SetInt64(1, 17040672009LL); // a time stamp beyond 32 bits
    static char name[] = "TAG1";
    args->SetPtr(2, name);

    const unsigned char* b = reinterpret_cast<const unsigned char*>(args.m_slots);
    const unsigned char minus2[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(b, minus2, 8));
    EXPECT_EQ(-2, args->Int(0));
    EXPECT_EQ(-2, args->Int64(0));
    EXPECT_EQ(17040672009LL, args->Int64(1));
    EXPECT_EQ(name, args->Text(2));
    // Going through intptr_t widens with the sign, so in a 32-bit build an address from 0x80000000
    // up is expected with FF in its upper half.
    int64_t expectPtr = static_cast<int64_t>(reinterpret_cast<intptr_t>(name));
    EXPECT_EQ(expectPtr, args->Int64(2));
}

TEST(LoadPicture, ParameterTextIsCutToItsArray)
{
    struct Case
    {
        const char* param;
        size_t expectLen;
    };
    const std::string longText(600, 'p');
    const std::string exact(511, 'e');
    // 600 characters are cut to 511, exactly 511 stay whole, and a null text becomes an empty one.
    const Case cases[] = {{longText.c_str(), 511}, {exact.c_str(), 511}, {"a=1", 3}, {"", 0}, {nullptr, 0}};
    static const char bytes[] = "picture";
    for (const Case& c : cases)
    {
        t_runctrlpic pic;
        // The filler has no zero byte, so strlen below gives the expected length only if the
        // terminator was really written.
        memset(&pic, 0x77, sizeof pic);
        RunCtrlFillPicture(pic, 0x1234, bytes, 7, c.param);
        EXPECT_EQ(0x1234u, pic.owner);
        // Pointers are compared here: the record refers to the caller's picture bytes and holds no
        // copy.
        EXPECT_EQ(bytes, pic.bytes);
        EXPECT_EQ(7, pic.count);
        EXPECT_EQ(c.expectLen, strlen(pic.parameter));
        if (c.param)
        {
            EXPECT_EQ(0, strncmp(pic.parameter, c.param, c.expectLen));
        }
    }
}
