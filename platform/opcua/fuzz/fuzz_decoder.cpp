// Feeds arbitrary bytes to the chunk reader and every response decoder the
// client uses, the way a server's byte stream reaches them.
#include "ua_client_internal.h"

#include <stddef.h>
#include <stdint.h>

using namespace ua;

namespace
{

void OnChange(UA_Client*, UA_UInt32, void*, UA_UInt32, void*, UA_DataValue* v)
{
    // touch what a host reads
    if (UA_Variant_isScalar(&v->value) && v->value.type->typeIndex == UA_TYPES_STRING)
    {
        const UA_String* s = (const UA_String*)v->value.data;
        volatile UA_Byte sink = s->length ? s->data[s->length - 1] : 0;
        (void)sink;
    }
}

// A client in session state with subscription 1 and items 1..8, with no
// socket: messages are handed to its dispatcher directly.
UA_Client* MakeClient()
{
    UA_ClientConfig cfg = UA_ClientConfig_default;
    cfg.logger = nullptr;
    UA_Client* c = UA_Client_new(cfg);
    c->m_state = UA_CLIENTSTATE_SESSION;
    c->m_subscriptions.Push(Subscription{1, nullptr, nullptr, nullptr, 500.0, 10, NowMs()});
    for (UA_UInt32 i = 0; i < 8; i++)
        c->m_items.Push(MonitoredItem{1, 100 + i, nullptr, OnChange, nullptr, true});
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The client's own limits (64 KiB chunks, 64 MiB messages); the first
    // byte picks a chunk count limit as a host may set one, the rest is the
    // stream.
    if (size < 1)
        return 0;
    UA_ConnectionConfig cc = UA_ClientConfig_default.localConnectionConfig;
    cc.maxChunkCount = data[0] & 4 ? 8 : 0;
    CChunkReader reader;
    reader.m_limits = ReceiveLimits(cc);
    const UA_Byte* p = data + 1;
    size_t left = size - 1;
    while (left > 0)
    {
        CMessage msg;
        size_t used = 0;
        UA_StatusCode err;
        ChunkStatus st = reader.Next(p, left, &used, msg, &err);
        if (st == ChunkStatus::NeedMore || st == ChunkStatus::Error)
            break;
        p += used;
        left -= used;
        if (st != ChunkStatus::Message)
            continue;
        // The client's own dispatch, as for a Publish response in flight.
        {
            UA_Client* c = MakeClient();
            c->m_publishIds.Push(msg.requestId);
            CMessage copy;
            copy.kind = msg.kind;
            copy.requestId = msg.requestId;
            copy.aborted = msg.aborted;
            copy.body.Append(msg.body.Data(), msg.body.Size());
            c->HandleMessage(copy);
            c->m_state = UA_CLIENTSTATE_DISCONNECTED;
            UA_Client_delete(c);
        }
        // Decode the body as every kind of response it may claim to be.
        CReader r(msg.body.Data(), msg.body.Size());
        UA_UInt32 type = 0;
        UA_ResponseHeader h;
        if (!r.NumericNodeId(&type) || !ReadResponseHeader(r, &h))
            continue;
        size_t at = r.Pos();
        {
            CReader c(msg.body.Data() + at, msg.body.Size() - at);
            TokenChoice t;
            ChooseTokenPolicy(c, "opc.tcp://x", true, &t);
            TokenChoiceClear(&t);
        }
        {
            CReader c(msg.body.Data() + at, msg.body.Size() - at);
            UA_DataValue dv;
            if (c.DataValue(&dv))
                UA_DataValue_clear(&dv);
        }
        {
            CReader c(msg.body.Data() + at, msg.body.Size() - at);
            UA_Variant v;
            if (c.Variant(&v))
                UA_Variant_clear(&v);
            UA_DiagnosticInfo d;
            if (c.DiagnosticInfo(&d))
                UA_clear(&d, &UA_TYPES[UA_TYPES_DIAGNOSTICINFO]);
            UA_ExpandedNodeId e;
            if (c.ExpandedNodeId(&e))
                UA_clear(&e, &UA_TYPES[UA_TYPES_EXPANDEDNODEID]);
        }
    }
    return 0;
}
