/*
 * Feeds picture texts to ParsePicture and compares the items, or the error message, with what the
 * format calls for. Good texts are checked field by field; bad ones stand in a table next to the
 * beginning of their message. Neither a window nor the engine library is involved, so a failure
 * here points to the parser alone.
 */
#include "picture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failure the
// caller gets an empty picture, which is why the tests assert the item count before indexing.
CPicture Parse(const std::string& text)
{
    CPicture pic;
    std::string error;
    EXPECT_TRUE(ParsePicture(text.data(), text.size(), pic, error)) << error;
    return pic;
}

TEST(Picture, ExampleParsesEveryKind)
{
    // The first line ends in CR LF and the others in LF, so both endings are covered.
    CPicture pic = Parse("qnpic 1\r\n"
                         "# a comment\n"
                         "size 400 300\n"
                         "background #102030\n"
                         "interval 250\n"
                         "text 10 10 200 20 \"Pump \\\"A\\\"\" color=#FF0000\n"
                         "rect 10 40 100 50 fill=#00FF00 border=#0000FF\n"
                         "value 10 100 120 20 tag=AI.PT101 digits=3\n"
                         "local 10 130 120 20 \"SP\" tag=\"L SETP\"\n"
                         "button 10 160 100 24 \"Open\" open picture=p2.qpic param=\"x=1 y=2\"\n"
                         "button 10 190 100 24 Pop popup picture=p3.qpic title=\"T\" at=5,6,300,200\n"
                         "button 10 220 100 24 Close closehost\n"
                         "setlocal 10 250 100 24 \"Set\" tag=\"L SETP\" value=-2.5\n");
    EXPECT_EQ(400, pic.width);
    EXPECT_EQ(300, pic.height);
    // Colours are written as #RRGGBB but stored as 0x00BBGGRR, so #102030 becomes 0x302010.
    EXPECT_EQ(0x302010u, pic.background);
    EXPECT_EQ(250, pic.interval);
    // The header, comment, size, background and interval lines produce no items, so the indices
    // count from the text line.
    ASSERT_EQ(8u, pic.items.size());
    EXPECT_EQ("Pump \"A\"", pic.items[0].text);
    EXPECT_EQ(0x0000FFu, pic.items[0].color);
    EXPECT_TRUE(pic.items[1].hasFill && pic.items[1].hasBorder);
    EXPECT_EQ(0xFF0000u, pic.items[1].border);
    EXPECT_EQ(EPicItem::Value, pic.items[2].kind);
    EXPECT_EQ("AI.PT101", pic.items[2].tag);
    EXPECT_EQ(3, pic.items[2].digits);
    EXPECT_EQ("L SETP", pic.items[3].tag);
    EXPECT_EQ("SP", pic.items[3].text);
    EXPECT_EQ(EPicAction::Open, pic.items[4].action);
    EXPECT_EQ("p2.qpic", pic.items[4].picture);
    EXPECT_EQ("x=1 y=2", pic.items[4].param);
    EXPECT_EQ(EPicAction::Popup, pic.items[5].action);
    // The third number of at= is the width.
    EXPECT_EQ(300, pic.items[5].at[2]);
    EXPECT_EQ(EPicAction::CloseHost, pic.items[6].action);
    EXPECT_EQ(EPicItem::SetLocal, pic.items[7].kind);
    EXPECT_DOUBLE_EQ(-2.5, pic.items[7].value);
}

TEST(Picture, GbkTrailByteIsNoEscape)
{
    // "数值\" would end in an escape if 0x5C were read alone; here the second
    // byte of a GBK character is 0x5C.
    std::string text = "qnpic 1\ntext 0 0 10 10 \"\x81\x5C\" color=#000000\n";
    // Taken as a pair with its lead byte, 0x5C is plain text. Read alone it would escape the
    // closing quote, and the text would run on to the end of the line.
    CPicture pic = Parse(text);
    ASSERT_EQ(1u, pic.items.size());
    EXPECT_EQ(std::string("\x81\x5C"), pic.items[0].text);
}

