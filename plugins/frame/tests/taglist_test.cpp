// TagList over a test item type: adding, loading, removing, finding and the
// hidden flag, and that every item the list made is deleted again.
#include "taglist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartitem.h"

namespace
{

class TagListTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The counters are static and shared by the tests, so each one starts from zero live
        // items; -1 means no limit on allocations.
        CTestChartItem::s_live = 0;
        CTestChartItem::s_allocationsLeft = -1;
    }
    void TearDown() override
    {
        // Runs after the test body has ended and its lists are destroyed, so a nonzero count means
        // that a list did not delete an item.
        EXPECT_EQ(0, CTestChartItem::s_live) << "items left undeleted";
        // Lifts a limit set by the test, so it cannot reach code that runs afterwards.
        CTestChartItem::s_allocationsLeft = -1;
    }
};

std::vector<std::string> Names(const TagList<CTestChartItem>& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->m_record.name);
    return names;
}

// Makes T0, T1 and so on, with the index as the colour, so that records differ in more than the
// name.
std::vector<PlugTagRecord> Records(int n)
{
    std::vector<PlugTagRecord> records;
    for (int i = 0; i < n; ++i)
        records.push_back(MakeTagRecord(("T" + std::to_string(i)).c_str(), static_cast<uint32_t>(i)));
    return records;
}

} // namespace

TEST_F(TagListTest, AddCopiesAfterTheItemsResetAndStopsAt32)
{
    TagList<CTestChartItem> list;
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(1, list.Add(MakeTagRecord(("T" + std::to_string(i)).c_str())));
    // The 33rd item is refused with 0 and, as the live count shows, leaves no object behind.
    EXPECT_EQ(0, list.Add(MakeTagRecord("T32")));
    EXPECT_EQ(32, list.GetCount());
    EXPECT_EQ(32, CTestChartItem::s_live);
    EXPECT_EQ(nullptr, list.GetAt(32));
    EXPECT_EQ(nullptr, list.GetAt(-1));

    const CTestChartItem* first = list.GetAt(0);
    // One reset and no resolve: the record is copied after the reset, otherwise the comparison
    // below would find it wiped. Resolving is a separate step.
    EXPECT_EQ(1, first->m_resets);
    EXPECT_EQ(0, first->m_resolved);
    const PlugTagRecord expected = MakeTagRecord("T0");
    EXPECT_EQ(0, memcmp(&expected, &first->m_record, sizeof expected));
}

TEST_F(TagListTest, AddAndLoadStopQuietlyWhenNoItemCanBeHad)
{
    TagList<CTestChartItem> list;
    // 0 makes the very next allocation fail.
    CTestChartItem::s_allocationsLeft = 0;
    EXPECT_EQ(0, list.Add(MakeTagRecord("A")));
    EXPECT_EQ(0, list.GetCount());

    const std::vector<PlugTagRecord> records = Records(5);
    // Three allocations succeed and the fourth, for T3, fails. The load then stops and keeps what
    // it has.
    CTestChartItem::s_allocationsLeft = 3;
    list.Load(records.data(), 5);
    EXPECT_EQ((std::vector<std::string>{"T0", "T1", "T2"}), Names(list));
}

