// The thread-local variables of a DLL that hosts load and free: one copy per
// thread with its initial value, and nothing kept once the DLL is freed.
#include "unloadcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

typedef int (*PFN_ProbeAdd)(int);
typedef int (*PFN_ProbeThrow)();

std::string ProbePath()
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + "qn_dllrt_probe.dll";
}

struct Probe
{
    explicit Probe(HMODULE m)
        : add(reinterpret_cast<PFN_ProbeAdd>(reinterpret_cast<void*>(::GetProcAddress(m, "ProbeAdd")))),
          raise(reinterpret_cast<PFN_ProbeThrow>(reinterpret_cast<void*>(::GetProcAddress(m, "ProbeThrow"))))
    {
    }
    PFN_ProbeAdd add;
    PFN_ProbeThrow raise;
};

// Each thread starts from the initial values; "" or what went wrong.
std::string UseFromTwoThreads(HMODULE module)
{
    Probe probe(module);
    if (!probe.add || !probe.raise)
        return "exports missing";
    if (probe.add(1) != 43 || probe.add(2) != 45)
        return "main thread's counter";
    int other = 0;
    int caught = 0;
    std::thread worker([&] {
        other = probe.add(10);
        caught = probe.raise();
    });
    worker.join();
    if (other != 52)
        return "second thread's counter " + std::to_string(other);
    if (caught != 1 || probe.raise() != 1)
        return "exception not caught inside the DLL";
    if (probe.add(0) != 45)
        return "main thread's counter after the second thread";
    return "";
}

TEST(DllThreadLocals, EachThreadHasItsOwnCopyAndExceptionsWork)
{
    HMODULE module = ::LoadLibraryA(ProbePath().c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(UseFromTwoThreads(module), "");
    ::FreeLibrary(module);
    EXPECT_EQ(::GetModuleHandleA("qn_dllrt_probe.dll"), nullptr);
}

TEST(DllThreadLocals, LoadUseFreeCyclesKeepNoTlsSlot)
{
    UnloadCycles run = RunUnloadCycles(ProbePath(), 3000, UseFromTwoThreads);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.slotsKept, 0);
}

} // namespace
