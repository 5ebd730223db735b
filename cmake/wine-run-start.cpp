// wine-run-start.exe PROGRAM [ARGS...]: wine-run's first Windows process.
// Starts PROGRAM with the rest of its own command line as it stands, with
// TZ taken out of the Windows environment, waits for it and ends with its
// exit code.
//
// Wine copies the Unix environment into the first process's Windows
// environment, and the Windows C library reads TZ in a form of its own: a
// zone name ("Asia/Shanghai") is UTC to it, and a POSIX form ("CET-1CEST")
// gets US daylight-saving rules. Without TZ it takes the zone from
// GetTimeZoneInformation, which Wine derives from the Unix TZ; a process
// started from here keeps that Unix TZ, so the C library and Win32 show the
// host's local time alike.
#include <windows.h>

#include <stdio.h>
#include <string>

namespace
{
// The rest of a command line after its first token (quotes toggle blanks'
// meaning, as the system's own splitting does for a program's path).
const wchar_t* AfterToken(const wchar_t* p)
{
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool quoted = false;
    for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p)
        if (*p == L'"')
            quoted = !quoted;
    return p;
}

// The program's path as a Windows path: wine-run passes it as Wine got it,
// usually a Unix path.
std::wstring WindowsPath(const wchar_t* token, size_t length)
{
    std::wstring path;
    for (size_t i = 0; i < length; ++i)
        if (token[i] != L'"')
            path += token[i];
    if (path.empty() || path[0] != L'/')
        return path;
    typedef wchar_t*(CDECL * PFN_DOSNAME)(const char*);
    auto dosName = reinterpret_cast<PFN_DOSNAME>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (!dosName)
        return path;
    std::string unixPath;
    int n = ::WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    unixPath.resize(n > 0 ? n : 0);
    if (n <= 0 || !::WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &unixPath[0], n, nullptr, nullptr))
        return path;
    wchar_t* dos = dosName(unixPath.c_str());
    if (!dos)
        return path;
    std::wstring out = dos;
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return out;
}
} // namespace

int main()
{
    const wchar_t* program = AfterToken(::GetCommandLineW());
    while (*program == L' ' || *program == L'\t')
        ++program;
    const wchar_t* rest = AfterToken(program);
    if (program == rest)
    {
        fprintf(stderr, "usage: wine-run-start PROGRAM [ARGS...]\n");
        return 2;
    }
    std::wstring command = L"\"" + WindowsPath(program, rest - program) + L"\"" + rest;

    ::SetEnvironmentVariableW(L"TZ", nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    {
        fprintf(stderr, "wine-run-start: %ls did not start (error %lu)\n", command.c_str(), ::GetLastError());
        return 127;
    }
    ::CloseHandle(pi.hThread);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}
