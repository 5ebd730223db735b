// What the tests and benches send as a server's data changes: the body of a
// PublishResponse behind its response header.
#pragma once

#include "ua_client_internal.h"

// The subscription, no available sequence numbers, and one notification
// message holding one DataChangeNotification of count monitored items, each
// written by item(w, i): its client handle, then its data value.
template <class F>
void WriteDataChangeResponse(ua::CWriter& w, UA_UInt32 subscription, UA_UInt32 seq, UA_Int32 count, F item)
{
    w.U32(subscription);
    w.I32(0);      // available sequence numbers
    w.Bool(false); // more notifications
    w.U32(seq);
    w.I64(UA_DateTime_now()); // publish time
    w.I32(1);                 // notification data
    w.NumericNodeId(ua::ID_DATACHANGENOTIFICATION);
    w.U8(1); // a binary body
    size_t lenAt = w.Pos();
    w.I32(0);
    size_t start = w.Pos();
    w.I32(count);
    for (UA_Int32 i = 0; i < count; i++)
        item(w, i);
    w.I32(-1); // the notification's diagnostics
    w.PatchU32(lenAt, (UA_UInt32)(w.Pos() - start));
    w.I32(-1); // results
    w.I32(-1); // diagnostics
}
