// The worker against the in-process fake server, for what node-opcua cannot
// be made to do on cue: a data change that is still on its way when the
// host stops the instance.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acqlink.h"
#include "drv_fixture.h"
#include "fake_server.h"
#include "publishwriter.h"
#include "ua_client_internal.h"

using namespace ua;

namespace
{

// A Publish response with one Int32 change for client handle 1.
void WriteChange(CWriter& w, UA_UInt32 seq, UA_Int32 value)
{
    // The response header comes before the body, so it has to be written first.
    CFakeServer::ResponseHeader(w);
    WriteDataChangeResponse(w, 1, seq, 1, [&](CWriter& item, UA_Int32) {
        item.U32(1);
        UA_DataValue dv;
        UA_DataValue_init(&dv);
        // The variant only points at the parameter and owns nothing. dv must therefore not be
        // cleared, which would try to free an address on the stack.
        UA_Variant_setScalar(&dv.value, &value, &UA_TYPES[UA_TYPES_INT32]);
        dv.hasValue = dv.hasSourceTimestamp = true;
        dv.sourceTimestamp = UA_DateTime_now();
        item.DataValue(dv);
    });
}

// host is set before the driver is created and not changed after that; the counters are guarded by
// the mutex because callbacks may come on another thread.
struct CThreads
{
    std::mutex mutex;
    std::thread::id host;
    int calls = 0;
    int onHost = 0;
    int closing = 0; // the value sent while the session closes

