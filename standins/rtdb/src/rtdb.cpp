// rtdb [--lib path/libacqlink.so] [--no-start] name ini [name ini ...]
// Runs acqlink instances as the database server would; see README.md.
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "rtdbhost.h"

namespace
{

// lib/libacqlink.so beside the program's bin folder.
std::string DefaultLibrary()
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return "libacqlink.so";
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.find_last_of('/'));
    std::string up = dir.substr(0, dir.find_last_of('/'));
    std::string candidate = up + "/lib/libacqlink.so";
    return access(candidate.c_str(), R_OK) == 0 ? candidate : dir + "/libacqlink.so";
}

} // namespace

int main(int argc, char** argv)
{
    std::string lib;
    bool start = true;
    int i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i)
    {
        if (strcmp(argv[i], "--lib") == 0 && i + 1 < argc)
            lib = argv[++i];
        else if (strcmp(argv[i], "--no-start") == 0)
            start = false;
        else
        {
            fprintf(stderr, "usage: rtdb [--lib libacqlink.so] [--no-start] name ini [name ini ...]\n");
            return 2;
        }
    }
    if ((argc - i) % 2)
    {
        fprintf(stderr, "usage: rtdb [--lib libacqlink.so] [--no-start] name ini [name ini ...]\n");
        return 2;
    }
    if (lib.empty())
        lib = DefaultLibrary();
    // a host whose output pipe closes must not be killed mid-write
    signal(SIGPIPE, SIG_IGN);

    CRtdbHost host(stdout);
    std::string error;
    if (!host.Load(lib.c_str(), error))
    {
        fprintf(stderr, "rtdb: cannot load %s: %s\n", lib.c_str(), error.c_str());
        return 1;
    }
    for (; i + 1 < argc; i += 2)
        host.Create(argv[i], argv[i + 1], start);
    host.Emit("{\"ev\":\"ready\"}");
    std::string line;
    while (std::getline(std::cin, line))
        if (!host.Command(line))
            break;
    host.DestroyAll();
    host.Emit("{\"ev\":\"bye\"}");
    return 0;
}
