/*
 * Checks which folder QnLoadLibrary takes a library from, using copies of one small probe whose
 * answer tells the copies apart. The PlantedFolder fixture lays the copies out, moves the process
 * into the scratch folder and afterwards puts the current folder and PATH back. The tests then
 * compare both the probe's answer and the loaded module's folder. Current folder and PATH belong
 * to the whole process, so these tests cannot share it with others running at the same time.
 */
#include "safeload.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

typedef int(__cdecl* ProbeFn)();

// Turns a Unix path into one on drive Z:, where Wine shows the root: "/t/p.dll" becomes
// "Z:\t\p.dll". Null gives an empty string, which SetUp rejects.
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

// Keeps the trailing backslash: "C:\t\p.dll" gives "C:\t\". With no backslash, npos + 1 wraps to 0
// and the result is empty.
std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\') + 1);
}

// A null handle gives the path of the test program itself.
std::string ModulePath(HMODULE h)
{
    char buf[MAX_PATH] = {};
    ::GetModuleFileNameA(h, buf, MAX_PATH);
    return buf;
}

// Returns -1 when the export is missing, which no copy of the probe answers.
int CallProbe(HMODULE h)
{
    ProbeFn fn = reinterpret_cast<ProbeFn>(reinterpret_cast<void*>(::GetProcAddress(h, "SafeLoadProbe")));
    return fn ? fn() : -1;
}

// A scratch current folder holding planted copies of the probe, and two
// folders A and B for PATH; the previous current folder and PATH come back
// at the end. Probe values: 1 beside the test, 2 planted, 3 the PATH build.
class PlantedFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, tmp));
        // The process id keeps test programs running side by side out of each other's folders.
        // GetTempPathA ends its result with a backslash, so none is added.
        m_dir = std::string(tmp) + "qn_safeload_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        ::CreateDirectoryA(Folder("A").c_str(), nullptr);
        ::CreateDirectoryA(Folder("B").c_str(), nullptr);
        ::GetCurrentDirectoryA(MAX_PATH, m_old);
        // The first call counts the terminating null and the second does not, so the outer resize
        // drops it: for "C:\x" 5, then 4.
        DWORD n = ::GetEnvironmentVariableA("PATH", nullptr, 0);
        m_oldPath.resize(n);
        if (n)
            m_oldPath.resize(::GetEnvironmentVariableA("PATH", &m_oldPath[0], n));
        const std::string planted = WinPath(getenv("QN_PLANTED_DLL"));
        const std::string onpath = WinPath(getenv("QN_ONPATH_DLL"));
        const std::string beside = FolderOf(ModulePath(nullptr)) + "safeload_probe.dll";
        ASSERT_FALSE(planted.empty());
        ASSERT_FALSE(onpath.empty());
        // The scratch folder's copies all answer 2, so a load from there shows up. For
        // safeload_pathonly.dll, A answers 1 and B answers 3. A's safeload_probe.dll answers 3, so
        // that it differs from the one beside the test.
        const std::pair<std::string, std::string> copies[] = {
            {planted, m_dir + "\\safeload_probe.dll"},         {planted, m_dir + "\\safeload_onlyhere.dll"},
            {planted, m_dir + "\\safeload_pathonly.dll"},      {beside, Folder("A") + "\\safeload_pathonly.dll"},
            {onpath, Folder("B") + "\\safeload_pathonly.dll"}, {onpath, Folder("A") + "\\safeload_probe.dll"},
        };
        for (const auto& c : copies)
        {
            ASSERT_TRUE(::CopyFileA(c.first.c_str(), c.second.c_str(), FALSE)) << c.second;
            m_files.push_back(c.second);
        }
        // Done after the copying, so relative source paths still resolve against the old folder.
        ASSERT_TRUE(::SetCurrentDirectoryA(m_dir.c_str()));
    }
    // The order matters: Windows does not remove a folder that is a process's current one, nor one
    // that still holds files or subfolders.
    void TearDown() override
    {
        ::SetCurrentDirectoryA(m_old);
        ::SetEnvironmentVariableA("PATH", m_oldPath.c_str());
        for (const std::string& file : m_files)
            ::DeleteFileA(file.c_str());
        ::RemoveDirectoryA(Folder("A").c_str());
        ::RemoveDirectoryA(Folder("B").c_str());
        ::RemoveDirectoryA(m_dir.c_str());
    }
    std::string Folder(const char* name) const
    {
        return m_dir + "\\" + name;
    }

    std::string m_dir;
    std::vector<std::string> m_files;
    std::string m_oldPath;
    char m_old[MAX_PATH] = {};
};