TEST_F(TagListTest, LoadReplacesTheListAndTakesAtMost32)
{
    TagList<CTestChartItem> list;
    list.Add(MakeTagRecord("old"));
    const std::vector<PlugTagRecord> records = Records(40);
    list.Load(records.data(), 40);
    ASSERT_EQ(32, list.GetCount());
    // 32 and not 33: the item called "old" was deleted, not just dropped from the list.
    EXPECT_EQ(32, CTestChartItem::s_live) << "the old item is deleted";
    EXPECT_STREQ("T0", list.GetAt(0)->m_record.name);
    EXPECT_STREQ("T31", list.GetAt(31)->m_record.name);
    EXPECT_EQ(nullptr, list.Find("old"));

    list.Load(records.data(), 0);
    EXPECT_EQ(0, list.GetCount());
    // A null pointer is taken as no records, whatever the count says.
    list.Load(nullptr, 3);
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(TagListTest, RemovingTheFirstOfThreeMovesTheOthersForward)
{
    struct Case
    {
        const char* what;
        // Chooses between Remove, which uses name, and RemoveAt, which uses index; the other field
        // is ignored.
        bool byName;
        const char* name;
        int index;
        int result;
        std::vector<std::string> left;
    };
    const Case kCases[] = {
        {"first by name", true, "A", 0, 1, {"B", "C"}},       {"last by index", false, nullptr, 2, 1, {"A", "B"}},
        {"index -1", false, nullptr, -1, 0, {"A", "B", "C"}}, {"index = count", false, nullptr, 3, 0, {"A", "B", "C"}},
        {"unknown name", true, "D", 0, 0, {"A", "B", "C"}},   {"name in other case", true, "b", 0, 0, {"A", "B", "C"}},
        {"null name", true, nullptr, 0, 0, {"A", "B", "C"}},
    };
    for (const Case& c : kCases)
    {
        TagList<CTestChartItem> list;
        for (const char* n : {"A", "B", "C"})
            list.Add(MakeTagRecord(n));
        // Remembers the object of "C" before the removal, to recognise it by address afterwards.
        CTestChartItem* c3 = list.GetAt(2);
        const int result = c.byName ? list.Remove(c.name) : list.RemoveAt(c.index);
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(c.left, Names(list)) << c.what;
        EXPECT_EQ(static_cast<int>(c.left.size()), CTestChartItem::s_live) << c.what;
        // Among the cases this picks just the removal of "A", after which "C" has moved from index
        // 2 to 1.
        if (c.result && c.byName)
        {
            EXPECT_EQ(c3, list.GetAt(1)) << "the same objects move, not copies";
        }
        // The place after the last item must read as empty, with no pointer left from before the
        // shift.
        EXPECT_EQ(nullptr, list.GetAt(static_cast<int>(c.left.size())));
    }
}

TEST_F(TagListTest, FindComparesExactlyAndFindsTheFirst)
{
    TagList<CTestChartItem> list;
    // The colours 1, 2 and 3 tell apart items whose names are equal or differ in case.
    list.Add(MakeTagRecord("tag1", 1));
    list.Add(MakeTagRecord("TAG1", 2));
    list.Add(MakeTagRecord("tag1", 3));
    EXPECT_EQ(2u, list.Find("TAG1")->m_record.color);
    EXPECT_EQ(1u, list.Find("tag1")->m_record.color);
    EXPECT_EQ(nullptr, list.Find("Tag1"));
    EXPECT_EQ(nullptr, list.Find("tag"));
    EXPECT_EQ(nullptr, list.Find(nullptr));
    // One call removes one item, the first match; the second "tag1", colour 3, is then the one
    // found.
    EXPECT_EQ(1, list.Remove("tag1"));
    EXPECT_EQ(3u, list.Find("tag1")->m_record.color);
}

TEST_F(TagListTest, ToggleHiddenGoesBetweenZeroAndOne)
{
    TagList<CTestChartItem> list;
    PlugTagRecord r = MakeTagRecord("A");
    // Any nonzero value counts as hidden, so 5 becomes 0 and then 1; the 5 does not come back.
    r.hidden = 5;
    list.Add(r);
    ASSERT_EQ(1, list.ToggleHidden(0));
    EXPECT_EQ(0, list.GetAt(0)->m_record.hidden);
    ASSERT_EQ(1, list.ToggleHidden(0));
    EXPECT_EQ(1, list.GetAt(0)->m_record.hidden);
    EXPECT_EQ(0, list.ToggleHidden(1));
    EXPECT_EQ(0, list.ToggleHidden(-1));
}

TEST_F(TagListTest, RecordsComeOutInListOrder)
{
    TagList<CTestChartItem> list;
    const std::vector<PlugTagRecord> records = Records(3);
    list.Load(records.data(), 3);

    // One record more than the list holds, filled with 0xAB, so that writing too far shows.
    PlugTagRecord out[4];
    memset(out, 0xAB, sizeof out);
    EXPECT_EQ(2, list.GetRecords(out, 2));
    EXPECT_EQ(0, memcmp(&records[0], &out[0], 2 * sizeof(PlugTagRecord)));
    EXPECT_EQ(0xAB, reinterpret_cast<uint8_t*>(&out[2])[0]) << "nothing past max";
    EXPECT_EQ(3, list.GetRecords(out, 4));
    // A negative maximum copies nothing.
    EXPECT_EQ(0, list.GetRecords(out, -1));

    // Three records of 256 bytes make 768, and the extra byte at index 768 must keep its 'x'.
    std::vector<char> dst(3 * 256 + 1, 'x');
    EXPECT_EQ(768, list.SaveRecords(dst.data()));
    EXPECT_EQ(0, memcmp(records.data(), dst.data(), 768));
    EXPECT_EQ('x', dst[768]);
}

TEST_F(TagListTest, ResolveAllClearsAndResolvesEveryItem)
{
    TagList<CTestChartItem> list;
    list.Add(MakeTagRecord("A"));
    // The test item does not resolve an empty name, so its flag shows what the list did
    // beforehand: set to 1 below, it can read 0 only if it was cleared.
    list.Add(MakeTagRecord(""));
    list.GetAt(0)->m_resolved = 1;
    list.GetAt(1)->m_resolved = 1;
    list.ResolveAll(42);
    EXPECT_EQ(42, list.GetAt(0)->m_resolvedWith);
    EXPECT_EQ(42, list.GetAt(1)->m_resolvedWith);
    EXPECT_EQ(1, list.GetAt(0)->m_resolved);
    EXPECT_EQ(0, list.GetAt(1)->m_resolved) << "the flag was cleared before the resolve";
}

TEST_F(TagListTest, TextsFromABlobAreTerminatedInTheCopy)
{
    // Every text array filled to its last byte, as a blob or file may hold it.
    PlugTagRecord r;
    memset(&r, 'N', sizeof r.name);
    memset(r.description, 'D', sizeof r.description);
    memset(r.unit, 'U', sizeof r.unit);
    memset(r.typeName, 'T', sizeof r.typeName);
    memset(r.upperLimit, '9', sizeof r.upperLimit);
    memset(r.lowerLimit, '1', sizeof r.lowerLimit);
    r.color = 0x123456;
    r.autoRange = 0;
    r.ownAxis = 1;
    r.hidden = 0;
    // The spare bytes get a pattern as well, to show that loading does not clear them.
    memset(r.zero, 0x5A, sizeof r.zero);

    TagList<CTestChartItem> list;
    list.Load(&r, 1);
    const PlugTagRecord& got = list.GetAt(0)->m_record;
    // Comparing with a plain char array reads up to the terminator, so each length is one less
    // than its array: 79, 15 and 7.
    EXPECT_EQ(std::string(79, 'N'), got.name);
    EXPECT_EQ(0, got.name[79]);
    EXPECT_EQ(std::string(79, 'D'), got.description);
    EXPECT_EQ(std::string(15, 'U'), got.unit);
    EXPECT_EQ(std::string(7, 'T'), got.typeName);
    EXPECT_EQ(std::string(15, '9'), got.upperLimit);
    EXPECT_EQ(std::string(15, '1'), got.lowerLimit);
    // Everything else is kept as it came.
    EXPECT_EQ(0, memcmp(&r.color, &got.color, 256 - offsetof(PlugTagRecord, color)));
    // The item is found by its shortened name; the 80 letters of the source no longer match.
    EXPECT_NE(nullptr, list.Find(std::string(79, 'N').c_str()));
    EXPECT_EQ(nullptr, list.Find(std::string(80, 'N').c_str()));
}
