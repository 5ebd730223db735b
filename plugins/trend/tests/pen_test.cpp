/*
 * Tests the trend pens and their tag list without a window, against a fake engine host: value
 * ranges, resolving a tag, reading history, appending current values and finding samples by time.
 * Most tests first fill the host's tags, then add records to a list, read through the host and
 * check the pens' fields. Where a state is hard to reach that way, they write counts, stamps,
 * types or ranges straight into the pen. Sample stamps are in tenths of a second, while
 * ReadHistory and FindSampleNear take whole seconds.
 */
#include <gtest/gtest.h>

#include <math.h>

#include "fakehost.h"
#include "trendtaglist.h"

using trendtest::FakeHost;
using trendtest::MakeRecord;
using trendtest::MakeSample;

namespace
{

// A list with one pen per name, each tag answering with the given values.
void AddPenWithHistory(CTrendTagList& list, FakeHost& host, const char* name, const std::vector<double>& values,
                       const PlugTagRecord& record)
{
    // Stamps start at 10 tenths and rise by 10, so the samples lie 1 s, 2 s, 3 s and so on. They
    // are appended, so a second call for the same name on one host would lengthen its history.
    trendtest::FakeTag& tag = host.m_tags[name];
    for (size_t i = 0; i < values.size(); ++i)
        tag.history.push_back(MakeSample(static_cast<int64_t>(i + 1) * 10, values[i]));
    // The ASSERT macros need a void function, and a failure leaves just this helper; the calling
    // test runs on.
    ASSERT_EQ(list.Add(record), 1);
}

} // namespace

