#include "wz_str.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

namespace wz
{

void utf8_probe::feed(unsigned char c)
{
    if (m_bad)
        return;
    if (m_need > 0)
    {
        if ((c & 0xC0) == 0x80)
            --m_need;
        else
            m_bad = true;
        return;
    }
    if (c < 0x80)
        return;
    if (c >= 0xC2 && c <= 0xDF)
        m_need = 1;
    else if (c >= 0xE0 && c <= 0xEF)
        m_need = 2;
    else if (c >= 0xF0 && c <= 0xF4)
        m_need = 3;
    else
        m_bad = true;
}

namespace str
{

namespace
{

size_t own_length(const char* text, size_t length)
{
    return length ? length : strlen(text);
}

// iconv with //IGNORE leaves out what it cannot convert but still reports
// EILSEQ at the end; that is a success here unless nothing was converted.
bool convert(const char* to, const char* from, const char* src, size_t len, char* out, size_t outsize)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = const_cast<char*>(src);
    size_t inleft = len;
    char* o = out;
    size_t oleft = outsize - 1;
    bool ok = true;
    bool skipped = false;
    while (inleft > 0)
    {
        char* in_before = in;
        char* o_before = o;
        if (iconv(cd, &in, &inleft, &o, &oleft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ)
        {
            skipped = true;
            if (in == in_before && o == o_before && inleft > 0)
            {
                ++in; // stuck on the byte itself: step over it
                --inleft;
            }
            continue;
        }
        if (errno == EINVAL)
        {
            skipped = true; // the text ends inside a character
            break;
        }
        ok = false; // E2BIG: the output is too small
        break;
    }
    iconv_close(cd);
    if (!ok || (skipped && o == out))
    {
        out[0] = '\0';
        return false;
    }
    *o = '\0';
    return true;
}

bool copy_if_fits(const char* src, size_t len, char* out, size_t outsize)
{
    if (len >= outsize)
        return false;
    memcpy(out, src, len);
    out[len] = '\0';
    return true;
}

} // namespace

bool strisascii(const char* text, size_t length)
{
    if (!text)
        return true;
    length = own_length(text, length);
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) & 0x80)
            return false;
    return true;
}

bool isutf8(const char* text, size_t length)
{
    if (!text)
        return true;
    length = own_length(text, length);
    utf8_probe probe;
    for (size_t i = 0; i < length && !probe.bad(); ++i)
        probe.feed(static_cast<unsigned char>(text[i]));
    return probe.valid();
}

size_t utf8_cut(const char* text, size_t length, size_t max)
{
    if (length <= max)
        return length;
    size_t n = max;
    // step back over continuation bytes to the start of the cut character
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

namespace
{

// What both converters do: "" for no text; a text that already is in the
// target encoding (as_is, when given, says so) copied when it fits; else the
// conversion.
bool convert_or_copy(const char* to, const char* from, bool (*as_is)(const char*, size_t), const char* source,
                     size_t length, char* out, size_t outsize)
{
    if (!out || outsize == 0)
        return false;
    out[0] = '\0';
    if (!source)
        return true;
    length = own_length(source, length);
    if (length == 0)
        return true;
    if (as_is && as_is(source, length) && copy_if_fits(source, length, out, outsize))
        return true;
    return convert(to, from, source, length, out, outsize);
}

} // namespace

bool gbk2utf8_s(const char* source, size_t length, char* out, size_t outsize, bool force)
{
    return convert_or_copy("UTF-8//IGNORE", "GBK//IGNORE", force ? nullptr : isutf8, source, length, out, outsize);
}

bool utf82gbk_s(const char* source, size_t length, char* out, size_t outsize)
{
    return convert_or_copy("GBK//IGNORE", "UTF-8//IGNORE", strisascii, source, length, out, outsize);
}

void wipe(void* p, size_t n)
{
    volatile char* v = static_cast<volatile char*>(p);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0;
}

} // namespace str
} // namespace wz
