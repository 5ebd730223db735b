#include "safeload.h"

#include <string.h>

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#endif
#ifndef LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000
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

HMODULE LoadFromSystemFolder(const char* name)
{
    char path[MAX_PATH];
    UINT n = ::GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n + 1 + strlen(name) >= MAX_PATH)
        return nullptr;
    strcat(path, "\\");
    strcat(path, name);
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

HMODULE QnLoadLibrary(const char* name)
{
    if (!IsBareName(name))
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    char path[MAX_PATH];
    if (ModuleFolder(path, MAX_PATH) && strlen(path) + strlen(name) < MAX_PATH)
    {
        strcat(path, name);
        // The library's own dependencies are looked for beside it as well.
        if (FileExists(path))
        {
            HMODULE h =
                ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
            if (!h && ::GetLastError() == ERROR_INVALID_PARAMETER)
                h = ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
            if (h)
                return h;
        }
    }

    HMODULE h = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // A system without the safe search flags: the system folder alone.
    if (!h && ::GetLastError() == ERROR_INVALID_PARAMETER)
        h = LoadFromSystemFolder(name);
    return h;
}
