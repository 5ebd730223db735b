// One tag of the bar and pie windows: its persisted record, its current
// value and whether the engine has confirmed it.
#pragma once

#include <windows.h>

#include "bargeom.h"
#include "chartconfig.h"
#include "taglist.h"
#include "tagrecords.h"

struct BarTag
{
    PlugTagRecord m_record; // the persisted record
    CBaseVal m_value;       // all zero until the first reading
    int m_resolved;         // 1 once the engine confirmed the tag
    int m_resolvedType;     // the tag's data type as the engine reported it
    unsigned m_serial;      // new for every item, so that a tag is found again after a modal call

    // Clears the item and gives it its serial.
    void Reset();
    // Asks the engine for the tag's attributes; 1 when it knows the tag.
    int Resolve(HWND hEngineWnd);
    // Drawn only while the value is valid: read, updated and finite.
    BarGeomTag GeomTag() const;
};

// Bounded copy of a text field of a foreign record into a fixed field: the
// source may lack its terminator.
template <size_t N, size_t M> void BarCopyField(char (&dst)[N], const char (&src)[M])
{
    size_t n = 0;
    while (n < M && n + 1 < N && src[n])
        ++n;
    memcpy(dst, src, n);
    memset(dst + n, 0, N - n);
}
