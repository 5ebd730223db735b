#include "safeload.h"

#include <string.h>

#include <string>

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif
#ifndef LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000
#endif
#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126
#endif

namespace
{

// This library is linked statically, so its own code lies in the module of
// whoever calls it: that module's folder is the one to look in.
void ModuleAnchor()
{
}

bool ModuleFolder(char* out, DWORD size)
{
    HMODULE self = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&ModuleAnchor), &self))
        return false;
    DWORD n = ::GetModuleFileNameA(self, out, size);
    if (n == 0 || n >= size)
        return false;
    char* slash = strrchr(out, '\\');
    if (!slash)
        return false;
    slash[1] = 0;
    return true;
}

bool IsBareName(const char* name)
{
    return name && *name && !strpbrk(name, "\\/:");
}

bool FileExists(const char* path)
{
    DWORD attr = ::GetFileAttributesA(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsAbsoluteFolder(const char* dir, size_t n)
{
    // "C:\..." or a UNC "\\server\share"; anything else would be read
    // against the current folder.
    if (n >= 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/'))
        return true;
    return n >= 2 && (dir[0] == '\\' || dir[0] == '/') && (dir[1] == '\\' || dir[1] == '/');
}

// folder + name as a full path; false when it does not fit.
bool JoinPath(const char* dir, size_t n, const char* name, char* out)
{
    bool slash = n && (dir[n - 1] == '\\' || dir[n - 1] == '/');
    size_t len = n + (slash ? 0 : 1) + strlen(name);
    if (len >= MAX_PATH)
        return false;
    memcpy(out, dir, n);
    if (!slash)
        out[n++] = '\\';
    strcpy(out + n, name);
    return true;
}

// Loads the library at a full path when the file is there; its own
// dependencies are looked for beside it, then in the system folder. A file
// that is there but does not load leaves its error in *error.
HMODULE LoadByFullPath(const char* path, DWORD* error)
{
    if (!FileExists(path))
        return nullptr;
    HMODULE h = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!h && ::GetLastError() == ERROR_INVALID_PARAMETER)
        h = ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h)
        *error = ::GetLastError();
    return h;
}

HMODULE LoadFromModuleFolder(const char* name, DWORD* error)
{
    char dir[MAX_PATH];
    char path[MAX_PATH];
    if (!ModuleFolder(dir, MAX_PATH) || !JoinPath(dir, strlen(dir), name, path))
        return nullptr;
    return LoadByFullPath(path, error);
}

HMODULE LoadFromSystemFolder(const char* name, DWORD* error)
{
    char dir[MAX_PATH];
    char path[MAX_PATH];
    UINT n = ::GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || !JoinPath(dir, n, name, path))
        return nullptr;
    return LoadByFullPath(path, error);
}

// The folders of PATH in their order; empty, relative and quoted-empty
// entries are passed over.
HMODULE LoadFromPathFolders(const char* name, DWORD* error)
{
    DWORD size = ::GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0)
        return nullptr;
    std::string list(size, '\0');
    DWORD n = ::GetEnvironmentVariableA("PATH", &list[0], size);
    if (n == 0 || n >= size)
        return nullptr;
    list.resize(n);
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
            dir = dir.substr(1, dir.size() - 2);
        char path[MAX_PATH];
        if (!IsAbsoluteFolder(dir.c_str(), dir.size()) || !JoinPath(dir.c_str(), dir.size(), name, path))
            continue;
        if (HMODULE h = LoadByFullPath(path, error))
            return h;
    }
    return nullptr;
}

} // namespace

HMODULE QnLoadLibrary(const char* name)
{
    if (!IsBareName(name))
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = ERROR_MOD_NOT_FOUND;
    HMODULE h = LoadFromModuleFolder(name, &error);
    if (!h)
        h = LoadFromSystemFolder(name, &error);
    if (!h)
        h = LoadFromPathFolders(name, &error);
    if (!h)
        ::SetLastError(error);
    return h;
}
