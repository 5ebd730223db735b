#include "wz_str.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace
{

// 中文 and 中文€ in both encodings
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
const char kEmoji[] = "\xF0\x9F\x98\x80"; // no GBK form

} // namespace

TEST(Str, StrIsAscii)
{
    EXPECT_TRUE(wz::str::strisascii("abc", 0));
    EXPECT_TRUE(wz::str::strisascii(nullptr, 0));
    EXPECT_FALSE(wz::str::strisascii(kGbk, 0));
    EXPECT_TRUE(wz::str::strisascii("ab\xD6", 2)); // only the given length counts
}

TEST(Str, Utf8ProbeRules)
{
    struct ProbeCase
    {
        const char* text;
        bool utf8;
    };
    const ProbeCase kCases[] = {
        {"plain", true},
        {kUtf8, true},
        {"\xC2\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {kGbk, false},
        {"\xC0\x80", false},
        {"\xC1\xBF", false},
        {"\xF5\x80\x80\x80", false},
        {"a\x80", false},    // continuation where a lead is expected
        {"\xE4\xB8", false}, // ends inside a character
        {"\xE4\xB8"
         "a",
         false}, // continuation missing
    };
    for (const ProbeCase& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wz::str::isutf8(c.text, 0), c.utf8);
    }
}

TEST(Str, Utf8CutStaysOnCharacterBoundaries)
{
    std::string s = std::string("ab") + kUtf8; // 2 + 3 + 3 bytes
    EXPECT_EQ(wz::str::utf8_cut(s.c_str(), s.size(), 8), 8u);
    EXPECT_EQ(wz::str::utf8_cut(s.c_str(), s.size(), 7), 5u);
    EXPECT_EQ(wz::str::utf8_cut(s.c_str(), s.size(), 5), 5u);
    EXPECT_EQ(wz::str::utf8_cut(s.c_str(), s.size(), 4), 2u);
}

TEST(Str, GbkToUtf8)
{
    struct ConvCase
    {
        const char* name;
        const char* src;
        size_t outsize;
        bool force;
        bool ok;
        const char* out;
    };
    const std::string mixed = std::string("A") + kGbk + "\xFF" + "B"; // 0xFF starts no GBK character
    const ConvCase kCases[] = {
        {"ascii forced", "Tag.1", 64, true, true, "Tag.1"},
        {"gbk", kGbk, 64, false, true, kUtf8},
        {"gbk forced", kGbk, 64, true, true, kUtf8},
        {"utf8 copied unless forced", kUtf8, 64, false, true, kUtf8},
        {"ascii output too small", "Tag.1", 5, false, false, ""},
        {"ascii output just fits", "Tag.1", 6, false, true, "Tag.1"},
        {"gbk output too small", kGbk, 6, false, false, ""},
        {"empty", "", 8, false, true, ""},
        {"bad byte left out", mixed.c_str(), 64, false, true,
         "A\xE4\xB8\xAD\xE6\x96\x87"
         "B"},
        {"nothing convertible", "\x81", 64, true, false, ""},
    };
    for (const ConvCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        char out[64];
        memset(out, 'x', sizeof(out));
        EXPECT_EQ(wz::str::gbk2utf8_s(c.src, strlen(c.src), out, c.outsize, c.force), c.ok);
        EXPECT_STREQ(out, c.out);
    }
    char out[8] = "x";
    EXPECT_TRUE(wz::str::gbk2utf8_s(nullptr, 0, out, sizeof(out), false));
    EXPECT_STREQ(out, "");
}

TEST(Str, Utf8ToGbk)
{
    struct ConvCase
    {
        const char* name;
        std::string src;
        size_t outsize;
        bool ok;
        std::string out;
    };
    const ConvCase kCases[] = {
        {"ascii", "Line1.Flow", 64, true, "Line1.Flow"},
        {"ascii output too small", "Line1.Flow", 10, false, ""},
        {"chinese", kUtf8, 64, true, kGbk},
        {"euro sign", "\xE2\x82\xAC", 64, true, "\x80"},
        {"emoji left out", std::string("ab") + kUtf8 + kEmoji + "cd", 64, true, std::string("ab") + kGbk + "cd"},
        {"only an emoji", kEmoji, 64, false, ""},
        {"invalid byte left out",
         "a\xFF"
         "b",
         64, true, "ab"},
        {"gbk output too small", kUtf8, 4, false, ""},
        {"gbk output just fits", kUtf8, 5, true, kGbk},
        {"truncated character at the end", std::string("ab") + "\xE4\xB8", 64, true, "ab"},
    };
    for (const ConvCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        char out[64];
        memset(out, 'x', sizeof(out));
        EXPECT_EQ(wz::str::utf82gbk_s(c.src.data(), c.src.size(), out, c.outsize), c.ok);
        EXPECT_EQ(std::string(out), c.out);
    }
}
