// The exports and the instance without a server: validation of control
// outputs, the queue limit, the status text, tag lists, start and stop.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "acqlink.h"
#include "drv_fixture.h"

namespace
{

// A loopback port nobody listens on: connects are refused at once.
int ClosedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

class Instance : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string ini = m_dir.Config(ClosedPort(), {
                                                         "t_i32,1,s=Int32,int32,rw",
                                                         "t_f64,1,s=Double,double,w",
                                                         "t_ro,1,s=Int32,int32,r",
                                                         "t_none,1,s=Int32,int32,",
                                                         "t_str,1,s=String,string,rw",
                                                         "t_blob,1,s=ByteString,blob,rw",
                                                         "t_rostr,1,s=String,string,r",
                                                     });
        m_h = dac_create("unit", ini.c_str(), &CRecorder::OnLog, &m_rec, &CRecorder::OnValues, &m_rec,
                         &CRecorder::OnObjects, &m_rec, 0, 0);
        ASSERT_GT(m_h, 0);
    }
    void TearDown() override
    {
        dac_destroy(m_h);
    }

    CTempDir m_dir;
    CRecorder m_rec;
    int m_h = -1;
};

TEST_F(Instance, ValueWritesAreValidated)
{
    struct Case
    {
        const char* what;
        const char* tag;
        int8_t type;
        int rc;
    };
    const Case kCases[] = {
        {"type 0", "t_i32", 0, 2},         {"type 6", "t_i32", 6, 2},         {"type byte 0xFF", "t_i32", -1, 2},
        {"unknown tag", "nosuch", 2, 3},   {"read-only tag", "t_ro", 2, 2},   {"blank access", "t_none", 2, 0},
        {"write-only tag", "t_f64", 5, 0}, {"read-write tag", "t_i32", 2, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        rec_tagval r = ValRec(c.tag, c.type);
        EXPECT_EQ(dac_devicewriteval(m_h, &r), c.rc);
    }
    m_rec.Locked([&] {
        EXPECT_EQ(m_rec.CountLogs("Write HXD value tag nosuch failed, No Opcua nodeid"), 1u);
        EXPECT_EQ(m_rec.CountLogs("Write HXD value tag t_ro failed, no write access"), 1u);
        EXPECT_EQ(m_rec.CountLogs("WriteVal ctrl out buffer size=1"), 1u);
        return 0;
    });
}

TEST_F(Instance, ValueWriteIsConvertedInTheCallersRecord)
{
    rec_tagval r = ValRec("t_i32", TT_FLOAT64);
    r.val.value.f64 = 12.7;
    ASSERT_EQ(dac_devicewriteval(m_h, &r), 0);
    EXPECT_EQ(r.val.type, TT_INT32);
    EXPECT_EQ(r.val.value.i32, 12);
    EXPECT_EQ(r.val.value.bytes[4], 0);
}

TEST_F(Instance, NameOfEightyBytesIsLookedUpByItsFirst79)
{
    rec_tagval r = ValRec("", TT_INT32);
    memset(r.name, 'x', sizeof(r.name)); // no terminator
    memcpy(r.name, "t_i32", 5);
    EXPECT_EQ(dac_devicewriteval(m_h, &r), 3);
    EXPECT_EQ(r.name[79], 0);
}

TEST_F(Instance, FullValueQueueRefusesWithOne)
{
    for (int i = 0; i < 1023; ++i)
    {
        rec_tagval r = ValRec("t_i32", TT_INT32);
        r.val.value.i32 = i;
        ASSERT_EQ(dac_devicewriteval(m_h, &r), 0) << i;
    }
    rec_tagval r = ValRec("t_i32", TT_INT32);
    EXPECT_EQ(dac_devicewriteval(m_h, &r), 1);
    m_rec.Locked([&] {
        EXPECT_EQ(m_rec.CountLogs("Write HXD value tag t_i32 failed, write buffer full"), 1u);
        return 0;
    });
}

TEST_F(Instance, ObjectWritesAreValidated)
{
    struct Case
    {
        const char* what;
        const char* tag;
        int8_t type;
        size_t length;
        int rc;
    };
    const Case kCases[] = {
        {"type 4", "t_str", 4, 3, 2},
        {"type -1", "t_str", -1, 3, 2},
        {"length 1000", "t_str", 6, 1000, 2},
        {"unknown tag", "nosuch", 6, 3, 3},
        {"read-only tag", "t_rostr", 6, 3, 2},
        {"type 5", "t_str", 5, 3, 0},
        {"type 6, length 999", "t_str", 6, 999, 0},
        {"blob", "t_blob", 7, 3, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        rec_tagobj r = ObjRec(c.tag, c.type, std::string(c.length, 'a'));
        r.val.data[c.length < 1000 ? c.length : 999] = 'z';
        EXPECT_EQ(dac_devicewriteobj(m_h, &r), c.rc);
        if (c.rc == 0)
        {
            EXPECT_EQ(r.val.data[c.length], 0) << "terminated at its length";
            EXPECT_EQ(r.val.type, std::string(c.tag) == "t_blob" ? TT_BLOB : TT_STRING) << "the tag's type";
        }
    }
}

TEST_F(Instance, FullObjectQueueRefusesWithOne)
{
    for (int i = 0; i < 127; ++i)
    {
        rec_tagobj r = ObjRec("t_str", TT_STRING, "abc");
        ASSERT_EQ(dac_devicewriteobj(m_h, &r), 0) << i;
    }
    rec_tagobj r = ObjRec("t_str", TT_STRING, "abc");
    EXPECT_EQ(dac_devicewriteobj(m_h, &r), 1);
}

TEST_F(Instance, InfoTextFitsItsCapacity)
{
    const std::string whole = "{\"status\":\"stop\",\"tags_ok\":0,\"tags_all\":7}";
    struct Case
    {
        size_t capacity;
        std::string text;
    };
    const Case kCases[] = {
        {10, "{}"},
        {whole.size() + 2, whole},
        {whole.size() + 1, whole.substr(0, whole.size() - 1)},
        {1, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.capacity);
        std::string buf(c.capacity + 16, '#');
        size_t len = c.capacity;
        ASSERT_EQ(dac_getinfo(m_h, &buf[0], &len), 0);
        EXPECT_EQ(len, c.text.size());
        EXPECT_EQ(std::string(buf.c_str()), c.text);
        EXPECT_EQ(buf.find_first_not_of('#', c.capacity), std::string::npos) << "nothing past the capacity";
    }
    char one = '#';
    size_t zero = 0;
    EXPECT_EQ(dac_getinfo(m_h, &one, &zero), 0);
    EXPECT_EQ(one, '#');
    EXPECT_EQ(zero, 0u);
    size_t len = 55;
    EXPECT_EQ(dac_getinfo(m_h, nullptr, &len), 0);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(dac_getinfo(m_h, &one, nullptr), 2) << "a buffer without its capacity";
    EXPECT_EQ(one, '#');
}

TEST_F(Instance, TagListsGiveEveryTag)
{
    struct Seen
    {
        int n = 0;
        int access_of_ro = -1;
    } seen;
    ASSERT_EQ(dac_getalltags(
                  m_h,
                  [](const char* name, int, int access, void* user) {
                      auto* s = static_cast<Seen*>(user);
                      ++s->n;
                      if (std::string(name) == "t_ro")
                          s->access_of_ro = access;
                      return true;
                  },
                  &seen),
              0);
    EXPECT_EQ(seen.n, 7);
    EXPECT_EQ(seen.access_of_ro, 1);
    int ex = 0;
    ASSERT_EQ(dac_getalltagsex(
                  m_h,
                  [](const char*, int, int, const char*, const char*, void* u) { return ++*static_cast<int*>(u) > 0; },
                  &ex),
              0);
    EXPECT_EQ(ex, 7);
}

TEST_F(Instance, UnknownHandlesAreRefused)
{
    rec_tagval v = ValRec("t_i32", 2);
    rec_tagobj o = ObjRec("t_str", 6, "a");
    size_t len = 10;
    char buf[10];
    int bad = m_h + 1000;
    EXPECT_EQ(dac_start(bad), -1);
    EXPECT_EQ(dac_stop(bad), -1);
    EXPECT_FALSE(dac_isrun(bad));
    EXPECT_EQ(dac_getinfo(bad, buf, &len), -1);
    EXPECT_EQ(dac_getalltags(bad, nullptr, nullptr), -1);
    EXPECT_EQ(dac_devicewriteval(bad, &v), -1);
    EXPECT_EQ(dac_devicewriteobj(bad, &o), -1);
    dac_destroy(bad); // ignored
    EXPECT_EQ(dac_getversion(), 500);
}

TEST_F(Instance, StartRightAfterStopNeverHangs)
{
    auto done = std::async(std::launch::async, [&] {
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_EQ(dac_start(m_h), 0);
            EXPECT_EQ(dac_start(m_h), 0); // already running: nothing changes
            EXPECT_EQ(dac_stop(m_h), 0);
        }
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(dac_isrun(m_h));
    m_rec.Locked([&] {
        EXPECT_EQ(m_rec.CountLogs("start run opcua"), 20u);
        return 0;
    });
}

TEST_F(Instance, RefusedServerIsReportedOncePerSeries)
{
    ASSERT_EQ(dac_start(m_h), 0);
    // the first attempt logs, later ones of the same series do not
    ASSERT_TRUE(m_rec.Wait([&] { return m_rec.CountLogs("Not connected. Retrying to connect in 1 second") >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // two more attempts
    EXPECT_FALSE(dac_isrun(m_h));
    m_rec.Locked([&] {
        EXPECT_EQ(m_rec.CountLogs("Not connected. Retrying to connect in 1 second"), 1u);
        for (const auto& l : m_rec.logs)
        {
            if (l.text == "Not connected. Retrying to connect in 1 second")
            {
                EXPECT_TRUE(l.level == 2 && !l.flag);
            }
        }
        return 0;
    });
    char buf[128];
    size_t len = sizeof(buf);
    ASSERT_EQ(dac_getinfo(m_h, buf, &len), 0);
    EXPECT_NE(std::string(buf).find("\"status\":\"running\""), std::string::npos);
    EXPECT_EQ(dac_stop(m_h), 0);
}

// A host that stops the driver from inside a callback on the worker must not
// wait for the worker itself.
TEST(InstanceCallbacks, StopFromTheWorkersOwnCallbackReturns)
{
    CTempDir dir;
    std::string ini = dir.Config(ClosedPort(), {"t,1,s=Int32,int32,rw"});
    struct Host
    {
        std::atomic<int> handle{-1};
        std::atomic<int> stopped{0};
    } host;
    auto log = [](const char*, int, const char* text, bool, void* user) {
        auto* h = static_cast<Host*>(user);
        if (strstr(text, "Not connected") && h->handle.load() > 0)
        {
            dac_stop(h->handle.load());
            h->stopped.store(1);
        }
        return 0;
    };
    auto values = [](rec_tagval*, int, void*) { return 0; };
    int h = dac_create("cb", ini.c_str(), log, &host, values, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_GT(h, 0);
    host.handle.store(h);
    ASSERT_EQ(dac_start(h), 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (host.stopped.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(host.stopped.load(), 1);
    auto done = std::async(std::launch::async, [&] { dac_destroy(h); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

TEST(InstanceCreate, BadArgumentsAndConfigurationsFail)
{
    CTempDir dir;
    std::string good = dir.Config(ClosedPort(), {"t,1,s=Int32,int32,rw"});
    std::string noport = dir.Write("noport.ini", "[opcua]\nip=127.0.0.1\n");
    std::string noip = dir.Write("noip.ini", "[opcua]\nport=4840\n");
    auto values = [](rec_tagval*, int, void*) { return 0; };
    CRecorder rec;
    struct Case
    {
        const char* what;
        const char* name;
        std::string ini;
        bool withValues;
    };
    const Case kCases[] = {
        {"empty name", "", good, true},
        {"null name", nullptr, good, true},
        {"empty path", "x", "", true},
        {"no values callback", "x", good, false},
        {"missing file", "x", "/nonexistent/a.ini", true},
        {"no port", "x", noport, true},
        {"no ip", "x", noip, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dac_create(c.name, c.ini.c_str(), &CRecorder::OnLog, &rec, c.withValues ? +values : nullptr, nullptr,
                             nullptr, nullptr, 0, 0),
                  -1);
    }
    rec.Locked([&] {
        EXPECT_EQ(rec.CountLogs("load opcua config /nonexistent/a.ini failed"), 1u);
        EXPECT_EQ(rec.CountLogs("load opcua config " + noport + " failed"), 1u);
        return 0;
    });
    // a log line of 512 characters or more is dropped, not cut
    const std::string longer = "/nonexistent/" + std::string(500, 'p') + ".ini";
    const std::string fits = "/nonexistent/" + std::string(400, 'q') + ".ini";
    for (const std::string* path : {&longer, &fits})
        EXPECT_EQ(dac_create("x", path->c_str(), &CRecorder::OnLog, &rec, values, nullptr, nullptr, nullptr, 0, 0), -1);
    rec.Locked([&] {
        EXPECT_EQ(rec.CountLogs(std::string(500, 'p')), 0u);
        EXPECT_EQ(rec.CountLogs("load opcua config " + fits + " failed"), 1u);
        return 0;
    });
    int h = dac_create("ok", good.c_str(), &CRecorder::OnLog, &rec, values, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_GT(h, 0);
    rec.Locked([&] {
        EXPECT_EQ(rec.CountLogs("load opcua config " + good + " success,tagfile tags.csv is UTF8"), 1u);
        return 0;
    });
    dac_destroy(h);
}

} // namespace
