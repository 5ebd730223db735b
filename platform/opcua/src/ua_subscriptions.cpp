// Subscriptions, data-change items, the Publish loop and Value writes.
#include "ua_client_internal.h"

using namespace ua;

static Subscription* FindSubscription(UA_Client* c, UA_UInt32 id, size_t* index = nullptr)
{
    for (size_t i = 0; i < c->m_subscriptions.Size(); i++)
        if (c->m_subscriptions[i].id == id)
        {
            if (index)
                *index = i;
            return &c->m_subscriptions[i];
        }
    return nullptr;
}

bool UA_Client::RemovePublishId(UA_UInt32 requestId)
{
    for (size_t i = 0; i < m_publishIds.Size(); i++)
        if (m_publishIds[i] == requestId)
        {
            m_publishIds.RemoveAt(i);
            return true;
        }
    return false;
}

// Calls the delete callbacks of every subscription; they die with the session.
void UA_Client::DropSubscriptions()
{
    CVec<Subscription> subs;
    subs.Swap(m_subscriptions);
    m_items.Clear();
    for (size_t i = 0; i < subs.Size(); i++)
        if (subs[i].deleteCallback)
            subs[i].deleteCallback(this, subs[i].id, subs[i].context);
}

static void EndSubscription(UA_Client* c, UA_UInt32 id, UA_StatusCode status)
{
    size_t index = 0;
    Subscription* s = FindSubscription(c, id, &index);
    if (!s)
        return;
    Subscription copy = *s;
    c->m_subscriptions.RemoveAt(index);
    for (size_t i = 0; i < c->m_items.Size(); i++)
        if (c->m_items[i].subscriptionId == id)
            c->m_items[i].live = false;
    UA_UInt32 gen = c->m_generation;
    if (copy.statusChange)
        copy.statusChange(c, copy.id, copy.context, status);
    if (c->m_generation == gen && copy.deleteCallback)
        copy.deleteCallback(c, copy.id, copy.context);
}

UA_StatusCode UA_Client::SendPublishRequests()
{
    if (m_state < UA_CLIENTSTATE_SESSION || m_subscriptions.Size() == 0)
        return UA_STATUSCODE_GOOD;
    UA_UInt16 target = m_publishTarget ? m_publishTarget : 1;
    if (m_publishIds.Size() == 0)
    {
        // silence counts only while the server has a request to answer: not
        // while the owner was busy creating items inside a service call
        UA_Int64 now = NowMs();
        for (size_t i = 0; i < m_subscriptions.Size(); i++)
            m_subscriptions[i].lastActivityMs = now;
    }
    while (m_fd >= 0 && m_publishIds.Size() < target)
    {
        UA_UInt32 id = 0;
        size_t acked = m_acks.Size();
        UA_StatusCode rc = SendRequest(ID_PUBLISH_REQ, &id, [&](CWriter& w) {
            WriteRequestHeader(w, 0); // keep-alives bound the wait, not a time-out
            w.I32((UA_Int32)acked);
            for (size_t i = 0; i < acked; i++)
            {
                w.U32(m_acks[i].subscriptionId);
                w.U32(m_acks[i].sequenceNumber);
            }
        });
        if (rc != UA_STATUSCODE_GOOD)
            return rc;
        m_acks.Clear();
        if (!m_publishIds.Push(id))
            return UA_STATUSCODE_BADOUTOFMEMORY;
    }
    return UA_STATUSCODE_GOOD;
}

void UA_Client::CheckInactivity()
{
    UA_Int64 now = NowMs();
    for (size_t i = 0; i < m_subscriptions.Size(); i++)
    {
        Subscription& s = m_subscriptions[i];
        UA_Int64 limit = (UA_Int64)(s.publishingInterval * s.keepAliveCount) + m_config.timeout;
        if (now - s.lastActivityMs <= limit)
            continue;
        s.lastActivityMs = now; // once per period of silence
        if (m_config.subscriptionInactivityCallback)
        {
            UA_UInt32 gen = m_generation;
            m_config.subscriptionInactivityCallback(this, s.id, s.context);
            if (m_generation != gen)
                return;
        }
    }
}

