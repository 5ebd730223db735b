// The XY plot's picture, drawn into any device context: frame, title,
// legend, curves with marks, dynamic points, axes with labels, cursors.
#pragma once

#include <afxwin.h>

#include "xyplotcore.h"

struct CXyPlotFonts
{
    CFont* title;
    CFont* normal;
    int h; // height of the normal font, positive
    COLORREF titleColour;
};

// The colour whose red, green and blue are 255 minus those of c.
COLORREF InverseColor(COLORREF c);
// The legend glyph of a mark: "●", "▲", "■", "×", or "" for another value.
const char* MarkGlyph(int mark);
// "%02d:%02d:%02d\n%d-%d-%d" of a time stamp in local time.
CString XyTimeLabel(int32_t stamp);

// Everything but the fill, which the caller's context already holds; client
// is the window's client rectangle. May set the empty plot's ranges.
void XyPlotDraw(CDC* pDC, const RECT& client, CXyPlotCore& plot, const CXyPlotFonts& fonts);
