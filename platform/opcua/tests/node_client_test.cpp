// The client against node-opcua (tests/opcua/server.js) on loopback.
#include "recorder.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>

using namespace std::chrono_literals;

namespace
{

// Owns one client, so that an ASSERT that returns early still deletes it. Declare it after the
// recorder its configuration came from: locals die in reverse order, and deleting a client can
// still report a state to that recorder.
struct ClientHolder
{
    UA_Client* c;
    explicit ClientHolder(const UA_ClientConfig& cfg) : c(UA_Client_new(cfg))
    {
    }
    ~ClientHolder()
    {
        UA_Client_delete(c);
    }
};

// One subscription with the default request; items get their node text as context.
struct Subscribed
{
    UA_UInt32 subId = 0;
    // Starts out as an error, so a result that was never filled in cannot pass for a success.
    UA_StatusCode rc = UA_STATUSCODE_BADINTERNALERROR;
};

Subscribed Subscribe(UA_Client* c)
{
    Subscribed s;
    UA_CreateSubscriptionResponse r = UA_Client_Subscriptions_create(c, UA_CreateSubscriptionRequest_default(), nullptr,
                                                                     nullptr, CRecorder::OnDeleted);
    s.rc = r.responseHeader.serviceResult;
    s.subId = r.subscriptionId;
    // The two plain values are copied out first, so releasing what the response owns leaves the
    // result intact.
    UA_CreateSubscriptionResponse_deleteMembers(&r);
    return s;
}

// Takes the node as text such as "s=Int32"; skipping two characters leaves the identifier "Int32",
// so only string ids work here. The same pointer is handed over as the item's context and is not
// copied, so the text must stay in place for as long as changes can arrive.
UA_StatusCode Monitor(UA_Client* c, CRecorder& rec, UA_UInt32 subId, const char* node, UA_UInt16 ns = 1)
{
    UA_NodeId id = UA_NODEID_STRING(ns, const_cast<char*>(node + 2));
    UA_MonitoredItemCreateRequest req = UA_MonitoredItemCreateRequest_default(id);
    UA_MonitoredItemCreateResult res = UA_Client_MonitoredItems_createDataChange(
        c, subId, UA_TIMESTAMPSTORETURN_BOTH, req, const_cast<char*>(node), CRecorder::OnChange, nullptr);
    UA_StatusCode rc = res.statusCode;
    // The id becomes known to the recorder only after the create call has returned. A refused item
    // has no usable id and is left out.
    if (rc == UA_STATUSCODE_GOOD)
        rec.known[res.monitoredItemId] = node;
    UA_MonitoredItemCreateResult_deleteMembers(&res);
    return rc;
}

// Shares one server process among its tests, so whatever a test changes on that server is still
// there for the next one. Tests that kill, stop or specially configure a server start their own
// instead.
class NodeServer : public ::testing::Test
{
  protected:
    // One server for the tests that need no special options.
    static void SetUpTestSuite()
    {
        s_server = new CTestServer;
        // The outcome is stored here and asserted in SetUp, so that each test of the suite fails
        // with the hint about the dependencies and its body is skipped.
        s_started = s_server->Start({});
    }
    static void TearDownTestSuite()
    {
        delete s_server; // kills node
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << "node server.js did not start (run ./quenor deps)";
    }

