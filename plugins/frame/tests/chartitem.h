// A chart item type for the tests of TagList and the configuration: counts
// live objects and resets, can refuse allocations, records its resolves.
#pragma once

#include <new>
#include <stdlib.h>
#include <string.h>

#include "chartconfig.h"

struct CTestChartItem
{
    PlugTagRecord m_record;
    int m_resolved;
    int m_resets;
    int m_resolvedWith;

    static inline int s_live = 0;
    // A count above 0 is used up by one for each allocation: 2 lets two succeed and the third
    // return nullptr. It stays at 0 until a test sets it again.
    static inline int s_allocationsLeft = -1; // no limit

    // 7 is a value that neither Reset, which gives 0, nor Resolve, which gives 0 or 1, can leave
    // behind, so an item that was never reset can be told.
    CTestChartItem() : m_resolved(7), m_resets(0), m_resolvedWith(-1)
    {
        memset(&m_record, 0xCC, sizeof m_record); // a reset must clear this
        ++s_live;
    }
    ~CTestChartItem()
    {
        --s_live;
    }
    void Reset()
    {
        memset(&m_record, 0, sizeof m_record);
        m_record.color = 255;
        m_resolved = 0;
        ++m_resets;
    }
    int Resolve(int engine)
    {
        m_resolvedWith = engine;
        m_resolved = m_record.name[0] != 0;
        return m_resolved;
    }

    // Declaring this form hides the global ones, so items can be made only with new
    // (std::nothrow). On nullptr the constructor is not run and s_live stays as it was.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept
    {
        if (s_allocationsLeft == 0)
            return nullptr;
        if (s_allocationsLeft > 0)
            --s_allocationsLeft;
        return malloc(size);
    }
    static void operator delete(void* p) noexcept
    {
        free(p);
    }
};

inline PlugTagRecord MakeTagRecord(const char* name, uint32_t color = 0x0000FF)
{
    PlugTagRecord r;
    memset(&r, 0, sizeof r);
    // Copies one byte less than the field; the zeros from memset then end even a name that was
    // cut.
    strncpy(r.name, name, sizeof r.name - 1);
    strcpy(r.description, "desc");
    strcpy(r.unit, "kPa");
    strcpy(r.typeName, "float32");
    strcpy(r.upperLimit, "100");
    strcpy(r.lowerLimit, "-5");
    r.color = color;
    r.autoRange = 1;
    r.ownAxis = 0;
    r.hidden = 0;
    return r;
}
