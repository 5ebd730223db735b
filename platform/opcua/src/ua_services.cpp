// Batched services: CreateMonitoredItems, Write and a Read of one Value.
// The single-item calls of the interface are these with one item.
#include "ua_client_internal.h"

using namespace ua;

namespace
{

// Smallest encodings, so that an announced count cannot ask for more memory
// than the bytes that are left could fill: status, id, interval, queue size
// and an empty extension object (two-byte node id and its encoding byte).
constexpr size_t kMinCreateResult = 4 + 4 + 8 + 4 + 3;

bool HasSubscription(UA_Client* c, UA_UInt32 id)
{
    for (size_t i = 0; i < c->m_subscriptions.Size(); i++)
        if (c->m_subscriptions[i].id == id)
            return true;
    return false;
}

void WriteItem(CWriter& w, const UA_MonitoredItemCreateRequest& item, UA_UInt32 handle)
{
    w.NodeId(item.itemToMonitor.nodeId);
    w.U32(item.itemToMonitor.attributeId);
    w.String(item.itemToMonitor.indexRange);
    w.QualifiedName(item.itemToMonitor.dataEncoding);
    w.U32((UA_UInt32)item.monitoringMode);
    w.U32(handle);
    w.F64(item.requestedParameters.samplingInterval);
    if (item.requestedParameters.filter.encoding == UA_EXTENSIONOBJECT_ENCODED_NOBODY &&
        item.requestedParameters.filter.typeId.identifierType == UA_NODEIDTYPE_NUMERIC)
        w.EmptyExtensionObject();
    else
        w.ExtensionObject(item.requestedParameters.filter);
    w.U32(item.requestedParameters.queueSize);
    w.Bool(item.requestedParameters.discardOldest);
}

} // namespace

void UA_CreateMonitoredItemsRequest_init(UA_CreateMonitoredItemsRequest* r)
{
    memset(r, 0, sizeof(*r));
}

void UA_CreateMonitoredItemsResponse_clear(UA_CreateMonitoredItemsResponse* r)
{
    for (size_t i = 0; i < r->resultsSize; i++)
        UA_MonitoredItemCreateResult_clear(&r->results[i]);
    UA_free(r->results);
    memset(r, 0, sizeof(*r));
}

UA_CreateMonitoredItemsResponse UA_Client_MonitoredItems_createDataChanges(
    UA_Client* client, const UA_CreateMonitoredItemsRequest request, void** contexts,
    UA_Client_DataChangeNotificationCallback* callbacks, UA_Client_DeleteMonitoredItemCallback* deleteCallbacks)
{
    UA_CreateMonitoredItemsResponse resp;
    memset(&resp, 0, sizeof(resp));
    size_t n = request.itemsToCreateSize;
    if (!client || !HasSubscription(client, request.subscriptionId))
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADSUBSCRIPTIONIDINVALID;
        return resp;
    }
    if (n == 0 || !request.itemsToCreate || n > 0x7FFFFFFF)
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADNOTHINGTODO;
        return resp;
    }
    // Client handles are item indexes + 1, so dispatch is a lookup. The
    // slots are taken before the call: a callback during it may create items.
    UA_UInt32 first = (UA_UInt32)client->m_items.Size() + 1;
    for (size_t i = 0; i < n; i++)
        if (!client->m_items.Push(MonitoredItem{request.subscriptionId, 0, nullptr, nullptr, nullptr, false}))
        {
            resp.responseHeader.serviceResult = UA_STATUSCODE_BADOUTOFMEMORY;
            return resp;
        }
    UA_UInt32 gen = client->m_generation;
    UA_StatusCode rc = client->Call(
        ID_CREATEMONITOREDITEMS_REQ, ID_CREATEMONITOREDITEMS_RESP,
        [&](CWriter& w) {
            w.U32(request.subscriptionId);
            w.U32((UA_UInt32)request.timestampsToReturn);
            w.I32((UA_Int32)n);
            for (size_t i = 0; i < n; i++)
                WriteItem(w, request.itemsToCreate[i], first + (UA_UInt32)i);
        },
        [&](CReader& r) {
            size_t count = 0;
            if (!r.ArrayLength(&count, kMinCreateResult))
                return UA_STATUSCODE_BADDECODINGERROR;
            if (count != n)
                return UA_STATUSCODE_BADUNKNOWNRESPONSE;
            resp.results = (UA_MonitoredItemCreateResult*)UA_calloc(n, sizeof(UA_MonitoredItemCreateResult));
            if (!resp.results)
                return UA_STATUSCODE_BADOUTOFMEMORY;
            resp.resultsSize = n;
            for (size_t i = 0; i < n && r.Ok(); i++)
            {
                UA_MonitoredItemCreateResult& res = resp.results[i];
                res.statusCode = r.U32();
                res.monitoredItemId = r.U32();
                res.revisedSamplingInterval = r.F64();
                res.revisedQueueSize = r.U32();
                r.ExtensionObject(&res.filterResult);
            }
            r.SkipDiagnosticInfoArray();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc != UA_STATUSCODE_GOOD)
    {
        UA_CreateMonitoredItemsResponse_clear(&resp);
        resp.responseHeader.serviceResult = rc;
        return resp;
    }
    for (size_t i = 0; i < n; i++)
    {
        UA_UInt32 handle = first + (UA_UInt32)i;
        if (resp.results[i].statusCode != UA_STATUSCODE_GOOD || client->m_generation != gen ||
            handle > client->m_items.Size())
            continue;
        client->m_items[handle - 1] = MonitoredItem{request.subscriptionId,
                                                    resp.results[i].monitoredItemId,
                                                    contexts ? contexts[i] : nullptr,
                                                    callbacks ? callbacks[i] : nullptr,
                                                    deleteCallbacks ? deleteCallbacks[i] : nullptr,
                                                    true};
    }
    return resp;
}

