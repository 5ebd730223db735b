// Pure conversions between OPC UA values and the database's records: node-id
// resolution, time stamps, the value table of data changes and of writes.
#pragma once

#include <stdint.h>

#include "tagrecords.h"
#include "ua_client.h"

struct t_tagcfgitem;

namespace acq
{

// Node id from the tag's namespace and node-id text. A string id points into
// text, which must outlive the id.
UA_NodeId ResolveNodeId(int32_t ns, const char* text);

// OPC UA date-time (100 ns since 1601) to tenths of a second since 1970.
int64_t UaTimeToTenths(UA_DateTime d);

// Float to integer with a defined result: NaN gives 0, values out of range
// saturate, the rest are truncated toward zero.
int32_t SatI32(double v);
int64_t SatI64(double v);

// The value of a scalar data change converted to a tag type (1..5); false
// for a source type that does not convert to a number. Tags of type 6 or 7
// get 0.
bool ConvertDataValue(const UA_Variant& v, int tagtype, t_value8& out);

// The in-place conversion of a value write to the tag's type.
void ConvertWriteValue(CBaseVal& val, int tagtype);

// The variant of a value write (the record's type and the tag's OPC UA
// type); false for a type outside 1..5. The variant points at storage.
bool BuildWriteVariant(const CBaseVal& val, int uatype, UA_Variant& v, t_value8& storage);

} // namespace acq
