/*
 * Converts seconds since 1970 to local calendar time, returning false on failure.
 */
#include "localtime.h"

bool QnLocalTime(int64_t seconds, struct tm* out)
{
#ifdef _WIN32
    __time64_t t = seconds;
    return _localtime64_s(out, &t) == 0;
#else
    time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, out) != nullptr;
#endif
}
