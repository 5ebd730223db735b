// The committed data of the XY plot: one row per point index holding the
// cells of every group, sorted by X, and the display ranges of the groups.
#pragma once

#include <afxstr.h>

#include "sortptrarray.h"
#include "xyplottypes.h"

// One point index: the cells of groups 0 to 7.
class CDRAWDI : public CSortItem
{
  public:
    CDRAWDI() noexcept
    {
        memset(m_cells, 0, sizeof m_cells); // a group without a point here reads 0
    }
    // By the cells of the sort column as floats: 1 greater, -1 smaller, 0
    // equal or unordered; the sign inverted when descending.
    int Compare(const CSortItem* other) const override;

    uint32_t m_cells[8];
};

// One pixel sample: pixel y per group (-1 where the group has no point in
// this row), pixel x, row index and the sample's own index.
struct CDIDX
{
    int y[8];
    int x;
    int row;
    int index;

    CDIDX() noexcept
    {
        Clear();
    }
    void Clear()
    {
        for (int& v : y)
            v = -1;
        x = row = index = -1;
    }
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;
};

class CXyPlotDataMin
{
  public:
    enum
    {
        kMaxGroups = 8,
        kMaxPoints = 3600,
    };

    // One data group as the scripts hand it over.
    struct CDITEM
    {
        CString name;
        int count = 0;
        uint32_t cells[kMaxPoints]; // set up to count
        COLORREF colour = 255;
        int mark = 0;

        // Null when no memory can be had, as for rows and samples.
        static void* operator new(size_t size) noexcept;
        static void operator delete(void* p) noexcept;
    };

    CXyPlotDataMin() noexcept;

    // Rows, counts, names, colours and marks from the groups, sorted by X
    // unless the X axis is a time axis, then the ranges; valid 1 on success.
    void Build(CDITEM* const* groups, int count, const char* yMax, const char* yMin, const char* xMax,
               const char* xMin);
    // The ranges from the rows and the four limit texts ("Auto" or a number).
    void Scale(const char* yMax, const char* yMin, const char* xMax, const char* xMin);
    // Without valid data: the 0 to 100 axes of an empty plot.
    void SetEmptyRanges();
    // The cell as a float; 0 outside the rows or groups 0 to 7.
    double GetValue(int row, int group) const;
    // The cell's bits; 0 outside.
    uint32_t GetCell(int row, int group) const;

    float GetMax(int group) const
    {
        return XyCellFloat(m_max[group]);
    }
    float GetMin(int group) const
    {
        return XyCellFloat(m_min[group]);
    }
    float GetYMax() const
    {
        return XyCellFloat(m_yMax);
    }
    float GetYMin() const
    {
        return XyCellFloat(m_yMin);
    }

    int m_bTimeAxis;
    int m_bValid;
    int m_n;
    int m_nXColumn;
    int m_counts[kMaxGroups];
    // Ranges kept as cells: on a time axis the X range is two time stamps.
    uint32_t m_max[kMaxGroups];
    uint32_t m_min[kMaxGroups];
    uint32_t m_yMax;
    uint32_t m_yMin;
    CSortPtrArray m_rows;
    CString m_names[kMaxGroups];
    int m_nNames;
    COLORREF m_colours[kMaxGroups];
    int m_marks[kMaxGroups];

  private:
    CDRAWDI* Row(int i) const
    {
        return static_cast<CDRAWDI*>(m_rows.GetAt(i));
    }
};
