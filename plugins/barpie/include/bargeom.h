// What the bar and pie charts draw in their plot, as a list of primitives
// that a thin GDI layer replays: computed without any window, so that the
// pixels and texts can be checked on both targets.
#pragma once

#include <afxstr.h>

#include <stdint.h>
#include <vector>

struct BarRect
{
    int left, top, right, bottom;
};

struct BarPoint
{
    int x, y;
};

// One tag as the drawing sees it: its colour and its current value, which
// counts only while valid (a value that is not finite is never valid).
struct BarGeomTag
{
    uint32_t colour;
    bool valid;
    double value;
};

enum BarPen
{
    BARPEN_SOLID,  // one pixel, in the contrast colour of the background
    BARPEN_DOTTED, // one pixel, dotted, in the grid colour of the background
};

enum BarPrimKind
{
    BARPRIM_LINE,    // pts[0] to pts[1]
    BARPRIM_RECT,    // rc, outlined with the solid pen, filled with colour
    BARPRIM_POLYGON, // pts, outlined with the solid pen, filled with colour
    BARPRIM_CIRCLE,  // rc, outlined with the solid pen, the default white brush
    BARPRIM_TEXT,    // text in rc from its top, aligned by align
};

enum BarAlign
{
    BARALIGN_RIGHT,
    BARALIGN_CENTRE,
};

struct BarPrim
{
    BarPrimKind kind;
    BarPen pen;
    BarRect rc;
    std::vector<BarPoint> pts;
    uint32_t colour;
    BarAlign align;
    CString text;
};

struct BarScene
{
    std::vector<BarPrim> prims;
};

// The sector polygon: the centre, at most 399 points one degree apart, the end.
constexpr int kPieMaxPolyPoints = 401;
// One degree as the chart counts it (a full turn of 6.283185307 over 360).
constexpr double kPieDegree = 0.017453292519444445;
constexpr double kPieTurn = 6.283185307;

// Value and label texts of the charts.
CString FormatBarLabel(double v); // axis labels: "%.1f" below 1 in magnitude, else "%.0f"
CString FormatBarValue(double v); // the text beside a bar
CString FormatPieLabel(int index, double share, double absValue);

// Geometry of the bar chart over plot rectangle P. A Y zero value that is
// not finite counts as 0.
void ComputeBars(const BarRect& plot, const BarGeomTag* tags, int count, double yZero, BarScene* scene);

// Geometry of the pie over plot rectangle P.
void ComputePie(const BarRect& plot, const BarGeomTag* tags, int count, BarScene* scene);
