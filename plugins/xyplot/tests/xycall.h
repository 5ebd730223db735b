// Calls of the XY plot's interfaces as the engine makes them.
#pragma once

#include <string.h>

#include "plugcall.h"
#include "testengine.h"

class CXyCall
{
  public:
    CXyCall(uint16_t id, uint16_t count)
    {
        Get()->id = id;
        Get()->count = count;
        m_entries[1].type = 0xEE; // the return entry as the caller left it
        m_entries[1].value.i32 = 77;
    }
    PlugCall* Get()
    {
        return reinterpret_cast<PlugCall*>(m_entries);
    }
    CXyCall& Int(int k, int v)
    {
        m_entries[k].type = PT_INT;
        m_entries[k].value.i32 = v;
        return *this;
    }
    CXyCall& UInt(int k, unsigned v)
    {
        m_entries[k].type = PT_UINT;
        m_entries[k].value.u32 = v;
        return *this;
    }
    CXyCall& Float(int k, float v)
    {
        m_entries[k].type = PT_FLOAT;
        m_entries[k].value.f32 = v;
        return *this;
    }
    CXyCall& Ptr(int k, const void* p, uint16_t type = PT_PTR | PT_CHAR)
    {
        m_entries[k].type = type;
        m_entries[k].value.ptr = const_cast<void*>(p);
        return *this;
    }
    const PlugValue& Ret() const
    {
        return m_entries[1];
    }
    // Sends it: the command's result; the call's result in Ret().
    int Send(qntest::CTestEngine& engine)
    {
        qntest::CommandResult r = engine.Call(Get());
        return r.Acked() ? r.result : -1;
    }

    PlugValue m_entries[10] = {};
};

// The script round: nsize groups, then each series, then xy_dataend. The
// first series is X, named xName. Returns xy_dataend's result entry.
inline int SetSeries(qntest::CTestEngine& engine, const std::vector<std::vector<float>>& series,
                     const char* xName = "X", COLORREF colour = RGB(0, 0, 255), int mark = 0)
{
    CXyCall(0, 2).Int(2, static_cast<int>(series.size())).Send(engine);
    for (size_t i = 0; i < series.size(); ++i)
    {
        CXyCall(1, 7)
            .Int(2, static_cast<int>(i))
            .Ptr(3, i ? "曲线" : xName)
            .UInt(4, colour)
            .Int(5, mark)
            .Ptr(6, series[i].data(), PT_PTR | PT_FLOAT)
            .Int(7, static_cast<int>(series[i].size()))
            .Send(engine);
    }
    CXyCall end(2, 1);
    end.Send(engine);
    return end.Ret().type == PT_INT ? end.Ret().value.i32 : -1;
}
