#include "ocxhost.h"

#include <initguid.h>

#include "qniectrl_h.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ocxtest
{

namespace
{
// Every test program of the control registers it first and removes it last.
class OcxEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        ASSERT_EQ(0, RunRegsvr32(false));
    }
    void TearDown() override
    {
        RunRegsvr32(true);
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new OcxEnvironment);
} // namespace

std::string OcxPath()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1) + "qniectrl.ocx";
}

int RunRegsvr32(bool unregister)
{
    std::string cmd = std::string("regsvr32.exe /s ") + (unregister ? "/u " : "") + "\"" + OcxPath() + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

IUnknown* CreateControl()
{
    IUnknown* unk = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_Zelvorctrl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unk))))
        return nullptr;
    return unk;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream f(path, std::ios::binary);
    std::string line;
    while (std::getline(f, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string FreshTempFile(const char* name)
{
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    ::DeleteFileA(path.c_str());
    return path;
}

} // namespace ocxtest
