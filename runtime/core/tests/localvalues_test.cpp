/*
 * Checks the records BuildLocalValues makes from a table of tags, and the time stamp put on them.
 * The fixture installs two clock functions that read globals, so GetTimeStamp returns a number
 * known beforehand. The record tests fill a table, build the project's values from it and look the
 * results up by name, numbers and texts each in their own map. The clock setting belongs to the
 * whole process, so every test that installs one has to put the machine's back.
 */
#include "projectfixture.h"
#include "timestamp.h"

#include <gtest/gtest.h>

#include <string.h>

namespace
{
// Held outside the fixture because the clock hooks are plain function pointers and carry no object
// to read from.
t_localclock g_clock;
int64_t g_now;

void ReadTestClock(t_localclock* out)
{
    *out = g_clock;
}

int64_t ReadTestNow()
{
    return g_now;
}

// Installs a fixed clock for one test and restores the machine's after it.
class LocalValues : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both values name the same moment, noon of 2026-12-31 in UTC+8. They are set before the
        // hooks are installed, so no caller can read them empty. With 999 ms the stamp is
        // 1798689600 * 10 + 9 = 17986896009, the time expected of the records below.
        SetClock({2026, 12, 31, 12, 0, 0, 999}, 1798689600);
        SetTimeStampClock(ReadTestClock, ReadTestNow);
    }
    void TearDown() override
    {
        // Null for either hook selects the machine's own function again; without this the fixed
        // clock would stay in force for later tests.
        SetTimeStampClock(nullptr, nullptr);
    }
    static void SetClock(const t_localclock& c, int64_t now)
    {
        g_clock = c;
        g_now = now;
    }

    // Gives null for a name without a record, so tests can use it to check absence as well as
    // content.
    CBaseVal* Numeric(CProjectData& project, const char* name)
    {
        CBaseVal* rec = nullptr;
        return project.m_numericValues.Lookup(name, rec) ? rec : nullptr;
    }
    CVarVal* Text(CProjectData& project, const char* name)
    {
        CVarVal* rec = nullptr;
        return project.m_textValues.Lookup(name, rec) ? rec : nullptr;
    }
};
} // namespace

// The calendar fields alone decide the result here; the second argument of SetClock just supplies
// details such as the daylight-saving flag, so it can stay in December for the July case. The
// cached minute is exercised too: the first two cases share a minute and differ in milliseconds,
// and the two of 1970 share one that starts at 0 s, to which they add 1 and 0 seconds.
TEST_F(LocalValues, GetTimeStampFromTheLocalCalendarTime)
{
    struct Case
    {
        t_localclock clock;
        int64_t expected;
    };
    // TZ is Asia/Shanghai (UTC+8) for every test.
    const Case kCases[] = {
        {{2026, 12, 31, 12, 0, 0, 999}, 17986896009}, // 999 ms gives 9 tenths, never 10
        {{2026, 12, 31, 12, 0, 0, 0}, 17986896000},
        {{2026, 7, 1, 20, 0, 0, 150}, 17829072001},
        {{1970, 1, 1, 8, 0, 1, 0}, 10},    // one second after the epoch
        {{1970, 1, 1, 8, 0, 0, 500}, -1},  // the epoch itself
        {{1969, 12, 31, 23, 0, 0, 0}, -1}, // before it
    };
    for (const Case& c : kCases)
    {
        SetClock(c.clock, 1798689600);
        EXPECT_EQ(GetTimeStamp(), c.expected)
            << c.clock.year << "-" << c.clock.month << "-" << c.clock.day << " " << c.clock.hour;
    }
}