TEST(TrendPen, RangeAfterHistoryWidensOutwardOrKeepsFixedLimits)
{
    struct Case
    {
        const char* label;
        std::vector<double> values;
        bool autoRange;
        const char* lower;
        const char* upper;
        double min, max;
    };
    // An automatic range moves each limit outward by 5 % of its own size: -20 gives -20 - 1 = -21
    // and 40 gives 40 + 2 = 42. Fixed limits ignore the samples, and a limit text that is no
    // number counts as 0.
    const Case kCases[] = {
        {"all 10", {10, 10, 10}, true, "", "", 9.5, 10.5},
        {"all -10 stays ordered", {-10, -10}, true, "", "", -10.5, -9.5},
        {"mixed signs", {-20, 5, 40}, true, "", "", -21, 42},
        {"no samples", {}, true, "", "", 0, 0},
        {"fixed 0 to 100", {-500, 700}, false, "0", "100", 0, 100},
        {"fixed texts not numbers", {3, 4}, false, "abc", "abc", 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        FakeHost host;
        CTrendTagList list;
        AddPenWithHistory(list, host, "P", c.values, MakeRecord("P", c.autoRange, c.lower, c.upper));
        // The samples' stamps, 1 to 3 s, lie outside the requested 100 to 1000 s, yet the expected
        // ranges count them: the range comes from what the host hands over, not from the window.
        EXPECT_EQ(list.ReadHistory(&host, 100, 1000, 1, 0), 0);
        EXPECT_DOUBLE_EQ(list.GetAt(0)->m_yMin, c.min);
        EXPECT_DOUBLE_EQ(list.GetAt(0)->m_yMax, c.max);
        // Guards the order for negative values, where scaling the lower limit by 0.95 and the
        // upper by 1.05 would swap them: -9.5 and -10.5.
        EXPECT_LE(list.GetAt(0)->m_yMin, list.GetAt(0)->m_yMax);
    }
}

TEST(TrendPen, ResolveTakesTheTagsTextsBoundedAndTypesEverySample)
{
    FakeHost host;
    host.m_tags["T"].type = TT_INT32;
    host.m_tags["T"].description = "温度";
    host.m_tags["T"].unit = "MPa";
    TrendPen pen;
    pen.m_record = MakeRecord("T");
    EXPECT_EQ(pen.Resolve(&host), 1);
    EXPECT_STREQ(pen.m_record.description, "温度");
    EXPECT_STREQ(pen.m_record.unit, "MPa");
    EXPECT_STREQ(pen.m_record.typeName, "int32");
    // The type is stamped on the whole buffer, first slot to last, before any sample has arrived.
    EXPECT_EQ(pen.m_samples[0].type, TT_INT32);
    EXPECT_EQ(pen.m_samples[TREND_MAX_SAMPLES - 1].type, TT_INT32);
    // Resolved once: no second request.
    EXPECT_EQ(pen.Resolve(&host), 1);
    EXPECT_EQ(host.m_infoRequests.size(), 1u);

    // An engine that fills its arrays to the end without a terminator.
    host.m_longDescription = "x";
    TrendPen full;
    full.m_record = MakeRecord("T");
    ASSERT_EQ(full.Resolve(&host), 1);
    // strlen can be relied on here just because Resolve ends both texts itself; 79 and 15
    // characters are what remains of the filled arrays.
    EXPECT_EQ(strlen(full.m_record.description), 79u);
    EXPECT_EQ(strlen(full.m_record.unit), 15u);

    TrendPen unknown;
    unknown.m_record = MakeRecord("NOPE", false, "1", "2");
    EXPECT_EQ(unknown.Resolve(&host), 0);
    EXPECT_EQ(unknown.m_resolved, 0);
    EXPECT_DOUBLE_EQ(unknown.m_yMax, 2); // fixed limits taken before asking

    TrendPen empty;
    EXPECT_EQ(empty.Resolve(&host), 0);
    // The three requests are the first of pen, that of full and that of unknown; the repeated
    // Resolve added none.
    EXPECT_EQ(host.m_infoRequests.size(), 3u); // the empty name asks nothing
}

TEST(TrendTagList, HistoryPassStopsAtNotConnectedAndClampsCounts)
{
    struct Case
    {
        const char* label;
        int firstResult;
        int expectResult;
        size_t expectRequests;
    };
    // Only TREND_ERR_NOTCONNECTED ends the pass, after A alone was asked, and is handed back. With
    // result 5, B and C are still asked and the pass answers 0.
    const Case kCases[] = {
        {"not connected stops the pass", TREND_ERR_NOTCONNECTED, TREND_ERR_NOTCONNECTED, 1},
        {"another failure goes on", 5, 0, 3},
        {"all answer", 0, 0, 3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.label);
        FakeHost host;
        CTrendTagList list;
        for (const char* name : {"A", "B", "C"})
            AddPenWithHistory(list, host, name, {1, 2}, MakeRecord(name));
        host.m_tags["A"].historyResult = c.firstResult;
        // Preset so that a count of 0 afterwards proves a reset; a new pen's count could not show
        // it.
        list.GetAt(0)->m_count = 2; // a failed read empties the pen
        EXPECT_EQ(list.ReadHistory(&host, 1000, 1900, 3, 0), c.expectResult);
        ASSERT_EQ(host.m_historyRequests.size(), c.expectRequests);
        // Times and step go out in tenths, the capacity is the buffer's.
        EXPECT_EQ(host.m_historyRequests[0].start, 10000);
        EXPECT_EQ(host.m_historyRequests[0].end, 19000);
        EXPECT_EQ(host.m_historyRequests[0].step, 30);
        EXPECT_EQ(host.m_historyRequests[0].capacity, TREND_MAX_SAMPLES);
        EXPECT_EQ(list.GetAt(0)->m_count, c.firstResult == 0 ? 2 : 0);
    }

    // The host holds two samples whatever it reports. The pen takes its count from the reported
    // number, bounded to 0 .. TREND_MAX_SAMPLES so that it can't index outside the buffer.
    const struct
    {
        int reported;
        int held;
    } kCounts[] = {{6000, TREND_MAX_SAMPLES}, {-1, 0}, {2, 2}};
    for (const auto& c : kCounts)
    {
        SCOPED_TRACE(c.reported);
        FakeHost host;
        CTrendTagList list;
        AddPenWithHistory(list, host, "A", {4, 8}, MakeRecord("A"));
        host.m_tags["A"].reportedCount = c.reported;
        EXPECT_EQ(list.ReadHistory(&host, 0, 900, 1, 0), 0);
        EXPECT_EQ(list.GetAt(0)->m_count, c.held);
    }
}

TEST(TrendTagList, CurrentValuesAppendOnlyNewerValuesAndRaiseFull)
{
    FakeHost host;
    CTrendTagList list;
    ASSERT_EQ(list.Add(MakeRecord("A")), 1);
    ASSERT_EQ(list.Add(MakeRecord("B")), 1);
    rec_tagval slots[CHART_MAX_TAGS];
    // Starts at -1 so that the 0 expected below shows that the call wrote it.
    int64_t newest = -1;
    int full = 0;

    // Nothing updated: no value, newest 0, answer 0.
    EXPECT_EQ(list.ReadCurrentValues(&host, slots, &newest, &full), 0);
    EXPECT_EQ(newest, 0);
    // The slots carry the pens' names in list order even when no value came back.
    EXPECT_STREQ(slots[1].name, "B");

    const int64_t now = 17000000000LL; // tenths
    host.m_tags["A"].updated = true;
    host.m_tags["A"].current = MakeSample(now, 5);
    host.m_tags["B"].updated = true;
    host.m_tags["B"].current = MakeSample(now + 10, -2);
    EXPECT_EQ(list.ReadCurrentValues(&host, slots, &newest, &full), 1);
    EXPECT_EQ(newest, now + 10);
    EXPECT_EQ(list.GetAt(0)->m_count, 1);
    // The first value sets both ends of the range, without the 5 % margin that a history read
    // adds.
    EXPECT_DOUBLE_EQ(list.GetAt(1)->m_yMin, -2);
    EXPECT_DOUBLE_EQ(list.GetAt(1)->m_yMax, -2);

    // The same time stamp again is not appended.
    EXPECT_EQ(list.ReadCurrentValues(&host, slots, &newest, &full), 1);
    EXPECT_EQ(list.GetAt(0)->m_count, 1);

    // A later value widens the automatic range.
    host.m_tags["A"].current = MakeSample(now + 20, 9);
    list.ReadCurrentValues(&host, slots, &newest, &full);
    EXPECT_EQ(list.GetAt(0)->m_count, 2);
    EXPECT_DOUBLE_EQ(list.GetAt(0)->m_yMin, 5);
    EXPECT_DOUBLE_EQ(list.GetAt(0)->m_yMax, 9);
    EXPECT_EQ(full, 0);

    // A full buffer refuses the value and raises the flag.
    list.GetAt(0)->m_count = TREND_MAX_SAMPLES;
    // The last stamp is set too, so that now + 30 is newer than it and the refusal can come only
    // from the full buffer.
    list.GetAt(0)->m_samples[TREND_MAX_SAMPLES - 1].time = now;
    host.m_tags["A"].current = MakeSample(now + 30, 1);
    list.ReadCurrentValues(&host, slots, &newest, &full);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(list.GetAt(0)->m_count, TREND_MAX_SAMPLES);

    // A refused request appends nothing.
    host.m_valueResult = 1;
    // B's value is newer than its last sample, so only the refused request keeps it out.
    host.m_tags["B"].current = MakeSample(now + 40, 7);
    EXPECT_EQ(list.ReadCurrentValues(&host, slots, &newest, &full), 0);
    EXPECT_EQ(list.GetAt(1)->m_count, 1);

    // Implausible times answer 0 although appended.
    host.m_valueResult = 0;
    CTrendTagList early;
    ASSERT_EQ(early.Add(MakeRecord("A")), 1);
    // 26784020 tenths are 2678402 s, about 31 days after the epoch. The empty pen accepts the
    // stamp, but the answer is still 0.
    host.m_tags["A"].current = MakeSample(26784020, 1);
    EXPECT_EQ(early.ReadCurrentValues(&host, slots, &newest, &full), 0);
    EXPECT_EQ(early.GetAt(0)->m_count, 1);
}

TEST(TrendPen, AppendConvertsToTheResolvedType)
{
    TrendPen pen;
    pen.m_record = MakeRecord("P");
    // Set by hand in place of Resolve, so no host is needed. The conversion to int32 cuts the
    // fraction: 7.9 becomes 7.
    pen.m_type = TT_INT32;
    EXPECT_EQ(pen.AppendValue(MakeSample(10, 7.9)), 1);
    EXPECT_EQ(pen.m_samples[0].type, TT_INT32);
    EXPECT_EQ(pen.m_samples[0].value.i32, 7);
    EXPECT_EQ(pen.AppendValue(MakeSample(5, 1)), 0); // earlier than the last
}

TEST(TrendTagList, CommonRangeCountsSharedAxisPensHiddenOnesToo)
{
    CTrendTagList list;
    double min = 123, max = 456;
    // With no pen on the common axis the answer is 0 and the caller's values stay untouched.
    EXPECT_EQ(list.GetCommonRange(&min, &max), 0);
    EXPECT_EQ(min, 123);
    list.Add(MakeRecord("A"));
    list.Add(MakeRecord("B", true, "", "", true));
    list.Add(MakeRecord("C"));
    list.GetAt(0)->m_yMin = 1, list.GetAt(0)->m_yMax = 5;
    list.GetAt(1)->m_yMin = -100, list.GetAt(1)->m_yMax = 100;
    list.GetAt(2)->m_yMin = -3, list.GetAt(2)->m_yMax = 4;
    list.GetAt(2)->m_record.hidden = 1;
    // The answer is the number of pens counted: A and the hidden C. B has its own axis, so its
    // -100 .. 100 is left out and the range is -3 .. 5.
    EXPECT_EQ(list.GetCommonRange(&min, &max), 2);
    EXPECT_EQ(min, -3);
    EXPECT_EQ(max, 5);

    // The drawing range: the own axis keeps its own; an empty or
    // non-finite one opens to v - 1 .. v + 1.
    ASSERT_TRUE(list.GetDrawRange(1, &min, &max));
    EXPECT_EQ(min, -100);
    list.GetAt(1)->m_yMin = list.GetAt(1)->m_yMax = 7;
    ASSERT_TRUE(list.GetDrawRange(1, &min, &max));
    EXPECT_EQ(min, 6);
    EXPECT_EQ(max, 8);
    // With only the upper limit unusable, the range opens around the lower one, 7, giving 6 .. 8.
    list.GetAt(1)->m_yMax = NAN;
    ASSERT_TRUE(list.GetDrawRange(1, &min, &max));
    EXPECT_EQ(min, 6);
    EXPECT_EQ(max, 8);
    EXPECT_FALSE(list.GetDrawRange(3, &min, &max));
}

TEST(TrendTagList, FindsSamplesByTime)
{
    CTrendTagList list;
    list.Add(MakeRecord("A"));
    list.Add(MakeRecord("EMPTY"));
    TrendPen* pen = list.GetAt(0);
    for (int i = 0; i < 3; ++i)
        pen->m_samples[i] = MakeSample(10 * (i + 1), i + 1);
    pen->m_count = 3;

    struct Case
    {
        int index;
        int64_t time;
        int afterFound;
        int64_t after;
        int atFound;
        int64_t at;
    };
    // FindSampleAfter gives the first sample at or after the time, FindSampleAt the last one at or
    // before it. FindSampleAt also finds nothing past the last sample: 31 fails although 30 lies
    // before it.
    const Case kCases[] = {
        {0, 5, 1, 10, 0, 0},   // before the first
        {0, 10, 1, 10, 1, 10}, // exact first
        {0, 15, 1, 20, 1, 10}, // between
        {0, 30, 1, 30, 1, 30}, // exact last
        {0, 31, 0, 0, 0, 0},   // after the last
        {1, 10, 0, 0, 0, 0},   // empty pen
        {2, 10, 0, 0, 0, 0},   // bad index
        {-1, 10, 0, 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.time);
        CBaseVal out = {};
        int64_t t = c.time;
        EXPECT_EQ(list.FindSampleAfter(c.index, &t, &out), c.afterFound);
        if (c.afterFound)
        {
            EXPECT_EQ(t, c.after);
            EXPECT_EQ(out.time, c.after);
        }
        // Both calls write the found stamp back through the pointer, so the time must be set again
        // before the second search.
        t = c.time;
        EXPECT_EQ(list.FindSampleAt(c.index, &t, &out), c.atFound);
        if (c.atFound)
        {
            EXPECT_EQ(t, c.at);
            EXPECT_EQ(out.time, c.at);
        }
    }

    // Near, by whole seconds over stamps 1 s, 2 s, 3 s: the later on a tie,
    // and the last sample itself is found.
    for (int i = 0; i < 3; ++i)
        pen->m_samples[i].time = 10 * (i + 1) * 10;
    struct NearCase
    {
        int64_t seconds;
        int found;
        int64_t time;
    };
    // The stamps are now 100, 200 and 300 tenths, or 10, 20 and 30 s. 14 s is 4 s from the first
    // and 6 s from the second, so the first wins; 15 s is a tie and gives 200. Times before the
    // first or after the last sample, 0 and 31, find nothing.
    const NearCase kNear[] = {{0, 0, 0},    {10, 1, 100}, {14, 1, 100}, {15, 1, 200},
                              {16, 1, 200}, {20, 1, 200}, {30, 1, 300}, {31, 0, 0}};
    for (const NearCase& c : kNear)
    {
        SCOPED_TRACE(c.seconds);
        CBaseVal out = {};
        EXPECT_EQ(list.FindSampleNear(0, c.seconds, &out), c.found);
        if (c.found)
        {
            EXPECT_EQ(out.time, c.time);
        }
    }
    // A single sample is first and last at once and must still be found at its own time.
    pen->m_count = 1;
    CBaseVal one = {};
    EXPECT_EQ(list.FindSampleNear(0, 10, &one), 1);
}
