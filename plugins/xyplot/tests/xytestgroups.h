// Data groups for the tests, made from float or raw values.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "xyplotdata.h"

// Builds CDITEM groups from value lists and keeps them alive for a test. Floats are turned into
// raw cells first and then take the same path as raw ones. One vector owns the groups, another
// lists them by pointer in the order they were added.
class CTestGroups
{
  public:
    CXyPlotDataMin::CDITEM* Add(const char* name, std::initializer_list<float> values)
    {
        std::vector<uint32_t> cells;
        for (float v : values)
            cells.push_back(XyFloatCell(v));
        return AddCells(name, cells);
    }
    CXyPlotDataMin::CDITEM* AddCells(const char* name, const std::vector<uint32_t>& cells)
    {
        m_owned.emplace_back(new CXyPlotDataMin::CDITEM);
        CXyPlotDataMin::CDITEM* g = m_owned.back().get();
        g->name = name;
        g->count = static_cast<int>(cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            g->cells[i] = cells[i];
        m_items.push_back(g);
        return g;
    }
    // Fetch the array again after adding a group: the vector may move it as it grows.
    CXyPlotDataMin::CDITEM* const* Items() const
    {
        return m_items.data();
    }
    int Count() const
    {
        return static_cast<int>(m_items.size());
    }

  private:
    std::vector<std::unique_ptr<CXyPlotDataMin::CDITEM>> m_owned;
    std::vector<CXyPlotDataMin::CDITEM*> m_items;
};
