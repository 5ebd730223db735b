// The client against an in-process fake server: exact byte streams that
// node-opcua cannot be made to send.
#include "fake_server.h"
#include "publishwriter.h"
#include "recorder.h"
#include "ua_client_internal.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

using namespace ua;

namespace
{

// Runs the client on the test's thread until pred holds. pred is tested before the clock, so a
// condition that is already true passes without running the client. The result of runAsync is
// ignored, which lets tests wait for a disconnection; a pred that stays false makes this a plain
// run of ms milliseconds.
bool RunUntil(UA_Client* c, const std::function<bool()>& pred, int ms)
{
    UA_Int64 until = NowMs() + ms;
    while (!pred())
    {
        if (NowMs() >= until)
            return false;
        UA_Client_runAsync(c, 10);
    }
    return true;
}

// A DataChangeNotification with one Int32 value per client handle.
void WritePublishResponse(CWriter& w, UA_UInt32 seq, const std::vector<std::pair<UA_UInt32, UA_Int32>>& values)
{
    CFakeServer::ResponseHeader(w);
    WriteDataChangeResponse(w, 1, seq, (UA_Int32)values.size(), [&](CWriter& item, UA_Int32 i) {
        item.U32(values[i].first);
        UA_DataValue dv;
        UA_DataValue_init(&dv);
        UA_Int32 x = values[i].second;
        // The variant only points at x, so the item has to be written before x goes out of scope,
        // and there is nothing to free.
        UA_Variant_setScalar(&dv.value, &x, &UA_TYPES[UA_TYPES_INT32]);
        dv.hasValue = dv.hasSourceTimestamp = dv.hasServerTimestamp = true;
        // Both time stamps are derived from the value, so 7 comes with 1007 and 2007. A mix-up
        // between items would show.
        dv.sourceTimestamp = 1000 + x;
        dv.serverTimestamp = 2000 + x;
        item.DataValue(dv);
    });
}

// Each test gets its own server, recorder and client. TearDown deletes the client while the
// recorder its callbacks write to, and the server, still exist.
class Fake : public ::testing::Test
{
  protected:
    CFakeServer m_server;
    CRecorder m_rec;
    UA_Client* m_client = nullptr;
    UA_UInt32 m_subId = 0;

    void TearDown() override
    {
        UA_Client_delete(m_client);
    }

    void Connect(UA_UInt32 timeout = 2000)
    {
        UA_ClientConfig cfg = m_rec.Config();
        cfg.timeout = timeout;
        // Two Publish requests are kept at the server. Tests count on this number when they wait
        // for the second or the third one.
        cfg.outStandingPublishRequests = 2;
        m_client = UA_Client_new(cfg);
        ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(m_client, m_server.Url().c_str()));
    }
    // One subscription and n items on it (client handles 1..n).
    void Subscribe(int items)
    {
        UA_CreateSubscriptionResponse r = UA_Client_Subscriptions_create(
            m_client, UA_CreateSubscriptionRequest_default(), nullptr, nullptr, CRecorder::OnDeleted);
        ASSERT_EQ(UA_STATUSCODE_GOOD, r.responseHeader.serviceResult);
        m_subId = r.subscriptionId;
        for (int i = 0; i < items; i++)
        {
            // One call per item, so the default answers give them the ids 100, 101 and so on, in
            // the order of the client handles.
            UA_MonitoredItemCreateResult res = UA_Client_MonitoredItems_createDataChange(
                m_client, m_subId, UA_TIMESTAMPSTORETURN_BOTH,
                UA_MonitoredItemCreateRequest_default(UA_NODEID_NUMERIC(1, 5000 + i)), nullptr, CRecorder::OnChange,
                nullptr);
            ASSERT_EQ(UA_STATUSCODE_GOOD, res.statusCode);
            // The id can be noted only once the call has returned, as in a real caller.
            m_rec.known[res.monitoredItemId] = "item";
        }
    }
    // Lets Publish requests reach the server.
    void WaitForPublishes(size_t n)
    {
        // The client must be run here, since it sends its Publish requests from runAsync.
        ASSERT_TRUE(RunUntil(
            m_client, [&] { return m_server.Count(ID_PUBLISH_REQ) >= n; }, 2000));
    }
};

