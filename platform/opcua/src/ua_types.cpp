// Built-in types: descriptors, helpers, generic clear and copy.
#include "ua_client.h"

#include <string.h>
#include <time.h>

// Gives each built-in type a descriptor and uses it to build, compare, copy and free values held
// behind untyped pointers. UA_clear and UA_copy switch on a descriptor's typeIndex; arrays and
// variants lead back into UA_clear, so nested content is released from the inside out. Plain
// constructors borrow the caller's characters, while the _ALLOC ones and the copies own memory
// from UA_malloc; a variant records which applies in storageType. Rows must stay in the order of
// their UA_TYPES_ index, because code picks them by subscript, and the second column is that index
// plus one.
const UA_DataType UA_TYPES[UA_TYPES_COUNT] = {
    {"Boolean", 1, sizeof(UA_Boolean), UA_TYPES_BOOLEAN},
    {"SByte", 2, sizeof(UA_SByte), UA_TYPES_SBYTE},
    {"Byte", 3, sizeof(UA_Byte), UA_TYPES_BYTE},
    {"Int16", 4, sizeof(UA_Int16), UA_TYPES_INT16},
    {"UInt16", 5, sizeof(UA_UInt16), UA_TYPES_UINT16},
    {"Int32", 6, sizeof(UA_Int32), UA_TYPES_INT32},
    {"UInt32", 7, sizeof(UA_UInt32), UA_TYPES_UINT32},
    {"Int64", 8, sizeof(UA_Int64), UA_TYPES_INT64},
    {"UInt64", 9, sizeof(UA_UInt64), UA_TYPES_UINT64},
    {"Float", 10, sizeof(UA_Float), UA_TYPES_FLOAT},
    {"Double", 11, sizeof(UA_Double), UA_TYPES_DOUBLE},
    {"String", 12, sizeof(UA_String), UA_TYPES_STRING},
    {"DateTime", 13, sizeof(UA_DateTime), UA_TYPES_DATETIME},
    {"Guid", 14, sizeof(UA_Guid), UA_TYPES_GUID},
    {"ByteString", 15, sizeof(UA_ByteString), UA_TYPES_BYTESTRING},
    {"XmlElement", 16, sizeof(UA_XmlElement), UA_TYPES_XMLELEMENT},
    {"NodeId", 17, sizeof(UA_NodeId), UA_TYPES_NODEID},
    {"ExpandedNodeId", 18, sizeof(UA_ExpandedNodeId), UA_TYPES_EXPANDEDNODEID},
    {"StatusCode", 19, sizeof(UA_StatusCode), UA_TYPES_STATUSCODE},
    {"QualifiedName", 20, sizeof(UA_QualifiedName), UA_TYPES_QUALIFIEDNAME},
    {"LocalizedText", 21, sizeof(UA_LocalizedText), UA_TYPES_LOCALIZEDTEXT},
    {"ExtensionObject", 22, sizeof(UA_ExtensionObject), UA_TYPES_EXTENSIONOBJECT},
    {"DataValue", 23, sizeof(UA_DataValue), UA_TYPES_DATAVALUE},
    {"Variant", 24, sizeof(UA_Variant), UA_TYPES_VARIANT},
    {"DiagnosticInfo", 25, sizeof(UA_DiagnosticInfo), UA_TYPES_DIAGNOSTICINFO},
};

// Wall clock time in ticks of 100 ns: 250 ns past a second adds 2 ticks and the rest is dropped.
// The clock can be stepped, so differences between two calls may be negative.
UA_DateTime UA_DateTime_now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // The cast comes before the multiplication so that the product is formed in UA_DateTime, even
    // where time_t is narrower.
    return (UA_DateTime)ts.tv_sec * UA_DATETIME_SEC + ts.tv_nsec / 100 + UA_DATETIME_UNIX_EPOCH;
}

