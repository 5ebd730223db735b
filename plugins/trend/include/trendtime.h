// The texts of the trend's time window: spans as "day-hour:min:sec", window
// starts as "2011-10-8 12:34:50", and their readers.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <time.h>

enum : int
{
    TREND_SPAN_MIN = 30,
    TREND_SPAN_MAX = 2678400, // 31 days
};

// Seconds of a span text ("0-0:15:0", "0:15:0", "31- 0:0:0"), or -1 when a
// part is out of range or a separator repeats. Parts are read like atoi;
// the result saturates at INT32_MAX rather than wrapping.
int ParseSpan(const char* text);

// "%d:%d:%d" (hours, minutes, seconds) below a day, else "%d- %d:%d:%d".
void FormatSpan(int64_t span, char* out, size_t size);

// "%d-%d-%d %d:%d:%d" of the local time; false when the calendar cannot
// place the moment (out then holds an empty text).
bool FormatStartText(int64_t seconds, char* out, size_t size);

// Reads "Y-M-D H:M:S" (also with '/' in the date, without seconds, or
// without the time; blanks around the text and the parts) into out with a
// valid calendar date; tm_isdst is -1. false for anything else.
bool ParseStartText(const char* text, struct tm* out);

// The local date and time as seconds since 1970, daylight saving decided by
// the C library; false before 1970, after the year 3000 or when the library
// cannot convert it.
bool LocalToSeconds(const struct tm& local, int64_t* seconds);