// The number at the start of the text counts, after leading spaces, and the rest is ignored: "
// 12abc" gives 12 and "abc" gives 0. Digital and int32 fill just four bytes, so -1 reads as
// 0xFFFFFFFF through the int64. Rows of unknown type still get a numeric record, with their type
// kept and the value 0.
TEST_F(LocalValues, NumericRecordsFromTheInitialText)
{
    struct Case
    {
        int8_t type;
        const char* initial;
        int64_t i64; // the 8 value bytes, read as an int64
        double f;    // for the float types
    };
    const Case kCases[] = {
        {TT_FLOAT32, "1.5", 0, 1.5},
        {TT_FLOAT32, "abc", 0, 0.0},
        {TT_INT32, " 12abc", 12, 0},
        {TT_DIGITAL, "-1", 0xFFFFFFFFll, 0}, // -1 in the first 4 bytes, 0 in the other 4
        {TT_INT64, "9000000000", 9000000000ll, 0},
        {TT_INT64, "-9000000000x", -9000000000ll, 0},
        {TT_FLOAT64, "  -2.5e3", 0, -2500.0},
        {TT_INT32, "", 0, 0},
        {TT_FLOAT64, "", 0, 0.0},
        {0, "77", 0, 0}, // no type: the value stays 0
        {9, "77", 0, 0},
        {-2, "77", 0, 0},
    };
    CLocalTagTab table;
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        char name[16];
        // The names must differ, since a later row of the same name would replace the earlier
        // record and make the count too small.
        snprintf(name, sizeof(name), "N%zu", i);
        t_localtag row = qnfix::MakeRow(name, kCases[i].type, kCases[i].initial);
        table.Append(&row);
    }
    CProjectData project;
    project.BuildLocalValues(table);
    EXPECT_EQ(project.m_numericValues.GetCount(), static_cast<INT_PTR>(sizeof(kCases) / sizeof(kCases[0])));
    EXPECT_EQ(project.m_textValues.GetCount(), 0);
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
    {
        const Case& c = kCases[i];
        char name[16];
        snprintf(name, sizeof(name), "N%zu", i);
        CBaseVal* rec = Numeric(project, name);
        ASSERT_NE(rec, nullptr) << name;
        EXPECT_EQ(rec->type, c.type) << name;
        EXPECT_EQ(rec->time, 17986896009) << name;
        EXPECT_EQ(rec->quality, 0);
        EXPECT_EQ(rec->status, 0);
        if (c.type == TT_FLOAT32)
        {
            EXPECT_EQ(rec->value.f32, static_cast<float>(c.f)) << name;
        }
        else if (c.type == TT_FLOAT64)
            EXPECT_EQ(rec->value.f64, c.f) << name;
        else
        {
            EXPECT_EQ(rec->value.i64, c.i64) << name;
        }
        // The f32 comparison above sees four bytes only, so the other four are checked here; the
        // integer types had all eight compared through i64.
        if (c.type == TT_FLOAT32)
        {
            uint32_t high;
            memcpy(&high, rec->value.bytes + 4, 4);
            EXPECT_EQ(high, 0u);
        }
    }
}

// The length is that of the text without a terminator, and it ends with the 80-byte field at the
// latest. Row U has no terminator and is followed up by z bytes in carried2, so a copy that ran on
// into them would give more than 80 bytes.
TEST_F(LocalValues, TextRecordsFromTheInitialText)
{
    CLocalTagTab table;
    t_localtag rows[] = {
        qnfix::MakeRow("S", TT_STRING, "ready"), qnfix::MakeRow("B", TT_BLOB, "raw"),
        qnfix::MakeRow("E", TT_STRING, ""),      qnfix::MakeRow("L", TT_STRING, ""),
        qnfix::MakeRow("U", TT_STRING, ""),
    };
    memset(rows[3].initial, 'x', 79); // 79 bytes and the terminator
    memset(rows[4].initial, 'y', 80); // no terminator in the field
    memset(rows[4].carried2, 'z', sizeof(rows[4].carried2));
    for (const t_localtag& row : rows)
        table.Append(&row);
    CProjectData project;
    project.BuildLocalValues(table);
    ASSERT_EQ(project.m_textValues.GetCount(), 5);
    EXPECT_EQ(project.m_numericValues.GetCount(), 0);

    struct Expect
    {
        const char* name;
        int length;
        char fill;
    };
    const Expect kExpect[] = {{"S", 5, 0}, {"B", 3, 0}, {"E", 0, 0}, {"L", 79, 'x'}, {"U", 80, 'y'}};
    for (const Expect& e : kExpect)
    {
        CVarVal* rec = Text(project, e.name);
        ASSERT_NE(rec, nullptr) << e.name;
        EXPECT_EQ(rec->type, TT_STRING) << e.name; // a blob row as well
        EXPECT_EQ(rec->time, 17986896009);
        EXPECT_EQ(rec->quality, 0);
        EXPECT_EQ(rec->length, e.length) << e.name;
        uint32_t word;
        memcpy(&word, rec->word, 4);
        EXPECT_EQ(word, 0u);
        // A fill of 0 marks the rows without a repeated character. The rows that have one are 79
        // and 80 long, so the index below is not negative.
        if (e.fill)
        {
            EXPECT_EQ(rec->data[e.length - 1], e.fill);
        }
        for (size_t i = static_cast<size_t>(e.length); i < sizeof(rec->data); ++i)
            ASSERT_EQ(rec->data[i], 0) << e.name << " byte " << i;
    }
    EXPECT_EQ(memcmp(Text(project, "S")->data, "ready", 5), 0);
}

