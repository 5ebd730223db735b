// Files the modpeek tests read: the plug-ins built beside the test program,
// and the reports they save.
#pragma once

#include <stdio.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

// The whole file, or "<missing>" when it cannot be opened.
inline std::string ReadFile(const std::string& file)
{
    std::string bytes;
    FILE* f = fopen(file.c_str(), "rb");
    if (!f)
        return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

#ifdef _WIN32
inline std::string BesideTest(const char* file)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}
#endif