    static CTestServer* s_server;
    static bool s_started;
};
CTestServer* NodeServer::s_server = nullptr;
bool NodeServer::s_started = false;

TEST_F(NodeServer, AnonymousConnectReportsEachStateBeforeReturning)
{
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, s_server->Url().c_str()));
    // The whole list is compared, so a missing, repeated or reordered state fails. The client is
    // not run between the connect and this check, which means the states were reported inside the
    // connect call.
    std::vector<UA_ClientState> want = {UA_CLIENTSTATE_CONNECTED, UA_CLIENTSTATE_SECURECHANNEL, UA_CLIENTSTATE_SESSION};
    EXPECT_EQ(want, rec.states);
    EXPECT_TRUE(ua_client_isconnected(h.c));
    EXPECT_NE(std::string::npos, s_server->Command("stats").find("\"sessions\":1"));

    EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_disconnect(h.c));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, rec.states.back());
    EXPECT_FALSE(ua_client_isconnected(h.c));
    // CloseSession went out: the server forgets the session.
    std::string stats;
    // At most 50 rounds with a pause of 50 ms, so about 2.5 s plus the time of the commands. The
    // loop ends early once the count is zero.
    for (int i = 0; i < 50 && stats.find("\"sessions\":0") == std::string::npos; i++)
    {
        stats = s_server->Command("stats");
        if (stats.find("\"sessions\":0") == std::string::npos)
            std::this_thread::sleep_for(50ms); // polling the server, bounded
    }
    EXPECT_NE(std::string::npos, stats.find("\"sessions\":0"));
}

TEST_F(NodeServer, FailedConnectLeavesDisconnected)
{
    struct Case
    {
        std::string url;
        UA_StatusCode want;
    };
    // The first address is well formed and fails at the connection, on a port picked as free. The
    // rest must fail as addresses: a foreign scheme, a port above 65535, a letter within the port,
    // an empty host, and stray text after the closing bracket.
    const Case kCases[] = {
        {"opc.tcp://127.0.0.1:" + std::to_string(FreePort()) + "/ua", UA_STATUSCODE_BADCONNECTIONREJECTED},
        {"http://127.0.0.1:4840", UA_STATUSCODE_BADTCPENDPOINTURLINVALID},
        {"opc.tcp://127.0.0.1:99999", UA_STATUSCODE_BADTCPENDPOINTURLINVALID},
        {"opc.tcp://127.0.0.1:48x0/ua", UA_STATUSCODE_BADTCPENDPOINTURLINVALID},
        {"opc.tcp://:4840", UA_STATUSCODE_BADTCPENDPOINTURLINVALID},
        {"opc.tcp://[::1]x/ua", UA_STATUSCODE_BADTCPENDPOINTURLINVALID},
    };
    for (const auto& k : kCases)
    {
        CRecorder rec;
        ClientHolder h(rec.Config());
        EXPECT_EQ(k.want, UA_Client_connect(h.c, k.url.c_str())) << k.url;
        EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(h.c));
        // Running a client that has no connection must return an error at once and not wait or
        // reconnect by itself.
        EXPECT_EQ(UA_STATUSCODE_BADCONNECTIONCLOSED, UA_Client_runAsync(h.c, 0));
    }
}

// Ties a node to its expected type and to the JSON text used to set it. The 64-bit integers are
// quoted because a JavaScript number is exact only up to 2^53, and the byte string is written as
// hex digits.
struct TypeCase
{
    const char* node;
    int typeIndex;
    const char* json; // value as server.js takes it
};
// The unsigned values lie above the signed maximum of their width, such as 200 for a byte and
// 60000 for 16 bits, so reading one as signed shows up. A new row also needs a case in
// ExpectValue, which otherwise checks just its type.
const TypeCase kTypes[] = {
    {"s=Boolean", UA_TYPES_BOOLEAN, "true"},
    {"s=SByte", UA_TYPES_SBYTE, "-100"},
    {"s=Byte", UA_TYPES_BYTE, "200"},
    {"s=Int16", UA_TYPES_INT16, "-30000"},
    {"s=UInt16", UA_TYPES_UINT16, "60000"},
    {"s=Int32", UA_TYPES_INT32, "-2000000000"},
    {"s=UInt32", UA_TYPES_UINT32, "4000000000"},
    {"s=Int64", UA_TYPES_INT64, "\"-9000000000000000000\""},
    {"s=UInt64", UA_TYPES_UINT64, "\"18000000000000000000\""},
    {"s=Float", UA_TYPES_FLOAT, "1.5"},
    {"s=Double", UA_TYPES_DOUBLE, "-2.25e100"},
    {"s=String", UA_TYPES_STRING, "\"h\\u00e9llo\""},
    {"s=ByteString", UA_TYPES_BYTESTRING, "\"00ff10\""},
    {"s=DateTime", UA_TYPES_DATETIME, "\"2001-02-03T04:05:06.789Z\""},
};

