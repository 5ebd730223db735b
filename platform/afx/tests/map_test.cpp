/*
 * Checks the hash map template with string, integer and pointer types, from insertion and lookup
 * to removal during a walk. Small bucket counts make many keys share a bucket, which a mistake in
 * linking entries would not survive. A walk starts at GetStartPosition and ends when GetNextAssoc,
 * which updates the position passed to it, leaves it null.
 */
#include "afxtempl.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(CMap, SetLookupReplaceAndRemove)
{
    CMap<CString, LPCSTR, int, int> map;
    map.InitHashTable(7);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_TRUE(map.IsEmpty());

    map.SetAt("AI01", 1);
    map.SetAt("ai01", 2); // keys are case-sensitive
    map["DI02"] = 3;
    map.SetAt("AI01", 10); // replaces
    // Four writes but three distinct keys: AI01, ai01 and DI02.
    EXPECT_EQ(map.GetCount(), 3);

    int v = 0;
    EXPECT_TRUE(map.Lookup("AI01", v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(map.Lookup("ai01", v));
    EXPECT_EQ(v, 2);
    // A shorter prefix and a trailing space each make a different key.
    EXPECT_FALSE(map.Lookup("AI0", v));
    EXPECT_FALSE(map.Lookup("AI01 ", v));
    EXPECT_EQ(map["DI02"], 3);
    EXPECT_EQ(map["new"], 0); // operator[] adds a value-initialised entry
    EXPECT_EQ(map.GetCount(), 4);

    EXPECT_TRUE(map.RemoveKey("ai01"));
    EXPECT_FALSE(map.RemoveKey("ai01"));
    EXPECT_FALSE(map.Lookup("ai01", v));
    EXPECT_EQ(map.GetCount(), 3);

    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetHashTableSize(), 7u); // the bucket count stays
    map.SetAt("again", 5);
    EXPECT_TRUE(map.Lookup("again", v));
    EXPECT_EQ(v, 5);
}

TEST(CMap, IterationVisitsEveryEntryOnceWithManyPerBucket)
{
    CMap<CString, LPCSTR, CString, LPCSTR> map;
    map.InitHashTable(3);
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 500; ++i)
    {
        CString key, value;
        key.Format("tag%03d", i);
        value.Format("value of %d", i);
        map.SetAt(key, value);
        expected[key.GetString()] = value.GetString();
    }
    // Removes 100 of the 500 entries. The remaining 400 share three buckets, so at least one
    // bucket holds 134 or more.
    for (int i = 0; i < 500; i += 5)
    {
        CString key;
        key.Format("tag%03d", i);
        ASSERT_TRUE(map.RemoveKey(key));
        expected.erase(key.GetString());
    }
    EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(expected.size()));

    std::map<std::string, std::string> seen;
    POSITION pos = map.GetStartPosition();
    while (pos)
    {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key already seen, so a repeated visit fails here; a skipped
        // entry shows up in the comparison after the loop.
        EXPECT_TRUE(seen.emplace(key.GetString(), value.GetString()).second) << key.GetString();
    }
    EXPECT_EQ(seen, expected);
}

TEST(CMap, CStringKeyTraitsAndPointerValues)
{
    CMap<CString, const CString&, int*, int*> map;
    int a = 1;
    map.SetAt(CString("x"), &a);
    int* p = nullptr;
    EXPECT_TRUE(map.Lookup(CString("x"), p));
    EXPECT_EQ(p, &a);
    EXPECT_FALSE(map.Lookup(CString("X"), p));

    CMap<int, int, int, int> ints;
    // Keys run from -50 to 49, so negative values must hash to a valid bucket too.
    for (int i = -50; i < 50; ++i)
        ints[i] = i * 2;
    int v = 0;
    EXPECT_TRUE(ints.Lookup(-7, v));
    EXPECT_EQ(v, -14);
    EXPECT_EQ(ints.GetCount(), 100);
}

TEST(CMap, RemovingTheEntryJustReturnedKeepsTheIterationGoing)
{
    CMap<CString, LPCSTR, int, int> map;
    map.InitHashTable(5); // many entries per bucket
    for (int i = 0; i < 200; ++i)
    {
        CString key;
        key.Format("k%d", i);
        map[key] = i;
    }
    int visited = 0;
    long long sum = 0;
    POSITION pos = map.GetStartPosition();
    while (pos)
    {
        CString key;
        int value = 0;
        map.GetNextAssoc(pos, key, value);
        ++visited;
        sum += value;
        if (value % 2 == 0)
        {
            // GetNextAssoc has already moved pos past this entry, so removing it must not disturb
            // the rest of the walk.
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(visited, 200);
    // The values 0 to 199 add up to 19900. The sum catches one entry skipped and another repeated,
    // which the count alone would miss.
    EXPECT_EQ(sum, 199LL * 200 / 2);
    EXPECT_EQ(map.GetCount(), 100);
    int v = 0;
    EXPECT_FALSE(map.Lookup("k10", v));
    EXPECT_TRUE(map.Lookup("k11", v));
    EXPECT_EQ(v, 11);
}
