#include "safeload.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

typedef int(__cdecl* ProbeFn)();

std::string WinPath(const char* unixOrWin)
{
    std::string p = unixOrWin ? unixOrWin : "";
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string ModulePath(HMODULE h)
{
    char buf[MAX_PATH] = {};
    ::GetModuleFileNameA(h, buf, MAX_PATH);
    return buf;
}

int CallProbe(HMODULE h)
{
    ProbeFn fn = reinterpret_cast<ProbeFn>(reinterpret_cast<void*>(::GetProcAddress(h, "SafeLoadProbe")));
    return fn ? fn() : -1;
}

// A scratch current folder holding a planted copy of the probe under the
// given names; the previous current folder comes back at the end.
class PlantedFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, tmp));
        m_dir = std::string(tmp) + "qn_safeload_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        ::GetCurrentDirectoryA(MAX_PATH, m_old);
        m_planted = WinPath(getenv("QN_PLANTED_DLL"));
        ASSERT_FALSE(m_planted.empty());
        for (const char* name : {"safeload_probe.dll", "safeload_onlyhere.dll"})
            ASSERT_TRUE(::CopyFileA(m_planted.c_str(), (m_dir + "\\" + name).c_str(), FALSE)) << name;
        ASSERT_TRUE(::SetCurrentDirectoryA(m_dir.c_str()));
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryA(m_old);
        for (const char* name : {"safeload_probe.dll", "safeload_onlyhere.dll"})
            ::DeleteFileA((m_dir + "\\" + name).c_str());
        ::RemoveDirectoryA(m_dir.c_str());
    }

    std::string m_dir;
    std::string m_planted;
    char m_old[MAX_PATH] = {};
};

TEST_F(PlantedFolder, LibraryOnlyInCurrentFolderIsNotLoaded)
{
    // The classic search would take it: that is the hole being closed.
    HMODULE classic = ::LoadLibraryA("safeload_onlyhere.dll");
    ASSERT_NE(nullptr, classic);
    ::FreeLibrary(classic);

    CLibrary lib(QnLoadLibrary("safeload_onlyhere.dll"));
    EXPECT_EQ(nullptr, lib.Get());
}

TEST_F(PlantedFolder, ModuleFolderWinsOverCurrentFolder)
{
    CLibrary lib(QnLoadLibrary("safeload_probe.dll"));
    ASSERT_NE(nullptr, lib.Get());
    EXPECT_EQ(1, CallProbe(lib.Get()));
    EXPECT_EQ(FolderOf(ModulePath(nullptr)), FolderOf(ModulePath(lib.Get())));
}

TEST(SafeLoad, SystemLibraryByBareName)
{
    CLibrary lib(QnLoadLibrary("version.dll"));
    ASSERT_NE(nullptr, lib.Get());
    EXPECT_NE(nullptr, reinterpret_cast<void*>(::GetProcAddress(lib.Get(), "GetFileVersionInfoA")));
}

TEST(SafeLoad, MissingLibraryAndNamesWithPathsAreRefused)
{
    const char* names[] = {nullptr,
                           "",
                           "no_such_library_qn.dll",
                           "..\\safeload_probe.dll",
                           "sub/safeload_probe.dll",
                           "C:safeload_probe.dll"};
    for (const char* name : names)
    {
        CLibrary lib(QnLoadLibrary(name));
        EXPECT_EQ(nullptr, lib.Get()) << (name ? name : "(null)");
    }
}

} // namespace