struct BadCase
{
    const char* text;
    const char* error; // what the message begins with
};

TEST(Picture, MalformedPicturesAreRefusedWithTheirLine)
{
    const BadCase kCases[] = {
        {"", "not a picture"},
        {"text 0 0 1 1 x\n", "line 1: the first line"},
        {"qnpic 2\n", "line 1"},
        {"qnpic 1\nsize 10\n", "line 2: bad 'size'"},
        {"qnpic 1\nbackground red\n", "line 2"},
        {"qnpic 1\ninterval 0\n", "line 2"},
        {"qnpic 1\ncircle 0 0 1 1\n", "line 2: unknown line kind"},
        {"qnpic 1\ntext 0 0 1\n", "line 2: x y cx cy"},
        {"qnpic 1\ntext 0 0 1 \"x\"\n", "line 2"},
        {"qnpic 1\ntext 0 0 1 1 \"open\n", "line 2: unterminated"},
        {"qnpic 1\nbutton 0 0 1 1 \"b\" jump\n", "line 2: button action"},
        {"qnpic 1\nvalue 0 0 1 1\n", "line 2: tag= expected"},
        {"qnpic 1\nrect 0 0 1 1 fill=#12345\n", "line 2: bad value of 'fill'"},
        {"qnpic 1\nrect 0 0 1 1 size=3\n", "line 2: unknown key"},
        {"qnpic 1\nbutton 0 0 1 1 b popup at=1,2,3\n", "line 2: bad value of 'at'"},
        {"qnpic 1\nvalue 0 0 1 1 tag=a digits=12\n", "line 2"},
        {"qnpic 1\nplugin 0 0 1 1 config=x\n", "line 2: dll= expected"},
        {"qnpic 1\nplugin 0 0 1 1 dll=a.dll confighex=0\n", "line 2: bad value of 'confighex'"},
        {"qnpic 1\nplugin 0 0 1 1 dll=a.dll confighex=0g\n", "line 2: bad value of 'confighex'"},
        {"qnpic 1\nbutton 0 0 1 1 b plugcall iface=1\n", "line 2: plugin= expected"},
        {"qnpic 1\nplugin 0 0 1 1 dll=a.dll\nbutton 0 0 1 1 b plugcall plugin=0 iface=65536\n", "line 3"},
        {"qnpic 1\ntext 0 0 1 1 t\nbutton 0 0 1 1 b plugcall plugin=0\n",
         "a plugcall button names item 0, which is no plugin"},
        {"qnpic 1\nbutton 0 0 1 1 b plugcall plugin=5\n", "a plugcall button names item 5"},
        {"qnpic 1\nplugin 0 0 1 1 dll=a.dll\nbutton 0 0 1 1 b plugcall plugin=0 onload=2\n",
         "line 3: bad value of 'onload'"},
    };
    for (const BadCase& c : kCases)
    {
        CPicture pic;
        // A marker that a refused parse must not touch.
        pic.width = 77;
        std::string error;
        std::string text = c.text;
        EXPECT_FALSE(ParsePicture(text.data(), text.size(), pic, error)) << c.text;
        // Position 0 means that the message begins with the expected text; finding it further on
        // would not do.
        EXPECT_EQ(0u, error.find(c.error)) << c.text << " -> " << error;
        EXPECT_EQ(77, pic.width) << "a refused picture leaves the old one";
    }
}

