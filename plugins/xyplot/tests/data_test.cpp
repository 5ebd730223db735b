// Rows, sorting and ranges of the committed XY plot data.
#include <gtest/gtest.h>

#include <math.h>
#include <random>

#include "sortptrarray.h"
#include "xyalloc.h"
#include "xytestgroups.h"

namespace
{

// Builds CXyPlotDataMin from small groups and reads back its rows and ranges, then tries the
// sorting array on its own. The first group added is X and the others are curves. Build takes the
// groups and four limit texts in the order Y maximum, Y minimum, X maximum, X minimum, the order
// this table uses too. Failing memory is simulated with XySetAllocLimit, whose setting is shared
// by all tests and is put back to -1 after use.
struct ScaleCase
{
    const char* what;
    std::initializer_list<float> x, y;
    const char *yMax, *yMin, *xMax, *xMin;
    double xLo, xHi, yLo, yHi;
};

TEST(XyPlotData, ScaleTable)
{
    // An automatic limit gets a margin of 5 percent of the span: 2 to 8 gives 0.3, so 1.7 to 8.3.
    // A fixed limit gets none but counts in the span: with minimum 0 and largest value 8 the
    // margin is 0.4, so 0 to 8.4. A range of one value is widened so that its span is not zero.
    // "Auto" is recognised in any mix of case used here.
    const ScaleCase kCases[] = {
        {"one point each", {5}, {3}, "Auto", "Auto", "Auto", "Auto", 4.999895, 5.000105, 2.999895, 3.000105},
        {"explicit X, Y margins", {2, 5, 8}, {2, 5, 8}, "Auto", "Auto", "10", "0", 0, 10, 1.7, 8.3},
        {"Y minimum 0", {1, 2, 3}, {2, 5, 8}, "AUTO", "0", "auto", "Auto", 0.9, 3.1, 0, 8.4},
        {"equal explicit pair widened", {1, 2}, {1, 9}, "5", "5", "Auto", "Auto", 0.95, 2.05, 4.9999, 5.0001},
        {"descending X", {8, 5, 2}, {1, 2, 3}, "Auto", "Auto", "Auto", "Auto", 1.7, 8.3, 0.9, 3.1},
    };
    for (const ScaleCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CTestGroups groups;
        groups.Add("x", c.x);
        groups.Add("y", c.y);
        CXyPlotDataMin data;
        data.Build(groups.Items(), groups.Count(), c.yMax, c.yMin, c.xMax, c.xMin);
        ASSERT_EQ(1, data.m_bValid);
        EXPECT_NEAR(c.xLo, data.GetMin(0), 1e-6);
        EXPECT_NEAR(c.xHi, data.GetMax(0), 1e-6);
        EXPECT_NEAR(c.yLo, data.GetYMin(), 1e-6);
        EXPECT_NEAR(c.yHi, data.GetYMax(), 1e-6);
        // With one common axis the curve's own range follows the same texts.
        EXPECT_NEAR(c.yLo, data.GetMin(1), 1e-6);
    }
}

TEST(XyPlotData, ExplicitLimitsAreExact)
{
    CTestGroups groups;
    groups.Add("x", {2, 8});
    groups.Add("y", {2, 8});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "0", "10", "0");
    // Compared exactly: a limit given as text must reach the axis without a margin or widening.
    EXPECT_EQ(0.0f, data.GetMin(0));
    EXPECT_EQ(10.0f, data.GetMax(0));
    EXPECT_EQ(0.0f, data.GetYMin());
}

TEST(XyPlotData, RowsSortedByXKeepTheirPoints)
{
    CTestGroups groups;
    // X is out of order, and the curve values are tied to it as 10 times X and minus X. A sort
    // that moved X without the rest of its row would break both relations.
    groups.Add("x", {3, 1, 2});
    groups.Add("a", {30, 10, 20});
    groups.Add("b", {-3, -1, -2});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    ASSERT_EQ(3, data.m_rows.GetCount());
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_EQ(r + 1, data.GetValue(r, 0));
        EXPECT_EQ(10 * (r + 1), data.GetValue(r, 1));
        EXPECT_EQ(-(r + 1), data.GetValue(r, 2));
    }
    EXPECT_EQ(3, data.m_nNames);
    EXPECT_STREQ("b", data.m_names[2]);
}