TEST_F(PlantedFolder, LibraryOnlyInCurrentFolderIsNotLoaded)
{
    // The classic search would take it: that is the hole being closed.
    HMODULE classic = ::LoadLibraryA("safeload_onlyhere.dll");
    // Proves that the planted file can be loaded, so the null below comes from the search and not
    // from a bad file.
    ASSERT_NE(nullptr, classic);
    ::FreeLibrary(classic);

    CLibrary lib(QnLoadLibrary("safeload_onlyhere.dll"));
    EXPECT_EQ(nullptr, lib.Get());
}

TEST_F(PlantedFolder, ModuleFolderWinsOverCurrentFolder)
{
    CLibrary lib(QnLoadLibrary("safeload_probe.dll"));
    ASSERT_NE(nullptr, lib.Get());
    // The planted copy of the same name would answer 2.
    EXPECT_EQ(1, CallProbe(lib.Get()));
    EXPECT_EQ(FolderOf(ModulePath(nullptr)), FolderOf(ModulePath(lib.Get())));
}

// PATH as the test writes it: {A} and {B} stand for the two folders.
struct PathCase
{
    const char* path;
    const char* name;
    int value;          // the probe's answer; 0: nothing loaded
    const char* folder; // where it was loaded from: "A", "B", "" (beside the test)
};
// In the fourth case ".", the relative entry and the empty one are passed over, then the quotes
// are stripped and B answers 3. The "." case has a matching file in the current folder, yet must
// load nothing. The last case has a copy in A that would answer 3, but the one beside the test
// comes first.
const PathCase kPathCases[] = {
    {"{B}", "safeload_pathonly.dll", 3, "B"},     {"missing;{A};{B}", "safeload_pathonly.dll", 1, "A"},
    {"{B};{A}", "safeload_pathonly.dll", 3, "B"}, {".;relative\\sub;;\"{B}\"", "safeload_pathonly.dll", 3, "B"},
    {".", "safeload_pathonly.dll", 0, nullptr},   {"", "safeload_pathonly.dll", 0, nullptr},
    {"{A}", "safeload_probe.dll", 1, ""},
};

// Each search starts again from the beginning, so a must not contain "{A}" nor b "{B}", or the
// loop would not end.
std::string Expand(std::string text, const std::string& a, const std::string& b)
{
    for (size_t at; (at = text.find("{A}")) != std::string::npos;)
        text.replace(at, 3, a);
    for (size_t at; (at = text.find("{B}")) != std::string::npos;)
        text.replace(at, 3, b);
    return text;
}

TEST_F(PlantedFolder, PathFoldersAreSearchedInOrderAfterTheModuleFolderNeverTheCurrentOne)
{
    for (const PathCase& c : kPathCases)
    {
        const std::string path = Expand(c.path, Folder("A"), Folder("B"));
        ASSERT_TRUE(::SetEnvironmentVariableA("PATH", path.c_str()));
        // Freed at the end of each round, before the next PATH is tried.
        CLibrary lib(QnLoadLibrary(c.name));
        if (!c.value)
        {
            EXPECT_EQ(nullptr, lib.Get()) << c.path;
            // This code remains only if no folder held the file; one that was found but failed to
            // load would have left its own error.
            EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), ::GetLastError()) << c.path;
            continue;
        }
        ASSERT_NE(nullptr, lib.Get()) << c.path;
        EXPECT_EQ(c.value, CallProbe(lib.Get())) << c.path;
        // Folder gives no trailing backslash while FolderOf does, hence the one added. The null
        // folder of the cases that load nothing is never read here.
        const std::string from = *c.folder ? Folder(c.folder) + "\\" : FolderOf(ModulePath(nullptr));
        EXPECT_EQ(from, FolderOf(ModulePath(lib.Get()))) << c.path;
    }
}

TEST(SafeLoad, SystemLibraryByBareName)
{
    CLibrary lib(QnLoadLibrary("version.dll"));
    ASSERT_NE(nullptr, lib.Get());
    EXPECT_NE(nullptr, reinterpret_cast<void*>(::GetProcAddress(lib.Get(), "GetFileVersionInfoA")));
}

TEST(SafeLoad, MissingLibraryAndNamesWithPathsAreRefused)
{
    // Only the third name passes the bare-name check and is searched for. The last has no slash,
    // so the colon alone gives it away.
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