// Sends 500 values in one response cut into small chunks, and checks that they arrive complete, in
// order and with their own time stamps, and that the response is then acknowledged.
TEST_F(Fake, ChunkedPublishResponseIsReassembledInOrder)
{
    Connect();
    Subscribe(500);
    std::vector<std::pair<UA_UInt32, UA_Int32>> values;
    for (UA_UInt32 h = 1; h <= 500; h++)
        values.push_back({h, (UA_Int32)h * 3});
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        // Just the first Publish is answered; later ones are held by the default. The count
        // already includes the request at hand.
        if (r.typeId != ID_PUBLISH_REQ || s.Count(ID_PUBLISH_REQ) != 1)
            return false;
        // about 9 KB in chunks of 1000 bytes
        s.SendResponse(
            r.requestId, ID_PUBLISH_RESP, [&](CWriter& w) { WritePublishResponse(w, 1, values); }, 1000);
        return true;
    });
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return m_rec.changes.size() >= 500; }, 3000));
    ASSERT_EQ(500u, m_rec.changes.size());
    // Index, client handle and item id run in step: for i = 4 the handle is 5, the value 15, the
    // id 104 and the source time 1015.
    for (size_t i = 0; i < 500; i++)
    {
        const auto& ch = m_rec.changes[i];
        EXPECT_EQ(values[i].second, ch.As<UA_Int32>());
        EXPECT_EQ(100 + i, ch.monId);
        EXPECT_EQ(1000 + values[i].second, ch.value.sourceTimestamp);
        EXPECT_EQ(2000 + values[i].second, ch.value.serverTimestamp);
    }
    // The next Publish request acknowledges sequence number 1 of subscription 1.
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return m_server.Count(ID_PUBLISH_REQ) >= 3; }, 2000));
    bool acked = false;
    for (const auto& r : m_server.Requests())
    {
        if (r.typeId != ID_PUBLISH_REQ)
            continue;
        CReader rd(r.body.data(), r.body.size());
        UA_NodeId auth;
        rd.NodeId(&auth);
        UA_NodeId_clear(&auth);
        // Time stamp, handle, diagnostics, a null audit string (just its length), timeout hint and
        // the empty additional header: 27 bytes. Next come the number of acknowledgements, the
        // subscription id and the sequence number, each expected to be 1.
        rd.Skip(8 + 4 + 4 + 4 + 4 + 3);
        if (rd.I32() == 1 && rd.U32() == 1 && rd.U32() == 1)
            acked = true;
    }
    EXPECT_TRUE(acked);
}

// A value can arrive in the same read as the response that creates its item. It must be kept back
// until the caller has learned the item's id, or the callback would meet an id nobody knows.
TEST_F(Fake, PublishRightBehindCreateMonitoredItemsWaitsForTheCaller)
{
    Connect();
    Subscribe(0);
    // The handler below answers a held Publish, so at least one must have reached the server
    // first.
    WaitForPublishes(1);
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        if (r.typeId != ID_CREATEMONITOREDITEMS_REQ)
            return false;
        // One write carrying the item's response and, right behind it, its first value.
        std::vector<UA_Byte> both = s.Encode(r.requestId, ID_CREATEMONITOREDITEMS_RESP, [](CWriter& w) {
            CFakeServer::ResponseHeader(w);
            w.I32(1);
            w.U32(UA_STATUSCODE_GOOD);
            w.U32(4242);
            w.F64(250);
            w.U32(1);
            w.EmptyExtensionObject();
            w.I32(-1);
        });
        // The list is filled and read on the server thread, so it needs no lock. The value goes to
        // client handle 1, the first item of this client, as Subscribe(0) made none.
        std::vector<UA_Byte> pub = s.Encode(s.m_heldPublishes.at(0), ID_PUBLISH_RESP, [](CWriter& w) {
            WritePublishResponse(w, 1, {{1, 7}});
        });
        both.insert(both.end(), pub.begin(), pub.end());
        s.SendRaw(both);
        return true;
    });
    UA_MonitoredItemCreateResult res = UA_Client_MonitoredItems_createDataChange(
        m_client, m_subId, UA_TIMESTAMPSTORETURN_BOTH, UA_MonitoredItemCreateRequest_default(UA_NODEID_NUMERIC(1, 1)),
        nullptr, CRecorder::OnChange, nullptr);
    ASSERT_EQ(UA_STATUSCODE_GOOD, res.statusCode);
    EXPECT_EQ(4242u, res.monitoredItemId);
    EXPECT_TRUE(m_rec.changes.empty()); // not dispatched inside the call
    m_rec.known[res.monitoredItemId] = "item";
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return !m_rec.changes.empty(); }, 2000));
    EXPECT_EQ(7, m_rec.changes[0].As<UA_Int32>());
    EXPECT_EQ(0u, m_rec.unknownAtDelivery);
}

