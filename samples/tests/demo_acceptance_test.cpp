// qnrun.exe started on samples/demo: the journals of the engine and of the
// database client, its window, and a button that opens the next picture; and
// qnrun on a copy of the sample holding the test plug-in, whose requests are
// answered by the database.
#include "dibbits.h"
#include "runctrl.h"
#include "trendtime.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <math.h>
#include <memory>
#include <stdio.h>
#include <string>
#include <thread>
#include <vector>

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

// The sample's start picture: the button "进料系统" is its 19th item line,
// the tracked pop-up's two buttons the 22nd and 23rd.
constexpr int kFeedButton = 100 + 18;
constexpr int kTitledPopupButton = 100 + 19;
constexpr int kTrackedPopupButton = 100 + 21;
constexpr int kCloseTrackedButton = 100 + 22;

// qnrun.exe of the folder `dir`, with both journals in the test's folder;
// ended with the object.
class CQnrunProcess
{
  public:
    // oneJournal: the engine and the client write into one file, so that the
    // order of their lines shows what came after what.
    CQnrunProcess(const std::string& dir, const std::string& name, bool oneJournal = false)
    {
        char cwd[MAX_PATH] = {};
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        m_engineJournal = std::string(cwd) + "\\" + name + "_engine_journal.txt";
        m_dbJournal = oneJournal ? m_engineJournal : std::string(cwd) + "\\" + name + "_db_journal.txt";
        ::DeleteFileA(m_engineJournal.c_str());
        ::DeleteFileA(m_dbJournal.c_str());
        ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", m_engineJournal.c_str());
        ::SetEnvironmentVariableA("HXDAPI_JOURNAL", m_dbJournal.c_str());
        ::SetEnvironmentVariableA("HXDAPI_CONFIG", nullptr); // the installation's own
        std::string exe = dir + "qnrun.exe";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string command = "\"" + exe + "\"";
        m_started =
            ::CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
        m_error = m_started ? 0 : ::GetLastError();
    }
    ~CQnrunProcess()
    {
        if (!m_started)
            return;
        ::TerminateProcess(m_pi.hProcess, 0);
        ::WaitForSingleObject(m_pi.hProcess, 10000);
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    CQnrunProcess(const CQnrunProcess&) = delete;
    CQnrunProcess& operator=(const CQnrunProcess&) = delete;

    bool Started() const
    {
        return m_started != FALSE;
    }
    DWORD Error() const
    {
        return m_error;
    }
    std::string Engine() const
    {
        return ReadAll(m_engineJournal);
    }
    std::string Db() const
    {
        return ReadAll(m_dbJournal);
    }
    // The visible main window titled "Quenor", waited for.
    HWND Frame(int ms = 10000) const
    {
        FindFrame find = {m_pi.dwProcessId, nullptr};
        WaitFor(
            [&] {
                find.found = nullptr;
                ::EnumWindows(&FindFrameProc, reinterpret_cast<LPARAM>(&find));
                return find.found != nullptr;
            },
            ms);
        return find.found;
    }

    // Closes it as a user does: the frame's close, then "是" in the question.
    // The times from the click to the frame's going and to the process's end
    // (-1 when that did not happen within ms) and its exit code.
    struct Closing
    {
        long long windowGoneMs = -1;
        long long endedMs = -1;
        DWORD exitCode = STILL_ACTIVE;
    };
    Closing Close(HWND frame, int ms) const
    {
        Closing out;
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        HWND yes = nullptr;
        WaitFor(
            [&] {
                FindBox find = {m_pi.dwProcessId, nullptr};
                ::EnumWindows(&FindBoxProc, reinterpret_cast<LPARAM>(&find));
                yes = find.found ? ::GetDlgItem(find.found, IDYES) : nullptr;
                return yes != nullptr;
            },
            10000);
        if (!yes)
            return out;
        const auto clicked = std::chrono::steady_clock::now();
        auto since = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked)
                .count();
        };
        ::PostMessageA(yes, BM_CLICK, 0, 0);
        // Polled finely: this is what the closing time is read from.
        auto deadline = clicked + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (out.windowGoneMs < 0 && !(::IsWindow(frame) && ::IsWindowVisible(frame)))
                out.windowGoneMs = since();
            if (::WaitForSingleObject(m_pi.hProcess, 5) == WAIT_OBJECT_0)
            {
                out.endedMs = since();
                if (out.windowGoneMs < 0)
                    out.windowGoneMs = out.endedMs;
                ::GetExitCodeProcess(m_pi.hProcess, &out.exitCode);
                break;
            }
        }
        return out;
    }

    DWORD Id() const
    {
        return m_pi.dwProcessId;
    }

  private:
    struct FindBox
    {
        DWORD process;
        HWND found;
    };
    static BOOL CALLBACK FindBoxProc(HWND hWnd, LPARAM lParam)
    {
        FindBox* find = reinterpret_cast<FindBox*>(lParam);
        DWORD process = 0;
        ::GetWindowThreadProcessId(hWnd, &process);
        char cls[16] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        if (process == find->process && ::IsWindowVisible(hWnd) && strcmp(cls, "#32770") == 0)
        {
            find->found = hWnd;
            return FALSE;
        }
        return TRUE;
    }

    std::string m_engineJournal;
    std::string m_dbJournal;
    PROCESS_INFORMATION m_pi = {};
    BOOL m_started = FALSE;
    DWORD m_error = 0;
};
} // namespace