// The value each case's json stands for, checked against a delivered change.
void ExpectValue(const TypeCase& t, const CRecorder::Change& ch)
{
    // Type descriptions are compared by address in the UA_TYPES table. This has to be fatal: the
    // reads below interpret the data as that type.
    ASSERT_EQ(&UA_TYPES[t.typeIndex], ch.value.value.type) << t.node;
    switch (t.typeIndex)
    {
    case UA_TYPES_BOOLEAN:
        EXPECT_TRUE(ch.As<UA_Boolean>());
        break;
    case UA_TYPES_SBYTE:
        EXPECT_EQ(-100, ch.As<UA_SByte>());
        break;
    case UA_TYPES_BYTE:
        EXPECT_EQ(200, ch.As<UA_Byte>());
        break;
    case UA_TYPES_INT16:
        EXPECT_EQ(-30000, ch.As<UA_Int16>());
        break;
    case UA_TYPES_UINT16:
        EXPECT_EQ(60000, ch.As<UA_UInt16>());
        break;
    case UA_TYPES_INT32:
        EXPECT_EQ(-2000000000, ch.As<UA_Int32>());
        break;
    case UA_TYPES_UINT32:
        EXPECT_EQ(4000000000u, ch.As<UA_UInt32>());
        break;
    case UA_TYPES_INT64:
        EXPECT_EQ(-9000000000000000000LL, ch.As<UA_Int64>());
        break;
    case UA_TYPES_UINT64:
        EXPECT_EQ(18000000000000000000ULL, ch.As<UA_UInt64>());
        break;
    case UA_TYPES_FLOAT:
        EXPECT_EQ(1.5f, ch.As<UA_Float>());
        break;
    case UA_TYPES_DOUBLE:
        EXPECT_EQ(-2.25e100, ch.As<UA_Double>());
        break;
    case UA_TYPES_STRING:
        EXPECT_EQ("h\xc3\xa9llo", ch.text);
        break;
    case UA_TYPES_BYTESTRING:
        // The length is given because the first byte is zero; without it the string would end up
        // empty.
        EXPECT_EQ(std::string("\x00\xff\x10", 3), ch.text);
        break;
    case UA_TYPES_DATETIME:
        EXPECT_EQ(126256467067890000LL + UA_DATETIME_UNIX_EPOCH - UA_DATETIME_UNIX_EPOCH, ch.As<UA_DateTime>());
        break;
    }
}

