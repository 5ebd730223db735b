// A web page for the control: a folder served by the loopback server with a
// project and its pictures, a container whose page URL is on that server,
// the journals of the engine and the client library.
#pragma once

#include "loopserver.h"
#include "ocxhost.h"
#include "runctrl.h"

#include <gtest/gtest.h>

class PageTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes at a path below the served folder (GBK names become UTF-8).
    void WriteFile(const std::string& gbkPath, const std::string& bytes);
    // The sample-like project: two local tags, one connection entry.
    std::string ProjectBytes(const char* extra = "");
    // A picture of the stand-in engine titled `title`, with a value field.
    static std::string Picture(const std::string& title, int cx = 400, int cy = 300);

    // A control with these parameters, embedded in the site; null on failure.
    IUnknown* Open(const std::vector<std::pair<std::wstring, std::wstring>>& params);
    void Close();
    // The control's window and its main engine window.
    HWND ControlWindow();
    HWND Engine();

  public:
    // Journal lines holding `what`.
    std::vector<std::string> JournalLines(const char* what);
    std::vector<std::string> JournalLinesOf(const std::string& what)
    {
        return JournalLines(what.c_str());
    }

  protected:
    bool WaitForJournal(const std::string& what, size_t count = 1, DWORD ms = 10000);
    bool WaitForRequests(size_t count, DWORD ms = 10000);
    // What the engine's item shows ("1.25 Q0" for a value field).
    std::string ItemText(HWND engine, int item);
    // Sends a request from the engine window to the control, as the engine would.
    int EngineSend(HWND engine, t_runctrlreq& req);

    CLoopServer m_server;
    oletest::CTestSite m_site;
    IUnknown* m_ctrl = nullptr;
    std::wstring m_root;
    std::string m_journal;
};
