// winerun_localtime.exe T...: for each time_t T, the local calendar time as
// the C library gives it (localtime) and as Win32 gives it
// (SystemTimeToTzSpecificLocalTime in the current zone), one line each:
// "T crt=YYYY-MM-DD HH:MM:SS win=YYYY-MM-DD HH:MM:SS".
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const long long t = atoll(argv[i]);
        const time_t crtTime = static_cast<time_t>(t);
        const struct tm* crt = localtime(&crtTime);
        char crtText[32] = "none";
        if (crt)
            strftime(crtText, sizeof crtText, "%Y-%m-%d %H:%M:%S", crt);

        // FILETIME: 100 ns units since 1601.
        const unsigned long long ticks = static_cast<unsigned long long>(t + 11644473600LL) * 10000000ULL;
        FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        SYSTEMTIME utc = {}, local = {};
        char winText[32] = "none";
        if (::FileTimeToSystemTime(&ft, &utc) && ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
            snprintf(winText, sizeof winText, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                     local.wHour, local.wMinute, local.wSecond);
        printf("%lld crt=%s win=%s\n", t, crtText, winText);
    }
    return 0;
}
