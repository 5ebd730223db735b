// A test engine window for chart tests: hosts one chart window as its child,
// binds it, sends it every plug-in command, and answers the chart's three
// requests (tag information, current values, history) from a table, logging
// each request. It also logs the events and colour notifications it gets.
#pragma once

#include "plugcall.h"
#include "runctrl.h"
#include "tagrecords.h"

#include <windows.h>

#include <stdint.h>
#include <deque>
#include <string>
#include <vector>

namespace qntest
{

// How the engine answers the three requests.
enum class EngineMode
{
    Answer,       // from the table: 0 for a known tag, m_nUnknownResult for another
    NoAck,        // leaves every request unacknowledged (the sender sees 1)
    NotConnected, // acknowledges with ERR_NOTCONNECTED (31), fills nothing
    BadCount,     // answers like Answer, but history reports m_nBadCount samples
};

// One tag of the engine's table.
struct EngineTag
{
    std::string name;
    int8_t type = TT_FLOAT64;
    std::string description;
    std::string unit;
    CBaseVal value = {};           // what a current-value read gives
    std::vector<CBaseVal> history; // what a history read gives, in order
};

// One request as the chart sent it.
struct EngineRequest
{
    uint32_t type = 0;
    std::vector<std::string> names; // the tag names (one, or the read's records)
    int reqflag = -1;               // 2897: the record's byte 212 as sent
    std::vector<int> marks;         // 2899: each record's not-updated byte as sent
    int64_t start = 0, end = 0, step = 0;
    int mode = 0, capacity = 0;
    int count = -1, flag = -1; // 2901: *count and *flag as sent
    int result = 0;            // what the engine answered (unacknowledged: -1)
};

// A message from the chart or a control to the engine window.
struct EngineNote
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the chart left in a command's request record.
struct CommandResult
{
    uint32_t status;
    int result;
    bool Acked() const
    {
        return status == RUNCTRL_ACK;
    }
};

class CTestEngine
{
  public:
    CTestEngine();
    ~CTestEngine(); // destroys the windows, then frees the plug-in
    CTestEngine(const CTestEngine&) = delete;
    CTestEngine& operator=(const CTestEngine&) = delete;

    // Loads the plug-in from the test program's folder (empty: the class is
    // in the test program itself), makes the engine window and a chart
    // window of the class as its child with control id 1001, and binds it
    // when bind is true. False when any of it failed.
    bool Open(const char* plugin, const char* className, int width = 400, int height = 300, bool bind = true);
    HWND Engine() const
    {
        return m_hEngine;
    }
    HWND Chart() const
    {
        return m_hChart;
    }
    bool ChartAlive() const
    {
        return m_hChart && ::IsWindow(m_hChart);
    }
    void DestroyChart();
    void DestroyEngine();

    // The plug-in commands, each sent with the guard.
    CommandResult Command(uint32_t type, void* params);
    CommandResult Bind(HWND hEngine, int value = 0);
    CommandResult Call(PlugCall* call);
    CommandResult Properties();
    CommandResult LoadConfig(const void* bytes, int length);
    CommandResult ConfigSize(int* size);
    // Saves into a buffer of the given capacity; bytes gets what the chart
    // wrote (length bytes), and stays empty when it wrote nothing.
    CommandResult SaveConfig(int capacity, std::vector<char>* bytes);

    // The table and the answers.
    EngineMode m_mode = EngineMode::Answer;
    int m_nUnknownResult = 1;     // 2897/2901 of a name not in the table
    int m_nBadCount = -1;         // history count in BadCount mode; -1 means capacity + 1
    std::deque<EngineTag> m_tags; // AddTag's pointers stay valid
    EngineTag* AddTag(const char* name, int8_t type, double value, const char* unit = "", const char* desc = "");
    EngineTag* FindTag(const std::string& name);

    // What came in.
    std::vector<EngineRequest> m_requests;
    std::vector<EngineNote> m_notes; // REQ_PLUG_EVENT, 2025-2029, WM_COMMAND, WM_DRAWITEM
    std::vector<PlugValue> m_events; // the argument entry of each REQ_PLUG_EVENT
    int CountRequests(uint32_t type) const;
    void ClearLogs();

  private:
    static LRESULT CALLBACK EngineProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnRequest(WPARAM wParam, LPARAM lParam);
    int AnswerTagInfo(t_runctrlargs* args, EngineRequest& log);
    int AnswerRead(t_runctrlargs* args, EngineRequest& log);
    int AnswerHistory(t_runctrlargs* args, EngineRequest& log);

    HMODULE m_hPlugin = nullptr;
    HWND m_hEngine = nullptr;
    HWND m_hChart = nullptr;
};

// The folder of the running test program, with file appended.
std::string BesideTestProgram(const char* file);

} // namespace qntest
