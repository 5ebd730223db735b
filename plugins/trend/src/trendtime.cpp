/*
 * Converts between times in seconds and their text forms. ParseSpan and FormatSpan handle a length
 * of time as days, hours, minutes and seconds. FormatStartText writes a local start time;
 * ParseStartText checks such a text and breaks it into a tm, which LocalToSeconds can then turn
 * into seconds. The helpers ReadNumber and Expect move the caller's pointer forward as they accept
 * characters, so the order of their calls is the grammar.
 */
#include "trendtime.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "localtime.h"

namespace
{

// atoi over [p, end): blanks, a sign, digits; saturates well inside int64.
int64_t ReadPart(const char* p, const char* end)
{
    while (p < end && isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const int64_t cap = 1000000000000LL;
    int64_t v = 0;
    // Digits past the cap are still stepped over but no longer added, so a text of any length
    // cannot overflow v.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (v < cap)
            v = v * 10 + (*p - '0');
    if (v > cap)
        v = cap;
    return negative ? -v : v;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads an unsigned decimal of at most maxDigits digits, blanks skipped first.
bool ReadNumber(const char*& p, int maxDigits, int* out)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    int v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9')
    {
        // A number with too many digits fails instead of being cut short, so 20245 is not taken as
        // a year and v stays far from overflow.
        if (++digits > maxDigits)
            return false;
        v = v * 10 + (*p++ - '0');
    }
    *out = v;
    return digits > 0;
}

bool Expect(const char*& p, char c)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != c)
        return false;
    ++p;
    return true;
}

} // namespace

int ParseSpan(const char* text)
{
    if (!text)
        return -1;
    const char* partStart = text;
    const char* days = nullptr;
    const char* daysEnd = nullptr;
    const char* parts[2] = {nullptr, nullptr};
    const char* partsEnd[2] = {nullptr, nullptr};
    int colons = 0;
    const char* p = text;
    for (; *p; ++p)
    {
        // A '-' is a separator here, not a sign: the part before it is the day count, and a second
        // one fails.
        if (*p == '-')
        {
            if (days)
                return -1;
            days = partStart;
            daysEnd = p;
            partStart = p + 1;
        }
        else if (*p == ':')
        {
            if (colons == 2)
                return -1;
            parts[colons] = partStart;
            partsEnd[colons] = p;
            ++colons;
            partStart = p + 1;
        }
    }
    const int64_t d = days ? ReadPart(days, daysEnd) : 0;
    const int64_t h = parts[0] ? ReadPart(parts[0], partsEnd[0]) : 0;
    const int64_t m = parts[1] ? ReadPart(parts[1], partsEnd[1]) : 0;
    const int64_t s = ReadPart(partStart, p);
    if (d < 0 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    // 1-2:3:4 gives ((1 * 24 + 2) * 60 + 3) * 60 + 4 = 93784. The cap in ReadPart keeps the
    // product within int64, and the next line limits the result to int.
    const int64_t total = ((d * 24 + h) * 60 + m) * 60 + s;
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

void FormatSpan(int64_t span, char* out, size_t size)
{
    if (span < 0)
        span = 0;
    // 3661 becomes 1:1:1 and 90061 becomes 1- 1:1:1. ParseSpan reads both back, because ReadPart
    // skips the blank after the dash.
    const int seconds = static_cast<int>(span % 60);
    const int minutes = static_cast<int>(span / 60 % 60);
    if (span < 86400)
        snprintf(out, size, "%d:%d:%d", static_cast<int>(span / 3600), minutes, seconds);
    else
        snprintf(out, size, "%d- %d:%d:%d", static_cast<int>(span / 86400), static_cast<int>(span / 3600 % 24), minutes,
                 seconds);
}

bool FormatStartText(int64_t seconds, char* out, size_t size)
{
    struct tm local;
    if (size > 0)
        out[0] = 0;
    if (!QnLocalTime(seconds, &local))
        return false;
    snprintf(out, size, "%d-%d-%d %d:%d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
             local.tm_min, local.tm_sec);
    return true;
}

bool ParseStartText(const char* text, struct tm* out)
{
    if (!text || !out)
        return false;
    const char* p = text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(p, 4, &year))
        return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    // Either separator is accepted, but the second must equal the first: 2024-5/1 fails.
    const char sep = *p;
    if ((sep != '-' && sep != '/') || !Expect(p, sep) || !ReadNumber(p, 2, &month) || !Expect(p, sep) ||
        !ReadNumber(p, 2, &day))
        return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
    {
        if (!ReadNumber(p, 2, &hour) || !Expect(p, ':') || !ReadNumber(p, 2, &minute))
            return false;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == ':' && (!Expect(p, ':') || !ReadNumber(p, 2, &second)))
            return false;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p)
            return false;
    }
    // The month test has to stand before DaysInMonth, which indexes a table by month; || stops at
    // the first true part. out is filled only after all of these pass.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    memset(out, 0, sizeof *out);
    out->tm_year = year - 1900;
    out->tm_mon = month - 1;
    out->tm_mday = day;
    out->tm_hour = hour;
    out->tm_min = minute;
    out->tm_sec = second;
    // A negative value leaves it to mktime to decide whether daylight saving time applies.
    out->tm_isdst = -1;
    return true;
}

bool LocalToSeconds(const struct tm& local, int64_t* seconds)
{
    if (local.tm_year + 1900 < 1970 || local.tm_year + 1900 > 3000)
        return false;
    // mktime normalises the struct it is given, so it works on a copy.
    struct tm copy = local;
    const time_t t = mktime(&copy);
    // East of UTC the first hours of 1 January 1970 lie before zero; they are refused like an
    // mktime failure.
    if (t == static_cast<time_t>(-1) || t < 0)
        return false;
    *seconds = static_cast<int64_t>(t);
    return true;
}