TEST(DemoAcceptance, StartsOnTheSampleShowsLiveValuesAndOpensTheNextPicture)
{
    CQnrunProcess qnrun(QN_DEMO_DIR, "demo");
    ASSERT_TRUE(qnrun.Started()) << QN_DEMO_DIR << "qnrun.exe error " << qnrun.Error();

    // The start picture is loaded and shows values of the simulated database.
    EXPECT_TRUE(WaitFor(
        [&] {
            std::string j = qnrun.Engine();
            return j.find("recv 1074 LOADPICTURE") != std::string::npos &&
                   j.find("READREAL count=5 tags=\"AI_TEMP\"") != std::string::npos &&
                   j.find(" Q0,") != std::string::npos;
        },
        60000))
        << qnrun.Engine();
    std::string engine = qnrun.Engine();
    EXPECT_LT(engine.find("recv 1025 SETHOST"), engine.find("recv 1046"));
    EXPECT_LT(engine.find("recv 1046"), engine.find("recv 1074 LOADPICTURE"));
    EXPECT_NE(std::string::npos, engine.find("READLOCALVAL tag=\"SP1\" shown=\"42.5 Q0\""));

    // The main server is down in the sample: the backup entry, named to the
    // client before the connection starts, takes over.
    std::string db = qnrun.Db();
    size_t slave = db.find("ZB_setslavedb(");
    size_t connect = db.find("ZB_ConnectAsyn(");
    ASSERT_NE(std::string::npos, slave) << db;
    ASSERT_NE(std::string::npos, connect) << db;
    EXPECT_LT(slave, connect);
    EXPECT_NE(std::string::npos, db.find("connected to 127.0.0.1:8000", connect)) << db;

    // One visible main window titled "Quenor"; the view holds the engine window.
    HWND frame = qnrun.Frame();
    ASSERT_NE(nullptr, frame);
    HWND view = ::GetDlgItem(frame, 0xE900);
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
    EXPECT_TRUE(WaitFor([&] { return Count(qnrun.Engine(), "recv 1074 LOADPICTURE") == 2; }, 10000));
    engine = qnrun.Engine();
    size_t open = engine.find("send 1228 OPENPICTURE param=\"line=1\" picture=\"feed.qpic\" -> ack result=0");
    ASSERT_NE(std::string::npos, open) << engine;
    size_t second = engine.find("param=\"line=1\" picture=ok");
    EXPECT_NE(std::string::npos, second);
    EXPECT_LT(open, second);
    EXPECT_TRUE(WaitFor([&] { return qnrun.Engine().find("tags=\"CNT_BATCH\"") != std::string::npos; }, 10000));
}

