/*
 * Checks the string class: copying, comparison, direct buffer access, formatting and trimming. The
 * length is held apart from the terminator, so both are checked where they could disagree. Direct
 * access follows a fixed order: get the buffer, write within the requested size, then release it
 * so that the length matches the new text.
 */
#include "afx.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(CString, ConstructCopyAssignAndEmpty)
{
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty, "");

    CString a("abc");
    CString b(a);
    b += "def";
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "abcdef");
    EXPECT_EQ(b.GetLength(), 6);

    CString bytes("x\0y", 3); // a counted text may hold zero bytes
    EXPECT_EQ(bytes.GetLength(), 3);
    // Four bytes are compared so that the terminator after the three counted ones is covered too.
    EXPECT_EQ(memcmp(bytes.GetString(), "x\0y", 4), 0);

    CString rep('-', 4);
    EXPECT_STREQ(rep, "----");

    CString& alias = a;
    a = alias; // self-assignment keeps the text
    EXPECT_STREQ(a, "abc");
    a = static_cast<LPCSTR>(b) + 3; // a source inside another string
    EXPECT_STREQ(a, "def");
    // The source lies in the very buffer being assigned to, so the text must survive until it has
    // been copied.
    b = b.GetString() + 1; // and inside the string itself
    EXPECT_STREQ(b, "bcdef");

    b.Empty();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_STREQ(CString("ab") + CString("cd") + "ef" + 'g', "abcdefg");
}

TEST(CString, ComparesByteByByteAsUnsigned)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // 0xB2 is 178 unsigned but -78 as a signed char, which would wrongly sort below 'a' (97).
    const Case kCases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1},
        {"ab", "abc", -1}, {"Abc", "abc", -1}, {"\xB2\xE2", "a", 1}, // a GBK lead byte sorts above ASCII
        {"", "", 0},       {"", "a", -1},
    };
    for (const Case& c : kCases)
    {
        int r = CString(c.a).Compare(c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(CString(c.a) == c.b, c.sign == 0);
        EXPECT_EQ(CString(c.a) < CString(c.b), c.sign < 0);
    }
}

TEST(CString, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    LPSTR p = s.GetBuffer(10);
    strcpy(p, "0123456789");
    s.ReleaseBuffer(); // up to the terminator
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_STREQ(s, "0123456789");

    p = s.GetBuffer(4);
    p[2] = '\0';
    // The scan stops at the zero written at index 2. The "01" before it is old text, which
    // GetBuffer must keep.
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "01");

    p = s.GetBuffer(20);
    memcpy(p, "hello world", 11);
    // memcpy wrote no terminator, so a scan could run past the eleven bytes; the given length cuts
    // the text at five.
    s.ReleaseBuffer(5); // an explicit length
    EXPECT_STREQ(s, "hello");

    CString e;
    p = e.GetBuffer(0); // an empty string still gives a writable terminator
    p[0] = '\0';
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());

    // Sets the length to 3 at once, so no ReleaseBuffer follows.
    LPSTR q = e.GetBufferSetLength(3);
    memcpy(q, "xyz", 3);
    EXPECT_STREQ(e, "xyz");
}

TEST(CString, FormatUsesC99Forms)
{
    CString s;
    s.Format("%G", 0.000012);
    EXPECT_STREQ(s, "1.2E-05");
    s.Format("%d|%5.2f|%s|%lld|%x", -3, 1.5, "t", 9000000000LL, 255u);
    EXPECT_STREQ(s, "-3| 1.50|t|9000000000|ff");
    // The argument points into the text being replaced, so the result must be complete before the
    // old text goes.
    s.Format("<%s>", s.GetString()); // an argument that is the string itself
    EXPECT_STREQ(s, "<-3| 1.50|t|9000000000|ff>");
    CString big;
    big.Format("%0300d", 7);
    EXPECT_EQ(big.GetLength(), 300);
    EXPECT_EQ(big[299], '7');
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, TrimsWhiteSpaceAtBothEnds)
{
    struct TrimCase
    {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    };
    const TrimCase kCases[] = {
        {" \tA B\r\n", "A B\r\n", " \tA B", "A B"},
        {"\xD6\xD0\xCE\xC4 ", "\xD6\xD0\xCE\xC4 ", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"}, // GBK bytes stay
        {" \v\f ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const TrimCase& c : kCases)
    {
        CString s(c.text);
        // Trimming changes the string it is called on, so each variant starts from a fresh copy.
        EXPECT_STREQ(CString(c.text).TrimLeft(), c.left) << c.text;
        EXPECT_STREQ(CString(c.text).TrimRight(), c.right) << c.text;
        EXPECT_STREQ(s.Trim(), c.both) << c.text;
        EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.both)));
    }
}