// Borrows the characters: they must outlive the result, and UA_String_clear may only be used on it
// if they came from UA_malloc. Null gives a null string.
UA_String UA_STRING(char* chars)
{
    UA_String s = {0, nullptr};
    if (chars)
    {
        s.length = strlen(chars);
        s.data = (UA_Byte*)chars;
    }
    return s;
}

// Makes an owned copy without the terminating zero, so the data must be read by length. Null input
// and a failed allocation both give the null string.
UA_String UA_STRING_ALLOC(const char* chars)
{
    UA_String s = {0, nullptr};
    if (!chars)
        return s;
    size_t n = strlen(chars);
    // One byte is allocated even for "", so that an empty string keeps a non-null pointer and
    // stays distinct from a null one.
    s.data = (UA_Byte*)UA_malloc(n ? n : 1);
    if (s.data)
    {
        memcpy(s.data, chars, n);
        s.length = n;
    }
    return s;
}

UA_ByteString UA_BYTESTRING(char* chars)
{
    return UA_STRING(chars);
}

UA_ByteString UA_BYTESTRING_ALLOC(const char* chars)
{
    return UA_STRING_ALLOC(chars);
}

// Overwrites bs without freeing what it held. The new bytes are uninitialised; on failure bs is
// left as a null string.
UA_StatusCode UA_ByteString_allocBuffer(UA_ByteString* bs, size_t length)
{
    bs->length = 0;
    bs->data = (UA_Byte*)UA_malloc(length ? length : 1);
    if (!bs->data)
        return UA_STATUSCODE_BADOUTOFMEMORY;
    bs->length = length;
    return UA_STATUSCODE_GOOD;
}

UA_Boolean UA_String_equal(const UA_String* a, const UA_String* b)
{
    if (a->length != b->length)
        return false;
    // A null and an empty string count as equal. The length test also keeps null pointers away
    // from memcmp.
    return a->length == 0 || memcmp(a->data, b->data, a->length) == 0;
}

void UA_String_clear(UA_String* s)
{
    // The sentinel only marks an empty array and is no heap block, so it must not reach UA_free.
    if (s->data && s->data != (UA_Byte*)UA_EMPTY_ARRAY_SENTINEL)
        UA_free(s->data);
    s->data = nullptr;
    s->length = 0;
}

UA_NodeId UA_NODEID_NUMERIC(UA_UInt16 ns, UA_UInt32 id)
{
    UA_NodeId n;
    memset(&n, 0, sizeof(n));
    n.namespaceIndex = ns;
    n.identifierType = UA_NODEIDTYPE_NUMERIC;
    n.identifier.numeric = id;
    return n;
}

// The id borrows chars as UA_STRING does, so UA_NodeId_clear on it would try to free the caller's
// buffer.
UA_NodeId UA_NODEID_STRING(UA_UInt16 ns, char* chars)
{
    UA_NodeId n;
    memset(&n, 0, sizeof(n));
    n.namespaceIndex = ns;
    n.identifierType = UA_NODEIDTYPE_STRING;
    n.identifier.string = UA_STRING(chars);
    return n;
}

// Owns its string; release it with UA_NodeId_clear.
UA_NodeId UA_NODEID_STRING_ALLOC(UA_UInt16 ns, const char* chars)
{
    UA_NodeId n;
    memset(&n, 0, sizeof(n));
    n.namespaceIndex = ns;
    n.identifierType = UA_NODEIDTYPE_STRING;
    n.identifier.string = UA_STRING_ALLOC(chars);
    return n;
}

UA_Boolean UA_NodeId_equal(const UA_NodeId* a, const UA_NodeId* b)
{
    // The type is compared first because it says which union member is valid: numeric 5 and string
    // "5" are different ids.
    if (a->namespaceIndex != b->namespaceIndex || a->identifierType != b->identifierType)
        return false;
    switch (a->identifierType)
    {
    case UA_NODEIDTYPE_NUMERIC:
        return a->identifier.numeric == b->identifier.numeric;
    case UA_NODEIDTYPE_GUID:
        return memcmp(&a->identifier.guid, &b->identifier.guid, sizeof(UA_Guid)) == 0;
    default:
        return UA_String_equal(&a->identifier.string, &b->identifier.string);
    }
}

