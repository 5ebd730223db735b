#include "wz_log.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace
{

// A loopback datagram receiver on a port of the system's choice.
class Receiver
{
  public:
    Receiver()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~Receiver()
    {
        close(m_fd);
    }
    uint16_t port() const
    {
        return m_port;
    }
    int fd() const
    {
        return m_fd;
    }
    // The next datagram, or "" when none arrives within ms.
    std::string next(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return "";
        char buf[65536];
        ssize_t n = recv(m_fd, buf, sizeof(buf), 0);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    }

  private:
    int m_fd;
    uint16_t m_port;
};

} // namespace

TEST(Log, SendsHeaderAndMessageAsOneDatagram)
{
    Receiver rx;
    wz::cLog log(2, "acq1");
    EXPECT_EQ(log.add(0, "x"), -1); // no socket yet
    ASSERT_TRUE(log.open("127.0.0.1", rx.port()));
    const std::string want = "{\"order\":\"wlog\",\"level\":1,\"cabin\":\"acq1\"}\nvalue 42 ok";
    EXPECT_EQ(log.add(1, "value %d %s", 42, "ok"), static_cast<int>(want.size()));
    EXPECT_EQ(rx.next(2000), want);
}

TEST(Log, LevelAboveThresholdSendsNothing)
{
    Receiver rx;
    wz::cLog log(1, "acq1");
    ASSERT_TRUE(log.open("127.0.0.1", rx.port()));
    EXPECT_EQ(log.add(2, "dropped"), 0);
    EXPECT_GT(log.add(1, "kept"), 0);
    // datagrams keep their order on loopback: the first to arrive is the kept one
    EXPECT_NE(rx.next(2000).find("kept"), std::string::npos);
}

TEST(Log, LineTooLongForTheBufferIsRefused)
{
    Receiver rx;
    wz::cLog log(5, "c");
    ASSERT_TRUE(log.open("127.0.0.1", rx.port()));
    const std::string body(wz::cLog::kBuffer, 'a');
    EXPECT_EQ(log.add(0, "%s", body.c_str()), -1);
    EXPECT_GT(log.add(0, "%s", "after"), 0);
    EXPECT_NE(rx.next(2000).find("after"), std::string::npos);
}

TEST(Log, ConnectedSocketSendsToItsPeer)
{
    Receiver rx;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(rx.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    wz::cLog log(0, "peer");
    log.attach(s);
    EXPECT_GT(log.add(0, "hello"), 0);
    EXPECT_EQ(rx.next(2000), "{\"order\":\"wlog\",\"level\":0,\"cabin\":\"peer\"}\nhello");
}
