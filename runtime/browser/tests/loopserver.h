// A loopback HTTP server for the control's tests: serves a folder whose
// names are UTF-8 (request paths are percent-decoded UTF-8), holds chosen
// responses until released, cuts chosen ones short, and logs every request.
#pragma once

#include <winsock2.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CLoopServer
{
  public:
    CLoopServer() = default;
    ~CLoopServer();
    CLoopServer(const CLoopServer&) = delete;
    CLoopServer& operator=(const CLoopServer&) = delete;

    // Listens on 127.0.0.1 at a free port, serving the folder root.
    bool Start(const std::wstring& root);
    void Stop();
    int Port() const
    {
        return m_port;
    }
    // "http://127.0.0.1:PORT" + path
    std::string Url(const std::string& path) const;

    // A response to this decoded path (e.g. "/plant/view/main") waits until
    // Release (or Stop); Release also lets go of those already waiting.
    void Hold(const std::string& path);
    void Release(const std::string& path);
    // A response to this path sends its headers and half its body, then closes.
    void CutShort(const std::string& path);
    void NoCut(const std::string& path);
    void ClearLog();
    // How many responses wait now.
    int Waiting() const;
    // The request paths as sent (still encoded), in arrival order.
    std::vector<std::string> Log() const;

  private:
    void AcceptLoop();
    void Serve(SOCKET s);

    SOCKET m_listen = INVALID_SOCKET;
    int m_port = 0;
    std::wstring m_root;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<std::string> m_held;
    std::set<std::string> m_cut;
    std::vector<std::string> m_log;
    int m_waiting = 0;
    bool m_stop = false;
};
