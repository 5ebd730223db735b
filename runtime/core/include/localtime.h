// The C library's local calendar conversion of a 64-bit count of seconds
// since 1970, on both targets.
#pragma once

#include <stdint.h>
#include <time.h>

// false when the C library cannot place the moment (out is then unchanged
// or partly written).
bool QnLocalTime(int64_t seconds, struct tm* out);
