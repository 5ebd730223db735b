#include "pagefixture.h"

#include "projectfixture.h"
#include "qnrunctrl_test.h"
#include "runctrl.h"

#include <stdio.h>

using namespace oletest;

namespace
{
// A folder and everything in it: each test serves a folder of its own making.
void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(dir.c_str());
}
} // namespace

void PageTest::SetUp()
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    m_root = std::wstring(tmp) + L"qniectrl_www_" + Wide(name.c_str());
    RemoveTree(m_root);
    ::CreateDirectoryW(m_root.c_str(), nullptr);
    m_journal = ocxtest::FreshTempFile(("qniectrl_journal_" + name + ".txt").c_str());
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", m_journal.c_str());
    std::string cfg = ocxtest::FreshTempFile("qniectrl_hxdapi.cfg");
    FILE* f = fopen(cfg.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("server delay 0\nserver retry 50\ntag PT101 float64 \"pressure\" \"MPa\" const 1.25\n", f);
    fclose(f);
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", cfg.c_str());
    ASSERT_TRUE(m_server.Start(m_root));
    ASSERT_TRUE(m_site.CreateFrame(800, 600));
    m_site.m_rcPos = {0, 0, 800, 600};
}

void PageTest::TearDown()
{
    Close();
    m_server.Stop();
    ::SetEnvironmentVariableA("QNRUNCTRL_JOURNAL", nullptr);
    PumpPending();
    ::CoFreeUnusedLibraries();
    ::OleUninitialize();
}

void PageTest::WriteFile(const std::string& gbkPath, const std::string& bytes)
{
    std::wstring path = m_root + L"\\";
    std::wstring rel = Wide(gbkPath.c_str());
    for (size_t i = 0; i < rel.size(); ++i)
    {
        if (rel[i] == L'/')
        {
            ::CreateDirectoryW(path.c_str(), nullptr);
            path += L'\\';
        }
        else
            path += rel[i];
    }
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string PageTest::ProjectBytes(const char* extra)
{
    CProjectData project;
    uint32_t version = 0;
    CString error;
    std::string text = std::string("version 0x30001\n"
                                   "header1 \"page\"\n"
                                   "script \"startup\" \"on_open\" -1 0 \"\"\n"
                                   "tag SP1 FLOAT64 \"42\"\n"
                                   "dbcon 127.0.0.1 operator \"\" 8000\n") +
                       extra;
    EXPECT_TRUE(qnfix::ParseDescription(text.c_str(), project, version, error)) << error.GetString();
    qnfix::Bytes bytes = qnfix::StoreProject(project, version);
    return std::string(bytes.begin(), bytes.end());
}

std::string PageTest::Picture(const std::string& title, int cx, int cy)
{
    return "qnpic 1\nsize " + std::to_string(cx) + " " + std::to_string(cy) + "\ntext 10 10 200 20 \"" + title +
           "\"\nvalue 10 40 100 20 tag=\"PT101\" digits=2\nlocal 10 70 100 20 tag=\"SP1\" digits=1\n";
}

IUnknown* PageTest::Open(const std::vector<std::pair<std::wstring, std::wstring>>& params)
{
    m_ctrl = ocxtest::CreateControl();
    if (!m_ctrl)
        return nullptr;
    IPersistPropertyBag* pb = nullptr;
    if (FAILED(m_ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb))))
        return nullptr;
    CTestPropertyBag bag;
    for (const auto& p : params)
        bag.Add(p.first.c_str(), p.second.c_str());
    HRESULT hr = pb->Load(&bag, nullptr);
    pb->Release();
    if (FAILED(hr) || FAILED(m_site.Embed(m_ctrl)))
        return nullptr;
    return m_ctrl;
}

void PageTest::Close()
{
    if (!m_ctrl)
        return;
    m_site.Unembed();
    m_ctrl->Release();
    m_ctrl = nullptr;
    PumpPending();
}

HWND PageTest::ControlWindow()
{
    IOleInPlaceObject* ip = nullptr;
    HWND h = nullptr;
    if (m_ctrl && SUCCEEDED(m_ctrl->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&ip))))
    {
        ip->GetWindow(&h);
        ip->Release();
    }
    return h;
}

HWND PageTest::Engine()
{
    HWND c = ControlWindow();
    return c ? ::GetDlgItem(c, 1000) : nullptr;
}

std::vector<std::string> PageTest::JournalLines(const char* what)
{
    std::vector<std::string> out;
    for (const std::string& l : ocxtest::ReadLines(m_journal))
        if (l.find(what) != std::string::npos)
            out.push_back(l);
    return out;
}

bool PageTest::WaitForJournal(const std::string& what, size_t count, DWORD ms)
{
    return PumpUntil([&] { return JournalLines(what.c_str()).size() >= count; }, ms);
}

bool PageTest::WaitForRequests(size_t count, DWORD ms)
{
    return PumpUntil([&] { return m_server.Log().size() >= count; }, ms);
}

std::string PageTest::ItemText(HWND engine, int item)
{
    auto fn = reinterpret_cast<PFN_QnEngineTestItemText>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestItemText")));
    char buf[256] = {};
    if (!fn || fn(engine, item, buf, sizeof buf) < 0)
        return "";
    return buf;
}

int PageTest::EngineSend(HWND engine, t_runctrlreq& req)
{
    auto send = reinterpret_cast<PFN_QnEngineTestSend>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("qnrunctrl.dll"), "QnEngineTestSend")));
    return send ? send(engine, &req) : -2;
}
