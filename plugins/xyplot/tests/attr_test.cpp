// The attribute text and the limit check.
#include <gtest/gtest.h>

#include <limits.h>

#include "xyplotattr.h"

namespace
{

// Feeds attribute lines to CXyPlotAttr and checks what its fields hold, then writes fields back
// and compares the text. Such a line has thirteen fields, a tab after each and a line feed at the
// end. Read splits it into texts, integers, flags and a colour; Write is its inverse, apart from
// blanks put in place of separators. The tests share no object, so their order does not matter.
const char* const kTitle = "XyPlot曲线";

CString DefaultLine()
{
    CString line(kTitle);
    // 16777215 is 0xFFFFFF, white, in decimal. The tab before the line feed matters: Read takes a
    // field only when a tab ends it.
    line += "\tAuto\tAuto\t0\t1\t1\t1\t1\t1\t16777215\t0\tAuto\tAuto\t\n";
    return line;
}

TEST(XyPlotAttr, DefaultsWriteTheDefaultLine)
{
    CXyPlotAttr attr;
    CString text;
    EXPECT_EQ(1, attr.Write(text));
    EXPECT_STREQ(DefaultLine(), text);
    EXPECT_STREQ(text, attr.m_strLast);
#ifdef _WIN32
    // Title 10 bytes, two texts 10, six one-digit fields 12, the colour 9, the last flag 2, two
    // texts 10, tab and line feed 2: 55.
    EXPECT_EQ(55, text.GetLength()); // the title is GBK: four bytes for two characters
#endif
    CXyPlotAttr back;
    // Moved off its default, so the second text matches only if Read really stores the field.
    back.m_bGrid = 0;
    EXPECT_EQ(1, back.Read(text));
    CString again;
    back.Write(again);
    EXPECT_STREQ(text, again);
}

struct ReadCase
{
    const char* what;
    const char* text;
    const char* title;
    const char* yMax;
    int multiY;
    int grid;
    COLORREF back;
    const char* xMin;
};

TEST(XyPlotAttr, ReadTable)
{
    // Fields count by position. In "A\tB\tAuto\tAuto\t0\t" the title is A and the Y maximum B; the
    // fourth field, Auto, reads as 0, and the 0 lands in the grid flag.
    const ReadCase kCases[] = {
        {"last field without a tab keeps its default", "T\t1\t2\t1\t0\t1\t1\t1\t1\t255\t0\t9\t3", "T", "1", 1, 0, 255,
         "Auto"},
        {"over thirteen fields", "T\ta\tb\t0\t1\t1\t1\t1\t1\t0\t0\tc\td\te\tf\t", "T", "a", 0, 1, 0, "d"},
        {"second line ignored", "A\t\n\tB\t", "A", "Auto", 0, 1, 0xFFFFFF, "Auto"},
        {"field 3 holds 2", "T\tAuto\tAuto\t2\t", "T", "Auto", 2, 1, 0xFFFFFF, "Auto"},
        {"empty Y maximum", "T\t\tAuto\t", "T", "", 0, 1, 0xFFFFFF, "Auto"},
        {"tab in the title shifts later fields", "A\tB\tAuto\tAuto\t0\t", "A", "B", 0, 0, 0xFFFFFF, "Auto"},
        {"background -1", "T\tAuto\tAuto\t0\t1\t1\t1\t1\t1\t-1\t", "T", "Auto", 0, 1, 0xFFFFFFFF, "Auto"},
        {"saturated integers", "T\tAuto\tAuto\t99999999999\t-99999999999\t1\t1\t1\t1\t-99999999999\t", "T", "Auto",
         INT_MAX, 1, 0x80000000u, "Auto"},
        {"leading blanks and junk as atoi", "T\tAuto\tAuto\t  -3x\t0x1\t", "T", "Auto", -3, 0, 0xFFFFFF, "Auto"},
        {"empty text", "", kTitle, "Auto", 0, 1, 0xFFFFFF, "Auto"},
    };
    for (const ReadCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CXyPlotAttr attr;
        // A value no case expects: texts that end before the fourth field must bring back the
        // default 0.
        attr.m_nMultiY = 7;
        EXPECT_EQ(1, attr.Read(c.text));
        EXPECT_STREQ(c.text, attr.m_strLast);
        EXPECT_STREQ(c.title, attr.m_strTitle);
        EXPECT_STREQ(c.yMax, attr.m_strYMax);
        EXPECT_EQ(c.multiY, attr.m_nMultiY);
        EXPECT_EQ(c.grid, attr.m_bGrid);
        EXPECT_EQ(c.back, attr.m_crBack);
        EXPECT_STREQ(c.xMin, attr.m_strXMin);
    }
}

TEST(XyPlotAttr, FlagsReadAsZeroOrOne)
{
    CXyPlotAttr attr;
    attr.Read("T\tAuto\tAuto\t0\t5\t0\t-2\t0\t7\t0\t3\t");
    EXPECT_EQ(1, attr.m_bGrid);
    EXPECT_EQ(0, attr.m_bPlotLine);
    EXPECT_EQ(1, attr.m_bTagName);
    EXPECT_EQ(0, attr.m_bTitle);
    EXPECT_EQ(1, attr.m_bYValues);
    EXPECT_EQ(1, attr.m_bFilter);
}

TEST(XyPlotAttr, NoTextGivesDefaultsAndZero)
{
    CXyPlotAttr attr;
    attr.m_strTitle = "x";
    attr.m_strLast = "kept";
    // A null text resets the fields but leaves m_strLast alone, unlike an empty text, which gives
    // 1 and is stored there.
    EXPECT_EQ(0, attr.Read(nullptr));
    EXPECT_STREQ(kTitle, attr.m_strTitle);
    EXPECT_STREQ("kept", attr.m_strLast);
}

// A separator inside a text would shift the fields behind it on the next read, so Write puts a
// blank in its place.
TEST(XyPlotAttr, TabsAndLineFeedsInTextsWriteAsBlanks)
{
    CXyPlotAttr attr;
    attr.m_strTitle = "a\tb\nc";
    attr.m_strXMin = "1\t2";
    // The colour is written as a signed integer, so all bits set becomes -1 and reads back to the
    // same bits.
    attr.m_crBack = 0xFFFFFFFF;
    CString text;
    attr.Write(text);
    EXPECT_STREQ("a b c\tAuto\tAuto\t0\t1\t1\t1\t1\t1\t-1\t0\tAuto\t1 2\t\n", text);
    CXyPlotAttr back;
    back.Read(text);
    EXPECT_STREQ("a b c", back.m_strTitle);
    EXPECT_EQ(0xFFFFFFFFu, back.m_crBack);
    EXPECT_STREQ("1 2", back.m_strXMin);
    EXPECT_STREQ("a\tb\nc", attr.m_strTitle); // the field itself is unchanged
}

TEST(XyPlotAttr, ViewFlagNumbers)
{
    CXyPlotAttr attr;
    int* const kFlags[] = {&attr.m_bGrid,  &attr.m_bPlotLine, &attr.m_bTagName,
                           &attr.m_bTitle, &attr.m_bYValues,  &attr.m_bFilter};
    // Addresses are compared, not values: ViewFlag hands out the member itself, and a number
    // outside 0 to 5 gives null.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kFlags[i], attr.ViewFlag(i));
    EXPECT_EQ(nullptr, attr.ViewFlag(6));
    EXPECT_EQ(nullptr, attr.ViewFlag(-1));
}

// A sign may stand before or after the digits, and a lone point passes. An exponent, a second
// point, a doubled sign, a leading blank, an empty text and null all fail.
TEST(XyPlotAttr, IsNumberTextTable)
{
    const struct
    {
        const char* text;
        bool number;
    } kCases[] = {
        {"-1.5", true}, {"+.5", true},  {".", true}, {"5-", true},     {"0", true},   {"1e5", false},  {"1.2.3", false},
        {"--1", false}, {"+-1", false}, {"", false}, {nullptr, false}, {" 1", false}, {"Auto", false},
    };
    for (auto& c : kCases)
        EXPECT_EQ(c.number, IsNumberText(c.text)) << (c.text ? c.text : "(null)");
}

} // namespace
