// The connection: main server, failover to the backup, drop and reconnect,
// the re-subscription after every connection, and stopping.
#include "hxdtest.h"

#include <gtest/gtest.h>

#include <process.h>

namespace
{

const char kConfig[] = "server delay 0\n"
                       "server retry 20\n"
                       "server down 10.9.9.9\n"
                       "tag AI_1 float64 \"temperature\" \"degC\" const 21.5\n";

class Connection : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseConfig("core_db_connect_test", kConfig);
    }
    // Loads without starting, so a test can still choose when StartConnect runs. The counters are
    // reset after the load and therefore cover just what the start and the later steps do.
    void Load(const CDbConArgs& args)
    {
        ASSERT_TRUE(m_api->LoadClientLibrary(args));
        m_hooks = HxdHooks("hxdapi.dll");
        m_hooks.HxdTest_Reset();
        // A connection dropped through the hooks must not carry over into the next test.
        m_hooks.HxdTest_RestoreConnection();
    }
    // Asks the library, not the binding, which server it is connected to, so a failover is seen
    // from the far side.
    std::string Host(int* port = nullptr)
    {
        char host[32] = "";
        int p = m_hooks.HxdTest_ConnectedHost(m_api->GetClientHandle(), host, sizeof host);
        if (port)
            *port = p;
        return host;
    }
    int Calls(const char* fn)
    {
        return m_hooks.HxdTest_CallCount(fn);
    }

    // A smart pointer so that the release tests can give up ownership with release() and hand the
    // object to CHxdApi::Release.
    CHxdApiPtr m_api{new CHxdApi};
    HxdHooks m_hooks{"none"};
};

TEST_F(Connection, ConnectsToTheMainServerAndSubscribesOnce)
{
    CDbConArgs args;
    // The high word is 1 and the low word 12084. Cut to 32 bits, this gives the port checked
    // below.
    SetEntry(args, 0, "127.0.0.1", 0x100000000LL + 12084); // only the low 32 bits are the port
    Load(args);
    EXPECT_EQ(1, m_api->StartConnect());
    EXPECT_EQ(1, m_api->StartConnect()) << "a second start does nothing";
    ASSERT_TRUE(WaitFor([&] { return m_api->IsConnected(); }));
    int port = 0;
    EXPECT_EQ("127.0.0.1", Host(&port));
    EXPECT_EQ(12084, port);
    EXPECT_EQ(0, Calls("ZB_setslavedb")) << "no backup entry";
    EXPECT_EQ(1, Calls("ZB_ConnectAsyn"));
    EXPECT_EQ(1, Calls("ZB_Create"));
    // The subscription is made after the connection is reported, so IsConnected() being true is
    // not enough to count it at once.
    ASSERT_TRUE(WaitFor([&] { return Calls("SOE_subscription") == 1; }));
    int64_t args3[2];
    // Slot 0 is the client handle and slot 1 the value the binding subscribes with.
    ASSERT_EQ(2, m_hooks.HxdTest_LastArgs("SOE_subscription", args3, 2));
    EXPECT_EQ(3, args3[1]);
    m_api->StopConnect();
    // The thread makes the disconnect call on its way out, so the count is read after it has
    // ended.
    EXPECT_TRUE(m_api->WaitThreadEnd(5000));
    EXPECT_EQ(1, Calls("ZB_DisConnnect"));
}

// The main entry is down, so the client has to end up on entry 1, which was handed over in a
// single ZB_setslavedb call.
TEST_F(Connection, TheBackupTakesOverWhenTheMainServerIsDown)
{
    CDbConArgs args;
    SetEntry(args, 0, "10.9.9.9", 12084);
    // Fields that fill all 16 bytes reach the library terminated.
    SetEntry(args, 1, "backup.plant.lan", 12085, "operator-account", "sixteen-char-pwd");
    Load(args);
    m_api->StartConnect();
    ASSERT_TRUE(WaitFor([&] { return m_api->IsConnected(); }));
    int port = 0;
    EXPECT_EQ("backup.plant.lan", Host(&port));
    EXPECT_EQ(12085, port);
    EXPECT_EQ(1, Calls("ZB_setslavedb"));
}