// TCP may cut a message anywhere. The values differ from those of the default answer, so a pass
// shows that this response was the one read.
TEST_F(Fake, ResponseSplitAcrossReadsIsJoined)
{
    Connect();
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        if (r.typeId != ID_CREATESUBSCRIPTION_REQ)
            return false;
        std::vector<UA_Byte> all = s.Encode(r.requestId, ID_CREATESUBSCRIPTION_RESP, [](CWriter& w) {
            CFakeServer::ResponseHeader(w);
            w.U32(9);
            w.F64(100);
            w.U32(30);
            w.U32(3);
        });
        // the header alone, then the rest in two pieces
        s.SendRaw(std::vector<UA_Byte>(all.begin(), all.begin() + 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the client must see separate reads
        s.SendRaw(std::vector<UA_Byte>(all.begin() + 5, all.begin() + 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s.SendRaw(std::vector<UA_Byte>(all.begin() + 30, all.end()));
        return true;
    });
    UA_CreateSubscriptionResponse r =
        UA_Client_Subscriptions_create(m_client, UA_CreateSubscriptionRequest_default(), nullptr, nullptr, nullptr);
    EXPECT_EQ(UA_STATUSCODE_GOOD, r.responseHeader.serviceResult);
    EXPECT_EQ(9u, r.subscriptionId);
    EXPECT_EQ(100.0, r.revisedPublishingInterval);
    EXPECT_EQ(30u, r.revisedLifetimeCount);
    EXPECT_EQ(3u, r.revisedMaxKeepAliveCount);
}

// The server refuses the Hello with an ERR message. Connect must return the code it carries, and
// no state change may be reported.
TEST_F(Fake, ErrMessageFailsTheConnectCleanly)
{
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        if (r.kind != 'H')
            return false;
        CBuffer b;
        CWriter w(b);
        // Built by hand, since Encode would add a channel id and sequence fields that an ERR
        // message does not have.
        WriteChunkHeader(w, "ERR", 'F');
        w.U32(UA_STATUSCODE_BADTCPENDPOINTURLINVALID);
        w.CStr("no such endpoint");
        w.PatchU32(4, (UA_UInt32)b.Size());
        s.SendRaw(std::vector<UA_Byte>(b.Data(), b.Data() + b.Size()));
        return true;
    });
    // Not through Connect(), which expects success.
    m_client = UA_Client_new(m_rec.Config());
    EXPECT_EQ(UA_STATUSCODE_BADTCPENDPOINTURLINVALID, UA_Client_connect(m_client, m_server.Url().c_str()));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(m_client));
    EXPECT_FALSE(ua_client_isconnected(m_client));
    EXPECT_TRUE(m_rec.states.empty()); // never got as far as CONNECTED
}

// The same kind of response has two outcomes. A fault about the service alone leaves the session
// up, while one saying that the session is invalid must end it.
TEST_F(Fake, ServiceFaultsAndSessionLoss)
{
    Connect();
    // Atomic, because the test changes it while the server thread may read it.
    std::atomic<UA_StatusCode> fault{UA_STATUSCODE_BADUSERACCESSDENIED};
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        if (r.typeId != ID_WRITE_REQ)
            return false;
        // A ServiceFault consists of nothing but a response header with the bad code.
        s.SendResponse(r.requestId, ID_SERVICEFAULT, [&](CWriter& w) { CFakeServer::ResponseHeader(w, fault.load()); });
        return true;
    });
    UA_Int32 v = 1;
    UA_Variant var;
    UA_Variant_setScalar(&var, &v, &UA_TYPES[UA_TYPES_INT32]);
    EXPECT_EQ(UA_STATUSCODE_BADUSERACCESSDENIED,
              UA_Client_writeValueAttribute(m_client, UA_NODEID_NUMERIC(1, 1), &var));
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(m_client)); // a service error is not a disconnection

    fault = UA_STATUSCODE_BADSESSIONIDINVALID;
    EXPECT_EQ(UA_STATUSCODE_BADSESSIONIDINVALID,
              UA_Client_writeValueAttribute(m_client, UA_NODEID_NUMERIC(1, 1), &var));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(m_client));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, m_rec.states.back());
}