namespace
{
bool CopyInto(const std::string& from, const std::string& to)
{
    return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

// The line of the database journal for the call of `fn` whose arguments
// contain `args`, or empty.
std::string DbCall(const std::string& journal, const std::string& fn, const std::string& args)
{
    for (size_t at = journal.find(fn + "("); at != std::string::npos; at = journal.find(fn + "(", at + 1))
    {
        std::string line = journal.substr(at, journal.find('\n', at) - at);
        if (line.find(args) != std::string::npos)
            return line;
    }
    return "";
}

// A copy of the staged sample's programs, configuration and project in the
// folder `name` beside the test (no pictures, no qnrun.ini): the sample itself
// stays as it is shipped. The folder, or empty.
std::string StageCopy(const char* name)
{
    char cwd[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, cwd);
    const std::string dir = std::string(cwd) + "\\" + name + "\\";
    const std::string from = QN_DEMO_DIR;
    for (const char* sub : {"", "project", "project\\demo", "project\\demo\\view"})
        ::CreateDirectoryA((dir + sub).c_str(), nullptr);
    bool ok = true;
    for (const char* file : {"qnrun.exe", "qnrunctrl.dll", "hxdapi.dll", "hxdapi.cfg", "project\\demo\\demo.qnp"})
        ok = CopyInto(from + file, dir + file) && ok;
    return ok ? dir : "";
}

// The copy holding the test plug-in and a start picture with it.
std::string StagePluginInstall()
{
    const std::string dir = StageCopy("plugdemo");
    if (dir.empty())
        return "";
    bool ok = CopyInto(QN_TESTPLUG_DLL, dir + "qn_testplug.dll");
    ok = WriteText(dir + "qnrun.ini", "[local]\nproject=demo\nindexpic=plugin.qpic\n[mainview]\nfullscreen=0\n") && ok;
    // Item 0 the plug-in (window id 100), items 1 and 2 buttons calling its
    // AddTag with a tag the database knows and one it does not.
    ok = WriteText(dir + "project\\demo\\view\\plugin.qpic",
                   "qnpic 1\n"
                   "size 480 300\n"
                   "plugin 20 30 300 120 dll=\"qn_testplug.dll\" config=\"AI_LEVEL;\"\n"
                   "button 20 200 110 30 \"add\" plugcall plugin=0 iface=257 args=\"AI_TEMP|temp\"\n"
                   "button 140 200 110 30 \"unknown\" plugcall plugin=0 iface=257 args=\"NO_SUCH|none\"\n") &&
         ok;
    return ok ? dir : "";
}

constexpr int kPluginWindow = 100;
constexpr int kAddKnownButton = 101;
constexpr int kAddUnknownButton = 102;

struct FindClass
{
    const char* name;
    std::vector<HWND> found;
};

BOOL CALLBACK FindClassProc(HWND hWnd, LPARAM lParam)
{
    FindClass* find = reinterpret_cast<FindClass*>(lParam);
    char cls[64] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (strcmp(cls, find->name) == 0)
        find->found.push_back(hWnd);
    return TRUE;
}
} // namespace

TEST(DemoAcceptance, PluginInAPictureIsShownAndItsRequestsAreAnsweredByTheDatabase)
{
    const std::string dir = StagePluginInstall();
    ASSERT_FALSE(dir.empty());
    CQnrunProcess qnrun(dir, "plugin");
    ASSERT_TRUE(qnrun.Started()) << dir << "qnrun.exe error " << qnrun.Error();

    // Loaded, its window made inside the engine window, bound and configured.
    ASSERT_TRUE(WaitFor([&] { return qnrun.Engine().find("PLUG_LOADCONFIG") != std::string::npos; }, 60000))
        << qnrun.Engine();
    std::string engine = qnrun.Engine();
    EXPECT_NE(std::string::npos, engine.find("plugin item=0 dll=\"qn_testplug.dll\" class=\"qn_testplug_4.0\" window="))
        << engine;
    EXPECT_NE(std::string::npos, engine.find("send 2823 PLUG_BIND window=")) << engine;
    EXPECT_NE(std::string::npos, engine.find("length=9 config=\"AI_LEVEL;\" -> ack result=0")) << engine;

    HWND frame = qnrun.Frame();
    ASSERT_NE(nullptr, frame);
    HWND view = ::GetDlgItem(frame, 0xE900);
    ASSERT_NE(nullptr, view);
    HWND engineWnd = ::GetDlgItem(view, 1000);
    ASSERT_NE(nullptr, engineWnd);
    HWND chart = ::FindWindowExA(engineWnd, nullptr, "qn_testplug_4.0", nullptr);
    ASSERT_NE(nullptr, chart);
    EXPECT_EQ(engineWnd, ::GetParent(chart));
    EXPECT_EQ(kPluginWindow, ::GetDlgCtrlID(chart));
    EXPECT_TRUE(::IsWindowVisible(chart));
    // The only window of its class anywhere under the frame is that child.
    FindClass find = {"qn_testplug_4.0", {}};
    ::EnumChildWindows(frame, &FindClassProc, reinterpret_cast<LPARAM>(&find));
    ASSERT_EQ(1u, find.found.size());
    EXPECT_EQ(chart, find.found[0]);

    // AddTag with a known tag: its three requests pass the engine to the
    // view, whose dispatcher answers them from the database.
    HWND add = ::GetDlgItem(engineWnd, kAddKnownButton);
    ASSERT_NE(nullptr, add);
    ::PostMessageA(add, BM_CLICK, 0, 0);
    const std::string call = "send 2817 PLUG_CALL item=0 iface=257 args=\"AI_TEMP\",\"temp\" return=";
    ASSERT_TRUE(WaitFor([&] { return qnrun.Engine().find(call) != std::string::npos; }, 10000)) << qnrun.Engine();
    engine = qnrun.Engine();
    EXPECT_NE(std::string::npos, engine.find(call + "0 -> ack result=0")) << engine;
    for (const char* line : {"send 2897 TAGGETATTR from-plugin tag=\"AI_TEMP\" -> ack result=0",
                             "recv 2897 TAGGETATTR tag=\"AI_TEMP\" -> ack result=0",
                             "send 2899 READREAL from-plugin count=1 -> ack result=0",
                             "send 2901 READHIS from-plugin tag=\"AI_TEMP\" start=0 end=600 step=10 capacity=8 -> ack "
                             "result=0"})
        EXPECT_NE(std::string::npos, engine.find(line)) << line << "\n" << engine;

    std::string db = qnrun.Db();
    const std::string tagAttr = DbCall(db, "ZB_TagGetAttr", ") = 0");
    const std::string readReal = DbCall(db, "ZB_ReadReal", ", 1) = 0");
    const std::string readHis = DbCall(db, "ZB_ReadHis", ", 0, 600, 10, 0, ");
    EXPECT_FALSE(tagAttr.empty()) << db;
    EXPECT_FALSE(readReal.empty()) << db;
    ASSERT_FALSE(readHis.empty()) << db;
    EXPECT_NE(std::string::npos, readHis.find(", 8, ")) << readHis;
    EXPECT_NE(std::string::npos, readHis.find(") = 0")) << readHis;
    EXPECT_LT(db.find(tagAttr), db.find(readReal));
    EXPECT_LT(db.find(readReal), db.find(readHis));

    // A tag the database does not know (48 there): the binding answers the
    // failure (1), which comes back to the chart and stops its AddTag.
    HWND unknown = ::GetDlgItem(engineWnd, kAddUnknownButton);
    ASSERT_NE(nullptr, unknown);
    ::PostMessageA(unknown, BM_CLICK, 0, 0);
    const std::string refused = "args=\"NO_SUCH\",\"none\" return=1 -> ack result=0";
    EXPECT_TRUE(WaitFor([&] { return qnrun.Engine().find(refused) != std::string::npos; }, 10000)) << qnrun.Engine();
    engine = qnrun.Engine();
    EXPECT_NE(std::string::npos, engine.find("send 2897 TAGGETATTR from-plugin tag=\"NO_SUCH\" -> ack result=1"));
    EXPECT_EQ(std::string::npos, engine.find("READHIS from-plugin tag=\"NO_SUCH\"")) << engine;
    EXPECT_FALSE(DbCall(qnrun.Db(), "ZB_TagGetAttr", ") = 48").empty()) << qnrun.Db();
}

// Closing after "是": the window goes and the process ends, with exit code 0
// and the connection closed. The times are printed for the closing figures
// in the README; they are not asserted.
TEST(DemoAcceptance, ClosingAfterYesEndsTheProcessWithTheConnectionClosed)
{
    CQnrunProcess qnrun(QN_DEMO_DIR, "closing");
    ASSERT_TRUE(qnrun.Started()) << QN_DEMO_DIR << "qnrun.exe error " << qnrun.Error();
    ASSERT_TRUE(WaitFor([&] { return qnrun.Db().find("connected to 127.0.0.1:8000") != std::string::npos; }, 60000))
        << qnrun.Db();
    HWND frame = qnrun.Frame();
    ASSERT_NE(nullptr, frame);

    CQnrunProcess::Closing closing = qnrun.Close(frame, 30000);
    printf("qnrun closing: window gone after %lld ms, process ended after %lld ms\n", closing.windowGoneMs,
           closing.endedMs);
    ASSERT_GE(closing.endedMs, 0) << "qnrun did not end";
    EXPECT_EQ(0u, closing.exitCode);
    const std::string db = qnrun.Db();
    const size_t disconnect = db.find("ZB_DisConnnect(");
    EXPECT_NE(std::string::npos, disconnect) << db;
    EXPECT_LT(disconnect, db.find("ZB_Destory(")) << db;
}

// A client whose disconnect never returns while its own thread keeps calling
// both callbacks: the binding is left alive with its library, the process
// still ends with exit code 0, and the callbacks go on after the view's
// engine window went (one journal for both libraries shows the order).
TEST(DemoAcceptance, ClosingWhileTheClientsDisconnectHangsEndsCleanly)
{
    const std::string dir = StageCopy("hungdemo");
    ASSERT_FALSE(dir.empty());
    const std::string cfg = ReadAll(dir + "hxdapi.cfg");
    ASSERT_TRUE(WriteText(dir + "hxdapi.cfg", cfg + "\nsoe period 20\ntest notify 20\ntest hold ZB_DisConnnect\n"));
    ASSERT_TRUE(CopyInto(QN_DEMO_DIR "qnrun.ini", dir + "qnrun.ini"));
    ASSERT_TRUE(CopyInto(QN_DEMO_DIR "project\\demo\\view\\start.qpic", dir + "project\\demo\\view\\start.qpic"));
    CQnrunProcess qnrun(dir, "hung", true);
    ASSERT_TRUE(qnrun.Started()) << dir << "qnrun.exe error " << qnrun.Error();
    ASSERT_TRUE(WaitFor([&] { return qnrun.Db().find("soe 1") != std::string::npos; }, 60000)) << qnrun.Db();
    // The client's callbacks every 20 ms slow the start on a loaded machine.
    HWND frame = qnrun.Frame(60000);
    ASSERT_NE(nullptr, frame);

    CQnrunProcess::Closing closing = qnrun.Close(frame, 60000);
    printf("qnrun closing with a hung disconnect: window gone after %lld ms, process ended after %lld ms\n",
           closing.windowGoneMs, closing.endedMs);
    ASSERT_GE(closing.endedMs, 0) << "qnrun did not end";
    EXPECT_EQ(0u, closing.exitCode);

    const std::string journal = qnrun.Db();
    const size_t held = journal.find("# ZB_DisConnnect held");
    const size_t gone = journal.find(" destroyed\n");
    ASSERT_NE(std::string::npos, held) << journal;
    ASSERT_NE(std::string::npos, gone) << journal;
    // The callbacks keep coming for the process's last seconds; how many
    // depends on how busy the machine is, so a few are enough to show it.
    const std::string after = journal.substr(gone);
    EXPECT_GE(Count(after, " notify 6000"), 10u) << "state callbacks after the engine window went";
    EXPECT_GE(Count(after, " soe 1"), 10u) << "SOE callbacks after the engine window went";
    EXPECT_EQ(std::string::npos, journal.find("ZB_Destory(")) << "the library is not ended under its thread";
}

namespace
{
struct FindTop
{
    DWORD process;
    const char* cls;   // null: any
    const char* title; // null: any
    std::vector<HWND> found;
};

BOOL CALLBACK FindTopProc(HWND hWnd, LPARAM lParam)
{
    FindTop* find = reinterpret_cast<FindTop*>(lParam);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hWnd, &process);
    char cls[64] = {}, title[128] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    ::GetWindowTextA(hWnd, title, sizeof title);
    if (process == find->process && ::IsWindowVisible(hWnd) && (!find->cls || strcmp(cls, find->cls) == 0) &&
        (!find->title || strcmp(title, find->title) == 0))
        find->found.push_back(hWnd);
    return TRUE;
}

// The visible top-level windows of the process with that class and title.
std::vector<HWND> TopWindows(DWORD process, const char* cls, const char* title)
{
    FindTop find = {process, cls, title, {}};
    ::EnumWindows(&FindTopProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// What the screen shows of the window, saved as a PNG beside the test.
std::unique_ptr<qntest::CDibBits> Screenshot(HWND hWnd, const char* png)
{
    RECT r;
    ::GetWindowRect(hWnd, &r);
    std::unique_ptr<qntest::CDibBits> shot(new qntest::CDibBits(r.right - r.left, r.bottom - r.top));
    shot->CopyFromScreen(r.left, r.top);
    shot->Save(png);
    return shot;
}

// The visible frame (waited for, a first start of a display prefix takes
// long) and the engine window inside its view.
bool FrameAndEngine(const CQnrunProcess& qnrun, HWND* frame, HWND* engine)
{
    *frame = qnrun.Frame(60000);
    HWND view = *frame ? ::GetDlgItem(*frame, 0xE900) : nullptr;
    *engine = view ? ::GetDlgItem(view, 1000) : nullptr;
    return *engine != nullptr;
}

// Waits until the screen shows one of the colours in the window (painting
// under Xvfb takes its time on a busy machine); the last look is saved.
bool ShowsColour(HWND hWnd, const char* png, uint32_t colour, uint32_t other = CLR_INVALID)
{
    return WaitFor(
        [&] {
            auto shot = Screenshot(hWnd, png);
            return shot->Has(colour) || (other != CLR_INVALID && shot->Has(other));
        },
        15000);
}
} // namespace

// The pop-ups' and the XY plot's own buttons do what their labels say: the
// titled pop-up's "关闭" closes that window and the tracked one's closes it,
// the frame staying; the XY plot's "刷新曲线" fills the curves again, its
// xy_dataend accepting the data as after the load script.
TEST(DemoAcceptance, ThePopupsAndThePlotsOwnButtonsDoWhatTheirLabelsSay)
{
    CQnrunProcess qnrun(QN_DEMO_DIR, "buttons");
    ASSERT_TRUE(qnrun.Started());
    HWND frame = nullptr, engineWnd = nullptr;
    ASSERT_TRUE(FrameAndEngine(qnrun, &frame, &engineWnd));
    ASSERT_TRUE(WaitFor([&] { return qnrun.Engine().find("READREAL count=5") != std::string::npos; }, 30000));

    // Each pop-up's button "关闭": item 5 of trend.qpic, item 4 of pump.qpic.
    struct PopupCase
    {
        int openButton;
        const char* title;
        int closeButton;
    };
    const PopupCase kPopups[] = {
        {kTitledPopupButton, "\xCE\xC2\xB6\xC8\xC7\xF7\xCA\xC6", 100 + 5}, // 温度趋势
        {kTrackedPopupButton, "1#\xB1\xC3", 100 + 4},                      // 1#泵
    };
    for (const PopupCase& c : kPopups)
    {
        ::PostMessageA(::GetDlgItem(engineWnd, c.openButton), BM_CLICK, 0, 0);
        std::vector<HWND> popup;
        ASSERT_TRUE(WaitFor(
            [&] {
                popup = TopWindows(qnrun.Id(), "QNRUNCTRLV5", c.title);
                return popup.size() == 1;
            },
            10000))
            << c.title;
        HWND close = ::GetDlgItem(popup[0], c.closeButton);
        ASSERT_NE(nullptr, close) << c.title;
        char label[16] = {};
        ::GetWindowTextA(close, label, sizeof label);
        EXPECT_STREQ("\xB9\xD8\xB1\xD5", label); // 关闭
        ::PostMessageA(close, BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(popup[0]); }, 10000)) << c.title << " stays open";
        EXPECT_TRUE(::IsWindow(frame));
    }

