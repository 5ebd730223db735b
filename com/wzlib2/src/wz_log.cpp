/*
 * Sends each log record as one message on a socket without blocking the caller. open() creates a
 * UDP socket with a stored destination, while attach() takes over a given one; an address length
 * of 0 tells add() to use send() instead of sendto(). Both close the previous socket first.
 */
#include "wz_log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace wz
{

cLog::cLog(int level, const char* cabin) : m_level(level), m_sock(-1), m_addr{}, m_addrlen(0), m_cabin{}
{
    snprintf(m_cabin, sizeof(m_cabin), "%s", cabin ? cabin : "");
}

cLog::~cLog()
{
    close();
}

bool cLog::open(const char* ip, uint16_t port)
{
    close();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // The address is checked before the socket exists, so this failure has no descriptor to close.
    if (!ip || inet_pton(AF_INET, ip, &addr.sin_addr) != 1)
        return false;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return false;
    m_sock = s;
    m_addr = addr;
    m_addrlen = sizeof(addr);
    return true;
}

void cLog::attach(int sock)
{
    close();
    // Ownership passes here: close() and the destructor will close this socket.
    m_sock = sock;
    m_addrlen = 0;
}

void cLog::close()
{
    if (m_sock >= 0)
        ::close(m_sock);
    m_sock = -1;
    m_addrlen = 0;
}

int cLog::add(int level, const char* format, ...)
{
    if (m_sock == -1)
        return -1;
    // Larger numbers mean less important records; those above the limit are dropped and return 0,
    // not an error.
    if (level > m_level)
        return 0;
    char buf[kBuffer];
    int head = snprintf(buf, sizeof(buf), "{\"order\":\"wlog\",\"level\":%d,\"cabin\":\"%s\"}\n", level, m_cabin);
    if (head < 0 || head >= kBuffer)
        return -1;
    va_list ap;
    va_start(ap, format);
    int body = vsnprintf(buf + head, sizeof(buf) - static_cast<size_t>(head), format, ap);
    va_end(ap);
    // vsnprintf returns the length it needed, so this catches a cut body; such a record is not
    // sent at all.
    if (body < 0 || head + body >= kBuffer)
        return -1;
    const size_t len = static_cast<size_t>(head + body);
    ssize_t sent;
    if (m_addrlen == 0)
        sent = send(m_sock, buf, len, MSG_DONTWAIT | MSG_NOSIGNAL);
    else
        sent = sendto(m_sock, buf, len, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&m_addr),
                      m_addrlen);
    return static_cast<int>(sent);
}

} // namespace wz