    static int OnValues(rec_tagval* r, int, void* user)
    {
        auto* self = static_cast<CThreads*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->calls;
        // The comparison adds 1 when the callback runs on the thread that stops the instance, and
        // 0 otherwise.
        self->onHost += std::this_thread::get_id() == self->host;
        self->closing += r->val.value.i32 == 4242;
        return 0;
    }
};

TEST(WorkerOnly, ChangeArrivingWhileTheHostStopsIsNotDeliveredOnTheHostsThread)
{
    CFakeServer server;
    // the change comes right before the answer to CloseSession: the client
    // takes it in while the instance is being stopped
    server.OnRequest([](CFakeServer& s, const FakeRequest& r) {
        // The change can only go out as the answer to a Publish request the server still holds;
        // without one the handler leaves everything to the default answer.
        if (r.typeId != ID_CLOSESESSION_REQ || s.m_heldPublishes.empty())
            return false;
        UA_UInt32 id = s.m_heldPublishes.front();
        // The request is taken off the list because it is answered here and must not get a second
        // response.
        s.m_heldPublishes.erase(s.m_heldPublishes.begin());
        s.SendResponse(id, ID_PUBLISH_RESP, [](CWriter& w) { WriteChange(w, 1, 4242); });
        return false; // and then the default answer
    });
    std::string url = server.Url();
    // The port is the number after the last colon of the URL; atoi stops at the first character
    // that is no digit.
    int port = atoi(url.c_str() + url.rfind(':') + 1);
    CTempDir dir;
    std::string ini = dir.Config(port, {"t,1,i=5000,int32,r"});
    CThreads seen;
    seen.host = std::this_thread::get_id();
    CRecorder log;
    int h =
        dac_create("fake", ini.c_str(), &CRecorder::OnLog, &log, &CThreads::OnValues, &seen, nullptr, nullptr, 0, 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(dac_start(h), 0);
    ASSERT_TRUE(log.Wait([&] { return log.CountLogs("monitor 1 tags success, 0 tags failed!") > 0; }));
    // Stopping any earlier could find no held Publish request. The handler would then send
    // nothing, and the last check would fail for the wrong reason.
    ASSERT_TRUE(server.WaitForRequest(ID_PUBLISH_REQ, 1, 5000));
    ASSERT_EQ(dac_stop(h), 0);
    ASSERT_TRUE(server.WaitForRequest(ID_CLOSESESSION_REQ, 1, 5000));
    dac_destroy(h);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.onHost, 0) << "a values callback ran inside the host's dac_stop";
    // Exactly one excludes both a change that was dropped during the stop and one that was
    // delivered twice.
    EXPECT_EQ(seen.closing, 1) << "the change is delivered once, by the worker";
}

// Items asked for in one CreateMonitoredItems request: after the request
// header, the subscription and the time stamps to return.
UA_Int32 ItemsAsked(const FakeRequest& r)
{
    CReader rd(r.body.data(), r.body.size());
    CFakeServer::SkipRequestHeader(rd);
    // The subscription id and the time stamp choice take 4 bytes each; the number that follows is
    // the length of the item array.
    rd.Skip(8);
    return rd.I32();
}

// Items asked for in each CreateMonitoredItems request the server saw.
std::vector<UA_Int32> ItemsPerRequest(CFakeServer& server)
{
    std::vector<UA_Int32> out;
    for (const auto& r : server.Requests())
        if (r.typeId == ID_CREATEMONITOREDITEMS_REQ)
            out.push_back(ItemsAsked(r));
    return out;
}

TEST(WorkerOnly, ItemsGoInBatchesBoundedByWhatTheServerAllows)
{
    // want lists the requests as the server saw them, refused ones included.
    struct Case
    {
        const char* what;
        UA_UInt32 reported;  // MaxMonitoredItemsPerCall, 0: none
        UA_Int32 refuseOver; // BadTooManyOperations above this many, 0: never
        std::vector<UA_Int32> want;
    };
    // All cases ask for 2500 items. At 700 per call that makes three full requests and one of 400.
    // In the last case the 1000 are refused and asked for again as two of 500, and the other 1500
    // follow as three of 500.
    const Case kCases[] = {
        {"fixed size", 0, 0, {1000, 1000, 500}},
        {"reported limit", 700, 0, {700, 700, 700, 400}},
        // the refused request is split, and later ones keep to the half
        {"refused, halved", 0, 600, {1000, 500, 500, 500, 500, 500}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        CFakeServer server;
        server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
            // Without a reported limit the Read request falls through to the default answer.
            if (r.typeId == ID_READ_REQ && c.reported)
            {
                s.SendResponse(r.requestId, ID_READ_RESP, [&](CWriter& w) {
                    CFakeServer::ResponseHeader(w);
                    w.I32(1);
                    UA_DataValue dv;
                    UA_DataValue_init(&dv);
                    UA_UInt32 v = c.reported;
                    UA_Variant_setScalar(&dv.value, &v, &UA_TYPES[UA_TYPES_UINT32]);
                    dv.hasValue = true;
                    w.DataValue(dv);
                    // A length of -1 stands for a null array: there are no diagnostics.
                    w.I32(-1);
                });
                return true;
            }
            if (r.typeId == ID_CREATEMONITOREDITEMS_REQ && c.refuseOver && ItemsAsked(r) > c.refuseOver)
            {
                // The whole call is refused in the header and no item results follow, so none of
                // its items exists and all of them have to be asked for again.
                s.SendResponse(r.requestId, ID_CREATEMONITOREDITEMS_RESP,
                               [](CWriter& w) { CFakeServer::ResponseHeader(w, UA_STATUSCODE_BADTOOMANYOPERATIONS); });
                return true;
            }
            return false;
        });
        std::string url = server.Url();
        int port = atoi(url.c_str() + url.rfind(':') + 1);
        std::vector<std::string> rows;
        for (int i = 0; i < 2500; ++i)
            rows.push_back("t" + std::to_string(i) + ",1,i=" + std::to_string(7000 + i) + ",int32,r");
        CTempDir dir;
        std::string ini = dir.Config(port, rows);
        CRecorder rec;
        int h = dac_create("fake", ini.c_str(), &CRecorder::OnLog, &rec, &CRecorder::OnValues, &rec, nullptr, nullptr,
                           0, 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(dac_start(h), 0);
        // A failure here does not end the test, so the batch sizes below are still compared and
        // the instance is still destroyed.
        EXPECT_TRUE(rec.Wait([&] { return rec.CountLogs("monitor 2500 tags success, 0 tags failed!") > 0; }));
        std::vector<UA_Int32> got = ItemsPerRequest(server);
        EXPECT_EQ(c.want, got);
        dac_destroy(h);
    }
}

// The Int32 values of one Write request, in its order.
std::vector<int> WrittenInts(const FakeRequest& r)
{
    std::vector<int> out;
    CReader rd(r.body.data(), r.body.size());
    CFakeServer::SkipRequestHeader(rd);
    UA_NodeId id;
    UA_Int32 n = rd.I32();
    // Ok stops the loop when the body is shorter than the count claims.
    for (UA_Int32 i = 0; i < n && rd.Ok(); i++)
    {
        // Each entry holds the node id, the attribute id, the index range and the value, and they
        // must be read in this order to reach the next entry. The node id is cleared because it
        // can own a string.
        if (rd.NodeId(&id))
            UA_NodeId_clear(&id);
        rd.U32();
        rd.SkipString();
        UA_DataValue dv;
        if (!rd.DataValue(&dv))
            break;
        // A value of another type is left out, so it would show as a gap in the comparison.
        if (UA_Variant_hasScalarType(&dv.value, &UA_TYPES[UA_TYPES_INT32]))
            out.push_back(*static_cast<UA_Int32*>(dv.value.data));
        UA_DataValue_clear(&dv);
    }
    return out;
}

TEST(WorkerOnly, HeldWritesBeyondALowerLimitAfterTheReconnectionKeepTheirOrder)
{
    CFakeServer server;
    std::atomic<int> writes{0};
    server.OnRequest([&](CFakeServer& s, const FakeRequest& r) {
        // The counter moves only for Write requests, since the type is tested first. Returning
        // true without a response leaves the client waiting.
        if (r.typeId == ID_WRITE_REQ && writes++ == 0)
            return true; // the first request gets no answer: the call times out
        // The limit holds from the second connection on. The first session knows of none, so it
        // sends all five values in one request.
        if (r.typeId == ID_READ_REQ && s.m_connections.load() >= 2)
        {
            // the second session's server takes two writes per request
            s.SendResponse(r.requestId, ID_READ_RESP, [](CWriter& w) {
                CFakeServer::ResponseHeader(w);
                w.I32(1);
                UA_DataValue dv;
                UA_DataValue_init(&dv);
                UA_UInt32 v = 2;
                UA_Variant_setScalar(&dv.value, &v, &UA_TYPES[UA_TYPES_UINT32]);
                dv.hasValue = true;
                w.DataValue(dv);
                w.I32(-1);
            });
            return true;
        }
        return false;
    });
    std::string url = server.Url();
    int port = atoi(url.c_str() + url.rfind(':') + 1);
    CTempDir dir;
    std::string ini = dir.Config(port, {"t,1,i=5000,int32,rw"});
    CRecorder rec;
    int h =
        dac_create("fake", ini.c_str(), &CRecorder::OnLog, &rec, &CRecorder::OnValues, &rec, nullptr, nullptr, 0, 0);
    ASSERT_GT(h, 0);
    // The writes are made before the start, so they are waiting together when the first session
    // opens.
    for (int v = 1; v <= 5; ++v)
    {
        rec_tagval r = ValRec("t", TT_INT32);
        r.val.value.i32 = v;
        ASSERT_EQ(dac_devicewriteval(h, &r), 0);
    }
    ASSERT_EQ(dac_start(h), 0);
    // Success is logged once per value. The time allowed has to cover the call that times out and
    // the reconnection.
    ASSERT_TRUE(
        rec.Wait([&] { return rec.CountLogs("Write opcua value tag i=5000 success") >= 5; }, std::chrono::seconds(30)));
    dac_destroy(h);
    std::vector<std::vector<int>> requests;
    for (const auto& r : server.Requests())
        if (r.typeId == ID_WRITE_REQ)
            requests.push_back(WrittenInts(r));
    // The first request is the unanswered one. Its five values are then sent again from the start
    // in groups of two, two and one, in the old order.
    std::vector<std::vector<int>> want = {{1, 2, 3, 4, 5}, {1, 2}, {3, 4}, {5}};
    EXPECT_EQ(want, requests);
    // Shows that the values were sent again over a new connection and not over the first one.
    EXPECT_GE(server.m_connections.load(), 2);
}

} // namespace
