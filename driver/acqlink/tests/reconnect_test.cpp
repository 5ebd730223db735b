// The driver against a server that dies, hangs or drops the session: one
// series of connection messages, a new subscription, data flowing again,
// and no control output lost.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <future>
#include <thread>

#include "e2e_support.h"

namespace
{

// Each test begins with a live driver whose 22 tags are monitored: 20 read-only bank tags and two
// writable ones. The members go in reverse order of declaration, so the driver is destroyed while
// the server object still exists.
class Reconnect : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start({"--bank", "20"}));
        std::vector<std::string> rows = {"r_i32,1,s=Int32,int32,rw", "r_u16,1,s=UInt16,int:word,rw"};
        for (int i = 0; i < 20; ++i)
            rows.push_back("b" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
        ASSERT_TRUE(m_drv.Create(m_server.Port(), rows));
        ASSERT_EQ(m_drv.Start(), 0);
        ASSERT_TRUE(m_drv.WaitLog(kMonitored));
        // The monitored message alone does not show that values have come in. With one value of
        // b19 recorded here, a count of two later in a test means that the tag was delivered again
        // after the outage.
        ASSERT_TRUE(m_drv.rec.Wait([&] { return !m_drv.rec.ValuesOf("b19").empty(); }));
    }
    // The data flow: a change set on the server reaches the host.
    bool Flows(int value)
    {
        // The search below covers what was recorded earlier too, so a value the tag has already
        // had would pass at once. Pass a number that the test has not used before on this tag.
        m_server.Command("set", "\"node\":\"s=Int32\",\"value\":" + std::to_string(value));
        return m_drv.rec.Wait([&] {
            for (const rec_tagval* v : m_drv.rec.ValuesOf("r_i32"))
                if (v->val.value.i32 == value)
                    return true;
            return false;
        });
    }
    void Restart()
    {
        // The driver's configuration was written with this port, so the new server has to listen
        // on the same one or the driver would never find it.
        int port = m_server.Port();
        ASSERT_TRUE(m_server.Start({"--bank", "20"}, port));
    }

    // 20 bank rows and the two writable rows make 22; a change to the rows in SetUp has to change
    // this text as well.
    static constexpr const char* kMonitored = "monitor 22 tags success, 0 tags failed!";
    static constexpr const char* kNotConnected = "Not connected. Retrying to connect in 1 second";
    CTestServer m_server;
    CDriver m_drv;
};