// Dispatches one DataChangeNotification body.
static UA_StatusCode DispatchDataChange(UA_Client* c, const Subscription& sub, CReader& r)
{
    size_t n = 0;
    if (!r.ArrayLength(&n))
        return UA_STATUSCODE_BADDECODINGERROR;
    UA_UInt32 gen = c->m_generation;
    for (size_t i = 0; i < n; i++)
    {
        UA_UInt32 handle = r.U32();
        UA_DataValue dv;
        // Numbers are decoded in place: no block per notification for them.
        alignas(8) UA_Byte scratch[16];
        if (!r.DataValue(&dv, scratch))
            return UA_STATUSCODE_BADDECODINGERROR;
        if (handle >= 1 && handle <= c->m_items.Size())
        {
            MonitoredItem item = c->m_items[handle - 1];
            if (item.live && item.callback && item.subscriptionId == sub.id)
                item.callback(c, sub.id, sub.context, item.monitoredItemId, item.context, &dv);
        }
        UA_DataValue_clear(&dv);
        if (c->m_generation != gen)
            return UA_STATUSCODE_GOOD;
    }
    r.SkipDiagnosticInfoArray();
    return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
}

UA_StatusCode UA_Client::HandlePublishResponse(CMessage& msg)
{
    CReader r(msg.body.Data(), msg.body.Size());
    UA_UInt32 type = 0;
    UA_ResponseHeader h;
    if (!r.NumericNodeId(&type) || (type != ID_PUBLISH_RESP && type != ID_SERVICEFAULT) || !ReadResponseHeader(r, &h))
        return UA_STATUSCODE_BADDECODINGERROR;
    if (h.serviceResult != UA_STATUSCODE_GOOD || type == ID_SERVICEFAULT)
    {
        if (IsSessionLoss(h.serviceResult))
            return h.serviceResult;
        if (h.serviceResult == UA_STATUSCODE_BADTOOMANYPUBLISHREQUESTS)
            m_publishTarget = (UA_UInt16)(m_publishIds.Size() > 0 ? m_publishIds.Size() : 1);
        if (h.serviceResult == UA_STATUSCODE_BADNOSUBSCRIPTION)
        {
            // The session has none left (the server ended them): so do we,
            // or every answer would draw another request at once.
            UA_UInt32 gen = m_generation;
            while (m_subscriptions.Size() > 0 && m_generation == gen)
                EndSubscription(this, m_subscriptions[0].id, h.serviceResult);
        }
        return UA_STATUSCODE_GOOD; // BadTimeout and the like: the loop goes on
    }
    UA_UInt32 subId = r.U32();
    size_t n = 0;
    r.ArrayLength(&n); // available sequence numbers
    r.Skip(n * 4);
    r.Bool(); // more notifications: the requests in flight fetch them
    UA_UInt32 seq = r.U32();
    r.I64(); // publish time
    size_t count = 0;
    r.ArrayLength(&count);
    if (!r.Ok())
        return UA_STATUSCODE_BADDECODINGERROR;
    Subscription* s = FindSubscription(this, subId);
    if (!s)
        return UA_STATUSCODE_GOOD; // deleted meanwhile
    s->lastActivityMs = NowMs();
    if (count > 0 && !m_acks.Push(Ack{subId, seq}))
        return UA_STATUSCODE_BADOUTOFMEMORY;
    Subscription sub = *s;
    UA_UInt32 gen = m_generation;
    for (size_t i = 0; i < count; i++)
    {
        UA_UInt32 notType = 0;
        UA_NodeId typeId;
        if (!r.NodeId(&typeId))
            return UA_STATUSCODE_BADDECODINGERROR;
        if (typeId.namespaceIndex == 0 && typeId.identifierType == UA_NODEIDTYPE_NUMERIC)
            notType = typeId.identifier.numeric;
        UA_NodeId_clear(&typeId);
        UA_Byte enc = r.U8();
        UA_Int32 len = r.I32();
        if (!r.Ok() || enc != 1 || len < 0 || (size_t)len > r.Left())
            return UA_STATUSCODE_BADDECODINGERROR;
        CReader body(r.Here(), (size_t)len);
        r.Skip((size_t)len);
        if (notType == ID_DATACHANGENOTIFICATION)
        {
            UA_StatusCode rc = DispatchDataChange(this, sub, body);
            if (rc != UA_STATUSCODE_GOOD)
                return rc;
        }
        else if (notType == ID_STATUSCHANGENOTIFICATION)
        {
            UA_StatusCode status = body.U32();
            if (!body.Ok())
                return UA_STATUSCODE_BADDECODINGERROR;
            if (status & 0x80000000u)
                EndSubscription(this, subId, status);
        }
        if (m_generation != gen)
            return UA_STATUSCODE_GOOD;
    }
    // results of the acknowledgements, diagnostics: not needed
    return UA_STATUSCODE_GOOD;
}