// Each stream breaks a different rule of the chunk header, and the client must drop the connection
// instead of waiting for more bytes.
TEST_F(Fake, OversizedOrMalformedStreamClosesTheConnection)
{
    struct Case
    {
        const char* what;
        std::vector<UA_Byte> bytes;
    };
    // Numbers are little-endian: ff ff ff 7f is 2147483647. The last case has a correct length of
    // 24 but names channel 9, while the server opened channel 1.
    const Case kCases[] = {
        {"length of 2 GB", {'M', 'S', 'G', 'F', 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}},
        {"unknown message type", {'X', 'X', 'X', 'F', 16, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"another channel", {'M', 'S', 'G', 'F', 24, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const auto& k : kCases)
    {
        // Cleared so that the last state checked below belongs to this round.
        m_rec.states.clear();
        // The client of the previous round; the last one is left to TearDown. The server stays and
        // accepts the new connection.
        UA_Client_delete(m_client);
        Connect();
        // By value: the server thread may still call it during the next case.
        m_server.OnRequest([bytes = k.bytes](CFakeServer& s, const FakeRequest& r) {
            if (r.typeId != ID_PUBLISH_REQ)
                return false;
            s.SendRaw(bytes);
            return true;
        });
        Subscribe(1);
        ASSERT_TRUE(RunUntil(
            m_client, [&] { return UA_Client_getState(m_client) == UA_CLIENTSTATE_DISCONNECTED; }, 3000))
            << k.what;
        EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, m_rec.states.back()) << k.what;
        // A client that has lost its connection must report so when run, not return as if it were
        // idle.
        EXPECT_NE(UA_STATUSCODE_GOOD, UA_Client_runAsync(m_client, 0)) << k.what;
        m_server.OnRequest(nullptr);
    }
}

// A lifetime of 400 ms puts the renewal at 300 ms. The server counts a second OPN request when it
// comes.
TEST_F(Fake, ChannelIsRenewedAtThreeQuartersOfTheRevisedLifetime)
{
    // Set before Connect, since the first OPN response already states it.
    m_server.m_revisedLifetime = 400;
    Connect();
    UA_Int64 start = NowMs();
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return m_server.Count(ID_OPENSECURECHANNEL_REQ) >= 2; }, 2000));
    UA_Int64 took = NowMs() - start;
    // The clock was started after Connect returned, when the lifetime was already running, so the
    // bound lies a little below 300.
    EXPECT_GE(took, 250); // not long before 300 ms
    // Requests after the renewal carry the new token.
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return UA_Client_getState(m_client) == UA_CLIENTSTATE_SESSION; }, 100));
    UA_Int32 v = 1;
    UA_Variant var;
    UA_Variant_setScalar(&var, &v, &UA_TYPES[UA_TYPES_INT32]);
    // The wait above ended when the server had recorded the request, which may be before its
    // answer reached the client.
    RunUntil(
        m_client, [&] { return false; }, 50); // takes in the OPN response
    EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_writeValueAttribute(m_client, UA_NODEID_NUMERIC(1, 1), &var));
    std::vector<FakeRequest> reqs = m_server.Requests();
    ASSERT_EQ(ID_WRITE_REQ, reqs.back().typeId);
    // The default answer raises the token from 1 to 2. A higher number is fine, as another renewal
    // may have followed.
    EXPECT_GE(reqs.back().tokenId, 2u);
    // Renewal request: requestType Renew (1).
    for (const auto& r : reqs)
        if (r.typeId == ID_OPENSECURECHANNEL_REQ && r.requestId > 1)
        {
            CReader rd(r.body.data(), r.body.size());
            UA_NodeId auth;
            rd.NodeId(&auth);
            UA_NodeId_clear(&auth);
            rd.Skip(8 + 4 + 4 + 4 + 4 + 3);
            // The client's protocol version, which stands before the request type.
            rd.U32();
            EXPECT_EQ(1u, rd.U32());
            break;
        }
}

TEST_F(Fake, SilentSubscriptionIsReportedInactive)
{
    // The timeout is part of the limit: 50 ms x 2 + 200 ms gives 300 ms of silence, well within
    // the 2000 ms waited below.
    Connect(200);
    Subscribe(1); // revised: 50 ms publishing, keep-alive 2
    // Publish requests are held: nothing comes back.
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return !m_rec.inactive.empty(); }, 2000));
    EXPECT_EQ(m_subId, m_rec.inactive[0]);
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(m_client)); // the host decides what to do
}

