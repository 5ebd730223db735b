#include "test_server.h"

#include "ua_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);

        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, OPCUA_TEST_PKI ".stderr.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, "node", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        if (rc != 0)
        {
            close(in[1]);
            close(out[0]);
            return false;
        }
        m_pid = pid;
        m_stdin = in[1];
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.clear();
            m_taken = 0;
            m_eof = false;
        }
        m_reader = std::thread(&CTestServer::ReadLoop, this, out[0]);
        // The first start of a PKI folder makes a certificate: allow for it.
        if (!WaitFor({"READY"}, std::chrono::seconds(60)).empty())
            return true;
        Kill();
        if (port)
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the old process's port may linger
    }
    return false;
}

void CTestServer::ReadLoop(int fd)
{
    std::string partial;
    char buf[4096];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0)
            break;
        partial.append(buf, (size_t)n);
        size_t nl;
        while ((nl = partial.find('\n')) != std::string::npos)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(partial.substr(0, nl));
            partial.erase(0, nl + 1);
            m_cv.notify_all();
        }
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eof = true;
    m_cv.notify_all();
}

void CTestServer::Kill()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_stdin >= 0)
    {
        close(m_stdin);
        m_stdin = -1;
    }
    if (m_reader.joinable())
        m_reader.join();
}

void CTestServer::Signal(int sig)
{
    if (m_pid > 0)
        kill(m_pid, sig);
}

void CTestServer::Send(const std::string& line)
{
    if (m_stdin < 0)
        return;
    std::string l = line + "\n";
    ssize_t n = write(m_stdin, l.data(), l.size());
    (void)n;
}

std::string CTestServer::WaitFor(const std::vector<std::string>& needles, std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto until = std::chrono::steady_clock::now() + deadline;
    for (;;)
    {
        for (size_t i = m_taken; i < m_lines.size(); i++)
        {
            bool all = true;
            for (const auto& n : needles)
                all = all && m_lines[i].find(n) != std::string::npos;
            if (all)
            {
                m_taken = i + 1;
                return m_lines[i];
            }
        }
        if (m_eof || m_cv.wait_until(lock, until) == std::cv_status::timeout)
        {
            // one last look after the wake-up
            for (size_t i = m_taken; i < m_lines.size(); i++)
            {
                bool all = true;
                for (const auto& n : needles)
                    all = all && m_lines[i].find(n) != std::string::npos;
                if (all)
                {
                    m_taken = i + 1;
                    return m_lines[i];
                }
            }
            return "";
        }
    }
}

std::string CTestServer::Command(const std::string& cmd, const std::string& fields, std::chrono::milliseconds deadline)
{
    Send("{\"cmd\":\"" + cmd + "\"" + (fields.empty() ? "" : "," + fields) + "}");
    return WaitFor({"\"re\":\"" + cmd + "\""}, deadline);
}

std::vector<std::string> CTestServer::Lines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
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
