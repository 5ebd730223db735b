#include "qnrunfixture.h"

#include "projectfixture.h"
#include "qnrunctrl_test.h"

#include <stdio.h>
#include <string.h>
#include <thread>

std::vector<MessageBoxCall> MessageBoxLog::calls;
std::vector<int> MessageBoxLog::answers;

int MessageBoxLog::Hook(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    calls.push_back({owner, text ? text : "", caption ? caption : "", type});
    if (answers.empty())
        return IDOK;
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

void QnrunTest::SetUp()
{
    m_dir = GetProgramDir().GetString();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A journal of each test: the client library keeps its journal open.
    m_journal = m_dir + "journal_" + info->test_suite_name() + "_" + info->name() + ".txt";
    ::DeleteFileA(m_journal.c_str());
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", m_journal.c_str());
    ::SetEnvironmentVariableA("HXDAPI_JOURNAL", m_journal.c_str());
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", (m_dir + "hxdapi.cfg").c_str());
    WriteFile("hxdapi.cfg", "server delay 0\nserver retry 50\n"
                            "tag PT101 float64 \"pressure\" \"MPa\" const 1.25\n");
    RemoveFile("qnrun.ini");
    MessageBoxLog::calls.clear();
    MessageBoxLog::answers.clear();
    AfxSetMessageBoxHook(&MessageBoxLog::Hook);
}

void QnrunTest::TearDown()
{
    Stop();
    AfxSetMessageBoxHook(nullptr);
}

void QnrunTest::WriteFile(const std::string& relative, const std::string& bytes)
{
    std::string path = m_dir + relative;
    // Folders on the way, with either separator.
    for (size_t i = m_dir.size(); i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\')
            ::CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void QnrunTest::RemoveFile(const std::string& relative)
{
    ::DeleteFileA((m_dir + relative).c_str());
}

void QnrunTest::WriteIni(const std::string& text)
{
    WriteFile("qnrun.ini", text);
}

void QnrunTest::WriteProject(const std::string& name)
{
    CProjectData project;
    uint32_t version = 0;
    CString error;
    ASSERT_TRUE(qnfix::ParseDescription("version 0x30001\n"
                                        "header1 \"test\"\n"
                                        "script \"startup\" \"on_open\" -1 0 \"\"\n"
                                        "tag SP1 FLOAT64 \"42\"\n"
                                        "tag MODE INT32 \"3\"\n"
                                        "dbcon 127.0.0.1 operator \"\" 8000\n",
                                        project, version, error))
        << error.GetString();
    qnfix::Bytes bytes = qnfix::StoreProject(project, version);
    WriteFile("project/" + name + "/" + name + ".qnp", std::string(bytes.begin(), bytes.end()));
}

void QnrunTest::WritePicture(const std::string& name, const std::string& title)
{
    WriteFile("project/plant/view/" + name, "qnpic 1\nsize 400 300\n"
                                            "text 10 10 200 20 \"" +
                                                title +
                                                "\"\n"
                                                "value 10 40 100 20 tag=\"PT101\" digits=2\n"
                                                "local 10 70 100 20 tag=\"SP1\" digits=1\n");
}

void QnrunTest::WriteInstallation(const std::string& mainview)
{
    WriteIni("[local]\nproject=plant\nindexpic=start.qpic\n[mainview]\n" + mainview);
    WriteProject();
    WritePicture("start.qpic", "start");
    WritePicture("second.qpic", "second");
}

CMainFrame* QnrunTest::Start()
{
    m_app = new CZelvorApp;
    m_started = m_app->InitInstance();
    return static_cast<CMainFrame*>(m_app->m_pMainWnd);
}

void QnrunTest::Stop()
{
    if (!m_app)
        return;
    if (m_app->m_pMainWnd)
        m_app->m_pMainWnd->DestroyWindow();
    m_app->ExitInstance();
    delete m_app;
    m_app = nullptr;
    // The main window's end posts WM_QUIT; it must not reach the next test.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

void QnrunTest::Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool QnrunTest::PumpUntil(const std::function<bool()>& condition, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        Pump();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string QnrunTest::Journal() const
{
    std::string out;
    FILE* f = fopen(m_journal.c_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

bool QnrunTest::JournalHas(const std::string& text) const
{
    return Journal().find(text) != std::string::npos;
}

size_t QnrunTest::Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

HWND QnrunTest::Engine() const
{
    if (!m_app || !m_app->m_pMainWnd)
        return nullptr;
    CMainFrame* frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
    return ::GetDlgItem(frame->m_wndView.m_hWnd, CPicRunView::kEngineId);
}

int QnrunTest::EngineSend(t_runctrlreq& req)
{
    auto send = reinterpret_cast<PFN_QnEngineTestSend>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestSend")));
    if (!send)
        return -2;
    return send(Engine(), &req);
}

std::string QnrunTest::EngineItem(int item)
{
    auto text = reinterpret_cast<PFN_QnEngineTestItemText>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestItemText")));
    char buf[256] = {};
    if (!text || text(Engine(), item, buf, sizeof buf) < 0)
        return "";
    return buf;
}

HWND QnrunTest::FindOwnTopWindow(LPCSTR className, LPCSTR title)
{
    HWND hwnd = nullptr;
    while ((hwnd = ::FindWindowExA(nullptr, hwnd, className, title)) != nullptr)
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (pid == ::GetCurrentProcessId())
            return hwnd;
    }
    return nullptr;
}

namespace
{
struct OwnTopSearch
{
    LPCSTR className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnTop(HWND hwnd, LPARAM lParam)
{
    OwnTopSearch* search = reinterpret_cast<OwnTopSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (pid == ::GetCurrentProcessId() && strcmp(cls, search->className) == 0)
        search->found.push_back(hwnd);
    return TRUE;
}
} // namespace

std::vector<HWND> QnrunTest::OwnTopWindows(LPCSTR className)
{
    OwnTopSearch search = {className, {}};
    ::EnumWindows(&CollectOwnTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