TEST(XyPlotData, TimeAxisKeepsOrderAndTakesFirstAndLastStamp)
{
    CTestGroups groups;
    groups.AddCells("时间", {1000, 900, 800});
    groups.Add("y", {1, 2, 3});
    CXyPlotDataMin data;
    // Set before Build, because it decides there whether the rows are sorted and how the X range
    // is taken.
    data.m_bTimeAxis = 1;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "1", "0");
    ASSERT_EQ(1, data.m_bValid);
    // The stamps fall, yet the rows stay as given; sorting would have put 800 first.
    EXPECT_EQ(1000u, data.GetCell(0, 0));
    EXPECT_EQ(800u, data.GetCell(2, 0));
    // Reversed axis, and neither limit texts nor margins apply.
    EXPECT_EQ(1000u, data.m_min[0]);
    EXPECT_EQ(800u, data.m_max[0]);
}

TEST(XyPlotData, GroupsOfDifferentCounts)
{
    CTestGroups groups;
    groups.Add("x", {1, 2, 3, 4, 5});
    groups.Add("short", {10, 20});
    groups.Add("long", {1, 1, 1, 1, 9});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    // The longest group sets the number of rows.
    ASSERT_EQ(5, data.m_rows.GetCount());
    EXPECT_EQ(2, data.m_counts[1]);
    // Rows beyond a group's count hold zeros, which enter no range.
    EXPECT_EQ(0, data.GetValue(4, 1));
    // 10 to 20 has a margin of 0.5. Had the zeros in rows 2 to 4 counted, the minimum would lie
    // below 0.
    EXPECT_NEAR(10 - 0.5, data.GetMin(1), 1e-5);
    EXPECT_NEAR(20 + 0.5, data.GetMax(1), 1e-5);
    // The common Y axis covers both curves, 1 to 20, and 5 percent of 19 is 0.95.
    EXPECT_NEAR(1 - 0.95, data.GetYMin(), 1e-5);
    EXPECT_NEAR(20 + 0.95, data.GetYMax(), 1e-5);
}

TEST(XyPlotData, CellsWithoutNumbersEnterNoRange)
{
    const float nan = NAN;
    CTestGroups groups;
    groups.Add("x", {1, nan, 3});
    groups.Add("y", {10, 20, INFINITY});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    ASSERT_EQ(1, data.m_bValid);
    EXPECT_NEAR(0.9, data.GetMin(0), 1e-6);
    EXPECT_NEAR(3.1, data.GetMax(0), 1e-6);
    // The infinity is skipped, but 20 counts although the X of its row is no number: 10 to 20 with
    // a margin of 0.5.
    EXPECT_NEAR(9.5, data.GetYMin(), 1e-5);
    EXPECT_NEAR(20.5, data.GetYMax(), 1e-5);
}

TEST(XyPlotData, CellsKeepTheirBits)
{
    // A signalling NaN's payload and a time stamp survive build and sort.
    const uint32_t snan = 0x7F800001u, stamp = 0x5F000000u;
    CTestGroups groups;
    // X is descending, so the sort swaps the rows and the two patterns below change places.
    groups.AddCells("x", {XyFloatCell(2), XyFloatCell(1)});
    groups.AddCells("y", {snan, stamp});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    // Compared as integers. Passing such a cell through a float could set the quiet bit of the NaN
    // and change its pattern.
    EXPECT_EQ(stamp, data.GetCell(0, 1));
    EXPECT_EQ(snan, data.GetCell(1, 1));
}

TEST(XyPlotData, FewerThanTwoGroupsOrNoPointsIsNotValid)
{
    CTestGroups one;
    one.Add("x", {1, 2});
    CXyPlotDataMin data;
    data.Build(one.Items(), one.Count(), "Auto", "Auto", "Auto", "Auto");
    EXPECT_EQ(0, data.m_bValid);
    CTestGroups empty;
    empty.Add("x", {});
    empty.Add("y", {});
    data.Build(empty.Items(), empty.Count(), "Auto", "Auto", "Auto", "Auto");
    EXPECT_EQ(0, data.m_bValid);
    // Gives a plot without data axes from 0 to 100, so that its scales can still be drawn.
    data.SetEmptyRanges();
    EXPECT_EQ(0, data.m_n);
    EXPECT_EQ(100.0f, data.GetMax(1));
    EXPECT_EQ(0.0f, data.GetYMin());
}

TEST(XyPlotData, AllocationFailureThenRecovery)
{
    CTestGroups groups;
    groups.Add("x", {3, 2, 1});
    groups.Add("y", {1, 2, 3});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    ASSERT_EQ(1, data.m_bValid);
    // The first row, the pointer block, then the second row fails.
    for (long limit : {0L, 1L, 2L})
    {
        SCOPED_TRACE(limit);
        XySetAllocLimit(limit);
        // The object held valid data before, so a failed build must also withdraw that.
        data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
        XySetAllocLimit(-1);
        EXPECT_EQ(0, data.m_bValid);
    }
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    ASSERT_EQ(1, data.m_bValid);
    // Three rows, not more: whatever the failed builds had made is gone.
    EXPECT_EQ(3, data.m_rows.GetCount());
    EXPECT_EQ(1, data.GetValue(0, 0));
}