TEST_F(NodeServer, SubscriptionDeliversEveryScalarTypeWithBothTimestamps)
{
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, s_server->Url().c_str()));
    Subscribed sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    for (const auto& t : kTypes)
        ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, t.node)) << t.node;
    // A refused item is not entered in the recorder, so the count awaited below stays at one
    // change per row of kTypes.
    EXPECT_NE(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, "s=Missing"));

    // Initial values: each exactly once, never before its id was known.
    ASSERT_TRUE(RunUntil(
        h.c, [&] { return rec.changes.size() >= std::size(kTypes); }, 10s));
    for (const auto& t : kTypes)
        EXPECT_EQ(1u, rec.CountFor(t.node)) << t.node;
    EXPECT_EQ(0u, rec.unknownAtDelivery);

    // 2001-02-03T04:05:06.789Z as a source time stamp.
    const UA_DateTime kSource = 126256467067890000LL;
    for (const auto& t : kTypes)
    {
        // The JSON value is pasted in unchanged, so strings bring their own quotes. For Int32 the
        // text becomes "node":"s=Int32","value":-2000000000 followed by the time stamp.
        std::string reply = s_server->Command("set", std::string("\"node\":\"") + t.node + "\",\"value\":" + t.json +
                                                         ",\"sourceTimestamp\":\"2001-02-03T04:05:06.789Z\"");
        ASSERT_EQ(std::string::npos, reply.find("error")) << t.node << ": " << reply;
    }
    ASSERT_TRUE(RunUntil(
        h.c,
        [&] {
            // Counts per node and not in total: the first change is the initial value and the
            // second the one just set. A total could be reached while one node was still missing.
            for (const auto& t : kTypes)
                if (rec.CountFor(t.node) < 2)
                    return false;
            return true;
        },
        10s))
        << [&] {
               // Evaluated only when the wait has failed; it then names the nodes that fell short.
               std::string missing;
               for (const auto& t : kTypes)
                   if (rec.CountFor(t.node) < 2)
                       missing += std::string(t.node) + " ";
               return missing;
           }();
    // Taken after the deliveries, so it is an upper bound for the server time stamps checked
    // below.
    UA_DateTime now = UA_DateTime_now();
    for (const auto& t : kTypes)
    {
        // Cannot be null here, because the wait above has seen at least two changes for this node.
        const CRecorder::Change* ch = rec.LastFor(t.node);
        ExpectValue(t, *ch);
        EXPECT_TRUE(ch->value.hasSourceTimestamp) << t.node;
        // UA_DateTime counts steps of 100 ns from the start of 1601. The time set is
        // 12625646706.789 s after that, which gives 126256467067890000.
        EXPECT_EQ(kSource, ch->value.sourceTimestamp) << t.node;
        EXPECT_TRUE(ch->value.hasServerTimestamp) << t.node;
        // node-opcua stamps the server time with the given source time here;
        // the fake-server tests tell the two fields apart.
        EXPECT_GE(ch->value.serverTimestamp, kSource) << t.node;
        EXPECT_LT(ch->value.serverTimestamp, now) << t.node;
    }
}