void UA_NodeId_clear(UA_NodeId* id)
{
    // The type must be checked before the union is touched, or the bits of a number or GUID would
    // be freed as a pointer.
    if (id->identifierType == UA_NODEIDTYPE_STRING || id->identifierType == UA_NODEIDTYPE_BYTESTRING)
        UA_String_clear(&id->identifier.string);
    memset(id, 0, sizeof(*id));
}

// Follows the chain to its end and frees each inner block after its content, so inner nodes must
// come from UA_malloc.
static void DiagnosticInfoClear(UA_DiagnosticInfo* d)
{
    UA_String_clear(&d->additionalInfo);
    if (d->innerDiagnosticInfo)
    {
        DiagnosticInfoClear(d->innerDiagnosticInfo);
        UA_free(d->innerDiagnosticInfo);
    }
    memset(d, 0, sizeof(*d));
}

// Releases what the value owns and zeroes it, but not the block at p, which stays with the caller.
// The type must match what p really holds.
void UA_clear(void* p, const UA_DataType* type)
{
    switch (type->typeIndex)
    {
    case UA_TYPES_STRING:
    case UA_TYPES_BYTESTRING:
    case UA_TYPES_XMLELEMENT:
        UA_String_clear((UA_String*)p);
        break;
    case UA_TYPES_NODEID:
        UA_NodeId_clear((UA_NodeId*)p);
        break;
    case UA_TYPES_EXPANDEDNODEID: {
        UA_ExpandedNodeId* e = (UA_ExpandedNodeId*)p;
        UA_NodeId_clear(&e->nodeId);
        UA_String_clear(&e->namespaceUri);
        e->serverIndex = 0;
        break;
    }
    case UA_TYPES_QUALIFIEDNAME:
        UA_String_clear(&((UA_QualifiedName*)p)->name);
        ((UA_QualifiedName*)p)->namespaceIndex = 0;
        break;
    case UA_TYPES_LOCALIZEDTEXT:
        UA_String_clear(&((UA_LocalizedText*)p)->locale);
        UA_String_clear(&((UA_LocalizedText*)p)->text);
        break;
    case UA_TYPES_EXTENSIONOBJECT: {
        UA_ExtensionObject* e = (UA_ExtensionObject*)p;
        UA_NodeId_clear(&e->typeId);
        UA_String_clear(&e->body);
        e->encoding = UA_EXTENSIONOBJECT_ENCODED_NOBODY;
        break;
    }
    case UA_TYPES_DATAVALUE:
        UA_DataValue_clear((UA_DataValue*)p);
        break;
    case UA_TYPES_VARIANT:
        UA_Variant_clear((UA_Variant*)p);
        break;
    case UA_TYPES_DIAGNOSTICINFO:
        DiagnosticInfoClear((UA_DiagnosticInfo*)p);
        break;
    // Flat types own no memory, so zeroing them is enough.
    default:
        memset(p, 0, type->memSize);
        break;
    }
}

// Clears the elements before their block; Int32 element 3, for example, lies at byte 12. Null and
// the sentinel have nothing to free.
void UA_Array_delete(void* p, size_t size, const UA_DataType* type)
{
    if (!p || p == UA_EMPTY_ARRAY_SENTINEL)
        return;
    for (size_t i = 0; i < size; i++)
        UA_clear((UA_Byte*)p + i * type->memSize, type);
    UA_free(p);
}

// Keeps null as null and empty as non-null empty. The old content of dst is overwritten, not
// freed.
static UA_StatusCode StringCopy(const UA_String* src, UA_String* dst)
{
    dst->length = 0;
    dst->data = nullptr;
    if (!src->data)
        return UA_STATUSCODE_GOOD;
    dst->data = (UA_Byte*)UA_malloc(src->length ? src->length : 1);
    if (!dst->data)
        return UA_STATUSCODE_BADOUTOFMEMORY;
    if (src->length)
        memcpy(dst->data, src->data, src->length);
    dst->length = src->length;
    return UA_STATUSCODE_GOOD;
}

