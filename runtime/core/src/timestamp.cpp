#include "timestamp.h"

#include "localtime.h"

#include <atomic>
#include <string.h>
#include <time.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/time.h>
#endif

namespace
{
void ReadMachineLocalClock(t_localclock* out)
{
#ifdef _WIN32
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    *out = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
#else
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // The broken-down time is made once per second of the clock.
    static thread_local time_t s_second = -1;
    static thread_local struct tm tmLocal;
    if (tv.tv_sec != s_second)
    {
        time_t t = tv.tv_sec;
        if (!localtime_r(&t, &tmLocal))
            tmLocal = {};
        s_second = t;
    }
    *out = {tmLocal.tm_year + 1900,
            tmLocal.tm_mon + 1,
            tmLocal.tm_mday,
            tmLocal.tm_hour,
            tmLocal.tm_min,
            tmLocal.tm_sec,
            static_cast<int>(tv.tv_usec / 1000)};
#endif
}

int64_t ReadMachineNow()
{
    return static_cast<int64_t>(time(nullptr));
}

std::atomic<PFN_READLOCALCLOCK> s_readLocal{ReadMachineLocalClock};
std::atomic<PFN_READNOW> s_readNow{ReadMachineNow};

int64_t MakeTime64(struct tm* tmLocal)
{
#ifdef _WIN32
    return _mktime64(tmLocal);
#else
    return static_cast<int64_t>(mktime(tmLocal));
#endif
}
} // namespace

void SetTimeStampClock(PFN_READLOCALCLOCK readLocal, PFN_READNOW readNow)
{
    s_readLocal = readLocal ? readLocal : ReadMachineLocalClock;
    s_readNow = readNow ? readNow : ReadMachineNow;
}

// The conversions cost microseconds each and a table of many rows asks for
// the time once per row: both are kept for the inputs they were made from,
// which gives the same results as converting anew while the zone stays.
struct CStampCache
{
    bool haveNow = false;
    int64_t now = 0;
    struct tm tmNow = {};
    bool haveMinute = false;
    int key[6] = {}; // year, month, day, hour, minute, daylight-saving flag
    int64_t minuteSeconds = 0;
};

int64_t GetTimeStamp()
{
    static thread_local CStampCache cache;
    t_localclock clock;
    s_readLocal.load()(&clock);
    const int64_t now = s_readNow.load()();
    // The present moment's broken-down time supplies the fields that the
    // calendar time lacks, the daylight-saving flag among them.
    if (!cache.haveNow || cache.now != now)
    {
        cache.haveNow = QnLocalTime(now, &cache.tmNow);
        if (!cache.haveNow)
            cache.tmNow = {};
        cache.now = now;
    }
    const int key[6] = {clock.year, clock.month, clock.day, clock.hour, clock.minute, cache.tmNow.tm_isdst};
    if (!cache.haveMinute || memcmp(key, cache.key, sizeof(key)) != 0)
    {
        struct tm tmLocal = cache.tmNow;
        tmLocal.tm_year = clock.year - 1900;
        tmLocal.tm_mon = clock.month - 1;
        tmLocal.tm_mday = clock.day;
        tmLocal.tm_hour = clock.hour;
        tmLocal.tm_min = clock.minute;
        tmLocal.tm_sec = 0;
        cache.minuteSeconds = MakeTime64(&tmLocal);
        memcpy(cache.key, key, sizeof(key));
        cache.haveMinute = true;
    }
    // Within a minute the seconds only add; a minute that mktime could not
    // place (-1) stays unplaced.
    if (cache.minuteSeconds == -1)
        return -1;
    const int64_t seconds = cache.minuteSeconds + clock.second;
    if (seconds <= 0)
        return -1;
    return seconds * 10 + clock.milliseconds / 100;
}
