/*
 * Tests the containers a project is built from: the table of tag rows with its comparison by
 * column, the element array behaviour seen through that table, the growing array of pointers and
 * the block of connection arguments. The table holds copies of the rows given to it, while the
 * pointer array holds just addresses, here of local variables that it must not free. Each test
 * builds its own objects, so they can run in any order.
 */
#include "projectfixture.h"

#include <gtest/gtest.h>

#include <string.h>

// Keys 1 to 4 choose the name, the first text, the second text and the type. Keys 3 and 4 settle a
// tie by name, but key 2 does not. Descending order negates the whole result, tie-break included,
// so one expected value serves both directions.
TEST(LocalTagTab, CompareByColumn)
{
    struct Case
    {
        t_localtag a;
        t_localtag b;
        int key;
        int ascending; // the result with ascending non-zero
    };
    using qnfix::MakeRow;
    // Texts compare as unsigned bytes: 0xB0 is 176 and sorts after 'z' (122), though as a signed
    // char it would be -80 and sort before. Types compare as signed, so -3 comes before 1.
    const Case kCases[] = {
        {MakeRow("A", 2, ""), MakeRow("B", 2, ""), 1, -1},
        {MakeRow("AB", 2, ""), MakeRow("A", 2, ""), 1, 1},
        {MakeRow("a", 2, ""), MakeRow("B", 2, ""), 1, 1},        // bytes, so case matters
        {MakeRow("\xB0\xA1", 2, ""), MakeRow("z", 2, ""), 1, 1}, // unsigned bytes
        {MakeRow("X", 2, ""), MakeRow("X", 2, ""), 1, 0},
        {MakeRow("A", 2, "", "t1"), MakeRow("B", 2, "", "t2"), 2, -1},
        {MakeRow("A", 2, "", "same"), MakeRow("B", 2, "", "same"), 2, 0}, // equal first texts: 0 whatever the names
        {MakeRow("A", 2, "", "", "u"), MakeRow("B", 2, "", "", "t"), 3, 1},
        {MakeRow("B", 2, "", "", "same"), MakeRow("A", 2, "", "", "same"), 3, 1}, // equal: the names decide
        {MakeRow("A", 2, "", "", "same"), MakeRow("A", 2, "", "", "same"), 3, 0},
        {MakeRow("Z", -3, ""), MakeRow("A", 1, ""), 4, -1}, // signed type bytes
        {MakeRow("A", 7, ""), MakeRow("Z", 6, ""), 4, 1},
        {MakeRow("B", 5, ""), MakeRow("A", 5, ""), 4, 1}, // equal types: the names decide
        {MakeRow("A", 1, ""), MakeRow("B", 2, ""), 0, 0}, // other keys give 0
        {MakeRow("A", 1, ""), MakeRow("B", 2, ""), 5, 0},
    };
    CLocalTagTab table;
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        const Case& c = kCases[i];
        EXPECT_EQ(table.Compare(&c.a, &c.b, 1, c.key), c.ascending) << "case " << i;
        EXPECT_EQ(table.Compare(&c.a, &c.b, 0, c.key), -c.ascending) << "case " << i;
    }

    // Names fill their 32 bytes without a terminator: never read beyond.
    t_localtag a = MakeRow("", 1, ""), b = MakeRow("", 1, "");
    memset(a.name, 'N', sizeof(a.name));
    memset(b.name, 'N', sizeof(b.name));
    // The texts behind the equal names differ, so a comparison that ran on into them would not
    // give 0.
    a.text1[0] = 'a';
    b.text1[0] = 'b';
    EXPECT_EQ(table.Compare(&a, &b, 1, 1), 0);
}