// Deep copy into dst, which must not own anything yet. On failure dst is cleared, so the caller
// has nothing to release.
UA_StatusCode UA_copy(const void* src, void* dst, const UA_DataType* type)
{
    // Brings over the flat fields, but also the source's pointers; each case below must replace
    // those before dst is used or cleared.
    memcpy(dst, src, type->memSize);
    UA_StatusCode rc = UA_STATUSCODE_GOOD;
    switch (type->typeIndex)
    {
    case UA_TYPES_STRING:
    case UA_TYPES_BYTESTRING:
    case UA_TYPES_XMLELEMENT:
        rc = StringCopy((const UA_String*)src, (UA_String*)dst);
        break;
    case UA_TYPES_NODEID: {
        const UA_NodeId* s = (const UA_NodeId*)src;
        if (s->identifierType == UA_NODEIDTYPE_STRING || s->identifierType == UA_NODEIDTYPE_BYTESTRING)
            rc = StringCopy(&s->identifier.string, &((UA_NodeId*)dst)->identifier.string);
        break;
    }
    case UA_TYPES_QUALIFIEDNAME:
        rc = StringCopy(&((const UA_QualifiedName*)src)->name, &((UA_QualifiedName*)dst)->name);
        break;
    case UA_TYPES_LOCALIZEDTEXT: {
        UA_LocalizedText* d = (UA_LocalizedText*)dst;
        // After the memcpy this still points at the source's text. If copying the locale failed,
        // the UA_clear at the end would free that text.
        d->text.data = nullptr;
        rc = StringCopy(&((const UA_LocalizedText*)src)->locale, &d->locale);
        if (rc == UA_STATUSCODE_GOOD)
            rc = StringCopy(&((const UA_LocalizedText*)src)->text, &d->text);
        break;
    }
    case UA_TYPES_BOOLEAN:
    case UA_TYPES_SBYTE:
    case UA_TYPES_BYTE:
    case UA_TYPES_INT16:
    case UA_TYPES_UINT16:
    case UA_TYPES_INT32:
    case UA_TYPES_UINT32:
    case UA_TYPES_INT64:
    case UA_TYPES_UINT64:
    case UA_TYPES_FLOAT:
    case UA_TYPES_DOUBLE:
    case UA_TYPES_DATETIME:
    case UA_TYPES_GUID:
    case UA_TYPES_STATUSCODE:
        break;
    default:
        // Nested structures are never copied by the client; refuse rather than alias.
        memset(dst, 0, type->memSize);
        rc = UA_STATUSCODE_BADINTERNALERROR;
        break;
    }
    if (rc != UA_STATUSCODE_GOOD)
        UA_clear(dst, type);
    return rc;
}

void UA_Variant_init(UA_Variant* v)
{
    memset(v, 0, sizeof(*v));
}

// Borrows p, which must outlive v; the NODELETE mark stops UA_Variant_clear from freeing it. An
// earlier value in v is overwritten without being freed.
void UA_Variant_setScalar(UA_Variant* v, void* p, const UA_DataType* type)
{
    UA_Variant_init(v);
    v->type = type;
    v->data = p;
    v->storageType = UA_VARIANT_DATA_NODELETE;
}

// Fills v only once the copy has succeeded, so a failure leaves it empty. Types that UA_copy
// refuses, such as a variant, return its error.
UA_StatusCode UA_Variant_setScalarCopy(UA_Variant* v, const void* p, const UA_DataType* type)
{
    UA_Variant_init(v);
    void* copy = UA_malloc(type->memSize);
    if (!copy)
        return UA_STATUSCODE_BADOUTOFMEMORY;
    UA_StatusCode rc = UA_copy(p, copy, type);
    if (rc != UA_STATUSCODE_GOOD)
    {
        // UA_copy has already cleared the content, so only the block itself is left to free.
        UA_free(copy);
        return rc;
    }
    v->type = type;
    v->data = copy;
    v->storageType = UA_VARIANT_DATA;
    return UA_STATUSCODE_GOOD;
}