    // The XY plot picture (button "XY曲线", item 23 of the start picture):
    // its load script's xy_dataend, then the button's (item 9).
    const std::string dataEnd = "PLUG_CALL item=1 iface=2 args= return=1 -> ack";
    ::PostMessageA(::GetDlgItem(engineWnd, 100 + 23), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Count(qnrun.Engine(), dataEnd) == 1; }, 30000)) << qnrun.Engine();
    HWND refresh = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            refresh = ::GetDlgItem(engineWnd, 100 + 9);
            return refresh != nullptr;
        },
        10000));
    char label[32] = {};
    ::GetWindowTextA(refresh, label, sizeof label);
    ASSERT_STREQ("\xCB\xA2\xD0\xC2\xC7\xFA\xCF\xDF", label); // 刷新曲线
    ::PostMessageA(refresh, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Count(qnrun.Engine(), dataEnd) == 2; }, 10000))
        << "the curves were not filled again:\n"
        << qnrun.Engine().substr(qnrun.Engine().rfind(dataEnd));
}

// Under Xvfb with Wine's X11 driver: the start picture with the pump's lamp,
// both pop-up kinds and the SOE window with rows from the simulated database,
// each saved as a screenshot (demo_*.png beside the test).
TEST(DemoScreens, PopupsAndTheSoeWindowOnTheSample)
{
    CQnrunProcess qnrun(QN_DEMO_DIR, "screens");
    ASSERT_TRUE(qnrun.Started());
    HWND frame = nullptr, engineWnd = nullptr;
    ASSERT_TRUE(FrameAndEngine(qnrun, &frame, &engineWnd));
    HWND view = ::GetParent(engineWnd);
    ASSERT_TRUE(WaitFor([&] { return qnrun.Engine().find("READREAL count=5") != std::string::npos; }, 30000));

    // The lamp says what the pump's tag says, in every read.
    const std::string on = "\xD4\xCB\xD0\xD0\xD6\xD0"; // 运行中
    const std::string off = "\xCD\xA3\xD6\xB9";        // 停止
    std::string engine = qnrun.Engine();
    int reads = 0;
    for (size_t at = engine.find("READREAL count=5"); at != std::string::npos;
         at = engine.find("READREAL count=5", at + 1))
    {
        std::string line = engine.substr(at, engine.find('\n', at) - at);
        if (line.find("shown=\"#") != std::string::npos)
            continue;
        ++reads;
        bool running = line.find(",1 Q0,") != std::string::npos;
        EXPECT_NE(std::string::npos, line.find("," + (running ? on : off) + "\"")) << line;
    }
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(ShowsColour(frame, "demo_start.png", 0x20C040, 0x606060));

    // A titled pop-up: caption, system menu and frame.
    ::PostMessageA(::GetDlgItem(engineWnd, kTitledPopupButton), BM_CLICK, 0, 0);
    std::vector<HWND> titled;
    ASSERT_TRUE(WaitFor(
        [&] {
            titled = TopWindows(qnrun.Id(), "QNRUNCTRLV5", "\xCE\xC2\xB6\xC8\xC7\xF7\xCA\xC6"); // 温度趋势
            return titled.size() == 1;
        },
        10000));
    EXPECT_NE(0, ::GetWindowLongA(titled[0], GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(ShowsColour(titled[0], "demo_popup_titled.png", 0x101820)); // the pop-up picture's background

    // A tracked pop-up: no caption, closed by the engine's request.
    ::PostMessageA(::GetDlgItem(engineWnd, kTrackedPopupButton), BM_CLICK, 0, 0);
    std::vector<HWND> tracked;
    ASSERT_TRUE(WaitFor(
        [&] {
            tracked = TopWindows(qnrun.Id(), "QNRUNCTRLV5", "1#\xB1\xC3"); // 1#泵
            return tracked.size() == 1;
        },
        10000));
    EXPECT_EQ(0, ::GetWindowLongA(tracked[0], GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(ShowsColour(tracked[0], "demo_popup_tracked.png", 0x2A2238));
    ::PostMessageA(::GetDlgItem(engineWnd, kCloseTrackedButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(tracked[0]); }, 10000));
    ::PostMessageA(titled[0], WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(titled[0]); }, 10000));

    // The SOE window from the context menu's command; hidden at once, it
    // shows itself again when the simulated database's events arrive.
    const char* soeTitle = "\xD7\xEE\xD0\xC2SOE\xCA\xC2\xBC\xFE\xB1\xED"; // 最新SOE事件表
    ::PostMessageA(view, WM_COMMAND, 32775, 0);
    std::vector<HWND> soe;
    ASSERT_TRUE(WaitFor(
        [&] {
            soe = TopWindows(qnrun.Id(), nullptr, soeTitle);
            return soe.size() == 1;
        },
        10000));
    ::PostMessageA(soe[0], WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(soe[0]); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(soe[0]) != FALSE; }, 30000));
    // A painted row: the first row's time cell below the header is white
    // with the dark glyphs of its text in it (a window that has not painted
    // yet is black). Waited for; the screenshot that showed it is saved.
    HWND table = ::GetWindow(soe[0], GW_CHILD);
    while (table && ::GetDlgCtrlID(table) != -1)
        table = ::GetWindow(table, GW_HWNDNEXT);
    ASSERT_NE(nullptr, table);
    int white = 0, dark = 0, cellPixels = 0;
    WaitFor(
        [&] {
            auto soePx = Screenshot(soe[0], "demo_soe.png");
            RECT outer;
            ::GetWindowRect(soe[0], &outer);
            POINT client = {0, 0};
            ::ClientToScreen(table, &client);
            // Row 0 lies below the 22-pixel header; the time column is 190 wide.
            const int top = client.y - outer.top + 22 + 2, left = client.x - outer.left + 2;
            white = dark = cellPixels = 0;
            for (int y = top; y < top + 18 && y < soePx->Height(); ++y)
                for (int x = left; x < left + 186 && x < soePx->Width(); ++x)
                {
                    const uint32_t px = soePx->At(x, y);
                    ++cellPixels;
                    white += px == 0xFFFFFF;
                    dark += (px & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && ((px >> 16) & 0xFF) < 0x60;
                }
            return white * 2 > cellPixels && dark > 10;
        },
        15000);
    EXPECT_GT(white * 2, cellPixels) << "the first row's time cell is not white (" << white << " of " << cellPixels
                                     << " pixels)";
    EXPECT_GT(dark, 10) << "no text in the first row's time cell";
}