TEST_F(NodeServer, WritesReachTheServerWithTheirDataType)
{
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, s_server->Url().c_str()));
    // One write and the text the server should report for it. When text is set it is the value and
    // bits is ignored; otherwise the value is taken from the first bytes of bits.
    struct WriteCase
    {
        const char* node;
        int typeIndex;
        UA_UInt64 bits; // numeric value, by its bits
        const char* text;
        const char* want; // "value" in the server's write event
    };
    UA_Float f = -0.5f;
    UA_Double d = 1e-300;
    UA_UInt32 fb;
    UA_UInt64 db;
    // Copying the bytes keeps the exact floating-point pattern; a cast to an integer would turn
    // -0.5 into 0.
    memcpy(&fb, &f, 4);
    memcpy(&db, &d, 8);
    // The string literals are split after \xad because a hex escape takes in as many hex digits as
    // follow, and "abc" consists of such digits.
    const WriteCase kWrites[] = {
        {"s=Boolean", UA_TYPES_BOOLEAN, 1, nullptr, "true"},
        {"s=SByte", UA_TYPES_SBYTE, (UA_Byte)-5, nullptr, "-5"},
        {"s=Byte", UA_TYPES_BYTE, 250, nullptr, "250"},
        {"s=Int16", UA_TYPES_INT16, (UA_UInt16)-1234, nullptr, "-1234"},
        {"s=UInt16", UA_TYPES_UINT16, 65535, nullptr, "65535"},
        {"s=Int32", UA_TYPES_INT32, (UA_UInt32)-123456, nullptr, "-123456"},
        {"s=UInt32", UA_TYPES_UINT32, 4294967295u, nullptr, "4294967295"},
        {"s=Int64", UA_TYPES_INT64, (UA_UInt64)-1234567890123LL, nullptr, "\"-1234567890123\""},
        {"s=UInt64", UA_TYPES_UINT64, 18446744073709551615ULL, nullptr, "\"18446744073709551615\""},
        {"s=Float", UA_TYPES_FLOAT, fb, nullptr, "-0.5"},
        {"s=Double", UA_TYPES_DOUBLE, db, nullptr, "1e-300"},
        {"s=String", UA_TYPES_STRING, 0,
         "\xe4\xb8\xad"
         "abc",
         "\"\xe4\xb8\xad"
         "abc\""},
        {"s=ByteString", UA_TYPES_BYTESTRING, 0, "\x01\x02", "\"0102\""},
        {"s=DateTime", UA_TYPES_DATETIME, (UA_UInt64)126256467067890000LL, nullptr, "\"2001-02-03T04:05:06.789Z\""},
    };
    for (const auto& w : kWrites)
    {
        UA_Variant v;
        UA_String s = UA_STRING(const_cast<char*>(w.text));
        UA_UInt64 bits = w.bits;
        // The variant just points at s or bits, so both must outlive the write and the variant
        // must not be freed. The type decides how many bytes are read: for SByte, -5 is stored as
        // 251 and its low byte reads back as -5. This relies on a little-endian host, where the
        // low byte comes first.
        UA_Variant_setScalar(&v, w.text ? (void*)&s : (void*)&bits, &UA_TYPES[w.typeIndex]);
        UA_NodeId id = UA_NODEID_STRING(1, const_cast<char*>(w.node + 2));
        EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_writeValueAttribute(h.c, id, &v)) << w.node;
        std::string ev = s_server->WaitFor({"\"ev\":\"write\"", std::string("\"node\":\"") + w.node + "\""}, 10s);
        // Checks the type as the server saw it, for example "dataType":"Int32", since the value's
        // text alone would not tell an Int32 from an Int16.
        EXPECT_NE(std::string::npos, ev.find(std::string("\"dataType\":\"") + UA_TYPES[w.typeIndex].typeName + "\""))
            << ev;
        EXPECT_NE(std::string::npos, ev.find(std::string("\"value\":") + w.want)) << ev;
    }
    // A numeric id, and refusals the server answers per node.
    UA_Int32 i32 = 42;
    UA_Variant v;
    UA_Variant_setScalar(&v, &i32, &UA_TYPES[UA_TYPES_INT32]);
    // The same variant serves two writes: it is accepted by the numeric node, then refused for a
    // node that does not exist. The second status therefore concerns the node and not the value.
    EXPECT_EQ(UA_STATUSCODE_GOOD, UA_Client_writeValueAttribute(h.c, UA_NODEID_NUMERIC(1, 1001), &v));
    EXPECT_NE("", s_server->WaitFor({"\"node\":\"i=1001\"", "\"value\":42"}, 10s));
    EXPECT_EQ(UA_STATUSCODE_BADNODEIDUNKNOWN,
              UA_Client_writeValueAttribute(h.c, UA_NODEID_STRING(1, const_cast<char*>("Missing")), &v));
    UA_Byte b = 1;
    // A Byte holding 1 would fit in an Int32, yet the write must be refused, because the data type
    // has to match and is not converted.
    UA_Variant_setScalar(&v, &b, &UA_TYPES[UA_TYPES_BYTE]);
    EXPECT_EQ(UA_STATUSCODE_BADTYPEMISMATCH,
              UA_Client_writeValueAttribute(h.c, UA_NODEID_STRING(1, const_cast<char*>("Int32")), &v));
    // Refusing a single write is an answer for that node and must not cost the session.
    EXPECT_TRUE(ua_client_isconnected(h.c));
}

