/*
 * Takes groups of points, one of them the X values, and turns them into rows that hold one cell
 * per group, then works out the range each axis shows. Build fills the rows, sorts them by X
 * unless the axis carries time, and hands over to Scale, which needs the rows and counts complete.
 * m_bValid becomes 1 only at the end of a full Build. Cells are raw 32-bit values: time stamps in
 * the X column of a time axis, floats elsewhere, so each reader must pick the matching conversion.
 */
#include "xyplotdata.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

#include "xyalloc.h"

float XyToFloat(double d)
{
    // Converting a double beyond the float range is undefined in C++, so such values become
    // infinities before the cast; Scale later leaves non-finite cells out of the ranges.
    if (d > FLT_MAX)
        return INFINITY;
    if (d < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(d);
}

// True for a null pointer and for "auto" in any letter case. Callers may therefore pass the text
// to atof whenever this returns false, as it is then not null.
bool XyIsAutoText(const char* text)
{
    static const char kAuto[] = "auto";
    if (!text)
        return true;
    // A shorter text stops here at its terminator, which matches no letter, so nothing past its
    // end is read.
    for (int i = 0; i < 4; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kAuto[i])
            return false;
    }
    return text[4] == '\0';
}

int CDRAWDI::Compare(const CSortItem* other) const
{
    const CDRAWDI* row = dynamic_cast<const CDRAWDI*>(other);
    if (!row || m_nSortColumn < 0 || m_nSortColumn >= 8)
        return 0;
    float a = XyCellFloat(m_cells[m_nSortColumn]);
    float b = XyCellFloat(row->m_cells[m_nSortColumn]);
    // Only the order of the two values matters; a descending sort swaps the sign, and equal values
    // give 0 either way.
    int r = a > b ? 1 : a < b ? -1 : 0;
    return m_bAscending ? r : -r;
}

void* CDIDX::operator new(size_t size) noexcept
{
    return XyAlloc(size);
}

void CDIDX::operator delete(void* p) noexcept
{
    XyFree(p);
}

void* CXyPlotDataMin::CDITEM::operator new(size_t size) noexcept
{
    return XyAlloc(size);
}

void CXyPlotDataMin::CDITEM::operator delete(void* p) noexcept
{
    XyFree(p);
}

CXyPlotDataMin::CXyPlotDataMin() noexcept
    : m_bTimeAxis(0), m_bValid(0), m_n(0), m_nXColumn(0), m_yMax(XyFloatCell(100)), m_yMin(XyFloatCell(0)), m_nNames(0)
{
    for (int j = 0; j < kMaxGroups; ++j)
    {
        m_counts[j] = 0;
        m_max[j] = XyFloatCell(100);
        m_min[j] = XyFloatCell(0);
        m_colours[j] = 255;
        m_marks[j] = 0;
    }
    m_rows.SetGrowStep(2048);
}

void CXyPlotDataMin::Build(CDITEM* const* groups, int count, const char* yMax, const char* yMin, const char* xMax,
                           const char* xMin)
{
    m_nXColumn = 0;
    m_n = 0;
    m_rows.RemoveAll();
    for (CString& name : m_names)
        name.Empty();
    m_nNames = 0;

    // A null array counts as no groups. Fewer than two groups cannot make a curve, since one of
    // them is X.
    m_n = groups ? count : 0;
    if (m_n <= 1)
    {
        m_bValid = 0;
        return;
    }
    if (m_n > kMaxGroups)
        m_n = kMaxGroups;
    for (int& c : m_counts)
        c = 0;

    for (int i = 0; i < m_n; ++i)
    {
        const CDITEM* group = groups[i];
        int points = group ? group->count : 0;
        points = points < 0 ? 0 : points > kMaxPoints ? kMaxPoints : points;
        for (int k = 0; k < points; ++k)
        {
            // Rows are added only when a group is longer than those before it. Groups of 3 and 5
            // points end as 5 rows, with 3 and 5 in m_counts.
            while (m_rows.GetCount() <= k)
            {
                CDRAWDI* row = new CDRAWDI;
                if (!row)
                {
                    m_bValid = 0;
                    return;
                }
                if (!m_rows.Append(row))
                {
                    // The list did not take the row, so it is still owned here.
                    delete row;
                    m_bValid = 0;
                    return;
                }
            }
            Row(k)->m_cells[i] = group->cells[k];
        }
        m_counts[i] = points;
        m_colours[i] = group ? group->colour : 255;
        m_marks[i] = group ? group->mark : 0;
        m_names[m_nNames++] = group ? group->name : CString();
    }

    if (m_rows.GetCount() == 0)
    {
        m_bValid = 0;
        return;
    }
    if (!m_bTimeAxis)
    {
        // Compare reads the column and direction from the row itself, so every row needs them
        // before Sort. Whole rows move, which keeps each Y beside its X.
        for (int32_t r = 0; r < m_rows.GetCount(); ++r)
        {
            m_rows.GetAt(r)->m_nSortColumn = m_nXColumn;
            m_rows.GetAt(r)->m_bAscending = 1;
        }
        m_rows.m_nSortColumn = m_nXColumn;
        m_rows.m_bAscending = 1;
        m_rows.Sort();
    }
    Scale(yMax, yMin, xMax, xMin);
    m_bValid = 1;
}