TEST_F(Connection, DropAndReconnectBringExactlyOneNewSubscriptionAndAnEmptyCache)
{
    TestClock clock;
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    Load(args);
    m_api->StartConnect();
    // Waits for the subscription and not just for the connection: the callback empties the cache,
    // and a tag fetched before that would be lost again and asked for twice.
    ASSERT_TRUE(WaitFor([&] { return Calls("SOE_subscription") == 1; }));
    t_zeltag tag;
    memset(&tag, 0, sizeof tag);
    snprintf(tag.name, sizeof tag.name, "AI_1");
    ASSERT_EQ(0, m_api->ZB_TagGetAttr(&tag));
    ASSERT_EQ(0, m_api->ZB_TagGetAttr(&tag));
    EXPECT_EQ(1, Calls("ZB_TagGetAttr"));

    m_hooks.HxdTest_DropConnection(ZB_NOTIFY_DISCONNECTED2);
    // The drop has to be noticed before the connection is restored, or the two could pass as no
    // change at all.
    ASSERT_TRUE(WaitFor([&] { return !m_api->IsConnected(); }));
    m_hooks.HxdTest_RestoreConnection();
    ASSERT_TRUE(WaitFor([&] { return Calls("SOE_subscription") == 2; }));
    EXPECT_TRUE(m_api->IsConnected());
    // Within the 60 s, yet the library is asked: the cache was emptied.
    ASSERT_EQ(0, m_api->ZB_TagGetAttr(&tag));
    EXPECT_EQ(2, Calls("ZB_TagGetAttr"));
    // Once the thread has ended, its count is final.
    m_api->StopConnect();
    ASSERT_TRUE(m_api->WaitThreadEnd(5000));
    EXPECT_EQ(2, Calls("SOE_subscription"));
}

// The reports are made by hand and the server is down, so these two are the only ones. Reports
// that pile up before the thread handles them must merge into one subscription.
TEST_F(Connection, TwoConnectionReportsBeforeTheThreadWakesLeadToOneSubscription)
{
    CDbConArgs args;
    SetEntry(args, 0, "10.9.9.9", 12084); // the library itself never connects
    Load(args);
    m_api->StartConnect();
    OnConnectNotify(ZB_NOTIFY_CONNECTED, 0, m_api.get());
    OnConnectNotify(ZB_NOTIFY_CONNECTED, 0, m_api.get());
    // At least one, not exactly one: a second subscription should fail the final count below and
    // not this wait.
    ASSERT_TRUE(WaitFor([&] { return Calls("SOE_subscription") >= 1; }));
    m_api->StopConnect();
    ASSERT_TRUE(m_api->WaitThreadEnd(5000));
    EXPECT_EQ(1, Calls("SOE_subscription"));
    // Codes other than the three change nothing.
    OnConnectNotify(12345, 0, m_api.get());
    // A null user pointer has to be ignored, as there is no binding to tell.
    OnConnectNotify(ZB_NOTIFY_DISCONNECTED, 0, nullptr);
}

TEST_F(Connection, WithoutAConnectionEntryTheThreadRunsAndNothingConnects)
{
    Load(CDbConArgs());
    m_api->StartConnect();
    // A timeout of 0 just looks: false means that the thread has not ended.
    EXPECT_FALSE(m_api->WaitThreadEnd(0)) << "the thread runs";
    EXPECT_FALSE(m_api->IsConnected());
    EXPECT_EQ(0, Calls("ZB_ConnectAsyn"));
    // The client is created even though there is no server to connect it to.
    EXPECT_EQ(1, Calls("ZB_Create"));
}

