/*
 * Keeps the plot's data, geometry and cursors without touching a window. Scripts fill the staging
 * groups; CommitData copies the usable ones to the committed set and builds m_data from it. Layout
 * sets the rectangles and Rescale the value ranges, from which MapPixels makes the samples with
 * their pixel positions. RefreshCursors must follow MapPixels, because cursors are copies of
 * samples. The mouse handlers work on those cursors through m_nGrabbed, the index of the one being
 * dragged or -1, and tell the window what to do in a CMouseResult.
 */
#include "xyplotcore.h"

#include <math.h>

#include "plugconv.h"

CXyPlotCore::CXyPlotCore()
    : m_bMaximized(0), m_committed(8), m_staging(8), m_bTimeAxis(0), m_rcLegend(), m_rcTitle(), m_rcPlot(),
      m_samples(2048), m_nDragX(-1), m_nGrabbed(-1)
{
    m_attr.Read(nullptr);
}

CXyPlotCore::~CXyPlotCore()
{
    FreeGroups(m_committed);
    FreeGroups(m_staging);
    ClearSamples();
}

void CXyPlotCore::FreeGroups(CGrowPtrArray& groups)
{
    // The array holds untyped pointers, so the groups must be deleted through their own type
    // before the array forgets them.
    for (int32_t i = 0; i < groups.GetCount(); ++i)
        delete static_cast<CDITEM*>(groups.GetAt(i));
    groups.RemoveAll();
}

bool CXyPlotCore::ResizeGroups(CGrowPtrArray& groups, int size)
{
    // Every new group first: when one cannot be had, the array is as it was.
    const int32_t had = groups.GetCount();
    while (groups.GetCount() < size)
    {
        CDITEM* group = new CDITEM;
        if (!group || !groups.Append(group))
        {
            // Either group is null, which delete ignores, or Append refused it and it still
            // belongs to this method.
            delete group;
            while (groups.GetCount() > had)
            {
                // Taken from the end, so only the groups added by this call go.
                delete static_cast<CDITEM*>(groups.GetAt(groups.GetCount() - 1));
                groups.RemoveAt(groups.GetCount() - 1);
            }
            return false;
        }
    }
    // Groups go from the front, as the scripts expect of a smaller size.
    while (groups.GetCount() > size)
    {
        delete static_cast<CDITEM*>(groups.GetAt(0));
        groups.RemoveAt(0);
    }
    return true;
}

int CXyPlotCore::SetDataSize(int size)
{
    if (size < 0 || size > CXyPlotDataMin::kMaxGroups)
        return 0;
    if (!ResizeGroups(m_staging, size))
        return 0;
    for (int32_t i = 0; i < m_staging.GetCount(); ++i)
    {
        // Groups that survive the resize are emptied too: a count of 0 keeps them out of
        // CommitData until SetData fills them again.
        CDITEM* group = static_cast<CDITEM*>(m_staging.GetAt(i));
        group->name.Empty();
        group->count = 0;
    }
    return 1;
}

int CXyPlotCore::SetData(int index, const char* name, COLORREF colour, int mark, const void* values, int size)
{
    if (index < 0 || index >= m_staging.GetCount() || size < 0)
        return 0;
    // Missing values give an empty group, and a longer series is cut to kMaxPoints, the most that
    // Usable accepts.
    int n = values ? (size >= CXyPlotDataMin::kMaxPoints ? CXyPlotDataMin::kMaxPoints : size) : 0;
    CDITEM* group = static_cast<CDITEM*>(m_staging.GetAt(index));
    group->count = n;
    group->colour = colour;
    group->mark = mark;
    group->name = name ? name : "";
    if (n)
        memcpy(group->cells, values, sizeof(uint32_t) * static_cast<size_t>(n));
    if (index == 0)
    {
        // Only the name of the first group decides the axis. With this name the X cells are read
        // as integer time stamps, otherwise as floats.
        m_bTimeAxis = group->name == "时间" ? 1 : 0;
        m_data.m_bTimeAxis = m_bTimeAxis;
    }
    return 1;
}

namespace
{
bool Usable(const CXyPlotDataMin::CDITEM* group)
{
    return group->count >= 1 && group->count <= CXyPlotDataMin::kMaxPoints;
}
} // namespace