// Time in which the client had no Publish request at the server must not count as silence.
TEST_F(Fake, SilenceIsCountedFromTheFirstPublishRequest)
{
    Connect(200);
    Subscribe(1); // inactive after 50 ms x 2 + 200 ms of silence
    // the owner is busy (creating items, say) well past that before it
    // first runs the client: the server had nothing to answer meanwhile
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Half the limit, counted from the first Publish request: too early for a report.
    RunUntil(
        m_client, [] { return false; }, 150);
    EXPECT_TRUE(m_rec.inactive.empty());
    // requests held from now on are silence
    EXPECT_TRUE(RunUntil(
        m_client, [&] { return !m_rec.inactive.empty(); }, 2000));
}

// The server ends a subscription by a StatusChangeNotification. The host must be told through the
// delete callback, and the session must stay up.
TEST_F(Fake, BadStatusChangeEndsTheSubscription)
{
    Connect();
    m_server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        if (r.typeId != ID_PUBLISH_REQ || s.Count(ID_PUBLISH_REQ) != 1)
            return false;
        s.SendResponse(r.requestId, ID_PUBLISH_RESP, [](CWriter& w) {
            CFakeServer::ResponseHeader(w);
            // Subscription id, no available sequence numbers, no more notifications, sequence
            // number 1, publish time, then an array of one notification.
            w.U32(1);
            w.I32(0);
            w.Bool(false);
            w.U32(1);
            w.I64(0);
            w.I32(1);
            w.NumericNodeId(ID_STATUSCHANGENOTIFICATION);
            w.U8(1);
            // The length of the notification's body: 4 bytes of status and 1 byte of empty
            // diagnostics.
            w.I32(5);
            w.U32(0x80270000u); // BadSubscriptionIdInvalid... any Bad status
            w.U8(0);
            w.I32(-1);
            w.I32(-1);
        });
        return true;
    });
    Subscribe(1);
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return !m_rec.deleted.empty(); }, 2000));
    EXPECT_EQ(m_subId, m_rec.deleted[0]);
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(m_client));
}

// A fault to a Publish request must not simply be followed by the next request, or client and
// server would go round without end.
TEST_F(Fake, NoSubscriptionFaultEndsTheSubscriptionsAndThePublishLoop)
{
    Connect();
    // Unlike in the other tests, each Publish is answered, so a loop would show as a steadily
    // growing count.
    m_server.OnRequest([](CFakeServer& s, const FakeRequest& r) {
        if (r.typeId != ID_PUBLISH_REQ)
            return false;
        s.SendResponse(r.requestId, ID_SERVICEFAULT,
                       [](CWriter& w) { CFakeServer::ResponseHeader(w, UA_STATUSCODE_BADNOSUBSCRIPTION); });
        return true;
    });
    Subscribe(1);
    ASSERT_TRUE(RunUntil(
        m_client, [&] { return !m_rec.deleted.empty(); }, 2000));
    EXPECT_EQ(m_subId, m_rec.deleted[0]);
    // Requests already in flight when the first fault came may still reach
    // the server; after that, a fault must not draw another one.
    RunUntil(
        m_client, [] { return false; }, 200);
    // By now the requests in flight have arrived. The count must stand still over the next 300 ms.
    size_t sent = m_server.Count(ID_PUBLISH_REQ);
    RunUntil(
        m_client, [] { return false; }, 300);
    EXPECT_EQ(sent, m_server.Count(ID_PUBLISH_REQ));
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(m_client));
}