namespace
{

// The start picture's button "趋势曲线" (its 26th item line) opens
// trendchart.qpic, whose trend runs in real time over 600 s with three pens
// on the fixed range 0 to 100. Their colours as the screen shows them, and
// the generators of their tags in the sample's hxdapi.cfg (sine OFFSET
// AMPLITUDE PERIOD).
constexpr int kTrendButton = 100 + 25;
constexpr int kTrendStartEdit = 3003;

struct TrendPenCase
{
    const char* tag;
    uint32_t rgb;
    double offset, amplitude, period;
};
const TrendPenCase kTrendPens[] = {
    {"AI_TEMP", 0xFF0000, 80, 15, 600},
    {"AI_FLOW1", 0x00A000, 40, 10, 300},
    {"AI_FLOW3", 0x0000FF, 20, 6, 240},
};
constexpr double kTrendSpan = 600, kTrendMin = 0, kTrendMax = 100;

double GeneratorAt(const TrendPenCase& pen, double seconds)
{
    return pen.offset + pen.amplitude * sin(2 * 3.14159265358979323846 * seconds / pen.period);
}

// The trend's window start, read from its start edit (the trend writes it
// with the C library's local time; the same library reads it back here).
bool TrendStart(HWND trend, int64_t* start)
{
    char text[64] = {};
    DWORD_PTR len = 0;
    if (!::SendMessageTimeoutA(::GetDlgItem(trend, kTrendStartEdit), WM_GETTEXT, sizeof text,
                               reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &len))
        return false;
    struct tm local = {};
    return ParseStartText(text, &local) && LocalToSeconds(local, start);
}

// The trend's plot inside the screenshot of the frame, from the window's
// layout: 8 pixels in from the left and top, the 240-pixel legend on the
// right, the time axis and the control strip (70 pixels) below.
RECT TrendPlotInShot(HWND frame, HWND trend)
{
    RECT client, outer;
    ::GetClientRect(trend, &client);
    ::GetWindowRect(frame, &outer);
    POINT origin = {0, 0};
    ::ClientToScreen(trend, &origin);
    const int bottom = client.bottom < 240 ? 240 : client.bottom;
    RECT plot = {8, 8, client.right - 240, bottom - 70};
    ::OffsetRect(&plot, origin.x - outer.left, origin.y - outer.top);
    return plot;
}

// One look at the plot: for each pen the rightmost column holding its
// colour, and how many of the columns checked against the generator showed
// the curve where the generator's values put it (and which did not).
struct TrendLook
{
    int rightmost[3] = {-1, -1, -1};
    int checked[3] = {};
    std::string misses;
};

// Columns of the plot from `from` to `to` (inclusive) are checked: a sample
// at t seconds is drawn at x = left + (t - start) * width / span, a value v
// at y = bottom - (v - min) * height / (max - min), and lines join them; so
// column x holds the pen's colour between the values over the seconds the
// column covers (one beside it on either side), two pixels of slack.
TrendLook LookAtTrend(const qntest::CDibBits& shot, const RECT& plot, int64_t start, int from, int to)
{
    TrendLook look;
    const int w = plot.right - plot.left, h = plot.bottom - plot.top;
    const double secondsPerPixel = kTrendSpan / w;
    for (int p = 0; p < 3; ++p)
    {
        const TrendPenCase& pen = kTrendPens[p];
        for (int x = plot.right - 2; x > plot.left && look.rightmost[p] < 0; --x)
            for (int y = plot.top + 1; y < plot.bottom - 1; ++y)
                if (shot.At(x, y) == pen.rgb)
                {
                    look.rightmost[p] = x;
                    break;
                }
        for (int x = from; x <= to; ++x)
        {
            const double t0 = start + (x - plot.left - 1) * secondsPerPixel, t1 = t0 + 3 * secondsPerPixel;
            double lo = 1e300, hi = -1e300;
            for (double t = t0; t <= t1; t += 0.25)
            {
                const double y = plot.bottom - (GeneratorAt(pen, t) - kTrendMin) * h / (kTrendMax - kTrendMin);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            bool seen = false;
            for (int y = static_cast<int>(lo) - 2; y <= static_cast<int>(hi) + 2 && !seen; ++y)
                seen = y > plot.top && y < plot.bottom - 1 && shot.At(x, y) == pen.rgb;
            if (seen)
                ++look.checked[p];
            else
                look.misses += std::string(pen.tag) + " x=" + std::to_string(x - plot.left) + " ";
        }
    }
    return look;
}

int64_t NowSeconds()
{
    return static_cast<int64_t>(time(nullptr));
}

} // namespace

// Under Xvfb: the sample's trend picture opened from the start picture. The
// trend reads the history of its three tags from the database through the
// engine and qnrun, draws it where the tags' generators put it, and then
// follows the live values: a later look shows the curves longer, the new
// part again on the generators, with current-value reads and no history
// read in between. Saved as trend_qnrun_history.png and trend_qnrun.png.
TEST(TrendScreen, TheSampleTrendShowsHistoryThenFollowsLiveValues)
{
    const int64_t launched = NowSeconds();
    CQnrunProcess qnrun(QN_DEMO_DIR, "trend");
    ASSERT_TRUE(qnrun.Started());
    HWND frame = nullptr, engineWnd = nullptr;
    ASSERT_TRUE(FrameAndEngine(qnrun, &frame, &engineWnd));
    // The start picture shows values of the database; then its button.
    ASSERT_TRUE(WaitFor([&] { return qnrun.Engine().find("READREAL count=5 tags=\"AI_TEMP\"") != std::string::npos; },
                        60000))
        << qnrun.Engine();
    HWND button = ::GetDlgItem(engineWnd, kTrendButton);
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(button) != FALSE; }, 10000));
    ::PostMessageA(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            return qnrun.Engine().find("send 1228 OPENPICTURE param=\"\" picture=\"trendchart.qpic\" -> ack") !=
                   std::string::npos;
        },
        10000))
        << qnrun.Engine();

    HWND trend = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            trend = ::FindWindowExA(engineWnd, nullptr, "qn_trend_4.0", nullptr);
            return trend != nullptr && ::IsWindowVisible(trend);
        },
        30000))
        << qnrun.Engine();
    // The history of every pen, answered by the database.
    for (const TrendPenCase& pen : kTrendPens)
    {
        const std::string read = std::string("recv 2901 READHIS tag=\"") + pen.tag + "\"";
        EXPECT_TRUE(WaitFor([&] { return qnrun.Engine().find(read) != std::string::npos; }, 30000))
            << pen.tag << "\n"
            << qnrun.Engine();
    }
    // Its real-time reads have begun: a current-value read after the last
    // history read (the first-history pass of its timer comes before them).
    const std::string currentRead = "send 2899 READREAL from-plugin count=3";
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string engine = qnrun.Engine();
            const size_t last = engine.rfind("recv 2901 READHIS");
            return last != std::string::npos && engine.find(currentRead, last) != std::string::npos;
        },
        30000))
        << qnrun.Engine();

    // The first look: the curves drawn from the history, waited for until the
    // screen shows them. Columns for moments before qnrun was started can
    // only come from the history.
    std::unique_ptr<qntest::CDibBits> shot;
    RECT plot = {};
    int64_t start = 0;
    int historyTo = 0;
    TrendLook first;
    auto looksRight = [&](const TrendLook& look, int columns) {
        for (int p = 0; p < 3; ++p)
            if (look.checked[p] != columns || look.rightmost[p] < 0)
                return false;
        return true;
    };
    WaitFor(
        [&] {
            plot = TrendPlotInShot(frame, trend);
            int64_t before = 0, after = 0;
            if (!TrendStart(trend, &before))
                return false;
            shot = Screenshot(frame, "trend_qnrun_history.png");
            if (!TrendStart(trend, &after) || after != before)
                return false;
            // Before the first current values the start edit holds a
            // placeholder; the window is placed around the present.
            if (before < launched - kTrendSpan || before > launched || plot.right > shot->Width() ||
                plot.bottom > shot->Height() || plot.left < 0 || plot.top < 0)
                return false;
            start = before;
            const int w = plot.right - plot.left;
            historyTo = plot.left + static_cast<int>((launched - start) * w / kTrendSpan) - 2;
            first = LookAtTrend(*shot, plot, start, plot.left + 2, historyTo);
            return historyTo > plot.left + 40 && looksRight(first, historyTo - plot.left - 1);
        },
        60000);
    ASSERT_TRUE(shot);
    const int width = plot.right - plot.left;
    ASSERT_GT(width, 300);
    // The window of a real-time trend reaches a third of its span past the
    // newest value; the history starts at its left edge.
    ASSERT_GT(historyTo, plot.left + 40) << "window start " << start << ", qnrun started " << launched;
    for (int p = 0; p < 3; ++p)
    {
        EXPECT_EQ(historyTo - plot.left - 1, first.checked[p]) << kTrendPens[p].tag << ": " << first.misses;
        // Nothing of the future: the curve ends at the present at the latest
        // (a column's seconds and the clock's, one each, of slack).
        const double ahead = start + (first.rightmost[p] - plot.left) * kTrendSpan / width - NowSeconds();
        EXPECT_LE(ahead, 2.0) << kTrendPens[p].tag << ": the curve ends " << ahead << " s after the present";
    }
    const size_t histories = Count(qnrun.Engine(), "recv 2901 READHIS");
    const size_t currents = Count(qnrun.Engine(), currentRead);

    // Later looks: the curves grow to the right with the live values, the
    // new columns again where the generators put them, the window unmoved.
    TrendLook later;
    bool grown = false;
    WaitFor(
        [&] {
            int64_t before = 0, after = 0;
            if (!TrendStart(trend, &before) || before != start)
                return false;
            shot = Screenshot(frame, "trend_qnrun.png");
            if (!TrendStart(trend, &after) || after != start)
                return false;
            const int from = *std::min_element(first.rightmost, first.rightmost + 3) + 1;
            later = LookAtTrend(*shot, plot, start, from, from + 3);
            grown = true;
            for (int p = 0; p < 3; ++p)
                grown = grown && later.rightmost[p] >= first.rightmost[p] + 4;
            return grown && looksRight(later, 4);
        },
        60000);
    EXPECT_TRUE(grown) << "rightmost columns " << first.rightmost[0] - plot.left << " "
                       << first.rightmost[1] - plot.left << " " << first.rightmost[2] - plot.left << ", now "
                       << later.rightmost[0] - plot.left << " " << later.rightmost[1] - plot.left << " "
                       << later.rightmost[2] - plot.left;
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(4, later.checked[p]) << kTrendPens[p].tag << ": " << later.misses;
    const std::string engine = qnrun.Engine();
    EXPECT_EQ(histories, Count(engine, "recv 2901 READHIS")) << "the growth came from a history read";
    EXPECT_GT(Count(engine, currentRead), currents);
}
