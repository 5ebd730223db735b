// Shared helpers of the binding tests: the stand-in library's test hooks,
// its configuration, connection entries, a clock seam and deadline waits.
#pragma once

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>

#include "dbclient.h"
#include "dbclock.h"
#include "hxdapi.h"

template <class T> T HookAs(FARPROC p)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

#define HXD_HOOK(name) decltype(&::name) name = HookAs<decltype(&::name)>(::GetProcAddress(module, #name))

// The hooks of a loaded flavour of the stand-in.
struct HxdHooks
{
    explicit HxdHooks(const char* dll = "hxdapi.dll") : module(::GetModuleHandleA(dll))
    {
    }
    HMODULE module;
    HXD_HOOK(HxdTest_Reset);
    HXD_HOOK(HxdTest_SetClock);
    HXD_HOOK(HxdTest_DropConnection);
    HXD_HOOK(HxdTest_RestoreConnection);
    HXD_HOOK(HxdTest_InjectSoe);
    HXD_HOOK(HxdTest_SetValue);
    HXD_HOOK(HxdTest_FailFunction);
    HXD_HOOK(HxdTest_BlockFunction);
    HXD_HOOK(HxdTest_CallCount);
    HXD_HOOK(HxdTest_LastArgs);
    HXD_HOOK(HxdTest_ConnectedHost);
    HXD_HOOK(HxdTest_PendingSoe);
};

// Writes the stand-in's configuration for this test program and points the
// library at it (read when a client is created).
inline void UseConfig(const char* program, const std::string& text)
{
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + program + ".cfg";
    FILE* f = fopen(path.c_str(), "wb");
    if (f)
    {
        fputs(text.c_str(), f);
        fclose(f);
    }
    ::SetEnvironmentVariableA("HXDAPI_CONFIG", path.c_str());
}

inline void SetEntry(CDbConArgs& args, int index, const char* host, int64_t port, const char* user = "oper",
                     const char* password = "pw")
{
    t_dbconitem& e = args.m_entries[index];
    memset(&e, 0, sizeof e);
    memcpy(e.host, host, strnlen(host, sizeof e.host));
    memcpy(e.user, user, strnlen(user, sizeof e.user));
    memcpy(e.password, password, strnlen(password, sizeof e.password));
    e.port = port;
    if (args.m_count <= index)
        args.m_count = index + 1;
}

inline bool WaitFor(const std::function<bool()>& cond, int ms = 10000)
{
    for (int waited = 0; !cond(); waited += 5)
    {
        if (waited >= ms)
            return false;
        ::Sleep(5);
    }
    return true;
}

// The binding's clock, set by the test.
struct TestClock
{
    static int64_t& Now()
    {
        static int64_t now = 1798675200; // 2027-01-01 00:00:00 UTC
        return now;
    }
    static int64_t Read()
    {
        return Now();
    }
    TestClock()
    {
        DbSetTimeSourceForTest(Read);
    }
    ~TestClock()
    {
        DbSetTimeSourceForTest(nullptr);
    }
};
