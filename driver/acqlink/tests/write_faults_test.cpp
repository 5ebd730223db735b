// Control outputs against a server whose nodes fail: a status from a server
// that answered drops the write at once, a call without an answer is tried
// again after the reconnection, three times at most, and the queue behind
// either keeps flowing.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace
{

// Longer than the driver's call time-out of 4 s.
const char* const kSlowMs = "4600";

class WriteFaults : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start({"--slow-ms", kSlowMs}));
        ASSERT_TRUE(m_drv.Create(m_server.Port(), {"t_to,1,s=FailTimeout,int32,rw", "t_comm,1,s=FailComm,int32,rw",
                                                   "t_slow,1,s=Slow,int32,rw", "t_ok,1,s=Int32,int32,rw",
                                                   "t_tt,1,s=FailTimeoutText,string,rw", "t_txt,1,s=String,string,rw"}));
        ASSERT_EQ(m_drv.Start(), 0);
        ASSERT_TRUE(m_drv.WaitLog("monitor 6 tags success, 0 tags failed!"));
    }
    // How often the server saw a write of node arrive.
    size_t Attempts(const std::string& node)
    {
        size_t n = 0;
        for (const auto& l : m_server.Lines())
            n += l.find("\"ev\":\"attempt\",\"node\":\"" + node + "\"") != std::string::npos;
        return n;
    }
    size_t Written(const std::string& node, int value)
    {
        size_t n = 0;
        for (const auto& v : WrittenValues(m_server, node))
            n += v == std::to_string(value);
        return n;
    }
    bool Reaches(int value)
    {
        return !m_server
                    .WaitFor({"\"node\":\"s=Int32\"", "\"value\":" + std::to_string(value) + "}"},
                             std::chrono::seconds(40))
                    .empty();
    }
    size_t Logs(const std::string& needle)
    {
        return m_drv.rec.Locked([&] { return m_drv.rec.CountLogs(needle); });
    }

    CTestServer m_server;
    CDriver m_drv;
};

TEST_F(WriteFaults, NodeStatusFromAnAnsweringServerDropsTheWriteOnce)
{
    ASSERT_EQ(m_drv.WriteVal("t_to", TT_INT32, V32(1)), 0);
    ASSERT_EQ(m_drv.WriteVal("t_comm", TT_INT32, V32(2)), 0);
    ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(3)), 0);
    EXPECT_TRUE(Reaches(3));
    // later passes: neither failed write comes back in front of these
    ASSERT_TRUE(m_drv.WaitLog("Write opcua value tag s=Int32 success", 1));
    ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(4)), 0);
    EXPECT_TRUE(Reaches(4));
    ASSERT_TRUE(m_drv.WaitLog("Write opcua value tag s=Int32 success", 2));
    ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(5)), 0);
    EXPECT_TRUE(Reaches(5));
    EXPECT_EQ(Attempts("s=FailTimeout"), 1u);
    EXPECT_EQ(Attempts("s=FailComm"), 1u);
    EXPECT_EQ(Logs("Write opcua value tag s=FailTimeout failed 0x800a0000"), 1u);
    EXPECT_EQ(Logs("Write opcua value tag s=FailComm failed 0x80050000"), 1u);
    EXPECT_EQ(Logs("dropped after"), 0u);
    EXPECT_EQ(Logs("Not connected"), 0u) << "a node's status is no connection failure";
    EXPECT_EQ(Logs("monitor 6 tags success"), 1u) << "the session stayed";
    for (int v : {3, 4, 5})
        EXPECT_EQ(Written("s=Int32", v), 1u) << v;
}

TEST_F(WriteFaults, ObjectWriteWithANodeStatusIsDroppedOnce)
{
    ASSERT_EQ(m_drv.WriteObj("t_tt", TT_STRING, "first"), 0);
    ASSERT_EQ(m_drv.WriteObj("t_txt", TT_STRING, "second"), 0);
    ASSERT_FALSE(m_server.WaitFor({"\"node\":\"s=String\"", "\"value\":\"second\""}, std::chrono::seconds(30)).empty());
    ASSERT_TRUE(m_drv.WaitLog("Write object tag s=String success"));
    ASSERT_EQ(m_drv.WriteObj("t_txt", TT_STRING, "third"), 0);
    ASSERT_FALSE(m_server.WaitFor({"\"node\":\"s=String\"", "\"value\":\"third\""}, std::chrono::seconds(30)).empty());
    EXPECT_EQ(Attempts("s=FailTimeoutText"), 1u);
    EXPECT_EQ(Logs("Write object tag s=FailTimeoutText failed 0x800a0000"), 1u);
    EXPECT_EQ(Logs("Not connected"), 0u);
}

TEST_F(WriteFaults, ReplyLaterThanTheTimeOutIsTriedThreeTimesThenDropped)
{
    ASSERT_EQ(m_drv.WriteVal("t_slow", TT_INT32, V32(7)), 0);
    ASSERT_TRUE(m_drv.WaitLog("Write opcua value tag s=Slow dropped after 3 attempts", 1, std::chrono::seconds(60)));
    // each attempt closed the connection and opened a new session
    EXPECT_TRUE(m_drv.WaitLog("monitor 6 tags success", 4, std::chrono::seconds(20)));
    ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(8)), 0);
    EXPECT_TRUE(Reaches(8));
    EXPECT_EQ(Attempts("s=Slow"), 3u);
    EXPECT_EQ(Logs("Write opcua value tag s=Slow failed 0x800a0000"), 3u);
    EXPECT_EQ(Logs("dropped after"), 1u);
    EXPECT_EQ(Written("s=Int32", 8), 1u);
}

TEST_F(WriteFaults, WritesQueuedBehindALateReplyReachTheServer)
{
    ASSERT_EQ(m_drv.WriteVal("t_slow", TT_INT32, V32(9)), 0);
    ASSERT_FALSE(m_server.WaitFor({"\"ev\":\"attempt\",\"node\":\"s=Slow\""}, std::chrono::seconds(10)).empty());
    for (int v = 10; v < 15; ++v)
        ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(v)), 0);
    EXPECT_TRUE(Reaches(14));
    ASSERT_TRUE(m_drv.WaitLog("Write opcua value tag s=Slow dropped after 3 attempts", 1, std::chrono::seconds(60)));
    ASSERT_EQ(m_drv.WriteVal("t_ok", TT_INT32, V32(15)), 0);
    EXPECT_TRUE(Reaches(15));
    EXPECT_EQ(Attempts("s=Slow"), 3u);
    // a record that shared a request with the late one may go with it again,
    // never more often than the attempts allow
    for (int v = 10; v < 15; ++v)
    {
        EXPECT_GE(Written("s=Int32", v), 1u) << v;
        EXPECT_LE(Written("s=Int32", v), 3u) << v;
    }
    EXPECT_EQ(Written("s=Int32", 15), 1u);
}

} // namespace
