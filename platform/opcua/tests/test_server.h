// Harness for the node-opcua test server (tests/opcua/server.js): one node
// process on 127.0.0.1 and a free port, its output read on a thread, every
// wait bounded by a deadline, the process killed in the destructor.
#pragma once

#include "line_process.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CTestServer
{
  public:
    CTestServer() = default;
    ~CTestServer()
    {
        Kill();
    }
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    // Starts node with the given options (port and PKI are added) and waits
    // for READY. port 0 picks a free one; a restart passes the old port.
    bool Start(const std::vector<std::string>& options, int port = 0);
    void Kill();          // SIGKILL and reap
    void Signal(int sig); // SIGSTOP, SIGCONT ...
    int Port() const
    {
        return m_port;
    }
    std::string Url() const
    {
        return "opc.tcp://127.0.0.1:" + std::to_string(m_port) + "/ua";
    }

    void Send(const std::string& jsonLine);
    // Waits for an output line (after those already taken by earlier waits
    // when fromMark) that contains every needle; "" on time-out.
    std::string WaitFor(const std::vector<std::string>& needles, std::chrono::milliseconds deadline);
    // Sends a command and waits for its reply line ("re":"<cmd>").
    std::string Command(const std::string& cmd, const std::string& fields = "",
                        std::chrono::milliseconds deadline = std::chrono::seconds(10));
    std::vector<std::string> Lines();

  private:
    CLineProcess m_process;
    int m_port = 0;
};

// Pumps runAsync until pred() holds or the deadline passes.
struct UA_Client;
bool RunUntil(UA_Client* client, const std::function<bool()>& pred, std::chrono::milliseconds deadline);

// A port that was free a moment ago on 127.0.0.1.
int FreePort();