UA_Boolean UA_Variant_isEmpty(const UA_Variant* v)
{
    return v->type == nullptr;
}

// A scalar and an empty array both have arrayLength 0; the sentinel in data tells them apart.
UA_Boolean UA_Variant_isScalar(const UA_Variant* v)
{
    return v->type && v->arrayLength == 0 && v->data && v->data != UA_EMPTY_ARRAY_SENTINEL;
}

UA_Boolean UA_Variant_hasScalarType(const UA_Variant* v, const UA_DataType* type)
{
    // Descriptors are compared by address, so v->type must point into UA_TYPES and not at a copy
    // of a row.
    return UA_Variant_isScalar(v) && v->type == type;
}

void UA_Variant_clear(UA_Variant* v)
{
    if (v->storageType == UA_VARIANT_DATA && v->type && v->data && v->data != UA_EMPTY_ARRAY_SENTINEL)
    {
        if (v->arrayLength == 0)
        {
            UA_clear(v->data, v->type);
            UA_free(v->data);
        }
        else
        {
            UA_Array_delete(v->data, v->arrayLength, v->type);
        }
    }
    // Dimensions are a block of their own and are freed even when data is the sentinel and was
    // skipped above.
    if (v->storageType == UA_VARIANT_DATA && v->arrayDimensions && v->arrayDimensions != UA_EMPTY_ARRAY_SENTINEL)
        UA_free(v->arrayDimensions);
    UA_Variant_init(v);
}

void UA_DataValue_init(UA_DataValue* v)
{
    memset(v, 0, sizeof(*v));
}

void UA_DataValue_clear(UA_DataValue* v)
{
    UA_Variant_clear(&v->value);
    UA_DataValue_init(v);
}

// Asks for a 500 ms interval: 10 idle intervals make a keep-alive about every 5 s, and 10000 give
// a lifetime of about 5000 s. Zero notifications per publish means no limit.
UA_CreateSubscriptionRequest UA_CreateSubscriptionRequest_default(void)
{
    UA_CreateSubscriptionRequest r;
    memset(&r, 0, sizeof(r));
    r.requestedPublishingInterval = 500.0;
    r.requestedLifetimeCount = 10000;
    r.requestedMaxKeepAliveCount = 10;
    r.maxNotificationsPerPublish = 0;
    r.publishingEnabled = true;
    r.priority = 0;
    return r;
}

void UA_CreateSubscriptionResponse_clear(UA_CreateSubscriptionResponse* r)
{
    memset(r, 0, sizeof(*r));
}

// The node id is copied shallowly, so its string still belongs to the caller. Sampling every 250
// ms into a queue of one that discards the oldest keeps just the latest value.
UA_MonitoredItemCreateRequest UA_MonitoredItemCreateRequest_default(UA_NodeId nodeId)
{
    UA_MonitoredItemCreateRequest r;
    memset(&r, 0, sizeof(r));
    r.itemToMonitor.nodeId = nodeId;
    r.itemToMonitor.attributeId = UA_ATTRIBUTEID_VALUE;
    r.monitoringMode = UA_MONITORINGMODE_REPORTING;
    r.requestedParameters.samplingInterval = 250.0;
    r.requestedParameters.queueSize = 1;
    r.requestedParameters.discardOldest = true;
    return r;
}

void UA_MonitoredItemCreateResult_clear(UA_MonitoredItemCreateResult* r)
{
    // Must come before the memset, which would lose the pointers held by the filter result.
    UA_clear(&r->filterResult, &UA_TYPES[UA_TYPES_EXTENSIONOBJECT]);
    memset(r, 0, sizeof(*r));
}
