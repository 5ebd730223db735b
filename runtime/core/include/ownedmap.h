// Maps whose values are records the map owns.
#pragma once

#include "afxtempl.h"

// Deletes every record of the map and empties it.
template <class KEY, class ARG_KEY, class VALUE> void DeleteMapValues(CMap<KEY, ARG_KEY, VALUE*, VALUE*>& map)
{
    POSITION pos = map.GetStartPosition();
    while (pos)
    {
        KEY key;
        VALUE* rec = nullptr;
        map.GetNextAssoc(pos, key, rec);
        delete rec;
    }
    map.RemoveAll();
}