TEST_F(Reconnect, ServerRestartResubscribesAndDeliversQueuedWritesInOrder)
{
    ASSERT_TRUE(Flows(5));
    m_server.Kill();
    ASSERT_TRUE(m_drv.WaitLog(kNotConnected));
    // The log line may come before the connection state changes, so the state is awaited
    // separately. Only then do the writes below count as made during the outage.
    ASSERT_TRUE(m_drv.rec.Wait([&] { return !m_drv.Connected(); }, std::chrono::seconds(5)));
    // queued during the outage
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(m_drv.WriteVal("r_i32", TT_INT32, V32(100 + i)), 0);
    // A second tag is queued behind the first, so the order is checked for each node on its own.
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(m_drv.WriteVal("r_u16", TT_INT32, V32(i)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // a few failed attempts
    Restart();
    // The first such message came in SetUp, so the second one belongs to the new session.
    ASSERT_TRUE(m_drv.WaitLog(kMonitored, 2));
    // 111 is 100 + 11, the last of the twelve values. Once the last value of a node has arrived,
    // the ones queued before it should be there for the comparison below. The closing brace in the
    // needle ends the number, so 3 does not match 30.
    ASSERT_FALSE(m_server.WaitFor({"\"node\":\"s=Int32\"", "\"value\":111}"}, std::chrono::seconds(20)).empty());
    ASSERT_FALSE(m_server.WaitFor({"\"node\":\"s=UInt16\"", "\"value\":3}"}, std::chrono::seconds(20)).empty());
    std::vector<std::string> want;
    for (int i = 0; i < 12; ++i)
        want.push_back(std::to_string(100 + i));
    // Comparing the whole list finds a lost, repeated or reordered write, which a search for
    // single values would not.
    EXPECT_EQ(WrittenValues(m_server, "s=Int32"), want);
    EXPECT_EQ(WrittenValues(m_server, "s=UInt16"), (std::vector<std::string>{"1", "2", "3"}));
    // the initial values come again and later changes flow
    ASSERT_TRUE(m_drv.rec.Wait([&] { return m_drv.rec.ValuesOf("b19").size() >= 2; }));
    EXPECT_TRUE(Flows(77));
    EXPECT_TRUE(m_drv.Connected());
    EXPECT_NE(m_drv.Info().find("\"tags_ok\":22,"), std::string::npos) << m_drv.Info();
    m_drv.rec.Locked([&] {
        // The outage lasted over several attempts, yet the message may appear only once, not once
        // per attempt.
        EXPECT_EQ(m_drv.rec.CountLogs(kNotConnected), 1u) << "one series";
        EXPECT_LE(m_drv.rec.CountLogs("disconnected,"), 1u);
        // One from SetUp and one after the restart.
        EXPECT_EQ(m_drv.rec.CountLogs("A session with the server is open"), 2u);
        return 0;
    });
}

TEST_F(Reconnect, WriteInFlightWhenTheServerDiesIsWrittenAfterReconnection)
{
    // A stopped process keeps its sockets open, so the driver can still send the request and sees
    // no error, only silence. A killed server would break the connection before the write was
    // under way.
    m_server.Signal(SIGSTOP);
    ASSERT_EQ(m_drv.WriteVal("r_i32", TT_INT32, V32(4242)), 0);
    // the worker sends it and waits for an answer that never comes
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SIGKILL ends a stopped process without a SIGCONT first, so the server has no chance to read
    // the pending request and answer it.
    m_server.Signal(SIGKILL);
    m_server.Kill();
    // The failure is reported, but the value must still turn up at the restarted server: a failed
    // request is held for the next session, not dropped.
    ASSERT_TRUE(m_drv.WaitLog("Write opcua value tag s=Int32 failed"));
    Restart();
    EXPECT_FALSE(m_server.WaitFor({"\"node\":\"s=Int32\"", "\"value\":4242}"}, std::chrono::seconds(30)).empty());
    ASSERT_TRUE(m_drv.WaitLog(kMonitored, 2));
}

TEST_F(Reconnect, HostSurvivesAServerCrashDuringWrites)
{
    std::atomic<bool> run{true};
    std::thread writer([&] {
        for (int i = 0; run.load(); ++i)
        {
            // The mask keeps the number within the UInt16 range of the tag: after 65535 comes 0.
            m_drv.WriteVal("r_u16", TT_INT32, V32(i & 0xFFFF));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Three logged batches show that the stream of writes is really running when the server is
    // killed.
    ASSERT_TRUE(m_drv.WaitLog("vaule tags, use time", 3));
    m_server.Kill(); // mid-stream: a send to the dead peer must not raise SIGPIPE
    ASSERT_TRUE(m_drv.WaitLog(kNotConnected));
    run.store(false);
    // The thread uses run and the fixture by reference, so it has to end before they do.
    writer.join();
    Restart();
    ASSERT_TRUE(m_drv.WaitLog(kMonitored, 2));
    EXPECT_TRUE(Flows(31337));
}

TEST_F(Reconnect, HungServerIsDetectedAndRecovered)
{
    m_server.Signal(SIGSTOP);
    // The connection stays open while the server is stopped, so the missing publish answers are
    // the only sign of the hang. The wait is longer than the default because this takes a while to
    // be noticed.
    ASSERT_TRUE(m_drv.WaitLog("Inactivity for subscription", 1, std::chrono::seconds(40)));
    m_server.Signal(SIGCONT);
    ASSERT_TRUE(m_drv.WaitLog(kMonitored, 2, std::chrono::seconds(40)));
    EXPECT_TRUE(Flows(99));
    m_drv.rec.Locked([&] {
        for (const auto& l : m_drv.rec.logs)
        {
            // A result of 0 means that the text starts with the phrase, not merely that it
            // contains it.
            if (l.text.find("Inactivity for subscription") == 0)
            {
                EXPECT_EQ(l.level, 0);
                EXPECT_FALSE(l.flag);
            }
        }
        return 0;
    });
}

TEST_F(Reconnect, StopDuringAHangReturns)
{
    m_server.Signal(SIGSTOP);
    ASSERT_EQ(m_drv.WriteVal("r_i32", TT_INT32, V32(1)), 0); // the worker blocks on it
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Stop runs on another thread so that a hang shows as a timeout in this one.
    auto done = std::async(std::launch::async, [&] { return m_drv.Stop(); });
    // The check is not a fatal one, so SIGCONT below is reached even when it fails. That matters
    // because the destructor of done waits for the task to end.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(m_drv.Connected());
    m_server.Signal(SIGCONT);
}

TEST_F(Reconnect, DroppedSessionIsOpenedAndSubscribedAgain)
{
    // The server process and its port stay up here, so the driver has to recover from the loss of
    // the session without any restart.
    ASSERT_FALSE(m_server.Command("kick").empty());
    ASSERT_TRUE(m_drv.WaitLog(kMonitored, 2));
    EXPECT_TRUE(Flows(1234));
    EXPECT_NE(m_drv.Info().find("\"tags_ok\":22,"), std::string::npos) << m_drv.Info();
}

} // namespace
