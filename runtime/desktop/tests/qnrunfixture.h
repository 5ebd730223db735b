// Test support for qnrun's start-up in the test's own process: an
// installation in the test program's folder (qnrun.ini, project, pictures,
// database configuration), one journal for the engine and the database
// client, and the message-box seam.
#pragma once

#include "mainfrm.h"
#include "programdir.h"
#include "zelvorapp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct MessageBoxCall
{
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// What the message-box seam saw, and the answers it gives in order (then IDOK).
struct MessageBoxLog
{
    static std::vector<MessageBoxCall> calls;
    static std::vector<int> answers;
    static int Hook(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
};

class QnrunTest : public ::testing::Test
{
  public:
    void SetUp() override;
    void TearDown() override;

    // The installation's files, relative to the program folder.
    void WriteFile(const std::string& relative, const std::string& bytes);
    void RemoveFile(const std::string& relative);
    void WriteIni(const std::string& text);
    // A project "plant" with two local tags and a main server on loopback.
    void WriteProject(const std::string& name = "plant");
    void WritePicture(const std::string& name, const std::string& title);
    // The usual installation: project plant, start picture start.qpic.
    void WriteInstallation(const std::string& mainview = "fullscreen=0\n");

    // InitInstance of a new application object; the main frame or null.
    CMainFrame* Start();
    // Destroys what the start left, as the program's end does.
    void Stop();

    void Pump();
    // Pumps messages until the condition holds or the deadline passes.
    bool PumpUntil(const std::function<bool()>& condition, int ms = 5000);
    std::string Journal() const;
    bool JournalHas(const std::string& text) const;
    static size_t Count(const std::string& text, const std::string& what);

    // Test programs share Wine's desktop while ctest runs them side by side:
    // a top-level window is looked for among this process's windows only.
    static HWND FindOwnTopWindow(LPCSTR className, LPCSTR title);
    // Every top-level window of this process of that class: for the
    // engine's class, the pop-ups.
    static std::vector<HWND> OwnTopWindows(LPCSTR className);

    HWND Engine() const;
    // The engine sends a request to its host, as it sends its own.
    int EngineSend(t_runctrlreq& req);
    std::string EngineItem(int item);

    std::string m_dir;
    std::string m_journal;
    CZelvorApp* m_app = nullptr;
    BOOL m_started = FALSE;
};