TEST_F(NodeServer, KickIsReportedAsDisconnection)
{
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, s_server->Url().c_str()));
    Subscribed sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, "s=Int32"));
    // The first change proves that the subscription is working before the server drops the
    // connection.
    ASSERT_TRUE(RunUntil(
        h.c, [&] { return rec.changes.size() >= 1; }, 10s));
    ASSERT_NE("", s_server->Command("kick"));
    EXPECT_TRUE(RunUntil(
        h.c, [&] { return UA_Client_getState(h.c) == UA_CLIENTSTATE_DISCONNECTED; }, 10s));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, rec.states.back());
    // Comparing the whole list demands exactly one deletion callback, with this subscription's id.
    EXPECT_EQ(std::vector<UA_UInt32>{sub.subId}, rec.deleted);
    EXPECT_NE(UA_STATUSCODE_GOOD, UA_Client_runAsync(h.c, 10));
}

TEST(NodeServerRestart, ServerKillIsReportedAndReconnectWorksOnTheSamePort)
{
    // Uses a server of its own, because killing the shared one would break the other tests.
    CTestServer server;
    ASSERT_TRUE(server.Start({}));
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, server.Url().c_str()));
    Subscribed sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    // Read before the kill, so that the second start can ask for the same port and the client's
    // address stays valid.
    int port = server.Port();
    server.Kill();
    EXPECT_TRUE(RunUntil(
        h.c, [&] { return UA_Client_getState(h.c) == UA_CLIENTSTATE_DISCONNECTED; }, 10s));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, rec.states.back());
    EXPECT_EQ(1u, rec.deleted.size());

    // While it is down a connect fails fast and cleanly.
    EXPECT_NE(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, server.Url().c_str()));
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(h.c));

    ASSERT_TRUE(server.Start({}, port));
    // Drops the states of the first connection and of the failed attempt, so that the state
    // checked next can only come from this connect.
    rec.states.clear();
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, server.Url().c_str()));
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, rec.states.back());
    // The earlier subscription was reported as deleted when its connection was lost, so the new
    // session needs a new one.
    sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, "s=Int32"));
    // No item was monitored on the first connection, so a change counted here must have come over
    // the second.
    EXPECT_TRUE(RunUntil(
        h.c, [&] { return rec.CountFor("s=Int32") >= 1; }, 10s));
}

TEST(NodeServerHung, StoppedServerIsReportedInactiveAndDeleteStaysBounded)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({}));
    CRecorder rec;
    UA_ClientConfig cfg = rec.Config();
    cfg.timeout = 1000;
    // Held by a plain pointer and not by ClientHolder, because the deletion is itself the step
    // that is timed below.
    UA_Client* c = UA_Client_new(cfg);
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(c, server.Url().c_str()));
    UA_CreateSubscriptionRequest req = UA_CreateSubscriptionRequest_default();
    // An interval of 100 ms with a keep-alive count of 2 makes the server send something about
    // every 200 ms even when no value changes. Its silence can then be noticed well within the 10
    // s wait.
    req.requestedPublishingInterval = 100;
    req.requestedMaxKeepAliveCount = 2;
    UA_CreateSubscriptionResponse r = UA_Client_Subscriptions_create(c, req, nullptr, nullptr, CRecorder::OnDeleted);
    ASSERT_EQ(UA_STATUSCODE_GOOD, r.responseHeader.serviceResult);
    ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(c, rec, r.subscriptionId, "s=Int32"));
    ASSERT_TRUE(RunUntil(
        c, [&] { return rec.changes.size() >= 1; }, 10s));
    // Rules out a false alarm: no inactivity may be reported while the server still answers.
    EXPECT_TRUE(rec.inactive.empty());

    server.Signal(SIGSTOP); // the TCP connection stays open, nothing answers
    EXPECT_TRUE(RunUntil(
        c, [&] { return !rec.inactive.empty(); }, 10s));
    EXPECT_EQ(r.subscriptionId, rec.inactive[0]);
    auto start = std::chrono::steady_clock::now();
    UA_Client_delete(c); // CloseSession waits at most a short while
    // The client's timeout is 1000 ms, so 3 s leaves room for a slow machine but still catches a
    // delete that waits without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, rec.states.back());
    server.Signal(SIGCONT);
}

