#include "timestamp.h"

#include <atomic>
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
    time_t t = tv.tv_sec;
    struct tm tmLocal;
    localtime_r(&t, &tmLocal);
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

bool LocalTimeOf(int64_t seconds, struct tm* out)
{
#ifdef _WIN32
    __time64_t t = seconds;
    return _localtime64_s(out, &t) == 0;
#else
    time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, out) != nullptr;
#endif
}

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

int64_t GetTimeStamp()
{
    t_localclock now;
    s_readLocal.load()(&now);
    // The present moment's broken-down time supplies the fields that the
    // calendar time lacks, the daylight-saving flag among them.
    struct tm tmLocal = {};
    if (!LocalTimeOf(s_readNow.load()(), &tmLocal))
        tmLocal = {};
    tmLocal.tm_year = now.year - 1900;
    tmLocal.tm_mon = now.month - 1;
    tmLocal.tm_mday = now.day;
    tmLocal.tm_hour = now.hour;
    tmLocal.tm_min = now.minute;
    tmLocal.tm_sec = now.second;
    const int64_t seconds = MakeTime64(&tmLocal);
    if (seconds <= 0)
        return -1;
    return seconds * 10 + now.milliseconds / 100;
}
