#include "test_server.h"

#include "ua_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = 0;
    if (bind(fd, (sockaddr*)&a, sizeof(a)) == 0 && getsockname(fd, (sockaddr*)&a, &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool CTestServer::Start(const std::vector<std::string>& options, int port)
{
    Kill();
    for (int attempt = 0; attempt < 3; attempt++)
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