UA_MonitoredItemCreateResult UA_Client_MonitoredItems_createDataChange(
    UA_Client* client, UA_UInt32 subscriptionId, UA_TimestampsToReturn timestampsToReturn,
    const UA_MonitoredItemCreateRequest item, void* context, UA_Client_DataChangeNotificationCallback callback,
    UA_Client_DeleteMonitoredItemCallback deleteCallback)
{
    UA_CreateMonitoredItemsRequest req;
    UA_CreateMonitoredItemsRequest_init(&req);
    req.subscriptionId = subscriptionId;
    req.timestampsToReturn = timestampsToReturn;
    req.itemsToCreateSize = 1;
    req.itemsToCreate = const_cast<UA_MonitoredItemCreateRequest*>(&item);
    UA_CreateMonitoredItemsResponse resp =
        UA_Client_MonitoredItems_createDataChanges(client, req, &context, &callback, &deleteCallback);
    UA_MonitoredItemCreateResult res;
    memset(&res, 0, sizeof(res));
    if (resp.responseHeader.serviceResult != UA_STATUSCODE_GOOD)
        res.statusCode = resp.responseHeader.serviceResult;
    else
    {
        res = resp.results[0];
        memset(&resp.results[0], 0, sizeof(resp.results[0])); // moved out
    }
    UA_CreateMonitoredItemsResponse_clear(&resp);
    return res;
}

void UA_WriteRequest_init(UA_WriteRequest* r)
{
    memset(r, 0, sizeof(*r));
}

void UA_WriteResponse_clear(UA_WriteResponse* r)
{
    UA_free(r->results);
    memset(r, 0, sizeof(*r));
}