namespace
{

// The widening of a range narrower than 0.0001 and the margin of a twentieth
// of its width, each margin only on a side whose limit is "Auto".
void Widen(float& max, float& min, bool autoMax, bool autoMin)
{
    float d = max - min;
    float base = d;
    if (fabsf(d) < 0.0001f)
    {
        // The sign keeps a reversed range reversed. The margin is then taken from 0.0001: a flat 5
        // to 5 first becomes 4.9999 to 5.0001, and each automatic side moves a further 0.000005.
        float g = d < 0 ? -0.0001f : 0.0001f;
        max += g;
        min -= g;
        base = g;
    }
    float margin = base / 20;
    if (autoMax)
        max += margin;
    if (autoMin)
        min -= margin;
}

} // namespace

// Finds each group's extremes, replaces them with the limits given as numbers, derives the common
// Y range, and widens all of them last.
void CXyPlotDataMin::Scale(const char* yMax, const char* yMin, const char* xMax, const char* xMin)
{
    if (m_n < 1)
        return;
    const int n = m_n < kMaxGroups ? m_n : kMaxGroups;
    const int x = m_nXColumn;
    float mx[kMaxGroups], mn[kMaxGroups];
    bool seen[kMaxGroups] = {};
    for (int j = 0; j < kMaxGroups; ++j)
    {
        // A group without a finite value keeps the range 0 to 100.
        mx[j] = 100;
        mn[j] = 0;
    }
    for (int32_t r = 0; r < m_rows.GetCount(); ++r)
    {
        const CDRAWDI* row = Row(r);
        for (int j = 0; j < n; ++j)
        {
            if (r >= m_counts[j] || (m_bTimeAxis && j == x))
                continue;
            float v = XyCellFloat(row->m_cells[j]);
            if (!isfinite(v))
                continue; // a cell without a number enters no range
            if (!seen[j])
            {
                mx[j] = mn[j] = v;
                seen[j] = true;
            }
            else
            {
                if (v > mx[j])
                    mx[j] = v;
                if (v < mn[j])
                    mn[j] = v;
            }
        }
    }

    const bool autoYMax = XyIsAutoText(yMax), autoYMin = XyIsAutoText(yMin);
    const bool autoXMax = XyIsAutoText(xMax), autoXMin = XyIsAutoText(xMin);
    float commonMax = 0, commonMin = 0;
    if (!autoYMax)
    {
        commonMax = XyToFloat(atof(yMax));
        for (int j = 0; j < kMaxGroups; ++j)
            if (j != x)
                mx[j] = commonMax;
    }
    if (!autoYMin)
    {
        commonMin = XyToFloat(atof(yMin));
        for (int j = 0; j < kMaxGroups; ++j)
            if (j != x)
                mn[j] = commonMin;
    }
    if (!autoXMax)
        mx[x] = XyToFloat(atof(xMax));
    if (!autoXMin)
        mn[x] = XyToFloat(atof(xMin));

    // The common range is taken before widening, so that it gets a margin of its own. Curves of 0
    // to 10 and 0 to 20 give a common 0 to 20, shown as -1 to 21, while the first alone shows -0.5
    // to 10.5.
    bool first = true;
    float largest = 0, smallest = 0;
    for (int j = 0; j < n; ++j)
    {
        if (j == x)
            continue;
        if (first || mx[j] > largest)
            largest = mx[j];
        if (first || mn[j] < smallest)
            smallest = mn[j];
        first = false;
    }
    if (autoYMax)
        commonMax = largest;
    if (autoYMin)
        commonMin = smallest;

    for (int j = 0; j < n; ++j)
    {
        if (j == x)
            Widen(mx[j], mn[j], autoXMax, autoXMin);
        else
            Widen(mx[j], mn[j], autoYMax, autoYMin);
    }
    Widen(commonMax, commonMin, autoYMax, autoYMin);

    for (int j = 0; j < kMaxGroups; ++j)
    {
        m_max[j] = XyFloatCell(mx[j]);
        m_min[j] = XyFloatCell(mn[j]);
    }
    m_yMax = XyFloatCell(commonMax);
    m_yMin = XyFloatCell(commonMin);

    // Time stamps are copied as raw cells, replacing whatever range or margin was computed for X
    // above. The rows were not sorted in this case, so these are the ends in the order given.
    if (m_bTimeAxis && m_counts[x] > 0 && m_rows.GetCount() > 0)
    {
        // First and last time stamp of the X group, bit for bit.
        int last = m_counts[x] < m_rows.GetCount() ? m_counts[x] - 1 : m_rows.GetCount() - 1;
        m_min[x] = Row(0)->m_cells[x];
        m_max[x] = Row(last)->m_cells[x];
    }
}

void CXyPlotDataMin::SetEmptyRanges()
{
    // A built plot keeps its ranges; without one the axes can still be drawn from 0 to 100, with
    // no groups to list.
    if (m_bValid == 1)
        return;
    m_n = 0;
    m_nXColumn = 0;
    for (int j = 0; j < 2; ++j)
    {
        m_max[j] = XyFloatCell(100);
        m_min[j] = XyFloatCell(0);
    }
    m_yMax = XyFloatCell(100);
    m_yMin = XyFloatCell(0);
}

// Returns the unconverted cell, which a time axis needs for its X column; GetValue is for cells
// that hold floats.
uint32_t CXyPlotDataMin::GetCell(int row, int group) const
{
    if (row < 0 || group < 0 || group >= kMaxGroups)
        return 0;
    const CDRAWDI* r = Row(row);
    return r ? r->m_cells[group] : 0;
}

double CXyPlotDataMin::GetValue(int row, int group) const
{
    return XyCellFloat(GetCell(row, group));
}
