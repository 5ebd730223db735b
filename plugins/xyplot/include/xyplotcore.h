// The XY plot without its window: data groups as the scripts stage and
// commit them, dynamic points, layout, pixel samples and the reading cursors'
// state. CWinXyPlot adds the window, the painting and the messages.
#pragma once

#include <math.h>

#include "growptrarray.h"
#include "xyplotattr.h"
#include "xyplotdata.h"

class CXyPlotCore
{
  public:
    typedef ::CDRAWDI CDRAWDI;
    typedef ::CDIDX CDIDX;
    typedef CXyPlotDataMin::CDITEM CDITEM;
    enum
    {
        kCursors = 5,
    };

    // A marked, labelled point of one curve, set by xy_setcurval. x and y
    // are kept as cells: on a time axis x is a time stamp's bits.
    struct CDynPoint
    {
        uint32_t x = 0;
        uint32_t y = 0;
        int px = 0;
        int py = -1;
        COLORREF colour = 0xFFFF;
        int mark = 1;
        int set = 0;

        // Without a finite y, or x on a numeric axis, the point has no place
        // on the plot: it is neither mapped nor drawn.
        bool HasPlace(bool timeAxis) const
        {
            return isfinite(XyCellFloat(y)) && (timeAxis || isfinite(XyCellFloat(x)));
        }
    };

    // What a mouse message asks of the window.
    enum XyPointer
    {
        PTR_KEEP,
        PTR_ARROW,
        PTR_SIZEWE,
    };
    struct CMouseResult
    {
        bool repaint = false;
        bool defaultProc = false;
        XyPointer pointer = PTR_KEEP;
    };

    CXyPlotCore();
    ~CXyPlotCore();
    CXyPlotCore(const CXyPlotCore&) = delete;
    CXyPlotCore& operator=(const CXyPlotCore&) = delete;

    // xy_setsize: 1, or 0 for a size outside 0 to 8 or no memory for a new
    // group; then nothing changes.
    int SetDataSize(int size);
    // xy_setdata: 1, or 0 for an index that is not a staging group or a
    // negative size. A null array counts as size 0.
    int SetData(int index, const char* name, COLORREF colour, int mark, const void* values, int size);
    // xy_dataend: 1 when the staging groups were committed, built and mapped;
    // 0 when fewer than two had points (nothing changes).
    int CommitData();
    // xy_setcurval: 0 for a group outside 0 to 7, else 1.
    int SetCurVal(int group, COLORREF colour, int mark, uint32_t x, uint32_t y);

    // Title, legend and plot rectangles for the window's rectangle.
    void Layout(const RECT& rc);
    // The ranges again from the rows and the attributes' limits.
    void Rescale();
    // The samples and the dynamic points' pixels from the rows and ranges.
    void MapPixels();

    int FreeCursor() const;
    int HitCursor(int x, int y) const;
    void RefreshCursors();
    bool IsCursorPlaced(int i) const
    {
        return m_cursors[i].x >= 0;
    }

    CMouseResult OnLButtonDown(int x, int y);
    CMouseResult OnMouseMove(int x, int y, bool leftDown);
    CMouseResult OnLButtonUp(int x, int y);
    // The mouse capture went elsewhere during a drag: dropped where it was
    // last dragged to.
    CMouseResult OnCaptureLost();

    int GetSampleCount() const
    {
        return m_samples.GetCount();
    }
    const CDIDX* GetSample(int i) const
    {
        return static_cast<const CDIDX*>(m_samples.GetAt(i));
    }
    // The pixel of an X cell and of a curve's Y value on the current ranges;
    // the middle of the plot where a span is zero or not finite, and never
    // more than a million pixels out.
    int PixelX(uint32_t cell) const;
    int PixelY(int group, float value) const;

    CXyPlotAttr m_attr;
    int m_bMaximized;
    CGrowPtrArray m_committed; // CDITEM*
    CGrowPtrArray m_staging;   // CDITEM*
    int m_bTimeAxis;
    CDynPoint m_dyn[CXyPlotDataMin::kMaxGroups];
    RECT m_rcLegend;
    RECT m_rcTitle;
    RECT m_rcPlot;
    CXyPlotDataMin m_data;
    CGrowPtrArray m_samples; // CDIDX*
    CDIDX m_cursors[kCursors];
    int m_nDragX;
    int m_nGrabbed;

  private:
    static bool ResizeGroups(CGrowPtrArray& groups, int size);
    static void FreeGroups(CGrowPtrArray& groups);
    void ClearSamples();
    bool InEdgeZone(int x) const;
    CMouseResult Drop(int x);
};