// The client must respect the buffer size the server announced, and the chunks must join to the
// same bytes.
TEST_F(Fake, LargeRequestIsSentInChunksOfTheServersBuffer)
{
    // Set before Connect, as the ACK announces it once per connection.
    m_server.m_recvBuffer = 8192;
    Connect();
    std::vector<UA_Byte> blob(20000);
    for (size_t i = 0; i < blob.size(); i++)
        blob[i] = (UA_Byte)(i * 7);
    // Refers to the vector's memory without owning it, so blob must outlive the call and nothing
    // is cleared afterwards.
    UA_ByteString bs = {blob.size(), blob.data()};
    UA_Variant var;
    UA_Variant_setScalar(&var, &bs, &UA_TYPES[UA_TYPES_BYTESTRING]);
    EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_writeValueAttribute(m_client, UA_NODEID_NUMERIC(1, 1), &var));
    FakeRequest w = m_server.Requests().back();
    ASSERT_EQ(ID_WRITE_REQ, w.typeId);
    // Two chunks carry less than 16384 bytes, too few for the blob of 20000; three have room for
    // up to 24576, headers included.
    EXPECT_EQ(3u, w.chunks);
    std::string body(w.body.begin(), w.body.end());
    // The blob must be found in one unbroken run, so a header left between two chunks or a lost
    // byte fails the test.
    EXPECT_NE(std::string::npos, body.find(std::string(blob.begin(), blob.end())));
}

TEST_F(Fake, IdleRunAsyncBlocksInsteadOfSpinning)
{
    Connect();
    Subscribe(1);
    // Both Publish requests must be out first. After that the client has nothing to send and the
    // server nothing to answer.
    WaitForPublishes(2);
    timespec a, b;
    // Counts the processor time of this thread alone, so the server's thread does not disturb the
    // result.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    UA_Int64 start = NowMs();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_runAsync(m_client, 60));
    UA_Int64 wall = NowMs() - start;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    double cpuMs = (double)(b.tv_sec - a.tv_sec) * 1e3 + (double)(b.tv_nsec - a.tv_nsec) / 1e6;
    // Five waits of 60 ms make 300, with some slack allowed. At 300 ms of wall time the processor
    // may have been used for less than 75.
    EXPECT_GE(wall, 250);         // it did wait
    EXPECT_LT(cpuMs, wall / 4.0); // in poll, not on the processor
}

// Deleting a connected client must take leave properly: the subscription's delete callback, the
// end of the session, then the end of the channel.
TEST_F(Fake, DeleteOnALiveConnectionClosesTheSession)
{
    Connect();
    Subscribe(1);
    UA_Client_delete(m_client);
    // Keeps TearDown from deleting the client a second time.
    m_client = nullptr;
    // Waits on the server's side, as there is no client left to run.
    EXPECT_TRUE(m_server.WaitForRequest(ID_CLOSESESSION_REQ, 1, 2000));
    EXPECT_EQ(std::vector<UA_UInt32>{1}, m_rec.deleted);
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, m_rec.states.back());
    // the channel is closed by a CLO message, the session's close by a MSG
    ASSERT_TRUE(m_server.WaitForRequest(ID_CLOSESECURECHANNEL_REQ, 1, 2000));
    for (const auto& r : m_server.Requests())
    {
        if (r.typeId == ID_CLOSESECURECHANNEL_REQ)
        {
            EXPECT_EQ('C', r.kind);
        }
        if (r.typeId == ID_CLOSESESSION_REQ)
        {
            EXPECT_EQ('M', r.kind);
        }
    }
}

// Compares three things for each set of limits: what was configured, what the Hello says and what
// the chunk reader applies. A peer that keeps to the stated limits must not be cut off.
TEST_F(Fake, HelloStatesTheLimitsTheReaderEnforces)
{
    struct Case
    {
        UA_UInt32 recv, maxMessage, maxChunks; // configured
        UA_UInt32 wantRecv, wantMessage;       // stated
    };
    // A buffer of 1000 is raised to 8192, and a message limit of 0 becomes 64 MiB, 67108864 bytes.
    // The chunk count is passed on unchanged, 0 included.
    const Case kCases[] = {
        {65535, 0, 0, 65535, 64u << 20}, // the defaults: our own 64 MiB cap is stated, not 0
        {16384, 1u << 20, 16, 16384, 1u << 20},
        {1000, 0, 0, 8192, 64u << 20}, // below the protocol's smallest buffer
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.recv);
        // A server for each case, so that the first recorded request is this client's Hello.
        CFakeServer server;
        UA_ClientConfig cfg = m_rec.Config();
        cfg.localConnectionConfig.recvBufferSize = c.recv;
        cfg.localConnectionConfig.maxMessageSize = c.maxMessage;
        cfg.localConnectionConfig.maxChunkCount = c.maxChunks;
        UA_Client* client = UA_Client_new(cfg);
        ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(client, server.Url().c_str()));
        std::vector<FakeRequest> reqs = server.Requests();
        ASSERT_FALSE(reqs.empty());
        ASSERT_EQ('H', reqs[0].kind);
        // A Hello body has no type id and no request header; it starts with the protocol version.
        CReader r(reqs[0].body.data(), reqs[0].body.size());
        r.U32(); // protocol version
        EXPECT_EQ(c.wantRecv, r.U32());
        r.U32(); // send buffer
        EXPECT_EQ(c.wantMessage, r.U32());
        EXPECT_EQ(c.maxChunks, r.U32());
        EXPECT_EQ(c.wantRecv, client->m_reader.m_limits.maxChunkSize);
        EXPECT_EQ(c.wantMessage, client->m_reader.m_limits.maxMessageSize);
        UA_Client_delete(client);
    }
}

