// Time stamps of local values: tenths of a second since 1970-01-01 UTC,
// computed from the local calendar time; -1 for no valid time.
#pragma once

#include <stdint.h>

struct t_localclock
{
    int year;  // 1601..30827
    int month; // 1..12
    int day;
    int hour;
    int minute;
    int second;
    int milliseconds;
};

typedef void (*PFN_READLOCALCLOCK)(t_localclock* out);
typedef int64_t (*PFN_READNOW)(); // seconds since 1970-01-01 UTC

// The clock that GetTimeStamp reads: the local calendar time and the
// present moment (for the day-of-week, day-of-year and daylight-saving
// fields). Tests install their own; null restores the machine's.
void SetTimeStampClock(PFN_READLOCALCLOCK readLocal, PFN_READNOW readNow);

int64_t GetTimeStamp();
