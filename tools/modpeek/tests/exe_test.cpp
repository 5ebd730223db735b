// modpeek.exe driven from a second process, as a user would: choose the
// test plug-in in the open dialog, read the report shown, save it through
// the save dialog. And the dialog's own handling of a failed save.
#include "loadedplugin.h"
#include "modpeekdlg.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The rich edit control hands its text back with CR or CR LF line ends.
std::string WithLf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            out += text[i];
    }
    return out;
}

template <class F> bool WaitFor(F done, DWORD ms = 15000)
{
    DWORD start = ::GetTickCount();
    while (!done())
    {
        if (::GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT);
    }
    return true;
}

struct FindTop
{
    DWORD pid;
    const char* caption;
    HWND found;
};

BOOL CALLBACK FindTopProc(HWND hwnd, LPARAM lParam)
{
    FindTop* f = reinterpret_cast<FindTop*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char text[128] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    if (pid == f->pid && strcmp(text, f->caption) == 0 && ::IsWindowVisible(hwnd))
    {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND TopWindow(DWORD pid, const char* caption)
{
    FindTop f = {pid, caption, nullptr};
    ::EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Types a path into a file dialog and presses its OK button.
bool AnswerFileDialog(DWORD pid, const char* title, const std::string& path)
{
    HWND dlg = nullptr;
    if (!WaitFor([&] { return (dlg = TopWindow(pid, title)) != nullptr; }))
        return false;
    // The file name box: a combo box (cmb13) or an edit (edt1).
    if (!::SetDlgItemTextA(dlg, 0x47C, path.c_str()) && !::SetDlgItemTextA(dlg, 0x480, path.c_str()))
        return false;
    ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDOK)));
    return WaitFor([&] { return !::IsWindow(dlg); });
}

// The rich edit control counts characters, and a GBK character takes two
// bytes; a buffer too small for the text gets nothing. From another process
// the length is not to be relied on, so the buffer is ample.
std::string WindowText(HWND hwnd)
{
    int n = static_cast<int>(::SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::string text(2 * static_cast<size_t>(n) + 65536, '\0');
    n = static_cast<int>(::SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0])));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

class CProcess
{
  public:
    explicit CProcess(const std::string& exe)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string cmd = "\"" + exe + "\"";
        m_ok = ::CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
    }
    ~CProcess()
    {
        if (!m_ok)
            return;
        if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(m_pi.hProcess, 1);
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    bool Ok() const
    {
        return m_ok;
    }
    DWORD Pid() const
    {
        return m_pi.dwProcessId;
    }
    bool Ended(DWORD ms)
    {
        return ::WaitForSingleObject(m_pi.hProcess, ms) == WAIT_OBJECT_0;
    }

  private:
    BOOL m_ok = FALSE;
    PROCESS_INFORMATION m_pi = {};
};

TEST(ModpeekExe, ShowsAndSavesTheTestPluginsDescription)
{
    const std::string plug = BesideTest("qn_testplug.dll");
    std::string expected;
    {
        LoadedPlugin lp;
        ASSERT_EQ(lp.LoadAndReport(plug.c_str(), expected), MODPEEK_OK);
    }
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    const std::string saved = std::string(tmp) + "modpeek_saved_" + std::to_string(::GetCurrentProcessId()) + ".txt";
    ::DeleteFileA(saved.c_str());

    CProcess app(BesideTest("modpeek.exe"));
    ASSERT_TRUE(app.Ok());
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = TopWindow(app.Pid(), "Quenor插件信息")) != nullptr; }));
    HWND report = ::GetDlgItem(main, 1003);
    ASSERT_NE(report, nullptr);
    char cls[64] = {};
    ::GetClassNameA(report, cls, sizeof cls);
    EXPECT_STREQ(cls, "RichEdit20A");

    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, 1)));
    ASSERT_TRUE(AnswerFileDialog(app.Pid(), "Quenor插件", plug));
    std::string shown;
    EXPECT_TRUE(WaitFor([&] { return !(shown = WindowText(report)).empty(); }));
    EXPECT_EQ(WithLf(shown), expected);

    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, 1001)));
    ASSERT_TRUE(AnswerFileDialog(app.Pid(), "存储插件信息", saved));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(saved).size() == WithCrLf(expected).size(); }));
    EXPECT_EQ(ReadFile(saved), WithCrLf(expected));

    // A library that is no plug-in replaces the report with the error text.
    const std::string fake = BesideTest("qn_fake_badshake.dll");
    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, 1)));
    ASSERT_TRUE(AnswerFileDialog(app.Pid(), "Quenor插件", fake));
    EXPECT_TRUE(WaitFor([&] { return WithLf(WindowText(report)) == fake + "\n错误: 不是Quenor插件!"; }));

    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, IDCANCEL)));
    EXPECT_TRUE(app.Ended(15000)) << "the program ends with its dialog";
    ::DeleteFileA(saved.c_str());
}

struct BoxSeen
{
    std::string text, caption;
    UINT type = 0;
    int calls = 0;
};
BoxSeen g_box;

int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    g_box.text = text ? text : "";
    g_box.caption = caption ? caption : "";
    g_box.type = type;
    ++g_box.calls;
    return IDOK;
}

TEST(ModpeekDlg, SaveReportsAFileThatCannotBeWrittenWithAWarning)
{
    AFX_MSGBOX_HOOK old = AfxSetMessageBoxHook(RecordBox);
    g_box = BoxSeen();
    CModpeekDlg dlg;
    dlg.ChoosePlugin(BesideTest("qn_testplug.dll").c_str());
    ASSERT_NE(dlg.ReportText().find("一. 插件DLL"), std::string::npos);

    dlg.SaveReport("Z:\\no\\such\\folder\\report.txt");
    EXPECT_EQ(g_box.calls, 1);
    EXPECT_EQ(g_box.text, "文件不能写！");
    EXPECT_EQ(g_box.caption, "提示");
    EXPECT_EQ(g_box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    const std::string ok = std::string(tmp) + "modpeek_dlg_" + std::to_string(::GetCurrentProcessId()) + ".txt";
    dlg.SaveReport(ok.c_str());
    EXPECT_EQ(g_box.calls, 1) << "no message when the file is written";
    EXPECT_EQ(ReadFile(ok), WithCrLf(dlg.ReportText()));
    ::DeleteFileA(ok.c_str());
    AfxSetMessageBoxHook(old);
}

CModpeekDlg* g_dlg = nullptr;
std::string g_path;
std::string g_shown;
bool g_editAttached = false;

void CALLBACK ChooseInDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_dlg->ChoosePlugin(g_path.c_str());
    g_shown = WindowText(::GetDlgItem(g_dlg->GetSafeHwnd(), 1003));
    g_editAttached = g_dlg->ReportWindow() == ::GetDlgItem(g_dlg->GetSafeHwnd(), 1003);
    g_dlg->EndDialog(IDCANCEL);
}

TEST(ModpeekDlg, ChosenPluginsReportIsShownInTheRichEdit)
{
    ASSERT_TRUE(AfxInitRichEdit2());
    g_path = BesideTest("qn_testplug.dll");
    std::string expected;
    {
        LoadedPlugin lp;
        ASSERT_EQ(lp.LoadAndReport(g_path.c_str(), expected), MODPEEK_OK);
    }
    CModpeekDlg dlg;
    g_dlg = &dlg;
    ::SetTimer(nullptr, 0, 50, ChooseInDialog);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(WithLf(g_shown), expected);
    EXPECT_TRUE(g_editAttached);
    EXPECT_EQ(dlg.ReportWindow(), nullptr) << "the wrapper lets go of the control with the dialog";
}

} // namespace