// Adapts StopConnect to the signature _beginthreadex needs, so that a test can put a time limit on
// the call.
struct StopCall
{
    static unsigned __stdcall Run(void* p)
    {
        static_cast<CHxdApi*>(p)->StopConnect();
        return 0;
    }
};

// StopConnect runs on a second thread because a blocked call on the test's own thread could not be
// timed out.
TEST_F(Connection, StoppingABindingThatNeverStartedReturnsAtOnce)
{
    // Within a second rather than after a 10 s wait for a thread that is not there.
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StopCall::Run, m_api.get(), 0, nullptr));
    // _beginthreadex answers 0 on failure, which the cast turns into a null handle.
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(h, 1000));
    ::CloseHandle(h);
}

// The thread may not have begun to wait when the stop arrives, so the request has to be kept until
// it looks.
TEST_F(Connection, AStopRightAfterTheStartIsNotLost)
{
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    Load(args);
    m_api->StartConnect();
    m_api->StopConnect();
    EXPECT_TRUE(m_api->WaitThreadEnd(5000));
    // Stopping again after the thread ended does not wait either.
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StopCall::Run, m_api.get(), 0, nullptr));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(h, 1000));
    ::CloseHandle(h);
    // And the binding can start again.
    m_api->StartConnect();
    // The earlier stop request must be cleared by the new start, or the new thread would end at
    // once.
    EXPECT_TRUE(WaitFor([&] { return m_api->IsConnected(); }));
}

TEST_F(Connection, ReleaseEndsTheThreadThenTheBindingAndTheLibrary)
{
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    Load(args);
    m_api->StartConnect();
    ASSERT_TRUE(WaitFor([&] { return m_api->IsConnected(); }));
    HMODULE pin = ::LoadLibraryA("hxdapi.dll"); // keeps the hooks callable after the release
    // release() gives up the smart pointer's ownership, so the binding is not destroyed a second
    // time when the fixture goes.
    EXPECT_TRUE(CHxdApi::Release(m_api.release()));
    EXPECT_EQ(1, Calls("ZB_Destory"));
    EXPECT_EQ(1, Calls("ZB_DisConnnect"));
    ::FreeLibrary(pin);
}

TEST_F(Connection, ABindingWhoseThreadDoesNotEndIsLeftAliveWithItsLibrary)
{
    CDbConArgs args;
    SetEntry(args, 0, "127.0.0.1", 12084);
    Load(args);
    m_api->StartConnect();
    ASSERT_TRUE(WaitFor([&] { return m_api->IsConnected(); }));
    // The stopping thread hangs inside the library's disconnect.
    m_hooks.HxdTest_BlockFunction("ZB_DisConnnect", 1);
    // The raw pointer stays usable because a failed Release leaves the object with the caller.
    CHxdApi* api = m_api.release();
    // False says that the thread did not end in time. Freeing the library now would remove the
    // code the thread is still running in.
    EXPECT_FALSE(CHxdApi::Release(api));
    EXPECT_EQ(1, Calls("ZB_DisConnnect"));
    EXPECT_EQ(0, Calls("ZB_Destory")) << "the client and the library stay";
    // GetModuleHandleA adds no reference, so this check does not itself keep the library loaded.
    EXPECT_NE(nullptr, ::GetModuleHandleA("hxdapi.dll"));
    EXPECT_NE(0, api->GetClientHandle());
    // Once the thread gets out, the binding can go.
    m_hooks.HxdTest_BlockFunction("ZB_DisConnnect", 0);
    // The second Release succeeds because the thread has left the disconnect call and ended by
    // then.
    ASSERT_TRUE(api->WaitThreadEnd(5000));
    HMODULE pin = ::LoadLibraryA("hxdapi.dll");
    EXPECT_TRUE(CHxdApi::Release(api));
    EXPECT_EQ(1, Calls("ZB_Destory"));
    ::FreeLibrary(pin);
}

} // namespace
