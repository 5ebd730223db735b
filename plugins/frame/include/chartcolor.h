// Colours that stand out on a chart's background; pure arithmetic on the
// red, green and blue components (the top byte of the COLORREF is not read).
#pragma once

#include "afxdefs.h"

// Every component inverted (255 - c); the mid grey 0x7F7F7F gives black.
COLORREF ContrastColor(COLORREF background);

// Grid lines: 0x808080 on black and on white; else each component
// (255 - c) / 3 × 2, and black when that is the background itself.
COLORREF GridColor(COLORREF background);