TEST(SortArray, AppendGrowsByTheStepAndInitEmpties)
{
    CLocalTagTab table;
    EXPECT_EQ(table.GetElementSize(), 256);
    EXPECT_EQ(table.GetAt(0), nullptr);
    for (int i = 0; i < 300; ++i)
    {
        t_localtag row = qnfix::MakeRow("", 1, "");
        snprintf(row.name, sizeof(row.name), "R%d", i);
        ASSERT_TRUE(table.Append(&row));
    }
    EXPECT_EQ(table.GetCount(), 300);
    EXPECT_STREQ(table.GetRow(0)->name, "R0");
    EXPECT_STREQ(table.GetRow(299)->name, "R299");
    EXPECT_EQ(table.GetAt(300), nullptr);
    EXPECT_EQ(table.GetAt(-1), nullptr);

    // After 300 rows the table is emptied and given a step of 4; the next append must land in row
    // 0 again.
    table.Init(sizeof(t_localtag), 4);
    EXPECT_EQ(table.GetCount(), 0);
    t_localtag row = qnfix::MakeRow("after", 1, "");
    ASSERT_TRUE(table.Append(&row));
    EXPECT_STREQ(table.GetRow(0)->name, "after");
}

TEST(GrowPtrArray, GrowsToTheNextMultipleOfTheStepUpToTheLimit)
{
    // The list becomes objects[0], seven times objects[1], then objects[2] at index 8. The ninth
    // entry is the first that does not fit and takes the capacity from 8 to 16. The removals below
    // then leave 8, 7 and finally 6 entries, all of them objects[1].
    CGrowPtrArray list(8);
    int objects[3];
    EXPECT_TRUE(list.Append(&objects[0]));
    EXPECT_EQ(list.m_capacity, 8);
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(list.Append(&objects[1]));
    EXPECT_EQ(list.m_capacity, 8);
    EXPECT_TRUE(list.Append(&objects[2]));
    EXPECT_EQ(list.m_capacity, 16);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(list.GetAt(8), &objects[2]);
    EXPECT_EQ(list.GetAt(9), nullptr);

    EXPECT_TRUE(list.RemoveAt(0)); // later entries move up
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetAt(7), &objects[2]);
    EXPECT_FALSE(list.RemoveAt(8));

    // Removal by identity takes the first entry holding the pointer.
    EXPECT_TRUE(list.Remove(&objects[1]));
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetAt(6), &objects[2]);
    EXPECT_TRUE(list.Remove(&objects[2]));
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetAt(5), &objects[1]);
    EXPECT_FALSE(list.Remove(&objects[0])); // no longer listed
    EXPECT_EQ(list.GetCount(), 6);

    list.RemoveAll(); // keeps the block
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_NE(list.m_items, nullptr);

    // The limit holds whatever the step; a large step keeps this quick.
    CGrowPtrArray full(0x40000);
    while (full.GetCount() < CGrowPtrArray::kMaxCount)
        ASSERT_TRUE(full.Append(&objects[1]));
    EXPECT_FALSE(full.Append(&objects[0])); // unchanged
    EXPECT_EQ(full.GetCount(), 0x100000);
    // The refused append offered a different pointer, so finding objects[1] still in the last
    // place shows that nothing was overwritten.
    EXPECT_EQ(full.GetAt(0x100000 - 1), &objects[1]);
}

// Entries 0 and 7 are filled while the count is 2, which shows that Copy takes the whole array and
// not just the first m_count entries. The reserved field ends as 0, neither the source's 99 nor
// the target's old 5.
TEST(DbConArgs, CopyTakesEntriesAndCountAndClearsReserved)
{
    CDbConArgs from;
    from.m_entries[0] = qnfix::MakeEntry("main", "u", "p", 1);
    from.m_entries[7] = qnfix::MakeEntry("last", "u", "p", 8);
    from.m_count = 2;
    from.m_reserved = 99;
    CDbConArgs to;
    to.m_reserved = 5;
    to.Copy(from);
    EXPECT_EQ(memcmp(to.m_entries, from.m_entries, sizeof(to.m_entries)), 0);
    EXPECT_EQ(to.m_count, 2);
    EXPECT_EQ(to.m_reserved, 0);
}
