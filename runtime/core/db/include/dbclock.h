// The calendar clock of the database binding, with a seam for tests.
#pragma once

#include <stdint.h>

// Whole seconds since 1970 (_time64), or what the test source gives.
int64_t DbTimeSeconds();

// Replaces the clock; null restores the system's.
typedef int64_t (*PFN_DbTimeSource)();
void DbSetTimeSourceForTest(PFN_DbTimeSource source);
