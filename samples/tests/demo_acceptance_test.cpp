// qnrun.exe started on samples/demo: the journals of the engine and of the
// database client, its window, and a button that opens the next picture.
#include "runctrl.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <stdio.h>
#include <string>
#include <thread>

namespace
{
std::string ReadAll(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        out.append(buf, n);
    fclose(f);
    return out;
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct FindFrame
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindFrameProc(HWND hWnd, LPARAM lParam)
{
    FindFrame* find = reinterpret_cast<FindFrame*>(lParam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    char title[64] = {};
    ::GetWindowTextA(hWnd, title, sizeof title);
    if (process == find->process && ::IsWindowVisible(hWnd) && strcmp(title, "Quenor") == 0)
    {
        find->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The sample's start picture: the button "进料系统" is its 20th item line.
constexpr int kFeedButton = 100 + 19;
} // namespace

TEST(DemoAcceptance, StartsOnTheSampleShowsLiveValuesAndOpensTheNextPicture)
{
    char cwd[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string engineJournal = std::string(cwd) + "\\demo_engine_journal.txt";
    std::string dbJournal = std::string(cwd) + "\\demo_db_journal.txt";
    ::DeleteFileA(engineJournal.c_str());
    ::DeleteFileA(dbJournal.c_str());
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", engineJournal.c_str());
    ::SetEnvironmentVariableA("HXDAPI_JOURNAL", dbJournal.c_str());
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", nullptr); // the installation's own

    std::string exe = std::string(QN_DEMO_DIR) + "qnrun.exe";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + exe + "\"";
    ASSERT_TRUE(::CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << exe << " error " << ::GetLastError();
    struct Ender
    {
        PROCESS_INFORMATION& pi;
        ~Ender()
        {
            ::TerminateProcess(pi.hProcess, 0);
            ::WaitForSingleObject(pi.hProcess, 10000);
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
        }
    } ender{pi};

    // The start picture is loaded and shows values of the simulated database.
    EXPECT_TRUE(WaitFor(
        [&] {
            std::string j = ReadAll(engineJournal);
            return j.find("recv 1074 LOADPICTURE") != std::string::npos &&
                   j.find("READREAL count=4 tags=\"AI_TEMP\"") != std::string::npos &&
                   j.find(" Q0,") != std::string::npos;
        },
        60000))
        << ReadAll(engineJournal);
    std::string engine = ReadAll(engineJournal);
    EXPECT_LT(engine.find("recv 1025 SETHOST"), engine.find("recv 1046"));
    EXPECT_LT(engine.find("recv 1046"), engine.find("recv 1074 LOADPICTURE"));
    EXPECT_NE(std::string::npos, engine.find("READLOCALVAL tag=\"SP1\" shown=\"42.5 Q0\""));

    // The main server is down in the sample: the backup entry, named to the
    // client before the connection starts, takes over.
    std::string db = ReadAll(dbJournal);
    size_t slave = db.find("ZB_setslavedb(");
    size_t connect = db.find("ZB_ConnectAsyn(");
    ASSERT_NE(std::string::npos, slave) << db;
    ASSERT_NE(std::string::npos, connect) << db;
    EXPECT_LT(slave, connect);
    EXPECT_NE(std::string::npos, db.find("connected to 127.0.0.1:8000", connect)) << db;

    // One visible main window titled "Quenor"; the view holds the engine window.
    FindFrame find = {pi.dwProcessId, nullptr};
    ASSERT_TRUE(WaitFor(
        [&] {
            find.found = nullptr;
            ::EnumWindows(&FindFrameProc, reinterpret_cast<LPARAM>(&find));
            return find.found != nullptr;
        },
        10000));
    HWND view = ::GetDlgItem(find.found, 0xE900);
    ASSERT_NE(nullptr, view);
    HWND engineWnd = ::GetDlgItem(view, 1000);
    ASSERT_NE(nullptr, engineWnd);
    char cls[64] = {};
    ::GetClassNameA(engineWnd, cls, sizeof cls);
    EXPECT_STREQ("QNRUNCTRLV5", cls);

    // The feed button: the engine asks, and the view loads the picture after
    // the request has returned, with the button's parameter.
    HWND button = ::GetDlgItem(engineWnd, kFeedButton);
    ASSERT_NE(nullptr, button);
    // Posted, as a real click arrives: the engine's request is then not made
    // inside a message sent from this process.
    ::PostMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Count(ReadAll(engineJournal), "recv 1074 LOADPICTURE") == 2; }, 10000));
    engine = ReadAll(engineJournal);
    size_t open = engine.find("send 1228 OPENPICTURE param=\"line=1\" picture=\"feed.qpic\" -> ack result=0");
    ASSERT_NE(std::string::npos, open) << engine;
    size_t second = engine.find("param=\"line=1\" picture=ok");
    EXPECT_NE(std::string::npos, second);
    EXPECT_LT(open, second);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(engineJournal).find("tags=\"CNT_BATCH\"") != std::string::npos; }, 10000));
}