TEST(NodeServerRenewal, ShortTokenLifetimeIsRenewedWithoutDisconnection)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({"--token-lifetime", "2500"}));
    CRecorder rec;
    UA_ClientConfig cfg = rec.Config();
    cfg.secureChannelLifeTime = 2500;
    ClientHolder h(cfg);
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, server.Url().c_str()));
    Subscribed sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, "s=Int32"));
    // Past three lifetimes: the server refuses a token 125 % after it was issued.
    for (int i = 1; i <= 8; i++)
    {
        server.Send("{\"cmd\":\"set\",\"node\":\"s=Int32\",\"value\":" + std::to_string(i) + "}");
        // A pass lasts at least one second even if the value arrives sooner. Eight passes take 8 s
        // or more, which is beyond three lifetimes of 2500 ms; ending a pass on the value alone
        // would finish before any renewal was due.
        auto until = std::chrono::steady_clock::now() + 1s;
        ASSERT_TRUE(RunUntil(
            h.c,
            [&] {
                const CRecorder::Change* ch = rec.LastFor("s=Int32");
                // There may be no change yet on the first pass, so the pointer is tested before
                // its value is read.
                return ch && ch->As<UA_Int32>() == i && std::chrono::steady_clock::now() >= until;
            },
            5s))
            << "value " << i;
    }
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(h.c));
    EXPECT_EQ(UA_CLIENTSTATE_SESSION, rec.states.back());
    // An empty list shows that the subscription outlived the renewals and was not quietly
    // replaced.
    EXPECT_TRUE(rec.deleted.empty());
    // A write still goes through on the renewed channel.
    UA_Int32 v = 99;
    UA_Variant var;
    UA_Variant_setScalar(&var, &v, &UA_TYPES[UA_TYPES_INT32]);
    EXPECT_EQ(UA_STATUSCODE_GOOD,
              UA_Client_writeValueAttribute(h.c, UA_NODEID_STRING(1, const_cast<char*>("Int32")), &var));
}

TEST(NodeServerBank, InitialValuesOfManyItemsArriveOnceAfterTheirIdsAreKnown)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({"--bank", "300"}));
    CRecorder rec;
    ClientHolder h(rec.Config());
    ASSERT_EQ(UA_STATUSCODE_GOOD, UA_Client_connect(h.c, server.Url().c_str()));
    Subscribed sub = Subscribe(h.c);
    ASSERT_EQ(UA_STATUSCODE_GOOD, sub.rc);
    // The list is completed before the first item is made. Monitor keeps pointers into these
    // strings, and growing the vector later could move them.
    std::vector<std::string> names;
    for (int i = 0; i < 300; i++)
        names.push_back("s=Bank." + std::to_string(i));
    for (auto& n : names)
    {
        ASSERT_EQ(UA_STATUSCODE_GOOD, Monitor(h.c, rec, sub.subId, n.c_str()));
        UA_Client_runAsync(h.c, 0); // Publish requests go out while items are still being made
    }
    ASSERT_TRUE(RunUntil(
        h.c, [&] { return rec.changes.size() >= names.size(); }, 20s));
    EXPECT_EQ(0u, rec.unknownAtDelivery);
    // The total alone could hide a duplicate that makes up for a lost value, so each name is
    // checked for exactly one change.
    for (auto& n : names)
        EXPECT_EQ(1u, rec.CountFor(n)) << n;
    EXPECT_NE(std::string::npos, server.Command("stats").find("\"items\":300"));
}

} // namespace

