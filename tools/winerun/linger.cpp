// winerun_linger.exe: starts a copy of itself that keeps this program's
// standard error for 20 seconds after this program has ended, as Wine's
// desktop process does with the program that started it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    try
    {
        if (argc > 1 && strcmp(argv[1], "linger") == 0)
        {
            ::Sleep(20000);
            fprintf(stderr, "child ended\n");
            return 0;
        }
        HANDLE err = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE), ::GetCurrentProcess(), &err, 0,
                               TRUE, DUPLICATE_SAME_ACCESS))
        {
            printf("no standard error to give: %lu\n", ::GetLastError());
            return 1;
        }
        // Only standard error goes to the child, as to Wine's desktop process.
        ::SetHandleInformation(::GetStdHandle(STD_INPUT_HANDLE), HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(::GetStdHandle(STD_OUTPUT_HANDLE), HANDLE_FLAG_INHERIT, 0);
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        char command[MAX_PATH + 16];
        snprintf(command, sizeof command, "\"%s\" linger", self);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdError = err;
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        {
            printf("the child did not start: %lu\n", ::GetLastError());
            return 1;
        }
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        printf("parent ended\n");
        fflush(stdout);
        return 0;
    }
    catch (...)
    {
        return 1;
    }
}
