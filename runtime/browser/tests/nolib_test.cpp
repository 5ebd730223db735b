// Without the client library beside the control (nor in the system folder
// or on PATH) the project stays unloaded: the scripts reach the engine, no
// picture is asked for, nothing is shown. The control is a copy in a folder
// of its own with the engine beside it, loaded by path.
#include "pagefixture.h"
#include "qniectrl_h.h"

using namespace oletest;

namespace
{

typedef HRESULT(STDAPICALLTYPE* PFN_GetClassObject)(REFCLSID, REFIID, LPVOID*);

std::string BinFolder()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

class NoLibPage : public PageTest
{
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        char tmp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, tmp);
        m_folder = std::string(tmp) + "qniectrl_nolib\\";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        ::DeleteFileA((m_folder + "hxdapi.dll").c_str());
        ASSERT_TRUE(::CopyFileA((BinFolder() + "qniectrl.ocx").c_str(), (m_folder + "qniectrl.ocx").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileA((BinFolder() + "qnrunctrl.dll").c_str(), (m_folder + "qnrunctrl.dll").c_str(), FALSE));
        char path[4096];
        DWORD n = ::GetEnvironmentVariableA("PATH", path, sizeof path);
        m_path.assign(path, n < sizeof path ? n : 0);
        char sys[MAX_PATH];
        ::GetSystemDirectoryA(sys, MAX_PATH);
        ::SetEnvironmentVariableA("PATH", sys);
        ASSERT_EQ(nullptr, ::GetModuleHandleA("hxdapi.dll"));
    }
    void TearDown() override
    {
        PageTest::TearDown();
        if (m_ocx)
            ::FreeLibrary(m_ocx);
        ::SetEnvironmentVariableA("PATH", m_path.c_str());
    }
    std::string m_folder, m_path;
    HMODULE m_ocx = nullptr;
};

TEST_F(NoLibPage, WithoutTheClientLibraryTheProjectStaysUnloaded)
{
    m_site.SetPageUrl(Wide(m_server.Url("/index.html").c_str()).c_str());
    WriteFile("plant/p.qnp", ProjectBytes());
    WriteFile("plant/view/second", Picture("second"));
    m_ocx = ::LoadLibraryA((m_folder + "qniectrl.ocx").c_str());
    ASSERT_NE(nullptr, m_ocx);
    auto getClassObject =
        reinterpret_cast<PFN_GetClassObject>(reinterpret_cast<void*>(::GetProcAddress(m_ocx, "DllGetClassObject")));
    ASSERT_NE(nullptr, getClassObject);
    IClassFactory* cf = nullptr;
    ASSERT_EQ(S_OK, getClassObject(CLSID_Zelvorctrl, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
    ASSERT_EQ(S_OK, cf->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&m_ctrl)));
    cf->Release();
    IPersistPropertyBag* pb = nullptr;
    ASSERT_EQ(S_OK, m_ctrl->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pb)));
    CTestPropertyBag bag;
    bag.Add(L"sprjfile", L"plant/p.qnp");
    bag.Add(L"spicname", L"second");
    ASSERT_EQ(S_OK, pb->Load(&bag, nullptr));
    pb->Release();
    ASSERT_EQ(S_OK, m_site.Embed(m_ctrl));

    // The project was read (its scripts went to the engine); then the
    // client library was not found and loading stopped.
    ASSERT_TRUE(WaitForJournal("recv 1046"));
    EXPECT_FALSE(PumpUntil([&] { return m_server.Log().size() >= 2; }, 1000)) << "no picture is asked for";
    EXPECT_EQ(1u, m_server.Log().size());
    EXPECT_TRUE(JournalLines("recv 1074").empty());
    EXPECT_EQ(nullptr, ::GetModuleHandleA("hxdapi.dll"));
    // A picture put by script is only kept.
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"second");
    EXPECT_EQ(S_OK, PutProperty(m_ctrl, 2, v));
    ::VariantClear(&v);
    EXPECT_FALSE(PumpUntil([&] { return m_server.Log().size() >= 2; }, 300));
}

} // namespace