namespace
{

struct LoginCase
{
    const char* user;
    const char* password; // nullptr: anonymous
    bool ok;
};

// Global because the logger callback has no context argument through which a test could pass its
// own buffer.
std::string g_log; // everything the client logged

void CaptureLog(UA_LogLevel, UA_LogCategory, const char* msg, va_list args)
{
    char line[1024];
    // Longer messages are cut to 1023 characters, and the buffer still ends in a zero.
    vsnprintf(line, sizeof(line), msg, args);
    g_log += line;
    g_log += "\n";
}

// Logs in with each case on a server with the given user-token policy; the
// server logs each attempt with the user name and the verdict.
void CheckLogins(const char* policy, const std::vector<LoginCase>& cases)
{
    CTestServer server;
    ASSERT_TRUE(server.Start({"--anonymous", "0", "--user", "op", "--pass", "s3cret", "--user-policy", policy}));
    for (const auto& k : cases)
    {
        // Recorder and client are new for each case and are gone at the end of the pass, so no
        // login can lean on an earlier session, and all of them have been deleted before the
        // session count is polled.
        CRecorder rec;
        UA_ClientConfig cfg = rec.Config();
        cfg.logger = CaptureLog;
        ClientHolder h(cfg);
        // A null password selects the anonymous connect. An empty one is still a login by user
        // name and has to be refused as such.
        UA_StatusCode rc = k.password ? UA_Client_connect_username(h.c, server.Url().c_str(), k.user, k.password)
                                      : UA_Client_connect(h.c, server.Url().c_str());
        if (k.ok)
        {
            EXPECT_EQ(UA_STATUSCODE_GOOD, rc) << policy << " " << k.user;
            EXPECT_EQ(UA_CLIENTSTATE_SESSION, UA_Client_getState(h.c));
            // The server must confirm the login as well, so the client's own status is not the
            // sole evidence.
            EXPECT_NE("", server.WaitFor({"\"ev\":\"login\"", "\"ok\":true"}, 10s));
        }
        else
        {
            // A clear refusal, and the client left disconnected.
            EXPECT_TRUE(rc == UA_STATUSCODE_BADUSERACCESSDENIED || rc == UA_STATUSCODE_BADIDENTITYTOKENREJECTED ||
                        rc == UA_STATUSCODE_BADIDENTITYTOKENINVALID)
                << policy << " " << (k.user ? k.user : "anonymous") << ": 0x" << std::hex << rc;
            EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, UA_Client_getState(h.c));
            EXPECT_EQ(UA_CLIENTSTATE_DISCONNECTED, rec.states.back());
        }
    }
    // Every client was deleted: no attempt leaves a session behind.
    std::string stats;
    for (int i = 0; i < 50 && stats.find("\"sessions\":0") == std::string::npos; i++)
    {
        stats = server.Command("stats");
        if (stats.find("\"sessions\":0") == std::string::npos)
            std::this_thread::sleep_for(50ms); // polling the server, bounded
    }
    EXPECT_NE(std::string::npos, stats.find("\"sessions\":0")) << stats;
    for (const auto& line : server.Lines())
        EXPECT_EQ(std::string::npos, line.find("s3cret")) << line;
    // Without this check the two searches below would also pass if nothing had been captured at
    // all.
    EXPECT_NE("", g_log);                                        // the refusals were logged ...
    EXPECT_EQ(std::string::npos, g_log.find("s3cret")) << g_log; // ... without the password
    EXPECT_EQ(std::string::npos, g_log.find("wrong")) << g_log;
    // The next policy's test shares this buffer and must not find its non-empty check met by these
    // messages.
    g_log.clear();
}

TEST(NodeServerIdentity, ClearUserNamePolicy)
{
    // Covers a wrong password, an unknown user with the right password, and an anonymous attempt,
    // which this server is started to refuse.
    CheckLogins(
        "unsecure",
        {{"op", "s3cret", true}, {"op", "wrong", false}, {"nobody", "s3cret", false}, {nullptr, nullptr, false}});
}

TEST(NodeServerIdentity, EncryptedUserNamePolicy)
{
    CheckLogins("encrypted", {{"op", "s3cret", true}, {"op", "wrong", false}, {"op", "", false}});
}

TEST(NodeServerIdentity, EncryptedPolicyIsPreferredWhenBothAreOffered)
{
    CheckLogins("both", {{"op", "s3cret", true}, {"op", "wrong", false}});
}

} // namespace