TEST(Picture, PluginItemsAndTheirCallButtons)
{
    // The backslash is escaped twice, once for C++ and once for the picture, so the parsed path
    // has a single one.
    const char text[] = "qnpic 1\n"
                        "plugin 5 6 70 80 dll=\"plug\\\\qn_x.dll\" config=\"a;b\"\n"
                        "button 0 0 1 1 go plugcall plugin=0 iface=257 args=\"PT101||z\"\n"
                        "button 0 0 0 0 \"\" plugcall plugin=0 iface=2 args=\"i:3|f:1,2\" onload=1\n";
    CPicture pic;
    std::string error;
    // Leaves out the literal's terminating zero, which is no part of the picture.
    ASSERT_TRUE(ParsePicture(text, sizeof text - 1, pic, error)) << error;
    ASSERT_EQ(pic.items.size(), 3u);
    EXPECT_EQ(pic.items[0].kind, EPicItem::Plugin);
    EXPECT_EQ(pic.items[0].dll, "plug\\qn_x.dll");
    EXPECT_EQ(pic.items[0].config, "a;b");
    EXPECT_EQ(pic.items[0].cy, 80);
    EXPECT_EQ(pic.items[1].action, EPicAction::PlugCall);
    EXPECT_EQ(pic.items[1].plugin, 0);
    EXPECT_EQ(pic.items[1].iface, 257);
    // The arguments are split at '|', and the empty one in the middle keeps its place: "PT101||z"
    // gives three.
    EXPECT_EQ(pic.items[1].args, (std::vector<std::string>{"PT101", "", "z"}));
    EXPECT_FALSE(pic.items[1].onload);
    // A load-script call: typed arguments stay texts until the call is made.
    EXPECT_TRUE(pic.items[2].onload);
    EXPECT_EQ(pic.items[2].args, (std::vector<std::string>{"i:3", "f:1,2"}));

    const char hex[] = "qnpic 1\nplugin 0 0 1 1 dll=a.dll confighex=00FFa03B\n";
    // Parses into the picture that already has three items. Item 0 must now be the new plug-in, so
    // the old items are replaced and not added to.
    ASSERT_TRUE(ParsePicture(hex, sizeof hex - 1, pic, error)) << error;
    // The explicit length is needed because the first byte is zero and would end a plain literal.
    // The input also mixes upper and lower case digits.
    EXPECT_EQ(pic.items[0].config, std::string("\x00\xFF\xA0\x3B", 4));
}

TEST(Picture, TagNamesMustFitTheRecord)
{
    // Tests both sides of the limit: 80 characters are refused, and the 79 left by substr(1) are
    // accepted.
    std::string longName(80, 'a');
    std::string text = "qnpic 1\nvalue 0 0 1 1 tag=" + longName + "\n";
    CPicture pic;
    std::string error;
    EXPECT_FALSE(ParsePicture(text.data(), text.size(), pic, error));
    Parse("qnpic 1\nvalue 0 0 1 1 tag=" + longName.substr(1) + "\n");
}

TEST(Picture, IndicatorsHaveATagTwoColoursAndTwoTexts)
{
    CPicture pic = Parse("qnpic 1\nindicator 1 2 3 4 tag=P on=#00FF00 off=#102030 ontext=\"on\" offtext=off\n");
    ASSERT_EQ(1u, pic.items.size());
    const CPicItem& item = pic.items[0];
    EXPECT_EQ(EPicItem::Indicator, item.kind);
    EXPECT_EQ("P", item.tag);
    // Green reads the same in both byte orders; it is the off colour below that shows the swap,
    // from #102030 to 0x302010.
    EXPECT_EQ(0x00FF00u, item.onColor);
    EXPECT_EQ(0x302010u, item.offColor);
    EXPECT_EQ("on", item.onText);
    EXPECT_EQ("off", item.offText);
    // An indicator counts as a value field, since its tag has to be read as well.
    EXPECT_TRUE(pic.HasValueFields());
    std::string error;
    const std::string noTag = "qnpic 1\nindicator 1 2 3 4 on=#00FF00\n";
    EXPECT_FALSE(ParsePicture(noTag.data(), noTag.size(), pic, error));
    // Compares the whole message here, not just its beginning.
    EXPECT_EQ("line 2: tag= expected", error);
}

} // namespace
