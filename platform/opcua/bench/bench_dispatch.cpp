// Decode and dispatch of canned Publish responses (1,000 Int32 notifications
// each, in 8 KB chunks) through the client's receive path, without a socket.
#include "bench_clock.h"
#include "publishwriter.h"
#include "ua_client_internal.h"

#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

using namespace ua;

extern "C" unsigned long g_uaAllocations; // counted by the default hooks

namespace
{

// Bumped for each callback, so main can compare it with the number of notifications it put in.
unsigned long g_delivered = 0;
// Sum of the decoded values; main requires it to be non-zero, which shows that payloads were read
// and not just counted.
long long g_sum = 0;

// Every call counts as a delivery, but only an Int32 scalar is added to the sum, so a value
// decoded with another type leaves g_sum unchanged.
void OnChange(UA_Client*, UA_UInt32, void*, UA_UInt32, void*, UA_DataValue* v)
{
    g_delivered++;
    if (UA_Variant_hasScalarType(&v->value, &UA_TYPES[UA_TYPES_INT32]))
        g_sum += *(UA_Int32*)v->value.data;
}

// One Publish response, as a server would send it, split into chunks.
void AppendPublish(CBuffer& out, UA_UInt32 requestId, UA_UInt32 seq, int n, UA_UInt32& tcpSeq)
{
    // The whole body is encoded first, because its total size decides where the chunks are cut and
    // which one is final.
    CBuffer body;
    CWriter w(body);
    w.NumericNodeId(ID_PUBLISH_RESP);
    w.I64(UA_DateTime_now());
    // The response header's request handle; the same id goes into every chunk header below.
    w.U32(requestId);
    w.U32(0);
    w.U8(0);
    w.I32(-1);
    w.EmptyExtensionObject();
    WriteDataChangeResponse(w, 1, seq, n, [&](CWriter& item, UA_Int32 i) {
        item.U32((UA_UInt32)i + 1);
        UA_DataValue dv;
        UA_DataValue_init(&dv);
        // Values differ by message and item and are positive: seq 1, i 0 gives 7; seq 64, i 999
        // gives 1447.
        UA_Int32 x = (UA_Int32)(seq * 7 + (UA_UInt32)i);
        UA_Variant_setScalar(&dv.value, &x, &UA_TYPES[UA_TYPES_INT32]);
        dv.hasValue = dv.hasSourceTimestamp = dv.hasServerTimestamp = true;
        dv.sourceTimestamp = dv.serverTimestamp = UA_DateTime_now();
        item.DataValue(dv);
    });
    // Each chunk spends 24 bytes on headers: 8 for type, flag and size, then four 4-byte fields. A
    // 20,000-byte body becomes chunks carrying 8168, 8168 and 3664 bytes.
    const size_t room = 8192 - 24;
    for (size_t off = 0; off < body.Size(); off += room)
    {
        size_t len = body.Size() - off < room ? body.Size() - off : room;
        CWriter c(out);
        size_t at = out.Size();
        WriteChunkHeader(c, "MSG", off + len >= body.Size() ? 'F' : 'C');
        c.U32(1);
        c.U32(1);
        // Taken by reference, so numbering runs on across all the responses in the batch.
        c.U32(++tcpSeq);
        c.U32(requestId);
        c.Raw(body.Data() + off, len);
        // The size field sits 4 bytes into the chunk and counts the headers too, so it can be
        // filled in only once the payload is written.
        c.PatchU32(at + 4, (UA_UInt32)(out.Size() - at));
    }
}

} // namespace

int main()
{
    const int kItems = 1000;
    const int kMessages = 64; // canned responses in one batch
    const int kRounds = 200;

    UA_ClientConfig cfg = UA_ClientConfig_default;
    cfg.logger = nullptr;
    UA_Client* c = UA_Client_new(cfg);
    c->m_fd = open("/dev/null", O_RDONLY | O_CLOEXEC); // never read: the bytes are put in place
    c->m_state = UA_CLIENTSTATE_SESSION;
    c->m_channelId = 1;
    c->m_subscriptions.Push(Subscription{1, nullptr, nullptr, nullptr, 500.0, 10, NowMs()});
    for (int i = 0; i < kItems; i++)
        c->m_items.Push(MonitoredItem{1, 1000u + (UA_UInt32)i, nullptr, OnChange, nullptr, true});

    CBuffer stream;
    UA_UInt32 tcpSeq = 0;
    for (int m = 0; m < kMessages; m++)
        AppendPublish(stream, 10u + (UA_UInt32)m, (UA_UInt32)m + 1, kItems, tcpSeq);

    double wall = 0, cpu = 0;
    unsigned long allocs = 0;
    for (int round = 0; round < kRounds; round++)
    {
        // The same bytes again: to the reader a new connection, whose chunk
        // sequence numbers start over.
        c->m_reader.Reset();
        c->m_recv.Clear();
        c->m_recv.Append(stream.Data(), stream.Size());
        c->m_publishIds.Clear();
        c->m_acks.Clear();
        // Ids 10 to 73, the ones AppendPublish gave the canned responses. This and the stream copy
        // happen before the clocks start, so they are not timed.
        for (int m = 0; m < kMessages; m++)
            c->m_publishIds.Push(10u + (UA_UInt32)m);
        unsigned long a0 = g_uaAllocations;
        double t0 = Now(), c0 = Cpu();
        c->ProcessBuffered(nullptr);
        wall += Now() - t0;
        cpu += Cpu() - c0;
        allocs += g_uaAllocations - a0;
    }
    // 1,000 x 64 x 200 = 12,800,000 notifications expected.
    double n = (double)kItems * kMessages * kRounds;
    printf("bench_dispatch: %d responses x %d notifications x %d rounds, %zu bytes per batch\n", kMessages, kItems,
           kRounds, stream.Size());
    printf("  delivered %lu of %.0f\n", g_delivered, n);
    printf("  notifications per second: %.0f\n", n / wall);
    printf("  ns per notification: %.1f (cpu %.1f)\n", wall / n * 1e9, cpu / n * 1e9);
    printf("  allocations per notification: %.3f\n", (double)allocs / n);
    close(c->m_fd);
    c->m_fd = -1;
    c->m_state = UA_CLIENTSTATE_DISCONNECTED;
    c->m_subscriptions.Clear();
    UA_Client_delete(c);
    // Succeeds only if every expected notification arrived, so a fast run that drops data fails.
    return g_delivered == (unsigned long)n && g_sum != 0 ? 0 : 1;
}