TEST(XyPlotData, GetValueOutside)
{
    CTestGroups groups;
    groups.Add("x", {1});
    groups.Add("y", {7});
    CXyPlotDataMin data;
    data.Build(groups.Items(), groups.Count(), "Auto", "Auto", "Auto", "Auto");
    // One row is there, so row 1 is outside, and group 8 is past the eight possible ones. Such a
    // read gives 0.
    const int kOutside[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 8}};
    for (auto& rg : kOutside)
        EXPECT_EQ(0, data.GetValue(rg[0], rg[1]));
    EXPECT_EQ(7, data.GetValue(0, 1));
}

// The sort compares m_key alone; m_seq records the order of insertion, so the tests can tell equal
// items apart and see whether one is missing. With a generator given, the comparison answers at
// random.
class CKeyItem : public CSortItem
{
  public:
    CKeyItem(int key, int seq, std::mt19937* random = nullptr) : m_key(key), m_seq(seq), m_random(random)
    {
    }
    // Positive, zero or negative, as the sort expects. The cast requires that the array holds
    // nothing but CKeyItem objects.
    int Compare(const CSortItem* other) const override
    {
        if (m_random) // answers that no order could give
            return static_cast<int>((*m_random)() % 3) - 1;
        int b = static_cast<const CKeyItem*>(other)->m_key;
        return m_key > b ? 1 : m_key < b ? -1 : 0;
    }
    int m_key, m_seq;
    // Borrowed, not owned: the generator must live as long as the sorting goes on.
    std::mt19937* m_random;
};

TEST(XyPlotSort, StableAndAscending)
{
    std::mt19937 random(7);
    // No item and one item are the edge cases, and 3600 is the most rows a plot can have. With ten
    // different keys the larger arrays contain many ties, which is what tests stability.
    for (int n : {0, 1, 2, 3, 17, 256, 3600})
    {
        CSortPtrArray rows;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(rows.Append(new CKeyItem(static_cast<int>(random() % 10), i)));
        rows.Sort();
        for (int i = 1; i < n; ++i)
        {
            auto* a = static_cast<CKeyItem*>(rows.GetAt(i - 1));
            auto* b = static_cast<CKeyItem*>(rows.GetAt(i));
            // Among equal keys the earlier insertion must still come first.
            ASSERT_TRUE(a->m_key < b->m_key || (a->m_key == b->m_key && a->m_seq < b->m_seq)) << n << " at " << i;
        }
    }
}

TEST(XyPlotSort, InconsistentComparisonKeepsEveryItem)
{
    std::mt19937 random(11);
    // Both ways of sorting are tried, since either could lose or repeat an item when the answers
    // contradict each other.
    for (bool scratch : {true, false})
    {
        CSortPtrArray rows;
        const int n = 1000;
        for (int i = 0; i < n; ++i)
            rows.Append(new CKeyItem(0, i, &random));
        if (!scratch)
            XySetAllocLimit(0); // no scratch block: the insertion fallback
        rows.Sort();
        XySetAllocLimit(-1);
        // One mark per item: 1000 places, none null and none seen twice, means that all 1000 are
        // still there.
        std::vector<bool> seen(n);
        for (int i = 0; i < n; ++i)
        {
            auto* item = static_cast<CKeyItem*>(rows.GetAt(i));
            ASSERT_NE(nullptr, item);
            ASSERT_FALSE(seen[item->m_seq]);
            seen[item->m_seq] = true;
        }
    }
}

TEST(XyPlotSort, GrowStepClampedAndFailedGrowthLeavesArray)
{
    CSortPtrArray rows;
    // Steps are held between 16 and 32768.
    rows.SetGrowStep(1);
    EXPECT_EQ(16, rows.m_nGrowStep);
    rows.SetGrowStep(100000);
    EXPECT_EQ(32768, rows.m_nGrowStep);
    rows.SetGrowStep(16);
    // Fills exactly one step, so that the next Append has to enlarge the block.
    for (int i = 0; i < 16; ++i)
        rows.Append(new CKeyItem(i, i));
    CKeyItem* extra = new CKeyItem(0, 0);
    XySetAllocLimit(0);
    EXPECT_FALSE(rows.Append(extra));
    XySetAllocLimit(-1);
    // An array that refuses an item does not take ownership of it, so the caller has to delete it.
    delete extra;
    EXPECT_EQ(16, rows.GetCount());
    EXPECT_EQ(nullptr, rows.GetAt(16));
    EXPECT_EQ(nullptr, rows.GetAt(-1));
}

} // namespace
