#include "test_server.h"

#include "ua_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace
{
// The ports the kernel gives outgoing connections. A server on one of them
// can lose it to any client while it restarts, its own client included (a
// connection to a port nobody listens on may connect to itself).
void EphemeralRange(int* low, int* high)
{
    *low = 32768;
    *high = 60999;
    if (FILE* f = fopen("/proc/sys/net/ipv4/ip_local_port_range", "r"))
    {
        int l = 0, h = 0;
        if (fscanf(f, "%d %d", &l, &h) == 2 && l > 0 && l <= h)
        {
            *low = l;
            *high = h;
        }
        fclose(f);
    }
}

// Whether a listening socket may take the port on every address, as node
// does (dual-stack where the machine has IPv6).
bool CanListenOn(int port)
{
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0)
    {
        int off = 0;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 a = {};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    }
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}
} // namespace

int FreePort()
{
    // Outside the ephemeral range, picked at random so that tests running
    // side by side seldom try the same one.
    int low = 0, high = 0;
    EphemeralRange(&low, &high);
    const int first = low > 12000 ? 10000 : high + 1;
    const int last = low > 12000 ? low - 1 : 65535;
    if (first > last)
        return 0;
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> port(first, last);
    for (int i = 0; i < 200; ++i)
    {
        const int p = port(pick);
        if (CanListenOn(p))
            return p;
    }
    return 0;
}

bool CTestServer::Start(const std::vector<std::string>& options, int port)
{
    Kill();
    // A restart on its old port waits a little longer for it to be free.
    const int attempts = port ? 10 : 3;
    for (int attempt = 0; attempt < attempts; attempt++)
    {
        m_port = port ? port : FreePort();
        std::vector<std::string> args = {"node",  OPCUA_TEST_SERVER_JS, "--port", std::to_string(m_port),
                                         "--pki", OPCUA_TEST_PKI};
        args.insert(args.end(), options.begin(), options.end());
        if (!m_process.Start(args, OPCUA_TEST_PKI ".stderr.log"))
            return false;
        // The first start of a PKI folder makes a certificate: allow for it.
        if (!WaitFor({"READY"}, std::chrono::seconds(60)).empty())
            return true;
        Kill();
        if (port)
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the old process's port may linger
    }
    return false;
}

void CTestServer::Kill()
{
    m_process.Kill();
}

void CTestServer::Signal(int sig)
{
    m_process.Signal(sig);
}

void CTestServer::Send(const std::string& line)
{
    m_process.Send(line);
}

std::string CTestServer::WaitFor(const std::vector<std::string>& needles, std::chrono::milliseconds deadline)
{
    return m_process.WaitFor(needles, deadline);
}

std::string CTestServer::Command(const std::string& cmd, const std::string& fields, std::chrono::milliseconds deadline)
{
    Send("{\"cmd\":\"" + cmd + "\"" + (fields.empty() ? "" : "," + fields) + "}");
    return WaitFor({"\"re\":\"" + cmd + "\""}, deadline);
}

std::vector<std::string> CTestServer::Lines()
{
    return m_process.Lines();
}

bool RunUntil(UA_Client* client, const std::function<bool()>& pred, std::chrono::milliseconds deadline)
{
    auto until = std::chrono::steady_clock::now() + deadline;
    while (!pred())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        UA_Client_runAsync(client, 20);
        if (UA_Client_getState(client) == UA_CLIENTSTATE_DISCONNECTED && !pred())
        {
            // nothing more will arrive; give pred() a last chance
            return pred();
        }
    }
    return true;
}