// Dup occurs as int32 1, int32 3 and a string. The second number replaces the first, but the
// string goes into the other map and displaces neither, so Dup ends up in both. Keys respect case,
// and the empty name is a key like any other.
TEST_F(LocalValues, NamesAreExactKeysAndALaterRowReplacesAnEarlierOne)
{
    CLocalTagTab table;
    t_localtag rows[] = {
        qnfix::MakeRow("Dup", TT_INT32, "1"),    qnfix::MakeRow("dup", TT_INT32, "2"),
        qnfix::MakeRow("Dup", TT_INT32, "3"),    qnfix::MakeRow("Dup", TT_STRING, "text"),
        qnfix::MakeRow("Txt", TT_STRING, "one"), qnfix::MakeRow("Txt", TT_BLOB, "two"),
        qnfix::MakeRow("", TT_INT32, "4"),
    };
    t_localtag full = qnfix::MakeRow("", TT_INT32, "5");
    memset(full.name, 'K', sizeof(full.name)); // 32 bytes, no terminator
    for (const t_localtag& row : rows)
        table.Append(&row);
    table.Append(&full);

    CProjectData project;
    project.BuildLocalValues(table);
    EXPECT_EQ(project.m_numericValues.GetCount(), 4); // Dup, dup, "", KKK...
    EXPECT_EQ(project.m_textValues.GetCount(), 2);    // Dup, Txt
    EXPECT_EQ(Numeric(project, "Dup")->value.i32, 3);
    EXPECT_EQ(Numeric(project, "dup")->value.i32, 2);
    EXPECT_EQ(Numeric(project, "DUP"), nullptr);
    EXPECT_EQ(Text(project, "Dup")->length, 4);
    EXPECT_EQ(memcmp(Text(project, "Txt")->data, "two", 3), 0);
    EXPECT_EQ(Numeric(project, "")->value.i32, 4);
    // A name that fills its field is keyed by its first 31 characters.
    EXPECT_EQ(Numeric(project, std::string(31, 'K').c_str())->value.i32, 5);
    // The lookup does not shorten its argument, so the full 32 characters find nothing.
    EXPECT_EQ(Numeric(project, std::string(32, 'K').c_str()), nullptr);
}

TEST_F(LocalValues, EmptyTableLeavesBothMapsEmpty)
{
    CLocalTagTab table;
    CProjectData project;
    project.BuildLocalValues(table);
    EXPECT_EQ(project.m_numericValues.GetCount(), 0);
    EXPECT_EQ(project.m_textValues.GetCount(), 0);
    // The hash sizes must be in place even though no row was ever inserted.
    EXPECT_EQ(project.m_numericValues.GetHashTableSize(), 777u);
    EXPECT_EQ(project.m_textValues.GetHashTableSize(), 333u);
}
