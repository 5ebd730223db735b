// A plain Win32 host window for the engine tests: records every request it
// receives and answers the window, database and local-tag requests from
// tables the test fills.
#pragma once

#include <windows.h>

#include "runctrl.h"
#include "tagrecords.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qntest
{

struct CHostRequest
{
    uint32_t type = 0;
    std::vector<std::string> texts; // slots 0..2 read as texts where the code has them
    int at[4] = {0, 0, 0, 0};
    CBaseVal value = {}; // REQ_WRITELOCALVAL
    int count = 0;       // REQ_READREAL; TAGGETATTR: the request flag; READHIS: *count as sent
};

class CTestHost
{
  public:
    CTestHost();
    ~CTestHost();
    HWND Hwnd() const
    {
        return m_hwnd;
    }

    // Creates an engine child window of the given size with control id 1000.
    HWND CreateEngine(int cx, int cy);

    std::vector<CHostRequest> m_requests;
    std::map<std::string, CBaseVal> m_dbValues;
    std::map<std::string, CBaseVal> m_localValues;
    int m_readRealResult = 0;
    bool m_ackWindowRequests = true;
    HWND m_destroyOnRead = nullptr; // destroyed inside its first REQ_READREAL

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Answer(t_runctrlreq& req);
    HWND m_hwnd = nullptr;
};

// Pumps this thread's messages until `done` holds or `ms` pass.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000);

// Sends one host request with the protocol's framing; returns the record.
t_runctrlreq SendHostRequest(HWND engine, uint32_t type, void* params);

CBaseVal Float64(double v, int8_t quality = 0);

// Points the engine's journal at a fresh file of this process in the temp
// folder; EndJournal turns it off and removes the file.
std::string StartJournal(const char* prefix);
void EndJournal(const std::string& path);

std::vector<std::string> ReadLines(const std::string& path);

} // namespace qntest
