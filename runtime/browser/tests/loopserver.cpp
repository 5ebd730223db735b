#include "loopserver.h"

#include <windows.h>

#include <stdio.h>

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0)
        {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        }
        else
            out += s[i];
    }
    return out;
}

std::wstring FromUtf8(const std::string& s)
{
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

bool ReadFileBytes(const std::wstring& path, std::string& out)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return true;
}

void SendAll(SOCKET s, const char* p, size_t n)
{
    while (n > 0)
    {
        int sent = ::send(s, p, static_cast<int>(n), 0);
        if (sent <= 0)
            return;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
}
} // namespace

CLoopServer::~CLoopServer()
{
    Stop();
}

bool CLoopServer::Start(const std::wstring& root)
{
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    m_root = root;
    m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET)
        return false;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(m_listen, 16) != 0)
        return false;
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void CLoopServer::Stop()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_stop && m_listen == INVALID_SOCKET)
            return;
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_listen != INVALID_SOCKET)
    {
        ::closesocket(m_listen);
        m_listen = INVALID_SOCKET;
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
    ::WSACleanup();
}

std::string CLoopServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void CLoopServer::Hold(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_held.insert(path);
}

void CLoopServer::Release(const std::string& path)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_held.erase(path);
    }
    m_changed.notify_all();
}

void CLoopServer::CutShort(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_cut.insert(path);
}

void CLoopServer::NoCut(const std::string& path)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_cut.erase(path);
}

void CLoopServer::ClearLog()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_log.clear();
}

int CLoopServer::Waiting() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_waiting;
}

std::vector<std::string> CLoopServer::Log() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_log;
}

void CLoopServer::AcceptLoop()
{
    for (;;)
    {
        SOCKET s = ::accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        std::lock_guard<std::mutex> g(m_lock);
        if (m_stop)
        {
            ::closesocket(s);
            return;
        }
        m_workers.emplace_back([this, s] { Serve(s); });
    }
}

void CLoopServer::Serve(SOCKET s)
{
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
    {
        int n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, static_cast<size_t>(n));
    }
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos)
    {
        ::closesocket(s);
        return;
    }
    std::string raw = request.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string path = PercentDecode(raw.substr(0, raw.find('?')));
    bool cut;
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_log.push_back(raw);
        ++m_waiting;
        m_changed.wait(g, [&] { return m_stop || m_held.count(path) == 0; });
        --m_waiting;
        cut = m_cut.count(path) != 0;
        if (m_stop)
        {
            g.unlock();
            ::closesocket(s);
            return;
        }
    }
    std::wstring file = m_root;
    if (!file.empty() && file.back() != L'\\')
        file += L'\\';
    for (wchar_t c : FromUtf8(path.substr(path[0] == '/' ? 1 : 0)))
        file += c == L'/' ? L'\\' : c;
    std::string body;
    std::string head;
    if (path.find("..") == std::string::npos && ReadFileBytes(file, body))
        head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    else
    {
        body = "not found";
        head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
               "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    }
    SendAll(s, head.data(), head.size());
    SendAll(s, body.data(), cut ? body.size() / 2 : body.size());
    ::shutdown(s, SD_BOTH);
    ::closesocket(s);
}