int CXyPlotCore::CommitData()
{
    int usable = 0;
    for (int32_t i = 0; i < m_staging.GetCount(); ++i)
        usable += Usable(static_cast<CDITEM*>(m_staging.GetAt(i)));
    // One group serves as the X column, so fewer than two leave nothing to plot against it. The
    // earlier curves then stay as they are.
    if (usable < 2)
        return 0;
    // Done before anything is copied or emptied, so on failure both sets keep their contents and
    // the commit can be repeated.
    if (!ResizeGroups(m_committed, usable))
        return 0;
    int next = 0;
    for (int32_t i = 0; i < m_staging.GetCount(); ++i)
    {
        CDITEM* from = static_cast<CDITEM*>(m_staging.GetAt(i));
        if (Usable(from))
        {
            // Unusable groups leave no gap: staging counts of 10, 0 and 5 fill committed groups 0
            // and 1.
            CDITEM* to = static_cast<CDITEM*>(m_committed.GetAt(next++));
            to->name = from->name;
            to->count = from->count;
            to->colour = from->colour;
            to->mark = from->mark;
            memcpy(to->cells, from->cells, sizeof(uint32_t) * static_cast<size_t>(from->count));
        }
        // Data count for one commit only; a second XY_DATAEND without new data finds no usable
        // group and returns 0.
        from->count = 0;
    }
    m_data.Build(reinterpret_cast<CDITEM* const*>(m_committed.m_items), m_committed.GetCount(), m_attr.m_strYMax,
                 m_attr.m_strYMin, m_attr.m_strXMax, m_attr.m_strXMin);
    if (!m_data.m_bValid)
    {
        // No memory for the rows: a cursor being dragged goes with the data,
        // as the mouse handlers do nothing now that could drop it.
        m_nGrabbed = -1;
        m_nDragX = -1;
    }
    // Runs for invalid data as well, since MapPixels then still clears the samples of the previous
    // set.
    MapPixels();
    RefreshCursors();
    return 1;
}

int CXyPlotCore::SetCurVal(int group, COLORREF colour, int mark, uint32_t x, uint32_t y)
{
    if (group < 0 || group >= CXyPlotDataMin::kMaxGroups)
        return 0;
    // Only the values are stored here; MapPixels works out the pixel position from them, as that
    // depends on the ranges and the rectangles.
    CDynPoint& point = m_dyn[group];
    point.x = x;
    point.y = y;
    point.colour = colour;
    point.mark = mark;
    point.set = 1;
    return 1;
}

void CXyPlotCore::Layout(const RECT& rc)
{
    const RECT empty = {0, 0, 0, 0};
    m_rcTitle = empty;
    m_rcLegend = empty;
    // A window of at most 200 by any height, or at most 160 high, has no room for margins: the
    // plot takes all of it, without title or legend.
    if (rc.right - rc.left <= 200 || rc.bottom - rc.top <= 160)
    {
        m_rcPlot = rc;
        return;
    }
    if (m_attr.m_bTitle)
        m_rcTitle = {rc.left + 25, rc.top + 4, rc.right - 25, rc.top + 25};
    if (m_attr.m_bTagName)
        m_rcLegend = {rc.left + 25, m_rcTitle.bottom, rc.right - 25, m_rcTitle.bottom + 18};
    LONG legendHeight = m_rcLegend.bottom - m_rcLegend.top;
    LONG titleHeight = m_rcTitle.bottom - m_rcTitle.top;
    m_rcPlot.left = rc.left + 25;
    m_rcPlot.right = rc.right - 25;
    // With both strips in a 400 by 300 window, the title spans 4 to 25, the legend 25 to 43, and
    // the plot runs from 4 + 18 + 21 = 43 to 264. With neither, 15 extra pixels put its top at 19
    // and its bottom at 282.
    m_rcPlot.top = rc.top + 4 + legendHeight + titleHeight + (!legendHeight && !titleHeight ? 15 : 0);
    m_rcPlot.bottom = rc.bottom - (m_attr.m_bTagName ? 36 : 18);
}

void CXyPlotCore::Rescale()
{
    // Changes the ranges only; the samples keep their old pixels until MapPixels runs.
    m_data.Scale(m_attr.m_strYMax, m_attr.m_strYMin, m_attr.m_strXMax, m_attr.m_strXMin);
}

namespace
{
bool UsableSpan(double span)
{
    return span != 0 && isfinite(span);
}

// A pixel truncated and held within a million pixels of the origin, off any
// window: the drawing adds radii, label offsets and cursor boxes to it, and
// GDI takes coordinates of 27 bits only.
int ToPixel(double v)
{
    const double kFar = 1 << 20;
    return QnFloatToInt(v < -kFar ? -kFar : v > kFar ? kFar : v);
}
} // namespace

int CXyPlotCore::PixelX(uint32_t cell) const
{
    const RECT& rc = m_rcPlot;
    const int x = m_data.m_nXColumn;
    double value, min, span;
    if (m_data.m_bTimeAxis)
    {
        // Time stamps as integers: linear across the points where their
        // float reading doubles its step (every 2^23 seconds).
        value = XyCellTime(cell);
        min = XyCellTime(m_data.m_min[x]);
        span = static_cast<double>(XyCellTime(m_data.m_max[x])) - min;
    }
    else
    {
        value = XyCellFloat(cell);
        min = m_data.GetMin(x);
        span = static_cast<double>(m_data.GetMax(x)) - min;
    }
    const LONG width = rc.right - rc.left;
    // When all X values are equal the span is 0 and the division below impossible, so the point
    // goes to the middle.
    if (!UsableSpan(span))
        return rc.left + width / 2;
    // With a plot from 25 to 375 and a range of 0 to 10, a value of 5 lies at 25 + 5 * 35 = 200.
    return ToPixel(rc.left + (value - min) * (width / span));
}

