// qn_unloadcheck DLL [CYCLES]: loads and frees a DLL that hosts load and
// free, CYCLES times (10,000 unless given), and fails when the process has
// fewer free TLS slots afterwards. A chart plug-in also gets, each cycle, a
// window of its class under a host window, bound as the engine binds it.
#include "plugcall.h"
#include "plugexports.h"
#include "runctrl.h"
#include "unloadcheck.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{

HWND MakeHost()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QnUnloadCheckHost";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

// A plug-in's window made, bound and destroyed; other libraries are only loaded.
std::string UseLibrary(HMODULE module, HWND host)
{
    PlugExports exports;
    if (!PlugBindExports(module, &exports))
        return "";
    PlugInfo info;
    memset(&info, 0, sizeof info);
    exports.getPlugInfo(&info);
    HWND chart = ::CreateWindowExA(0, info.objectName, "", WS_CHILD, 0, 0, 50, 50, host, nullptr, nullptr, nullptr);
    if (!chart)
        return std::string("no window of class ") + info.objectName;
    CRunCtrlArgs<2> args;
    args->SetPtr(0, host);
    args->SetInt(1, 0);
    t_runctrlreq req;
    memset(&req, 0, sizeof req);
    req.type = REQ_PLUG_BIND;
    req.params = args.Get();
    ::SendMessageA(chart, WM_RUNCTRL_REQ, RunCtrlGuard(&req), reinterpret_cast<LPARAM>(&req));
    ::DestroyWindow(chart);
    return req.status == RUNCTRL_ACK ? "" : "the window did not take REQ_PLUG_BIND";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: qn_unloadcheck DLL [CYCLES]\n");
        return 2;
    }
    const int cycles = argc > 2 ? atoi(argv[2]) : 10000;
    HWND host = MakeHost();
    if (!host)
        return 2;
    UnloadCycles run = RunUnloadCycles(argv[1], cycles, [host](HMODULE m) { return UseLibrary(m, host); });
    ::DestroyWindow(host);
    printf("%s: %d cycles, %d TLS slots kept\n", argv[1], cycles, run.slotsKept);
    if (!run.failure.empty())
    {
        printf("failed: %s\n", run.failure.c_str());
        return 1;
    }
    return run.slotsKept == 0 ? 0 : 1;
}