UA_WriteResponse UA_Client_Service_write(UA_Client* client, const UA_WriteRequest request)
{
    UA_WriteResponse resp;
    memset(&resp, 0, sizeof(resp));
    size_t n = request.nodesToWriteSize;
    if (!client)
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADINTERNALERROR;
        return resp;
    }
    if (client->m_state < UA_CLIENTSTATE_SESSION)
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADSESSIONCLOSED;
        return resp;
    }
    if (n == 0 || !request.nodesToWrite || n > 0x7FFFFFFF)
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADNOTHINGTODO;
        return resp;
    }
    UA_StatusCode rc = client->Call(
        ID_WRITE_REQ, ID_WRITE_RESP,
        [&](CWriter& w) {
            w.I32((UA_Int32)n);
            for (size_t i = 0; i < n; i++)
            {
                const UA_WriteValue& v = request.nodesToWrite[i];
                w.NodeId(v.nodeId);
                w.U32(v.attributeId);
                w.String(v.indexRange);
                w.DataValue(v.value);
            }
        },
        [&](CReader& r) {
            size_t count = 0;
            if (!r.ArrayLength(&count, 4))
                return UA_STATUSCODE_BADDECODINGERROR;
            if (count != n)
                return UA_STATUSCODE_BADUNKNOWNRESPONSE;
            resp.results = (UA_StatusCode*)UA_calloc(n, sizeof(UA_StatusCode));
            if (!resp.results)
                return UA_STATUSCODE_BADOUTOFMEMORY;
            resp.resultsSize = n;
            for (size_t i = 0; i < n; i++)
                resp.results[i] = r.U32();
            r.SkipDiagnosticInfoArray();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc != UA_STATUSCODE_GOOD)
    {
        UA_WriteResponse_clear(&resp);
        resp.responseHeader.serviceResult = rc;
    }
    return resp;
}

UA_StatusCode UA_Client_writeValueAttribute(UA_Client* client, const UA_NodeId nodeId, const UA_Variant* newValue)
{
    if (!client || !newValue)
        return UA_STATUSCODE_BADINTERNALERROR;
    UA_WriteValue wv;
    memset(&wv, 0, sizeof(wv));
    wv.nodeId = nodeId;
    wv.attributeId = UA_ATTRIBUTEID_VALUE;
    wv.value.value = *newValue;
    wv.value.hasValue = true;
    UA_WriteRequest req;
    UA_WriteRequest_init(&req);
    req.nodesToWriteSize = 1;
    req.nodesToWrite = &wv;
    UA_WriteResponse resp = UA_Client_Service_write(client, req);
    UA_StatusCode rc = resp.responseHeader.serviceResult;
    if (rc == UA_STATUSCODE_GOOD)
        rc = resp.results[0];
    UA_WriteResponse_clear(&resp);
    return rc;
}

UA_StatusCode UA_Client_readValueAttribute(UA_Client* client, const UA_NodeId nodeId, UA_Variant* out)
{
    if (!client || !out)
        return UA_STATUSCODE_BADINTERNALERROR;
    UA_Variant_init(out);
    if (client->m_state < UA_CLIENTSTATE_SESSION)
        return UA_STATUSCODE_BADSESSIONCLOSED;
    UA_StatusCode status = UA_STATUSCODE_GOOD;
    UA_StatusCode rc = client->Call(
        ID_READ_REQ, ID_READ_RESP,
        [&](CWriter& w) {
            w.F64(0);                             // maxAge
            w.U32(UA_TIMESTAMPSTORETURN_NEITHER); // timestampsToReturn
            w.I32(1);
            w.NodeId(nodeId);
            w.U32(UA_ATTRIBUTEID_VALUE);
            w.NullString(); // index range
            UA_QualifiedName none = {0, {0, nullptr}};
            w.QualifiedName(none);
        },
        [&](CReader& r) {
            size_t count = 0;
            if (!r.ArrayLength(&count))
                return UA_STATUSCODE_BADDECODINGERROR;
            if (count != 1)
                return UA_STATUSCODE_BADUNKNOWNRESPONSE;
            UA_DataValue dv;
            if (!r.DataValue(&dv))
                return UA_STATUSCODE_BADDECODINGERROR;
            status = dv.hasStatus ? dv.status : UA_STATUSCODE_GOOD;
            *out = dv.value; // moved out
            UA_Variant_init(&dv.value);
            UA_DataValue_clear(&dv);
            r.SkipDiagnosticInfoArray();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc == UA_STATUSCODE_GOOD && status != UA_STATUSCODE_GOOD)
        rc = status;
    if (rc != UA_STATUSCODE_GOOD)
        UA_Variant_clear(out);
    return rc;
}
