// The XY plot's settings and their attribute text: one line of thirteen
// tab-terminated fields that the engine stores with the picture.
#pragma once

#include <afxstr.h>

#include "xyplottypes.h"

class CXyPlotAttr
{
  public:
    CXyPlotAttr();

    // Every field but the last text to its default.
    void SetDefaults();
    // Builds the attribute text into out and keeps it as the last text; 1.
    // A tab or line feed inside a text field is written as a blank, so that
    // the line reads back with every field in its place.
    int Write(CString& out);
    // Defaults, then the fields the text reaches; 0 for no text, else 1.
    int Read(const char* text);

    // Display flags by their published numbers (0 grid, 1 plot line, 2 tag
    // name, 3 title, 4 Y values, 5 filter repeated X); null for another.
    int* ViewFlag(int index);

    CString m_strLast;
    int m_bGrid;
    int m_bPlotLine;
    int m_bTagName;
    int m_bTitle;
    int m_bYValues;
    CString m_strYMax;
    CString m_strYMin;
    CString m_strTitle;
    int m_nMultiY;
    COLORREF m_crBack;
    int m_bFilter;
    CString m_strXMax;
    CString m_strXMin;
};

// The dialog's check of a limit text: digits, at most one sign (anywhere)
// and at most one point; false for no text or an empty one.
bool IsNumberText(const char* text);

// The C library's atoi and atol, saturating instead of overflowing.
int XyParseInt(const char* text);
