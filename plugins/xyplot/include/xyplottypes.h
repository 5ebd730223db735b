// Types and cell helpers shared by the portable part of the XY plot: the
// window's rectangles and colours without Win32 on the native build, and the
// 32-bit cells that hold a float or, on a time axis, a time stamp's bits.
#pragma once

#include <stdint.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <afxdefs.h>
typedef DWORD COLORREF;
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
#endif

// Cells travel as bits: a float variable would be free to change a NaN's
// payload, and a time stamp's bits are not a float at all.
inline float XyCellFloat(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

inline uint32_t XyFloatCell(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline int32_t XyCellTime(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

// A double as float, out-of-range values becoming infinities instead of an
// undefined conversion.
float XyToFloat(double d);

// "Auto", compared without regard to ASCII case.
bool XyIsAutoText(const char* text);
