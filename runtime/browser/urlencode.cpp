#include "urlencode.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace
{

// One double-byte character to its UTF-16 unit; 0 when it is none.
unsigned DoubleByteToUnit(unsigned char lead, unsigned char trail)
{
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
#ifdef _WIN32
    WCHAR w[2] = {0, 0};
    int n = ::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, in, 2, w, 2);
    return n == 1 ? w[0] : 0;
#else
    iconv_t cd = ::iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char out[4];
    char* pin = in;
    char* pout = out;
    size_t nin = 2, nout = 4;
    size_t r = ::iconv(cd, &pin, &nin, &pout, &nout);
    ::iconv_close(cd);
    if (r == static_cast<size_t>(-1) || nout != 2)
        return 0;
    return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
#endif
}

bool IsLead(unsigned char c)
{
#ifdef _WIN32
    return ::IsDBCSLeadByte(c) != FALSE;
#else
    return IsGbkLeadByte(c);
#endif
}

void AppendUtf8(CString& out, unsigned u)
{
    if (u < 0x80)
        out += static_cast<char>(u);
    else if (u < 0x800)
    {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The part of a URL that names its origin: scheme, host, port.
struct Origin
{
    CString scheme, host, port;
};

CString Lower(const char* p, size_t n)
{
    CString s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(p[i] >= 'A' && p[i] <= 'Z' ? p[i] - 'A' + 'a' : p[i]);
    return s;
}

bool ParseOrigin(const char* url, Origin& o)
{
    const char* colon = strchr(url, ':');
    if (!colon || colon == url)
        return false;
    for (const char* p = url; p < colon; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
              *p == '-' || *p == '.'))
            return false;
    o.scheme = Lower(url, static_cast<size_t>(colon - url));
    const char* p = colon + 1;
    if (p[0] == '/' && p[1] == '/')
    {
        p += 2;
        const char* end = p;
        while (*end && *end != '/' && *end != '\\' && *end != '?' && *end != '#')
            ++end;
        // user information ends at the last '@' of the authority
        const char* at = nullptr;
        for (const char* q = p; q < end; ++q)
            if (*q == '@')
                at = q;
        if (at)
            p = at + 1;
        const char* portSep = nullptr;
        for (const char* q = p; q < end; ++q)
            if (*q == ':')
                portSep = q;
        if (portSep && portSep > p && p[0] == '[' && portSep[-1] != ']')
            portSep = nullptr; // a colon inside an IPv6 literal
        o.host = Lower(p, static_cast<size_t>((portSep ? portSep : end) - p));
        if (portSep)
            o.port = CString(portSep + 1, static_cast<int>(end - portSep - 1));
    }
    if (o.port.IsEmpty())
    {
        if (o.scheme == "http")
            o.port = "80";
        else if (o.scheme == "https")
            o.port = "443";
        else if (o.scheme == "ftp")
            o.port = "21";
    }
    return true;
}

} // namespace

CString EncodeUrl(LPCSTR lpszText)
{
    CString utf8;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszText ? lpszText : "");
    while (*p)
    {
        if (*p < 0x80)
        {
            utf8 += static_cast<char>(*p++);
            continue;
        }
        if (IsLead(*p) && p[1])
        {
            unsigned u = DoubleByteToUnit(p[0], p[1]);
            if (u)
            {
                AppendUtf8(utf8, u);
                p += 2;
                continue;
            }
        }
        if (!IsLead(*p))
        {
            // A single high byte of the code page (0x80 is the euro sign).
            unsigned u = 0;
#ifdef _WIN32
            WCHAR w = 0;
            if (::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(p), 1, &w,
                                      1) == 1)
                u = w;
#else
            if (*p == 0x80)
                u = 0x20AC;
#endif
            if (u)
            {
                AppendUtf8(utf8, u);
                ++p;
                continue;
            }
        }
        utf8 += '?';
        ++p;
    }
    return PercentEncode(utf8);
}

CString PercentEncode(LPCSTR lpszText)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszText ? lpszText : ""); *p; ++p)
    {
        unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += static_cast<char>(c);
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            out += "%20";
        else if (c >= 0x80)
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

CString PictureBaseUrl(LPCSTR lpszProjectUrl)
{
    CString url(lpszProjectUrl ? lpszProjectUrl : "");
    int len = url.GetLength();
    char* p = url.GetBuffer(len);
    int last = -1;
    for (int i = 0; i < len;)
    {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsLead(c) && i + 1 < len)
        {
            i += 2;
            continue;
        }
        if (c == '\\')
            p[i] = '/';
        if (p[i] == '/')
            last = i;
        ++i;
    }
    url.ReleaseBuffer(len);
    if (last <= 0)
        return CString("view/");
    return CString(static_cast<LPCSTR>(url), last + 1) + "view/";
}

bool SameOrigin(LPCSTR lpszUrl, LPCSTR lpszPageUrl)
{
    Origin a, b;
    if (!lpszUrl || !lpszPageUrl || !ParseOrigin(lpszUrl, a) || !ParseOrigin(lpszPageUrl, b))
        return false;
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}