// ---- the interface

UA_CreateSubscriptionResponse UA_Client_Subscriptions_create(UA_Client* client,
                                                             const UA_CreateSubscriptionRequest request,
                                                             void* subscriptionContext,
                                                             UA_Client_StatusChangeNotificationCallback statusChange,
                                                             UA_Client_DeleteSubscriptionCallback deleteCallback)
{
    UA_CreateSubscriptionResponse resp;
    memset(&resp, 0, sizeof(resp));
    if (!client || client->m_state < UA_CLIENTSTATE_SESSION)
    {
        resp.responseHeader.serviceResult = UA_STATUSCODE_BADSESSIONCLOSED;
        return resp;
    }
    UA_StatusCode rc = client->Call(
        ID_CREATESUBSCRIPTION_REQ, ID_CREATESUBSCRIPTION_RESP,
        [&](CWriter& w) {
            w.F64(request.requestedPublishingInterval);
            w.U32(request.requestedLifetimeCount);
            w.U32(request.requestedMaxKeepAliveCount);
            w.U32(request.maxNotificationsPerPublish);
            w.Bool(request.publishingEnabled);
            w.U8(request.priority);
        },
        [&](CReader& r) {
            resp.subscriptionId = r.U32();
            resp.revisedPublishingInterval = r.F64();
            resp.revisedLifetimeCount = r.U32();
            resp.revisedMaxKeepAliveCount = r.U32();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc == UA_STATUSCODE_GOOD)
    {
        Subscription s = {resp.subscriptionId,
                          subscriptionContext,
                          statusChange,
                          deleteCallback,
                          resp.revisedPublishingInterval,
                          resp.revisedMaxKeepAliveCount ? resp.revisedMaxKeepAliveCount : 1,
                          NowMs()};
        if (!client->m_subscriptions.Push(s))
            rc = UA_STATUSCODE_BADOUTOFMEMORY;
    }
    resp.responseHeader.serviceResult = rc;
    return resp;
}

UA_StatusCode UA_Client_Subscriptions_deleteSingle(UA_Client* client, UA_UInt32 subscriptionId)
{
    if (!client || !FindSubscription(client, subscriptionId))
        return UA_STATUSCODE_BADSUBSCRIPTIONIDINVALID;
    UA_StatusCode result = UA_STATUSCODE_GOOD;
    UA_StatusCode rc = client->Call(
        ID_DELETESUBSCRIPTIONS_REQ, ID_DELETESUBSCRIPTIONS_RESP,
        [&](CWriter& w) {
            w.I32(1);
            w.U32(subscriptionId);
        },
        [&](CReader& r) {
            size_t n = 0;
            r.ArrayLength(&n);
            if (n > 0)
                result = r.U32();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc == UA_STATUSCODE_GOOD)
        rc = result;
    if (rc == UA_STATUSCODE_GOOD || rc == UA_STATUSCODE_BADSUBSCRIPTIONIDINVALID)
        EndSubscription(client, subscriptionId, UA_STATUSCODE_GOOD);
    return rc;
}