int CXyPlotCore::PixelY(int group, float value) const
{
    const RECT& rc = m_rcPlot;
    double min, span;
    // With several Y axes each group is stretched over the full height by its own range; with one
    // axis the groups share a range and can be compared.
    if (m_attr.m_nMultiY)
    {
        min = m_data.GetMin(group);
        span = static_cast<double>(m_data.GetMax(group)) - min;
    }
    else
    {
        min = m_data.GetYMin();
        span = static_cast<double>(m_data.GetYMax()) - min;
    }
    const LONG height = rc.bottom - rc.top;
    if (!UsableSpan(span))
        return rc.bottom - height / 2;
    // Pixels count downwards, so the value is taken off the bottom: bottom 264, height 220 and
    // range 0 to 10 put 2.5 at 264 - 55 = 209.
    return ToPixel(rc.bottom - (value - min) * (height / span));
}

void CXyPlotCore::ClearSamples()
{
    for (int32_t i = 0; i < m_samples.GetCount(); ++i)
        delete static_cast<CDIDX*>(m_samples.GetAt(i));
    m_samples.RemoveAll();
}

void CXyPlotCore::MapPixels()
{
    // Every sample pointer handed out earlier is dead after this, which is why cursors hold
    // copies.
    ClearSamples();
    if (!m_data.m_bValid)
        return;
    const int x = m_data.m_nXColumn;
    const int n = m_data.m_n < CXyPlotDataMin::kMaxGroups ? m_data.m_n : CXyPlotDataMin::kMaxGroups;
    int lastKept = -1;
    for (int32_t i = 0; i < m_data.m_counts[x] && i < m_data.m_rows.GetCount(); ++i)
    {
        const CDRAWDI* row = static_cast<const CDRAWDI*>(m_data.m_rows.GetAt(i));
        uint32_t cell = row->m_cells[x];
        // On a time axis the cell is an integer, so the float test would say nothing about it.
        if (!m_data.m_bTimeAxis && !isfinite(XyCellFloat(cell)))
            continue; // no X value, no sample
        int px = PixelX(cell);
        // Keeps a sample only if it lies at least 8 pixels right of the last one kept: of 100, 105
        // and 108 the middle one goes. Points further left are dropped too, as their difference is
        // negative.
        if (m_attr.m_bFilter && lastKept >= 0 && static_cast<long long>(px) - lastKept <= 7)
            continue;
        CDIDX* sample = new CDIDX;
        if (!sample)
            return;
        if (!m_samples.Append(sample))
        {
            delete sample;
            return;
        }
        // The position among the samples, not the data row; the two differ once a row is skipped.
        // RefreshCursors finds a cursor's sample again by this number.
        sample->index = m_samples.GetCount() - 1;
        sample->row = i;
        sample->x = px;
        lastKept = px;
        for (int j = 0; j < n; ++j)
        {
            // Groups may differ in length; past the end of a shorter one its y entry is left
            // untouched.
            if (j == x || i >= m_data.m_counts[j])
                continue;
            float v = XyCellFloat(row->m_cells[j]);
            if (isfinite(v))
                sample->y[j] = PixelY(j, v);
        }
    }
    for (int j = 0; j < n; ++j)
    {
        CDynPoint& point = m_dyn[j];
        if (j == x || !point.set)
            continue;
        if (!point.HasPlace(m_data.m_bTimeAxis))
        {
            point.px = 0;
            point.py = -1;
            continue;
        }
        point.px = PixelX(point.x);
        point.py = PixelY(j, XyCellFloat(point.y));
    }
}

int CXyPlotCore::FreeCursor() const
{
    // A negative x marks an unused cursor.
    for (int i = 0; i < kCursors; ++i)
        if (m_cursors[i].x < 0)
            return i;
    return -1;
}

int CXyPlotCore::HitCursor(int x, int y) const
{
    if (y < m_rcPlot.top || y > m_rcPlot.bottom)
        return -1;
    // Catches 5 pixels to either side: a cursor at 100 is hit from 95 to 105. Where two overlap,
    // the lower index wins.
    for (int i = 0; i < kCursors; ++i)
        if (m_cursors[i].x >= 0 && llabs(static_cast<long long>(m_cursors[i].x) - x) < 6)
            return i;
    return -1;
}

