// Datagram log sink: one JSON header line and the message per datagram.
#pragma once

#include <netinet/in.h>
#include <stdint.h>
#include <sys/socket.h>

namespace wz
{

class cLog
{
  public:
    static constexpr int kBuffer = 30720;

    cLog(int level, const char* cabin);
    ~cLog();
    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // Sends to ip:port from a socket of its own.
    bool open(const char* ip, uint16_t port);
    // Takes over a connected datagram socket; lines go to its peer.
    void attach(int sock);
    void close();

    // The send's result; 0 when level is above the threshold; -1 when no
    // socket is open or the line does not fit the buffer.
    int add(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  private:
    int m_level;
    int m_sock;
    sockaddr_in m_addr;
    socklen_t m_addrlen;
    char m_cabin[64];
};

} // namespace wz
