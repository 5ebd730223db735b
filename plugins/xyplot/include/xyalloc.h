// Heap memory of the XY plot's rows, samples and pointer blocks. Every
// allocation passes one seam, so a test can make the n-th one fail and see
// the plot recover.
#pragma once

#include <stddef.h>

// Null when no memory can be had (or the seam refuses).
void* XyAlloc(size_t size) noexcept;
void XyFree(void* p) noexcept;

// Test seam: the next n allocations succeed and every later one fails, until
// it is set again; a negative n lets all of them through (the default).
void XySetAllocLimit(long n) noexcept;