void CXyPlotCore::RefreshCursors()
{
    int index[kCursors];
    for (int i = 0; i < kCursors; ++i)
        index[i] = m_cursors[i].x >= 0 ? m_cursors[i].index : -1;
    for (int i = 0; i < kCursors; ++i)
    {
        // A cursor stays with its sample number, not its X value, so new data may shift it. If
        // that number no longer has a sample, the cursor is freed.
        const CDIDX* sample = index[i] >= 0 ? GetSample(index[i]) : nullptr;
        if (sample)
            m_cursors[i] = *sample;
        else
            m_cursors[i].x = -1;
    }
}

bool CXyPlotCore::InEdgeZone(int x) const
{
    const LONG l = m_rcPlot.left, r = m_rcPlot.right;
    // The bounds are strict: an edge at 25 reacts from 23 to 27.
    return (l - 3 < x && x < l + 3) || (r - 3 < x && x < r + 3);
}

CXyPlotCore::CMouseResult CXyPlotCore::OnLButtonDown(int x, int y)
{
    CMouseResult result;
    if (!m_data.m_bValid || y < m_rcPlot.top || y > m_rcPlot.bottom)
        return result;
    // An existing cursor takes precedence over pulling a new one from the edge; a miss also resets
    // the index to -1.
    m_nGrabbed = HitCursor(x, y);
    if (m_nGrabbed >= 0)
    {
        m_nDragX = x;
        result.repaint = true;
        return result;
    }
    const int free = FreeCursor();
    if (free < 0)
        return result;
    if (InEdgeZone(x))
    {
        m_nGrabbed = free;
        // No position is known until the first move. If the capture is lost before that, Drop gets
        // -1, which lies left of the plot, and the new cursor is discarded.
        m_nDragX = -1;
        result.pointer = PTR_SIZEWE;
        result.repaint = true;
    }
    result.defaultProc = true;
    return result;
}

CXyPlotCore::CMouseResult CXyPlotCore::OnMouseMove(int x, int y, bool leftDown)
{
    CMouseResult result;
    if (!m_data.m_bValid)
        return result;
    if (leftDown)
    {
        result.pointer = PTR_ARROW;
        if (m_nGrabbed >= 0)
        {
            m_nDragX = x;
            result.repaint = true;
        }
        result.defaultProc = true;
        return result;
    }
    if (HitCursor(x, y) >= 0)
    {
        result.pointer = PTR_SIZEWE;
        return result;
    }
    const bool inside = m_rcPlot.top < y && y < m_rcPlot.bottom;
    // Promises a drag only where a press would start one: at an edge, with a cursor still free.
    result.pointer = inside && InEdgeZone(x) && FreeCursor() >= 0 ? PTR_SIZEWE : PTR_ARROW;
    result.defaultProc = true;
    return result;
}

CXyPlotCore::CMouseResult CXyPlotCore::OnLButtonUp(int x, int y)
{
    (void)y;
    // Drop uses m_nGrabbed as an array index without checking it, so it must not be reached with
    // -1.
    if (!m_data.m_bValid || m_nGrabbed < 0)
        return CMouseResult();
    CMouseResult result = Drop(x);
    result.pointer = PTR_ARROW;
    return result;
}

CXyPlotCore::CMouseResult CXyPlotCore::OnCaptureLost()
{
    if (!m_data.m_bValid || m_nGrabbed < 0)
        return CMouseResult();
    // A lost capture brings no mouse position, so the last one from a press or move is used.
    return Drop(m_nDragX);
}

CXyPlotCore::CMouseResult CXyPlotCore::Drop(int x)
{
    CMouseResult result;
    result.repaint = true;
    CDIDX& cursor = m_cursors[m_nGrabbed];
    // Cleared before any return, so that the window releases the capture on each path; the
    // reference above was taken while the index was still valid.
    m_nGrabbed = -1;
    // Letting go near an edge or outside removes the cursor. With a plot from 25 to 375 it
    // survives from 28 to 372.
    if (x < m_rcPlot.left + 3 || x > m_rcPlot.right - 3)
    {
        cursor.x = -1;
        return result;
    }
    const CDIDX* nearest = nullptr;
    long long best = 0;
    for (int32_t i = 0; i < m_samples.GetCount(); ++i)
    {
        const CDIDX* sample = GetSample(i);
        long long d = llabs(static_cast<long long>(sample->x) - x);
        // On a tie the earlier sample stays: between 100 and 110, a drop at 105 goes to 100.
        if (!nearest || d < best)
        {
            nearest = sample;
            best = d;
        }
    }
    if (!nearest)
    {
        cursor.x = -1;
        return result;
    }
    // Copies the whole sample, so the cursor snaps to its X and outlives the next ClearSamples.
    cursor = *nearest;
    result.defaultProc = true;
    return result;
}