// Sequence numbers must go up by one from chunk to chunk. If 5 is due, the cases send 6, 4 and
// 1005, and each must close the channel.
TEST_F(Fake, SequenceNumberThatDoesNotFollowClosesTheChannel)
{
    struct Case
    {
        const char* what;
        int shift; // added to the right sequence number
    };
    const Case kCases[] = {{"a chunk left out", 1}, {"a chunk repeated", -1}, {"far ahead", 1000}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CFakeServer server;
        CRecorder rec;
        UA_Client* client = UA_Client_new(rec.Config());
        ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(client, server.Url().c_str()));
        // Set after the connect, so the client has already taken in valid numbers to compare with.
        server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
            if (r.typeId != ID_WRITE_REQ)
                return false;
            std::vector<UA_Byte> bytes = s.Encode(r.requestId, ID_WRITE_RESP, [](CWriter& w) {
                CFakeServer::ResponseHeader(w);
                w.I32(1);
                w.U32(UA_STATUSCODE_GOOD);
                w.I32(-1);
            });
            // sequence number: after header, channel id and token id
            UA_UInt32 seq = 0;
            // Offset 16 is 8 bytes of header, 4 of channel id and 4 of token id. The number is
            // patched in the finished bytes, which leaves the rest of the response valid.
            memcpy(&seq, &bytes[16], 4);
            seq += c.shift;
            memcpy(&bytes[16], &seq, 4);
            s.SendRaw(bytes);
            return true;
        });
        UA_Int32 v = 1;
        UA_Variant var;
        UA_Variant_setScalar(&var, &v, &UA_TYPES[UA_TYPES_INT32]);
        // The waiting call itself returns the reason, not a timeout.
        EXPECT_EQ(UA_STATUSCODE_BADSEQUENCENUMBERINVALID,
                  UA_Client_writeValueAttribute(client, UA_NODEID_NUMERIC(1, 1), &var));
        EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(client));
        UA_Client_delete(client);
    }
}

// A host that creates many items in a row does not call runAsync meanwhile, so the synchronous
// calls have to look after the channel's lifetime too.
TEST_F(Fake, ChannelIsRenewedDuringALongRunOfSynchronousCalls)
{
    m_server.m_revisedLifetime = 400; // renewal due after 300 ms
    Connect();
    Subscribe(1);
    // each item takes the server 60 ms: 10 of them outlast the renewal point
    m_server.OnRequest([](CFakeServer&, const FakeRequest& r) {
        if (r.typeId == ID_CREATEMONITOREDITEMS_REQ)
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // Only delays the request; the default answer follows.
        return false;
    });
    for (int i = 0; i < 10; i++)
    {
        UA_MonitoredItemCreateResult res = UA_Client_MonitoredItems_createDataChange(
            m_client, m_subId, UA_TIMESTAMPSTORETURN_BOTH,
            UA_MonitoredItemCreateRequest_default(UA_NODEID_NUMERIC(1, 6000 + i)), nullptr, CRecorder::OnChange,
            nullptr);
        ASSERT_EQ(UA_STATUSCODE_GOOD, res.statusCode) << i;
    }
    // no runAsync in between: the calls themselves renewed the channel
    EXPECT_GE(m_server.Count(ID_OPENSECURECHANNEL_REQ), 2u);
    std::vector<FakeRequest> reqs = m_server.Requests();
    ASSERT_EQ(ID_CREATEMONITOREDITEMS_REQ, reqs.back().typeId);
    // Ten items take at least 600 ms, twice the time to the renewal, so the last one must carry
    // token 2 or later.
    EXPECT_GE(reqs.back().tokenId, 2u) << "the last items went with the new token";
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(m_client));
}

} // namespace
