// qnrunctrl_show PICTURE PNG [X Y #RRGGBB]: shows a picture file in an engine
// window inside a small host, answers the engine's value reads with demo
// values, and saves what the screen shows of the host window as a PNG. With
// the optional point and colour it fails unless that pixel has that colour.
#include "enginehost.h"
#include "screenshot.h"
#include "safeload.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace qntest;

namespace
{

int Run(int argc, char** argv)
{
    if (argc != 3 && argc != 6)
    {
        fprintf(stderr, "usage: qnrunctrl_show PICTURE PNG [X Y #RRGGBB]\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    CLibrary lib(QnLoadLibrary("qnrunctrl.dll"));
    if (!lib.Get())
    {
        fprintf(stderr, "qnrunctrl.dll not loadable\n");
        return 1;
    }
    CTestHost host;
    host.m_dbValues["PT101"] = Float64(1.25);
    host.m_dbValues["FT102"] = Float64(36.4, 0);
    host.m_localValues["SP1"] = Float64(42);
    HWND engine = host.CreateEngine(480, 300);
    RECT r = {0, 0, 480, 300};
    ::AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    ::SetWindowPos(host.Hwnd(), nullptr, 40, 40, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    ::SetWindowTextA(host.Hwnd(), "qnrunctrl");
    SendHostRequest(engine, REQ_SETHOST, host.Hwnd());
    t_runctrlpic pic;
    RunCtrlFillPicture(pic, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host.Hwnd())), bytes.data(),
                       static_cast<int32_t>(bytes.size()), "");
    t_runctrlreq req = SendHostRequest(engine, REQ_LOADPICTURE, &pic);
    if (req.status != RUNCTRL_ACK || req.result != 0)
    {
        fprintf(stderr, "the engine refused the picture\n");
        return 1;
    }
    ::ShowWindow(host.Hwnd(), SW_SHOW);
    ::UpdateWindow(host.Hwnd());
    // Let the first reads arrive and the window settle on the display.
    PumpUntil([] { return false; }, 1500);

    if (argc == 6)
        return SaveScreenArea(engine, 480, 300, argv[2], atoi(argv[3]), atoi(argv[4]),
                              strtoul(argv[5] + 1, nullptr, 16));
    return SaveScreenArea(engine, 480, 300, argv[2]);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (...)
    {
        return 1;
    }
}
