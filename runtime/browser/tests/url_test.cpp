// The URL texts: encoding, the picture folder and the site lock's origin
// comparison; natively and under Wine (code page 936).
#include "urlencode.h"

#include <gtest/gtest.h>

namespace
{

struct EncodeCase
{
    const char* text; // GBK
    const char* url;
};

TEST(BrowserUrl, EncodeUrlTable)
{
    const EncodeCase cases[] = {
        {"http://127.0.0.1:8080/plant/view/main", "http://127.0.0.1:8080/plant/view/main"},
        // '%' and the ASCII punctuation pass: an encoded base stays as it is
        {"http://h/a%20b/x?y=1&z=2#f", "http://h/a%20b/x?y=1&z=2#f"},
        {"view/a b\tc", "view/a%20b%20c"},
        // 一号 泵: three groups of two upper-case digits per character
        {"view/\xD2\xBB\xBA\xC5 \xB1\xC3", "view/%E4%B8%80%E5%8F%B7%20%E6%B3%B5"},
        // 0xD35C (U+89BE): its trail byte is a backslash
        {"a\xD3\x5C"
         "b",
         "a%E8%A6%BEb"},
        // a lone lead byte at the end is the default character, nothing after it is read
        {"ab\xD2", "ab?"},
        // a lead byte before a byte that cannot trail it
        {"\xD2\x01x", "?\x01x"},
        {"", ""},
        {"\x80", "%E2%82%AC"}, // the euro sign of code page 936
    };
    for (const EncodeCase& c : cases)
        EXPECT_STREQ(c.url, static_cast<LPCSTR>(EncodeUrl(c.text))) << c.text;
}

TEST(BrowserUrl, PercentEncodeKeepsLettersDigitsAndPunctuation)
{
    EXPECT_STREQ("AZaz09%20%20%20%20%20%20-_.~!*'();:@&=+$,/?#[]%25%",
                 static_cast<LPCSTR>(PercentEncode("AZaz09 \t\n\v\f\r-_.~!*'();:@&=+$,/?#[]%25%")));
    EXPECT_STREQ("%E4%FF%80", static_cast<LPCSTR>(PercentEncode("\xE4\xFF\x80")));
}

TEST(BrowserUrl, PictureBaseUrlTable)
{
    const EncodeCase cases[] = {
        {"http://127.0.0.1:8080/plant/p.qnp", "http://127.0.0.1:8080/plant/view/"},
        {"http://h/plant/main.qnp", "http://h/plant/view/"},
        {"C:\\plant\\p.qnp", "C:/plant/view/"},
        {"p.qnp", "view/"},
        {"/p.qnp", "view/"},
        {"", "view/"},
        // 0xD35C ends in a backslash byte: no separator
        {"http://h/\xD3\x5C"
         "x.qnp",
         "http://h/view/"},
        {"http://h/d\xD3\x5C"
         "\\x.qnp",
         "http://h/d\xD3\x5C/view/"},
        // a lone lead byte at the very end
        {"http://h/a/\xD2", "http://h/a/view/"},
    };
    for (const EncodeCase& c : cases)
        EXPECT_STREQ(c.url, static_cast<LPCSTR>(PictureBaseUrl(c.text))) << c.text;
}

TEST(BrowserUrl, SameOriginTable)
{
    struct Case
    {
        const char* url;
        const char* page;
        bool same;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/plant/p.qnp", "http://127.0.0.1:8080/index.html", true},
        {"HTTP://Example.COM/p.qnp", "http://example.com:80/x.html", true},
        {"https://h/p.qnp", "https://h:443/", true},
        {"http://other:8080/p.qnp", "http://127.0.0.1:8080/index.html", false},
        {"http://127.0.0.1:8081/p.qnp", "http://127.0.0.1:8080/index.html", false},
        {"file:///C:/plant/p.qnp", "http://127.0.0.1:8080/index.html", false},
        {"https://127.0.0.1:8080/p.qnp", "http://127.0.0.1:8080/", false},
        {"http://user:pw@127.0.0.1:8080/p.qnp", "http://127.0.0.1:8080/", true},
        {"http://127.0.0.1:8080@evil/p.qnp", "http://127.0.0.1:8080/", false},
        {"p.qnp", "http://127.0.0.1:8080/", false},
        {"http://127.0.0.1:8080\\@evil/p.qnp", "http://127.0.0.1:8080/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, SameOrigin(c.url, c.page)) << c.url << " on " << c.page;
}

} // namespace
